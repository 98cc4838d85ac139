// Stages: grouping tracks by their names, counting and selecting stages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lesson/stages.h"
#include "lesson_fixture.h"
#include "song/track_store.h"

namespace vexa {

namespace {

// Every call the document would answer, in order.
class RecordingHost : public StageHost {
public:
    void ApplyRouting() override { calls.push_back("routing"); }
    void LoadStageProgress() override { calls.push_back("progress"); }
    void ResultsFlags(int notify) override { calls.push_back("results " + std::to_string(notify)); }
    void ShowNoteModeHint(int show) override { calls.push_back("hint " + std::to_string(show)); }
    void RecomputeListening() override { calls.push_back("listening"); }
    void NotifyViews(int32_t hint) override { calls.push_back("notify " + std::to_string(hint)); }
    void ShowStageOnFrame(int32_t stage) override { calls.push_back("frame " + std::to_string(stage)); }
    // One list for every kind of call keeps their order, which separate counters would lose.
    // Arguments are part of the text, so "hint 0" and "hint 1" are told apart.
    std::vector<std::string> calls;
};

struct Grouping {
    // Also used as the name of the generated test, so it has to be unique and made of letters,
    // digits or underscores.
    const char* title;
    std::vector<const char*> names;           // tracks 1, 2, ...
    // Left empty when the very first stage is invalid, which means a count of 0.
    std::vector<std::pair<int, int>> stages;  // first track, track count
};

class StageGrouping : public ::testing::TestWithParam<Grouping> {};

// A stage is up to two target tracks and the accompaniment tracks that follow them. The test
// checks that three views of the grouping agree: the count, the targets given by StageTracks, and
// the record read from the first track.
TEST_P(StageGrouping, CountsStagesFromTrackNames) {
    const Grouping& g = GetParam();
    TestLesson lesson;
    // Music tracks start at 1; track 0 is left to the conductor.
    for (std::size_t i = 0; i < g.names.size(); ++i) lesson.Name(int32_t(i + 1), g.names[i]);
    lesson.Ready();
    LessonState state;
    ScriptedRandom random;
    LessonStages stages(lesson.song(), &state, &random);

    EXPECT_EQ(stages.CountStages(1), int32_t(g.stages.size()));
    EXPECT_EQ(state.StageCount, int32_t(g.stages.size()));
    EXPECT_EQ(state.FirstStage, 1);
    // Without a valid stage this is 0 while FirstStage stays 1, so the range from first to last is
    // empty.
    EXPECT_EQ(state.LastStage, int32_t(g.stages.size()));
    for (std::size_t s = 0; s < g.stages.size(); ++s) {
        int32_t a = 0, b = 0;
        ASSERT_TRUE(stages.StageTracks(int32_t(s + 1), &a, &b));
        EXPECT_EQ(a, g.stages[s].first);
        // The second target is the next track number even if the stage has one track: the last
        // stage of A, B, C gives 3 and 4, though there is no track 4.
        EXPECT_EQ(b, a + 1);
        StageRecord record;
        // ReadStage takes the number of the stage's first track, not the number of the stage.
        ASSERT_TRUE(stages.ReadStage(a, &record));
        EXPECT_EQ(record.TrackCount, g.stages[s].second) << "stage " << s + 1;
        for (int i = 0; i < record.TrackCount; ++i) EXPECT_EQ(record.Entries[i].Track, a + i);
    }
    // Numbers outside the range are refused before the outputs matter, so null pointers will do
    // here.
    EXPECT_FALSE(stages.StageTracks(0, nullptr, nullptr));
    EXPECT_FALSE(stages.StageTracks(int32_t(g.stages.size() + 1), nullptr, nullptr));
}

// Tags are matched without regard to case and may be shortened: {/accomp} and {/a} both add to the
// first stage, making it four tracks long. In the last case C opens a second stage, but its
// partner D is accompaniment, so that stage is invalid and the count stops at 1.
INSTANTIATE_TEST_SUITE_P(
    Lessons, StageGrouping,
    ::testing::Values(Grouping{"AccompanimentThenNewStage",
                               {"RH", "LH", "Band {/Accomp}", "RH2 {/NewStage}", "LH2"},
                               {{1, 3}, {4, 2}}},
                      Grouping{"OddTrackIsAFinalStage", {"A", "B", "C"}, {{1, 2}, {3, 1}}},
                      Grouping{"NewStageOnFirstTrackHasNoEffect",
                               {"{/NewStage}A", "B", "{/accomp}", "{/a}", "C", "D"},
                               {{1, 4}, {5, 2}}},
                      Grouping{"SecondTargetStartingAStageIsInvalid", {"A", "B {/NewStage}", "C"}, {}},
                      Grouping{"AccompanimentAsSecondTargetIsInvalid", {"A", "B {/Accomp}"}, {}},
                      Grouping{"AccompanimentAsFirstTargetIsInvalid", {"A {/Accomp}", "B"}, {}},
                      Grouping{"InvalidLaterStageEndsTheCount", {"A", "B", "C", "D {/Accomp}"}, {{1, 2}}}),
    [](const auto& info) { return std::string(info.param.title); });

// The tag stands on an accompaniment track and still sets the flag of the whole stage, as well as
// that of its own entry.
TEST(Stages, NoteModeActivationOfAnyTrackMarksTheStage) {
    TestLesson lesson;
    lesson.Named({"A", "B", "Drums {/Accomp}{/NmActivate}", "C", "D"});
    StageRecord record;
    ASSERT_TRUE(ReadStage(lesson.song(), 1, &record));
    EXPECT_EQ(record.NmActivate, 1);
    EXPECT_EQ(record.Entries[2].NmActivate, 1);
    EXPECT_STREQ(record.Entries[2].AccompName, "Drums ");
    // The same record is read into again, so the 0 below also shows that the flag left from the
    // first stage is cleared.
    ASSERT_TRUE(ReadStage(lesson.song(), 4, &record));
    EXPECT_EQ(record.NmActivate, 0);
}

// A failed read leaves TrackCount at 0, so a caller that loops over the entries finds none.
TEST(Stages, InvalidSecondTargetClearsTheCount) {
    TestLesson lesson;
    lesson.Named({"A", "B {/NewStage}"});
    StageRecord record;
    EXPECT_FALSE(ReadStage(lesson.song(), 1, &record));
    EXPECT_EQ(record.TrackCount, 0);
    EXPECT_FALSE(ReadStage(lesson.song(), 3, &record));  // no such track
}

// A song with fewer than two music tracks counts as one stage even where no valid stage can be
// read, as with a lone track 5. The selected stage is brought into the range too, from 3 to 1.
TEST(Stages, OneOrNoMusicTrackIsOneStage) {
    for (int tracks : {0, 1}) {
        TestLesson lesson;
        lesson.Name(0, "conductor");
        if (tracks) lesson.Name(5, "lonely");  // no track 1: no valid stage
        LessonState state;
        state.CurrentStage = 3;
        LessonStages stages(lesson.song(), &state, nullptr);
        EXPECT_EQ(stages.CountStages(1), 1) << tracks;
        EXPECT_EQ(state.FirstStage, 1);
        EXPECT_EQ(state.LastStage, 1);
        EXPECT_EQ(state.CurrentStage, 1);
    }
}

// A and B, then C, make two stages. With D and E added there are three, but CountStages(0) goes on
// returning the stored 2 until a recount is asked for.
TEST(Stages, WithoutRecountTheStoredCountIsReturned) {
    TestLesson lesson;
    lesson.Named({"A", "B", "C"});
    LessonState state;
    LessonStages stages(lesson.song(), &state, nullptr);
    stages.CountStages(1);
    lesson.Name(4, "D").Name(5, "E");
    EXPECT_EQ(stages.CountStages(0), 2);
    EXPECT_EQ(stages.CountStages(1), 3);
}

// Two stages that differ in what the tests look at: stage 1 has tracks 1 to 3 over measures 0 to 3
// and asks for the note mode hint, while stage 2 has tracks 4 and 5 over measures 4 to 7 and does
// not. SetUp counts the stages because SelectStage holds its argument to that count.
class SelectStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        lesson.Named({"RH", "LH {/NmActivate}", "Band {/Accomp}", "RH2 {/NewStage}", "LH2"});
        lesson.Measures(1, 0, 3).Measures(4, 4, 7);
        lesson.Ready();
        stages.CountStages(1);
    }
    TestLesson lesson;
    LessonState state;
    ScriptedRandom random;
    RecordingHost host;
    LessonStages stages{lesson.song(), &state, &random, &host};
};

