// The lesson flow on a document: the verdicts of a judged try with their
// exact texts, the states they lead to, the stored progress and where the
// next start continues.
#include <gtest/gtest.h>

#include <string>

#include "phrase_fixture.h"
#include "platform/ini_profile.h"

namespace vexa::test {
namespace {

// A Phrase Mode view as the flow sees it: the results of its last try.
class ResultsView : public FakeView {
public:
    ResultsView() : FakeView(ViewKind::PhraseMode) {}
    int32_t TryResults(int32_t* c, int32_t* t, int32_t* p) override {
        *c = correct, *t = targets, *p = percent;
        return 1;
    }
    int32_t correct = 0, targets = 0, percent = 0;
};

// Three stages of two tracks each, marker sections of two measures.
LessonRecipe ThreeStages() {
    LessonRecipe r;
    r.names = {"{/NewStage}RH1", "LH1", "{/NewStage}RH2", "LH2", "{/NewStage}RH3", "LH3"};
    r.measures = 6;
    r.markers = {{0, "One"}, {2, "Two"}, {4, "Three"}};
    return r;
}

class FlowTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        flow = std::make_unique<LessonFlow>(*doc);
        doc->SetFlowHandler(flow.get());
        doc->AddView(&view);
    }
    void TearDown() override {
        doc->RemoveView(&view);
        doc->SetFlowHandler(nullptr);
        DocTest::TearDown();
    }
    void OpenWith(const std::string& status = {}, const std::string& stage1 = {}) {
        path = WriteLesson(BuildLesson(ThreeStages()));
        if (!status.empty()) ProfileWriteString(UserFile(), path, "PhStatus", status);
        if (!stage1.empty()) ProfileWriteString(UserFile(), path, "PhStage1", stage1);
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
        ASSERT_EQ(doc->State().StageCount, 3);
    }
    // Into Phrase Mode as the view's activation does it.
    void PhraseActive() {
        doc->State().Mode = 2;
        doc->FlowEvent(&view, FlowEv::PhraseActive);
    }
    std::string Stored(const std::string& key) { return ProfileGetString(UserFile(), path, key, "(none)"); }

    ScopedMessageRecorder messages;
    std::unique_ptr<LessonFlow> flow;
    ResultsView view;
};

struct VerdictCase {
    const char* name;
    std::string stored;  // "PhStage1" before the try ("": none)
    uint32_t tempo;
    int32_t correct, targets, percent;
    int32_t event;
    std::string message;
    int32_t state;
    std::string stage1;  // "PhStage1" after
    std::string status;  // "PhStatus" after
    int32_t listening;
};

const std::string kPass =
    "Pass!\n19 out of 20 = 95% correct.\n\nListen to the phrase if you wish\nand return to Note Mode for the next Stage.";

