// The Phrase Mode view on a document with manual timers: its layout on
// resizing, the failure handling, judging a try and reporting it to the
// lesson flow, the bar commands at the section's ends, and the page it
// draws being the page that the render command draws.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "gui_test_environment.h"
#include "lesson/command_ids.h"
#include "notation/draw/page_render.h"
#include "phrase_fixture.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa::test {
namespace {

// 4 measures: the upper hand quarters, the lower hand whole notes.
struct Performance {
    uint32_t tick;
    uint32_t message;
};
std::vector<Performance> PlayTargets(CVexDoc& doc, int32_t trackA, int32_t trackB) {
    std::vector<Performance> p;
    for (int32_t n : {trackA, trackB}) {
        Track* t = FindTrack(doc.Song(), n);
        for (uint32_t i = 0; t && i < t->Count; ++i) {
            const Event& e = t->Events[i];
            if ((EventStatus(e) & 0xF0) != 0x90 || EventData2(e) == 0) continue;
            p.push_back({EventTime(e), MakeMessage(0x90, EventData1(e), 70)});
            p.push_back({EventTime(e) + e.duration - 20, MakeMessage(0x80, EventData1(e), 0)});
        }
    }
    std::stable_sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.tick < b.tick; });
    return p;
}

class ViewTest : public PhraseViewTest {
protected:
    void Play(const std::vector<Performance>& p) {
        for (const Performance& x : p) {
            StepTo(x.tick);
            ASSERT_TRUE(vexa::mm::virt::FeedInput(0, x.message));
        }
    }
    // A try: Start, the performance, the section end seen by timer 1.
    void Try(const std::vector<Performance>& p) {
        view->OnStartStop();
        ASSERT_NE(SeqGetState() & kSeqRecording, 0u);
        Play(p);
        StepTo(doc->State().SectionEndTick + 10);
        for (int i = 0; i < 200 && (SeqGetState() & kSeqRecording); ++i) Periods(1);
        EXPECT_EQ(SeqGetState() & kSeqRecording, 0u);
    }
};

TEST_F(ViewTest, NothingIsLaidOutWhileNoLineFits) {
    OpenView(TwoHands(4), 600, 120);
    EXPECT_FALSE(view->LinesFit());
    EXPECT_TRUE(view->Buffer(0).lines.empty());
    view->OnUpdate(view.get(), HintGridChanged, doc->State());
    EXPECT_TRUE(view->Buffer(0).lines.empty());
    view->resize(600, 400);
    EXPECT_TRUE(view->LinesFit());
    EXPECT_FALSE(view->Buffer(view->CurrentBuffer()).lines.empty());
}

TEST_F(ViewTest, ActivationIsTheFirstFlowEvent) {
    OpenView(TwoHands(4), 600, 400);
    EXPECT_EQ(doc->State().Mode, 2);
    EXPECT_EQ(doc->State().FlowState, Flow::Phrase);
    EXPECT_EQ(doc->FirstUseDone(), 1);
}

TEST_F(ViewTest, WithoutItsPensThePageDrawsNothing) {
    OpenView(TwoHands(4), 600, 400);
    view->Image().fill(qRgb(1, 2, 3));
    ReleaseScoreDrawing(view->Engine());
    view->OnUpdate(view.get(), PhraseHint::WholePage, doc->State());
    view->OnNextBar();
    CreateScoreDrawing(view->Engine());
    const QImage& img = view->Image();
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) ASSERT_EQ(img.pixel(x, y), qRgb(1, 2, 3)) << x << "," << y;
    view->OnUpdate(view.get(), PhraseHint::WholePage, doc->State());
    EXPECT_TRUE(StaffDrawn(0));
}