// Requests below 1 select stage 1, and 9 selects stage 2, the last. The track count takes in the
// accompaniment, hence 3 for stage 1.
TEST_F(SelectStageTest, ClampsAndSetsTargetsAndRecord) {
    struct {
        int32_t asked, current, trackA, count;
    } cases[] = {
        {2, 2, 4, 2}, {0, 1, 1, 3}, {-4, 1, 1, 3}, {9, 2, 4, 2}, {1, 1, 1, 3},
    };
    for (const auto& c : cases) {
        stages.SelectStage(c.asked);
        EXPECT_EQ(state.CurrentStage, c.current) << c.asked;
        EXPECT_EQ(state.TargetTrackA, c.trackA);
        EXPECT_EQ(state.TargetTrackB, c.trackA + 1);
        EXPECT_EQ(state.Stage.TrackCount, c.count);
    }
}

TEST_F(SelectStageTest, MutesMusicTracksAndAsksTheDocumentInOrder) {
    // Starting from 0 makes the change to 1 visible; track 3 is then set to 2, a state that muting
    // must leave as it is.
    for (int32_t n : {1, 2, 3}) lesson.track(n)->PlayState = 0;
    lesson.track(3)->PlayState = 2;  // never changed by muting
    stages.SelectStage(1);
    EXPECT_EQ(lesson.track(1)->PlayState.load(), 1);
    EXPECT_EQ(lesson.track(2)->PlayState.load(), 1);
    EXPECT_EQ(lesson.track(3)->PlayState.load(), 2);
    // The stage did not change: no hint, although the stage asks for one.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"routing", "progress", "results 1", "hint 0"}));
    host.calls.clear();
    stages.SelectStage(2);
    // This is set after the change of stage although the call below carries 0: showing the hint
    // takes both a changed stage and one that asks for it.
    EXPECT_EQ(state.NoteModeHintActive, 1);
    EXPECT_EQ(host.calls.back(), "hint 0");  // stage 2 does not ask for it
    // Going back from 2 to 1 meets both conditions, so the hint is shown this time.
    stages.SelectStage(1);
    EXPECT_EQ(host.calls.back(), "hint 1");
}