class VerdictTest : public FlowTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, JudgesShowsTheVerdictAndStoresTheProgress) {
    const VerdictCase& c = GetParam();
    OpenWith("", c.stored);
    PhraseActive();
    ASSERT_EQ(doc->State().FlowState, Flow::Phrase);
    ASSERT_EQ(doc->State().CurrentStage, 1);
    SeqSetTempoFactor(c.tempo);
    view.correct = c.correct, view.targets = c.targets, view.percent = c.percent;
    view.hints.clear();
    frame.calls.clear();
    doc->FlowEvent(&view, c.event);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, c.message);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(doc->State().FlowState, c.state);
    EXPECT_EQ(Stored("PhStage1"), c.stage1);
    EXPECT_EQ(Stored("PhStatus"), c.status);
    EXPECT_EQ(doc->State().ListeningAllowed, c.listening);
    EXPECT_TRUE(view.hints.empty());  // a verdict sends no hint
    EXPECT_EQ(frame.calls, std::vector<std::string>{"stage 1"});
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictTest,
    ::testing::Values(
        VerdictCase{"PassAtFullTempo", "", 100, 19, 20, 95, FlowEv::TryPassed, kPass, Flow::PassedFull, "1 100 16 95",
                    "1", 1},
        VerdictCase{"PassBelowFullTempo", "", 80, 19, 20, 95, FlowEv::TryPassed,
                    "Well Done!\n19 out of 20 = 95% correct.\n\nTry it a bit faster.", Flow::FailedOrSlow, "1 80 16 95",
                    "0", 0},
        VerdictCase{"Failed", "", 100, 10, 20, 50, FlowEv::TryFailed, "OK.\n10 out of 20 = 50% correct.\n\nTry Again.",
                    Flow::FailedOrSlow, "0 100 16 50", "0", 0},
        // A stored pass is kept unless the new one is faster, finer or better.
        VerdictCase{"BetterPassAtALowerTempoIsWritten", "1 100 16 95", 80, 20, 20, 100, FlowEv::TryPassed,
                    "Well Done!\n20 out of 20 = 100% correct.\n\nTry it a bit faster.", Flow::FailedOrSlow,
                    "1 80 16 100", "0", 0},
        VerdictCase{"EqualPassWritesNothing", "1 100 16 95", 100, 19, 20, 95, FlowEv::TryPassed, kPass,
                    Flow::PassedFull, "1 100 16 95", "1", 1},
        VerdictCase{"FailureAfterAPassWritesNothing", "1 120 16 97", 100, 0, 20, 0, FlowEv::TryFailed,
                    "OK.\n0 out of 20 = 0% correct.\n\nTry Again.", Flow::FailedOrSlow, "1 120 16 97", "0", 0},
        VerdictCase{"NothingPlayed", "", 100, 0, 0, 0, FlowEv::TryFailed, "OK.\n0 out of 0 = 0% correct.\n\nTry Again.",
                    Flow::FailedOrSlow, "0 100 16 0", "0", 0}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

struct StartCase {
    const char* status;
    int32_t stage;
    int32_t highest;
    int32_t listening;
};

class StartTest : public FlowTest, public ::testing::WithParamInterface<StartCase> {};

// The progress is loaded at the first event: the stage after the highest
// passed, within the stage count.
TEST_P(StartTest, TheFirstEventContinuesAtTheStoredStage) {
    OpenWith(GetParam().status);
    EXPECT_EQ(doc->State().CurrentStage, 1);  // not applied at open
    PhraseActive();
    EXPECT_EQ(doc->State().CurrentStage, GetParam().stage);
    EXPECT_EQ(doc->State().HighestStagePassed, GetParam().highest);
    EXPECT_EQ(doc->State().ListeningAllowed, GetParam().listening);
    EXPECT_EQ(doc->State().TargetTrackA, 2 * GetParam().stage - 1);
}

INSTANTIATE_TEST_SUITE_P(Progress, StartTest,
                         ::testing::Values(StartCase{"", 1, 0, 0}, StartCase{"2", 3, 2, 0}, StartCase{"7", 3, 3, 1}));

TEST_F(FlowTest, AStoredStatusAboveTheStageCountIsOverwrittenAtTheNextSave) {
    OpenWith("7");
    PhraseActive();
    view.targets = 4;
    doc->FlowEvent(&view, FlowEv::TryFailed);
    EXPECT_EQ(Stored("PhStatus"), "3");
    EXPECT_EQ(Stored("PhStage3"), "0 100 16 0");
}

TEST_F(FlowTest, TheStoredGridAndTempoAreLoadedWithTheStage) {
    OpenWith("", "0 80 8 40");
    PhraseActive();
    EXPECT_EQ(doc->GridIndex(), 1);
    EXPECT_EQ(SeqGetTempoFactor(), 80u);
    EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "grid 1"), frame.calls.end());
    EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "percent 80"), frame.calls.end());
}

// After a full-tempo pass the next recording moves to the next stage; on
// the last stage it stays there.
TEST_F(FlowTest, ARecordingAfterAFullTempoPassMovesToTheNextStage) {
    OpenWith("2");
    PhraseActive();
    ASSERT_EQ(doc->State().CurrentStage, 3);
    view.correct = view.targets = 4, view.percent = 100;
    doc->FlowEvent(&view, FlowEv::TryPassed);
    ASSERT_EQ(doc->State().FlowState, Flow::PassedFull);
    view.hints.clear();
    ASSERT_TRUE(doc->RecordToggle());
    EXPECT_EQ(doc->State().FlowState, Flow::Phrase);
    EXPECT_EQ(doc->State().CurrentStage, 3);
    EXPECT_EQ(doc->State().PassedLastTry, 1);  // kept on the last stage
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), HintPhraseTry), view.hints.end());
    doc->RecordToggle();

    // From stage 1 the pass moves on to stage 2 and forgets the pass.
    view.correct = view.targets = 4;
    doc->Stages().SelectStage(1);
    doc->State().FlowState = Flow::Phrase;
    doc->FlowEvent(&view, FlowEv::TryPassed);
    ASSERT_TRUE(doc->RecordToggle());
    EXPECT_EQ(doc->State().CurrentStage, 2);
    EXPECT_EQ(doc->State().PassedLastTry, 0);
    EXPECT_EQ(doc->State().TempoFactorOfLastPass, 0);
    doc->RecordToggle();
}

// A course of which the lesson is not the last one.
class FakeCourse : public CourseHost {
public:
    bool NextLesson(const std::string& path, std::string* next, std::string* title) override {
        asked = path;
        if (nextPath.empty()) return false;
        *next = nextPath;
        *title = "Begin 02";
        return true;
    }
    void OpenNextLesson(const std::string& next) override { opened.push_back(next); }
    std::string nextPath, asked;
    std::vector<std::string> opened;
};

