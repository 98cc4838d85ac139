// A whole Phrase Mode try in the real program offscreen: the main window
// and document with Begin01, the virtual MIDI devices and the real timers.
// The count-in beats arrive, a performance is played into the virtual input
// in real time by a thread of its own, the section ends, the view judges,
// the verdict is shown, the progress is stored and the results are drawn.
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/pane_status_bar.h"
#include "lesson/command_ids.h"
#include "lesson/progress_section.h"
#include "lesson/view/phrase_view.h"
#include "phrase_fixture.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "shell/shell_fixture.h"
#include "song/track_store.h"

#if defined(__SANITIZE_THREAD__)
// Qt is not built for the thread sanitizer, so it cannot see Qt's own
// locks: the allocations of Qt's pooled threads (fonts, icons) and the call
// that a posted message hands to Qt's queue on the timer and input threads,
// taken over by the user-interface thread under the queue's lock. What our
// code shares between threads otherwise stays checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "race:QMetaObject::invokeMethod\n";
}
#endif

namespace vexa::test {
namespace {

struct Played {
    uint32_t tick;
    uint32_t message;
};

struct Beat {
    int32_t beat, countIn;
    Colour flash;
    QRgb band;
    bool operator==(const Beat&) const = default;
};

bool Yellowish(QRgb c) { return qRed(c) > 140 && qGreen(c) > 140 && qBlue(c) + 40 < qRed(c); }
bool Greenish(QRgb c) { return qGreen(c) > qRed(c) + 30 && qGreen(c) > qBlue(c) + 30; }
bool Reddish(QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60; }

// Staff position (half spaces below the top line) of a natural note.
int32_t Position(uint8_t key, bool treble) {
    static const int step[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    const int32_t index = (key / 12 - 1) * 7 + step[key % 12];
    return (treble ? 5 * 7 + 3 : 3 * 7 + 5) - index;  // F5 and A3 on the top lines
}

class PhraseTryTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The devices the program folder names (other tests of this program
        // make their own).
        mm::virt::SetDevices({"Virtual In"}, {"Virtual Out"});
        // Two count-in measures; wrong notes shown as heads.
        ProfileWriteString(folder_.ProgramIni(), "Metronome", "CountIn", "2");
        ProfileWriteString(folder_.UserIni(), "Score", "WrongNoteHeads", "1");
        ASSERT_TRUE(Start()) << (messages_.shown.empty() ? "" : messages_.shown[0].text);
        ASSERT_NE(Doc(), nullptr);
        Frame().RouteCommand(cmd::PhraseMode);
        view = dynamic_cast<CPhraseVw*>(Frame().ActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitFor([&] { return view->LinesFit() && view->isVisible(); }));
    }
    void TearDown() override {
        stop = true;
        if (feeder.joinable()) feeder.join();
        ShellTest::TearDown();
    }
    // The target notes of the section as they should be played, released
    // a little early so that repeated keys stay apart.
    std::vector<Played> Targets(int32_t* count) {
        std::vector<Played> p;
        const LessonState& s = Doc()->State();
        *count = 0;
        for (int32_t n : {s.TargetTrackA, s.TargetTrackB}) {
            Track* t = FindTrack(Doc()->Song(), n);
            for (uint32_t i = 0; t && i < t->Count; ++i) {
                const Event& e = t->Events[i];
                const uint32_t at = EventTime(e);
                if ((EventStatus(e) & 0xF0) != 0x90 || !EventData2(e)) continue;
                if (at < s.SectionStartTick || at >= s.SectionEndTick) continue;
                ++*count;
                p.push_back({at, MakeMessage(0x90, EventData1(e), 70)});
                p.push_back({at + e.duration - 20, MakeMessage(0x80, EventData1(e), 0)});
            }
        }
        return p;
    }
    // Plays into the virtual input as the clock passes each tick, from the
    // end of the count-in (while it runs the clock stands at the start).
    void Feed(std::vector<Played> p) {
        std::stable_sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.tick < b.tick; });
        const uint32_t start = Doc()->State().SectionStartTick;
        feeder = std::thread([this, p, start] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            auto waitFor = [&](uint32_t tick) {
                while (!stop && SeqGetTime() < tick && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
            waitFor(start + 1);
            for (const Played& x : p) {
                waitFor(x.tick);
                if (stop) return;
                mm::virt::FeedInput(0, x.message);
            }
        });
    }