// Rules 0 and 1 fix the variant and ignore the scripted number. Rule 2 draws one: 0 and 3 give
// variant 1 and 4 gives 0, so the choice is not simply odd or even.
TEST_F(SelectStageTest, NotationVariantFollowsItsRule) {
    struct {
        int32_t rule;
        uint32_t number;
        int32_t variant;
    } cases[] = {
        {2, 3, 1}, {2, 4, 0}, {2, 0, 1}, {0, 0, 0}, {1, 1, 1},
    };
    state.SectionMode = 0;  // the section draws no numbers
    for (const auto& c : cases) {
        ScriptedRandom numbers{c.number};
        LessonStages s(lesson.song(), &state, &numbers);
        s.CountStages(1);
        state.NotationVariantRule = c.rule;
        s.SelectStage(1);
        EXPECT_EQ(state.NotationVariant, c.variant) << c.rule << " " << c.number;
        // A draw under another rule would use up a number and shift each later random choice.
        EXPECT_EQ(numbers.Drawn(), c.rule == 2 ? 1 : 0);
    }
}

// The request is reset along with the example mode, and the views are told after the stage has
// been selected. The frame is told last for HintNoteModeStage; with HintStageChanged the
// notification is the final call.
TEST_F(SelectStageTest, SelectAndNotifyResetsTheRequestAndTellsTheFrame) {
    state.ExampleMode = 1;
    state.SectionRequest = SectionRequest::RandomExample;
    stages.SelectStageAndNotify(2, vexa::HintNoteModeStage);
    EXPECT_EQ(state.ExampleMode, 0);
    EXPECT_EQ(state.SectionRequest, SectionRequest::RandomNormal);
    // SelectStage makes calls of its own first, so the last three are compared.
    std::vector<std::string> tail(host.calls.end() - 3, host.calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"listening", "notify " + std::to_string(vexa::HintNoteModeStage), "frame 2"}));
    host.calls.clear();
    stages.SelectStageAndNotify(2, HintStageChanged);
    EXPECT_EQ(host.calls.back(), "notify " + std::to_string(HintStageChanged));
}

// B cannot be a second target, so no stage is valid and the upper limit of 0 wins over the
// requested 1. The targets stay at 1 and 2, as there is no stage to take new ones from.
TEST(Stages, LessonWithoutValidStageSelectsStageZeroAndKeepsTargets) {
    TestLesson lesson;
    lesson.Named({"A", "B {/Accomp}", "C"});
    lesson.Ready();
    LessonState state;
    LessonStages stages(lesson.song(), &state, nullptr);
    EXPECT_EQ(stages.CountStages(1), 0);
    stages.SelectStage(1);
    EXPECT_EQ(state.CurrentStage, 0);
    EXPECT_EQ(state.TargetTrackA, 1);
    EXPECT_EQ(state.TargetTrackB, 2);
}

}  // namespace

}  // namespace vexa