TEST_F(ViewTest, ATimerThatCannotBeMadeIsReportedAndTheTryGoesOn) {
    OpenView(TwoHands(2), 600, 400);
    timers.failNext = true;
    view->OnStartStop();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't create Windows timer.");
    EXPECT_EQ(messages.shown[0].caption, "Error in PhraseVw TimerStart");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    EXPECT_NE(SeqGetState() & kSeqRecording, 0u);
    // Start/Stop stops and judges without it.
    view->OnStartStop();
    EXPECT_EQ(SeqGetState() & kSeqRecording, 0u);
    EXPECT_EQ(messages.shown.back().text, "OK.\n0 out of 10 = 0% correct.\n\nTry Again.");
}

TEST_F(ViewTest, ATryOfNoNotesFails) {
    OpenView(TwoHands(2), 600, 400);
    Try({});
    ASSERT_EQ(messages.shown.size(), 1u);
    // The section's ten target notes, none of them played.
    EXPECT_EQ(messages.shown[0].text, "OK.\n0 out of 10 = 0% correct.\n\nTry Again.");
    EXPECT_EQ(doc->State().FlowState, Flow::FailedOrSlow);
    EXPECT_FALSE(timers.IsSet(view.get(), kPhraseTimerPosition));
}

// Every note right, but input was lost on the way: the try cannot pass,
// and its verdict says why.
TEST_F(ViewTest, ATryThatLostInputDoesNotPass) {
    OpenView(TwoHands(2), 600, 400);
    const int32_t a = doc->State().TargetTrackA, b = doc->State().TargetTrackB;
    view->OnStartStop();
    const SeqCaptureQueue* queue = doc->CaptureQueue();
    ASSERT_NE(queue, nullptr);
    const uint32_t room = queue->capacity - queue->count.load();
    for (uint32_t i = 0; i < room + 3; ++i) vexa::mm::virt::FeedInput(0, MakeMessage(0xB0, 64, 127));
    ASSERT_EQ(doc->DrainCapture(0, 0), 1);  // as the view's next timer call would
    Play(PlayTargets(*doc, a, b));
    StepTo(doc->State().SectionEndTick + 10);
    for (int i = 0; i < 200 && (SeqGetState() & kSeqRecording); ++i) Periods(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "OK.\n10 out of 10 = 100% correct.\n3 MIDI messages were lost (input came faster than it could be "
              "kept): this try does not count.\n\nTry Again.");
    EXPECT_EQ(doc->State().FlowState, Flow::FailedOrSlow);
}

// A pass below full tempo, then a bad try in the same stage: the flow
// still hears a pass and judges by the tempo alone.
TEST_F(ViewTest, APassInTheStageMakesLaterTriesCountAsPassed) {
    OpenView(TwoHands(2), 600, 400);
    doc->SetTempoFactor(80);
    const int32_t a = doc->State().TargetTrackA, b = doc->State().TargetTrackB;
    Try(PlayTargets(*doc, a, b));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Well Done!\n10 out of 10 = 100% correct.\n\nTry it a bit faster.");
    EXPECT_EQ(doc->State().FlowState, Flow::FailedOrSlow);
    int32_t c = 0, t = 0, p = 0;
    view->TryResults(&c, &t, &p);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(p, 100);

    Try({});
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text.substr(0, 11), "Well Done!\n");
    EXPECT_NE(messages.shown[1].text.find("= 0% correct."), std::string::npos) << messages.shown[1].text;
}

// Leaving Phrase Mode (hint 15) stops a try and both timers.
TEST_F(ViewTest, TheModeSwitchStopsATry) {
    OpenView(TwoHands(2), 600, 400);
    view->OnStartStop();
    ASSERT_NE(SeqGetState() & kSeqRecording, 0u);
    ASSERT_TRUE(timers.IsSet(view.get(), kPhraseTimerPosition));
    EXPECT_EQ(timers.Period(view.get(), kPhraseTimerPosition), 40u);
    doc->NotifyViews(HintModeSwitch);
    EXPECT_EQ(SeqGetState() & (kSeqRecording | kSeqPlaying), 0u);
    EXPECT_FALSE(timers.IsSet(view.get(), kPhraseTimerPosition));
    EXPECT_FALSE(timers.IsSet(view.get(), kPhraseTimerFlash));
}