// The last stage passed: no "next Stage", the lesson is done, and the
// course's next lesson is offered where there is one.
TEST_F(FlowTest, TheLastStagesPassSaysTheLessonIsDoneAndOffersTheNextLesson) {
    const std::string done = "Pass!\n4 out of 4 = 100% correct.\n\nThe lesson is done: that was its last Stage.\n";
    struct Case {
        const char* name;
        std::string next;
        MsgResult answer;
        std::string message;
        MsgButtons buttons;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"course goes on, yes",
         "/c/Begin02.vex",
         MsgResult::Yes,
         done + "Open the next lesson, \"Begin 02\"?",
         MsgButtons::YesNo,
         {"/c/Begin02.vex"}},
        {"course goes on, no",
         "/c/Begin02.vex",
         MsgResult::No,
         done + "Open the next lesson, \"Begin 02\"?",
         MsgButtons::YesNo,
         {}},
        {"last of the course", "", MsgResult::Ok, done + "Listen to the phrase if you wish.", MsgButtons::Ok, {}},
    };
    for (const Case& c : cases) {
        FakeCourse course;
        course.nextPath = c.next;
        LessonFlow withCourse(*doc, &course);
        doc->SetFlowHandler(&withCourse);
        OpenWith("2");
        PhraseActive();
        ASSERT_EQ(doc->State().CurrentStage, 3) << c.name;
        SeqSetTempoFactor(100);
        view.correct = view.targets = 4, view.percent = 100;
        messages.Clear();
        messages.answers = {c.answer};
        doc->FlowEvent(&view, FlowEv::TryPassed);
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].text, c.message) << c.name;
        EXPECT_EQ(messages.shown[0].buttons, c.buttons) << c.name;
        EXPECT_EQ(course.asked, path) << c.name;
        EXPECT_EQ(course.opened, c.opened) << c.name;
        // The progress is stored before another lesson may open.
        EXPECT_EQ(Stored("PhStatus"), "3") << c.name;
        EXPECT_EQ(doc->State().FlowState, Flow::PassedFull) << c.name;
        doc->SetFlowHandler(flow.get());
        doc->OnCloseDocument();
        ProfileWriteString(UserFile(), path, "PhStatus", "2");
    }
}

TEST_F(FlowTest, ARecordingAfterAFailureTakesANewSection) {
    OpenWith();  // every random draw 0 so far: the first section
    PhraseActive();
    const int32_t before = doc->State().SectionIndex;
    const int drawn = random.Drawn();
    doc->FlowEvent(&view, FlowEv::TryFailed);
    ASSERT_EQ(doc->State().FlowState, Flow::FailedOrSlow);
    for (int i = 0; i < 4; ++i) random.Push(1);
    ASSERT_TRUE(doc->RecordToggle());
    EXPECT_EQ(doc->State().FlowState, Flow::Phrase);
    EXPECT_GT(random.Drawn(), drawn);
    EXPECT_NE(doc->State().SectionIndex, before);
    doc->RecordToggle();
}

// The mode commands go to the main window; the state is set first, so that
// the event of the view that the command activates finds it.
TEST_F(FlowTest, NoteModePassedSwitchesToPhraseMode) {
    OpenWith();
    doc->State().Mode = 1;
    FakeView note(ViewKind::NoteMode);
    doc->AddView(&note);
    doc->FlowEvent(&note, FlowEv::NoteActive);
    ASSERT_EQ(doc->State().FlowState, Flow::NoteMode);
    frame.calls.clear();
    doc->FlowEvent(&note, FlowEv::NotePassed);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Well Done!\nTry the following Passage:"});
    EXPECT_EQ(doc->State().FlowState, Flow::Phrase);
    EXPECT_EQ(frame.calls.front(), "command 40007");
    doc->RemoveView(&note);
}

TEST_F(FlowTest, NoteModeAfterAPassAdvancesAndSwitches) {
    OpenWith();
    PhraseActive();
    view.correct = view.targets = 4, view.percent = 100;
    doc->FlowEvent(&view, FlowEv::TryPassed);
    frame.calls.clear();
    doc->State().Mode = 1;
    doc->FlowEvent(nullptr, FlowEv::NoteActive);
    EXPECT_EQ(doc->State().FlowState, Flow::NoteMode);
    EXPECT_EQ(doc->State().CurrentStage, 2);
    EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "command 40005"), frame.calls.end());
    EXPECT_EQ(frame.calls.back(), "stage 2");
}

}  // namespace
}  // namespace vexa::test