    CPhraseVw* view = nullptr;
    std::thread feeder;
    std::atomic<bool> stop{false};
};

TEST_F(PhraseTryTest, AWholeTry) {
    CVexDoc& doc = *Doc();
    const LessonState& s = doc.State();
    EXPECT_EQ(s.Mode, 2);
    EXPECT_EQ(s.FlowState, Flow::Phrase);
    CVexViewFrame* child = Frame().ActiveChild();
    EXPECT_EQ(child->FrameTitle(), "Left Hand | Right Hand");
    Frame().UpdateUserInterface();
    PaneStatusBar* bar = child->FrameStatusBar();
    EXPECT_EQ(bar->PaneText(kPanePhraseStage), "Stage 1/1");
    // The section's first measure as the score numbers it.
    EXPECT_EQ(bar->PaneText(kPanePhraseMeasure), "Meas " + std::to_string(s.SectionFirstMeasure + 1));
    EXPECT_EQ(bar->PaneText(kPanePhraseSection), s.SectionCaption);
    EXPECT_EQ(bar->PaneText(kPanePhraseSessionTime), "0:00:00");
    doc.SetTempoFactor(250);  // 200 beats a minute: the try takes 7 seconds

    int32_t targets = 0;
    std::vector<Played> p = Targets(&targets);
    ASSERT_GT(targets, 10);
    // One wrong note high above the staff, on the third beat of the last
    // measure, where the right hand holds a whole note.
    MeasureAt last;
    ASSERT_TRUE(doc.MeasureAtTick(s.SectionEndTick - 1, &last));
    const uint32_t wrongTick = uint32_t(last.start) + 960;
    p.push_back({wrongTick, MakeMessage(0x90, 88, 70)});
    p.push_back({wrongTick + 200, MakeMessage(0x80, 88, 0)});

    const ScoreLine* line0 = view->Buffer(view->CurrentBuffer()).LineAt(0);
    ASSERT_NE(line0, nullptr);
    const int bandX = line0->headers[0].x + 10, bandY = MarkerBandY(view->Geometry(), 0) + 3;

    QTest::keyClick(view, Qt::Key_R);
    ASSERT_NE(SeqGetState() & kSeqRecording, 0u);
    Feed(p);
    std::vector<Beat> beats;
    bool shotDuringTry = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            const Beat b{view->LastBeat(), view->LastCountIn(), view->BeatColour(), view->Image().pixel(bandX, bandY)};
            if (b.beat > 0 && (beats.empty() || beats.back().beat != b.beat || beats.back().countIn != b.countIn))
                beats.push_back(b);
            if (beats.size() == 14 && !shotDuringTry)
                shotDuringTry = true, SaveShot(view->grab().toImage(), "phrase_try_playing.png");
            return !messages_.shown.empty();
        },
        30000));
    stop = true;
    feeder.join();

    // Beats 1 to 4 twice in count-in colours; the first measure's band
    // yellow from the first beat of the last count-in measure, green on the
    // first played beat.
    ASSERT_GE(beats.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(beats[size_t(i)].beat, i % 4 + 1);
        EXPECT_EQ(beats[size_t(i)].countIn, i < 4 ? -2 : i < 8 ? -1 : 0);
        const Colour flash = i == 8 ? 0xFFFFC0 : i % 4 == 0 ? 0xC0FFFF : 0x00C0C0;
        EXPECT_EQ(beats[size_t(i)].flash, flash);
        const QRgb band = beats[size_t(i)].band;
        if (i < 4) EXPECT_EQ(band, qRgb(0xE7, 0xEB, 0xEF));
        else if (i < 8) EXPECT_TRUE(Yellowish(band)) << std::hex << band;
        else EXPECT_TRUE(Greenish(band)) << std::hex << band;
    }

    // The verdict: every target matched, at a tempo factor of 250.
    ASSERT_EQ(messages_.shown.size(), 1u);
    char results[64];
    std::snprintf(results, sizeof results, "%d out of %d = 100%% correct.", targets, targets);
    // The lesson's only stage: no "next Stage" to return to (the lesson is
    // the course's last here, so none is offered either).
    EXPECT_EQ(messages_.shown[0].text, std::string("Pass!\n") + results +
                                           "\n\nThe lesson is done: that was its last Stage.\nListen to the phrase "
                                           "if you wish.");
    EXPECT_EQ(s.FlowState, Flow::PassedFull);
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), ProgressSectionName(doc.PathName()), "PhStage1", ""), "1 250 16 100");
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), ProgressSectionName(doc.PathName()), "PhStatus", ""), "1");
    EXPECT_FALSE(Timers().IsSet(view, kPhraseTimerPosition));
    EXPECT_TRUE(WaitFor([&] { return view->IndicatorColour() == 0xC0C0C0; }, 1000));  // the flash went off

    // Green heads where the notes were matched, a red one where the wrong
    // note was played.
    const QImage shot = view->grab().toImage();
    SaveShot(shot, "phrase_try_judged.png");
    const LineList& lines = view->Buffer(view->CurrentBuffer());
    auto headAt = [&](uint32_t tick, uint8_t key, bool upper, bool (*colour)(QRgb)) {
        MeasureAt at;
        doc.MeasureAtTick(tick, &at);
        int32_t li = -1;
        if (!lines.FindLine(at.measure, &li)) return false;
        const ScoreLine& line = *lines.LineAt(li);
        for (const MeasureHeader& h : line.headers) {
            if (h.measure != at.measure) continue;
            const int x = h.x + int((tick - uint32_t(at.start)) * uint32_t(h.contentWidth) / at.length);
            const Staff& staff = view->Engine().staves[2 * li + (upper ? 0 : 1)];
            const int y = staff.topY + 4 * Position(key, upper);
            int hits = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -2; dx <= 14; ++dx)
                    if (shot.rect().contains(x + dx, y + dy) && colour(shot.pixel(x + dx, y + dy))) ++hits;
            return hits >= 4;
        }
        return false;
    };
    int green = 0;
    for (const Played& x : p) {
        if ((x.message & 0xF0) != 0x90 || x.tick == wrongTick) continue;
        const uint8_t key = uint8_t(x.message >> 8);
        const bool hit = headAt(x.tick, key, key >= 60, Greenish);
        EXPECT_TRUE(hit) << "note " << int(key) << " at " << x.tick;
        green += hit;
    }
    EXPECT_EQ(green, targets);
    EXPECT_TRUE(headAt(wrongTick, 88, true, Reddish));
    EXPECT_FALSE(headAt(wrongTick, 88, true, Greenish));

    // The next run continues with the stored progress: the stage counts as
    // passed, so Listen is allowed at once, at the stored tempo factor; the
    // marker follows the playing.
    Stop();
    ASSERT_TRUE(Start());
    Frame().RouteCommand(cmd::PhraseMode);
    view = dynamic_cast<CPhraseVw*>(Frame().ActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Doc()->State().CurrentStage, 1);
    EXPECT_EQ(Doc()->State().HighestStagePassed, 1);
    EXPECT_EQ(Doc()->State().ListeningAllowed, 1);
    EXPECT_EQ(SeqGetTempoFactor(), 250u);
    const int32_t first = Doc()->State().SectionFirstMeasure;
    QTest::keyClick(view, Qt::Key_L);
    ASSERT_NE(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_TRUE(WaitFor([&] { return view->Cursor() > first; }, 5000));
    QTest::keyClick(view, Qt::Key_L);
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
}

// Stop closes the lesson's Phrase window, not the program's main window.
TEST_F(PhraseTryTest, StopClosesThePhraseWindow) {
    Frame().RouteCommand(cmd::Stop);
    EXPECT_TRUE(WaitFor([&] { return app_->Lessons().empty(); }));
    EXPECT_TRUE(Frame().isVisible());
    view = nullptr;
}

}  // namespace
}  // namespace vexa::test