// The results commands: Clear Results only while a judged try exists,
// Show Results toggles whether the score shows them.
TEST_F(ViewTest, ClearAndShowResults) {
    OpenView(TwoHands(2), 600, 400);
    auto state = [&](uint32_t id) {
        CmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(ui));
        return ui;
    };
    EXPECT_FALSE(state(cmd::ClearResults).enabled);
    Try(PlayTargets(*doc, doc->State().TargetTrackA, doc->State().TargetTrackB));
    EXPECT_TRUE(state(cmd::ClearResults).enabled);
    EXPECT_EQ(state(cmd::ShowResults).checked, true);
    EXPECT_NE(doc->State().DisplayFlags & 0x0100, 0);
    view->OnCommand(cmd::ShowResults);
    EXPECT_EQ(state(cmd::ShowResults).checked, false);
    EXPECT_EQ(doc->State().DisplayFlags & 0x0100, 0);
    view->OnCommand(cmd::ShowResults);
    EXPECT_NE(doc->State().DisplayFlags & 0x0100, 0);
    view->OnCommand(cmd::ClearResults);
    EXPECT_FALSE(state(cmd::ClearResults).enabled);
    EXPECT_EQ(doc->State().DisplayFlags & 0x0100, 0);
    // Listen is there only while listening is allowed, and not while recording.
    doc->State().ListeningAllowed = 1;
    EXPECT_TRUE(state(cmd::Listen).enabled);
    view->OnStartStop();
    EXPECT_FALSE(state(cmd::Listen).enabled);
    EXPECT_EQ(state(cmd::StartStop).checked, true);
    view->OnStartStop();
}

TEST_F(ViewTest, TheBarCommandsStopAtTheSectionsEnds) {
    OpenView(TwoHands(6), 600, 400);
    const int32_t first = doc->State().SectionFirstMeasure, last = doc->State().SectionLastMeasure;
    ASSERT_EQ(view->Cursor(), first);
    view->OnPreviousBar();
    EXPECT_EQ(view->Cursor(), first);
    view->OnEndOfSection();
    EXPECT_EQ(view->Cursor(), last);
    view->OnNextBar();
    EXPECT_EQ(view->Cursor(), last);
    view->OnPreviousBar();
    EXPECT_EQ(view->Cursor(), last - 1);
    view->OnRewind();
    EXPECT_EQ(view->Cursor(), first);
}

TEST_F(ViewTest, ListenAfterTheSectionEndRewindsFirst) {
    OpenView(TwoHands(2), 600, 400);
    doc->State().ListeningAllowed = 1;  // the targets sound to the end
    doc->ApplyRouting();
    view->OnEndOfSection();
    view->OnListen();
    ASSERT_NE(SeqGetState() & kSeqPlaying, 0u);
    RunOut();
    ASSERT_EQ(SeqGetState() & kSeqPlaying, 0u);
    // The song ends with the section: its last release is the end.
    ASSERT_GE(SeqGetTime(), doc->State().SectionEndTick - 2);
    view->OnListen();
    EXPECT_NE(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_EQ(view->Cursor(), doc->State().SectionFirstMeasure);
    EXPECT_LT(SeqGetTime(), 1920u);
    view->OnListen();  // stops
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_FALSE(timers.IsSet(view.get(), kPhraseTimerPosition));
}

// The view's page and the render command's page of the same lesson,
// section, size and results are drawn alike: the same pixels are inked,
// away from the view's own frame, marker bands and beat indicator.
TEST_F(ViewTest, TheViewDrawsThePageOfTheRenderCommand) {
    OpenView(TwoHands(12, 8), 700, 500, 500);
    const int32_t a = doc->State().TargetTrackA, b = doc->State().TargetTrackB;
    std::vector<Performance> p = PlayTargets(*doc, a, b);
    // The second upper note left out.
    auto on = std::find_if(p.begin(), p.end(), [](auto& x) { return x.message == MakeMessage(0x90, 74, 70); });
    ASSERT_NE(on, p.end());
    auto off = std::find_if(on, p.end(), [](auto& x) { return x.message == MakeMessage(0x80, 74, 0); });
    p.erase(off);
    p.erase(on);
    p.push_back({3000, MakeMessage(0x90, 79, 70)});  // one wrong
    p.push_back({3200, MakeMessage(0x80, 79, 0)});
    std::stable_sort(p.begin(), p.end(), [](auto& x, auto& y) { return x.tick < y.tick; });
    Try(p);
    ASSERT_EQ(messages.shown.size(), 1u);
    ASSERT_NE(doc->State().DisplayFlags & 0x0100, 0);

    PageRequest request;
    request.width = 700;
    request.height = 500;
    request.screenHeight = 500;
    request.range = {0, doc->State().SectionFirstMeasure, doc->State().SectionLastMeasure, a, b};
    request.first = request.range.sectionFirst;
    request.flags = doc->State().DisplayFlags;
    request.commonTime = doc->State().NotationVariant;
    request.background = kPhraseBackground;
    DrawingScoreEngine engine;
    engine.SetSoftenSyncopation(doc->State().SoftenSyncopation);
    engine.SetMultiBeatRests(doc->State().MultiBeatRests);
    QImage page;
    ASSERT_TRUE(RenderPage(engine, *doc, request, &page));

    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), page.size());
    const PageGeometry& g = view->Geometry();
    auto own = [&](int x, int y) {
        if (x <= g.page.left + 4 || x >= g.page.right || y <= g.page.top || y >= g.page.bottom) return true;
        for (int32_t i = 0; i < g.linesPerPage; ++i)
            if (y >= MarkerBandY(g, i) && y < MarkerBandY(g, i) + 7) return true;
        return false;
    };
    int inked = 0, differ = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (own(x, y)) continue;
            inked += page.pixel(x, y) != Rgb(kPhraseBackground);
            differ += page.pixel(x, y) != shown.pixel(x, y);
        }
    EXPECT_GT(inked, 5000);
    EXPECT_EQ(differ, 0);
    SaveShot(shown, "phrase_view_judged.png");
}

// The same with `vexa-lesson render` itself: the command's page on white
// paper and the view's page ink the same pixels in the same colours.
TEST_F(ViewTest, TheViewDrawsThePageThatTheRenderCommandWrites) {
    OpenView(TwoHands(12, 8), 700, 500, 500);
    // The command draws 4/4 as digits: the lesson's notation variant 0.
    doc->State().NotationVariant = 0;
    view->OnUpdate(view.get(), HintGridChanged, doc->State());
    const std::string out = (dir_ / "page.png").string();
    const std::string command = std::string(VEXA_LESSON_TOOL) + " render '" + path + "' --size 700x500 --out '" + out +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage page(QString::fromStdString(out));
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_RGB32);
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), page.size());
    const PageGeometry& g = view->Geometry();
    int inked = 0, differ = 0;
    for (int y = g.page.top + 1; y < g.page.bottom; ++y) {
        bool band = false;
        for (int32_t i = 0; i < g.linesPerPage; ++i)
            band = band || (y >= MarkerBandY(g, i) && y < MarkerBandY(g, i) + 7);
        for (int x = g.page.left + 5; x < g.page.right && !band; ++x) {
            const bool inPage = page.pixel(x, y) != qRgb(255, 255, 255);
            // White in the view is paper too: the measure numbers' text box.
            const bool inView = shown.pixel(x, y) != Rgb(kPhraseBackground) && shown.pixel(x, y) != qRgb(255, 255, 255);
            inked += inPage;
            differ += inPage != inView || (inPage && page.pixel(x, y) != shown.pixel(x, y));
        }
    }
    EXPECT_GT(inked, 5000);
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace vexa::test
