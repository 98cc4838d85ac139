// A whole Phrase Mode try through the document and the real sequencer
// library: the count-in, notes played into the virtual input at chosen song
// ticks, the end of the section, draining, merging and judging. Timers are
// manual, so the song clock moves only when a test steps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "doc_fakes.h"
#include "lesson/document/lesson_flow.h"
#include "lesson/judge_try.h"
#include "platform/recording_message_service.h"

namespace vexa {

namespace {

constexpr uint32_t kQ = 480;         // ticks per quarter
constexpr uint32_t kBar = 4 * kQ;    // 4/4
constexpr uint32_t kEnd = 2 * kBar;  // the lesson is two measures long
constexpr uint8_t kClick = 0x99;     // note-on, channel 10

using Note = smf::TrackNote;

// Right hand four quarters, then two halves; left hand two whole notes.
const std::vector<Note> kUpper = {{0, 72, kQ},      {kQ, 74, kQ},       {2 * kQ, 76, kQ},
                                  {3 * kQ, 77, kQ}, {kBar, 79, 2 * kQ}, {kBar + 2 * kQ, 77, 2 * kQ}};
const std::vector<Note> kLower = {{0, 48, kBar}, {kBar, 43, kBar}};

smf::Bytes TwoHandLesson() {
    smf::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).EndOfTrack();
    smf::File file(1, uint16_t(kQ));
    file.Add(conductor).Add(smf::NamedNoteTrack("RH", kUpper)).Add(smf::NamedNoteTrack("LH", kLower));
    return file.Build();
}

// One message played into the virtual input when the song clock reaches `tick`.
struct Played {
    uint32_t tick;
    uint32_t message;
};
uint32_t On(uint8_t key) { return MakeMessage(0x90, key, 64); }
uint32_t Off(uint8_t key) { return MakeMessage(0x80, key, 64); }

std::vector<Played> Perform(const std::vector<Note>& notes, int32_t lateBy = 0) {
    std::vector<Played> p;
    for (const Note& n : notes) {
        p.push_back({n.tick + uint32_t(lateBy), On(n.key)});
        p.push_back({n.tick + n.length, Off(n.key)});  // released on time
    }
    return p;
}

// The clock moves 0.96 ticks a period at 120 beats per minute, so a note
// played "at" a tick is stamped with it or the one after.
struct Wrong {
    int32_t track;
    uint32_t tick;
    uint8_t key;
    bool operator==(const Wrong& o) const {
        return track == o.track && key == o.key && (tick > o.tick ? tick - o.tick : o.tick - tick) <= 1;
    }
};
void PrintTo(const Wrong& w, std::ostream* os) { *os << w.track << "@" << w.tick << ":" << int(w.key); }

class RecordTryTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        path = WriteLesson(TwoHandLesson());
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
        ASSERT_EQ(doc->State().SectionEndTick, kEnd);
        // What the main window hands the library: one measure of count-in,
        // clicks while recording, on the first output.
        SeqSetMetronome(&settings->Metronome);
        doc->PositionAtMeasure(doc->State().SectionFirstMeasure);
        vexa::mm::virt::ClearSent(0);
    }
    void TearDown() override {
        DocTest::TearDown();
        const SeqMetronome quiet{};
        SeqSetMetronome(&quiet);
    }

    // Steps the song clock to `tick`; returns the periods it took.
    uint32_t StepTo(uint32_t tick) {
        uint32_t steps = 0;
        while (SeqGetTime() < tick && steps < 100000) {
            vexa::mm::StepManualTimers();
            ++steps;
        }
        EXPECT_GE(SeqGetTime(), tick);
        return steps;
    }
    // Through the count-in: steps until the song clock leaves the start.
    uint32_t CountIn() {
        const uint32_t start = SeqGetTime();
        return StepTo(start + 1);
    }
    // Plays in order of time, draining now and then as the view does.
    void Play(std::vector<Played> played) {
        std::stable_sort(played.begin(), played.end(),
                         [](const Played& a, const Played& b) { return a.tick < b.tick; });
        for (const Played& p : played) {
            StepTo(p.tick);
            ASSERT_TRUE(vexa::mm::virt::FeedInput(0, p.message));
            ASSERT_EQ(doc->DrainCapture(0, 0), 1);
        }
    }
    // The end of the section reached: stop as Start/Stop does, then judge
    // from the section start.
    void StopAndJudge(long* targets, long* correct) {
        StepTo(kEnd);
        ASSERT_TRUE(doc->RecordToggle());
        doc->PositionAtMeasure(doc->State().SectionFirstMeasure);
        doc->EvaluateTry(doc->State().TargetTrackA, doc->State().TargetTrackB, targets, correct);
    }
    std::vector<Wrong> WrongNotes() {
        std::vector<Wrong> w;
        for (int32_t n : {TrackNo::WrongUpper, TrackNo::WrongLower})
            for (uint32_t i = 0; track(n) && i < track(n)->Count; ++i)
                w.push_back({n, EventTime(track(n)->Events[i]), EventData1(track(n)->Events[i])});
        return w;
    }
    std::vector<uint32_t> SentNoteOns() {
        std::vector<uint32_t> on;
        for (const auto& s : vexa::mm::virt::Sent(0))
            if ((s.message & 0xF0) == 0x90 && (s.message >> 16 & 0x7F)) on.push_back(s.message);
        return on;
    }
};

// The clock stands at the start through the count-in while the clicks
// sound; a note played meanwhile is stamped with the start tick, and the
// held targets stay silent once the clock runs.
TEST_F(RecordTryTest, CountInHoldsTheClockAndTheTargetsStaySilent) {
    ASSERT_TRUE(doc->RecordToggle());
    ASSERT_EQ(SeqGetState() & (kSeqRecording | kSeqPlaying), kSeqRecording | kSeqPlaying);
    EXPECT_EQ(PlayState(1), 1);
    EXPECT_EQ(PlayState(2), 1);
    EXPECT_EQ(PlayState(256), 1);

    vexa::mm::StepManualTimers(1000);  // about half the count-in at 0.96 ticks a period
    EXPECT_EQ(SeqGetTime(), 0u);
    ASSERT_TRUE(vexa::mm::virt::FeedInput(0, On(72)));
    ASSERT_EQ(doc->DrainCapture(0, 0), 1);
    ASSERT_EQ(doc->HeldNotes()->Count, 1u);
    EXPECT_EQ(EventTime(doc->HeldNotes()->Events[0]), 0u);

    // One measure of 1920 ticks: 2000 periods, plus the one that hands over
    // to playback.
    const uint32_t steps = 1000 + CountIn();
    EXPECT_NEAR(double(steps), 2001.0, 3.0);
    const std::vector<uint32_t> clicks = SentNoteOns();
    ASSERT_GE(clicks.size(), 4u);
    EXPECT_EQ(clicks[0], MakeMessage(kClick, 42, 90));  // accented first beat
    EXPECT_EQ(clicks[1], MakeMessage(kClick, 42, 50));
    StepTo(kBar + kQ);
    for (uint32_t m : SentNoteOns()) EXPECT_EQ(m & 0xFF, kClick) << std::hex << m;
}

// A key held through the end of a try sounds on, as on a digital piano,
// until it is released: thru keeps what it sent, and only the key's own
// release ends it.
TEST_F(RecordTryTest, AKeyHeldThroughTheEndOfATrySoundsUntilItsRelease) {
    settings->Midi.ThruOn = 1;
    settings->Midi.PortThru = 1;
    doc->ApplyRouting();
    ASSERT_TRUE(doc->RecordToggle());
    CountIn();
    StepTo(kBar);
    ASSERT_TRUE(vexa::mm::virt::FeedInput(0, On(43)));
    StepTo(kEnd);
    ASSERT_TRUE(doc->RecordToggle());
    ASSERT_FALSE(SeqGetState() & kSeqRecording);
    auto sentFor = [](uint8_t key) {
        std::vector<uint32_t> m;
        for (const auto& s : vexa::mm::virt::Sent(0))
            if ((s.message & 0xE0) == 0x80 && (s.message >> 8 & 0x7F) == key) m.push_back(s.message & 0xF0);
        return m;
    };
    EXPECT_EQ(sentFor(43), std::vector<uint32_t>{0x90});
    ASSERT_TRUE(vexa::mm::virt::FeedInput(0, Off(43)));
    EXPECT_EQ(sentFor(43), (std::vector<uint32_t>{0x90, 0x80}));
}

std::vector<Played> Both(std::vector<Played> a, const std::vector<Played>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A keyboard sends at most 3,125 messages a second: a try holds that much
// input for its whole length, at the tempo factor it is played at, though
// nothing drains it; a flood beyond that is counted, the rest of the try
// still recorded, and the verdict says the try does not count.
TEST_F(RecordTryTest, AFloodBeyondTheFastestKeyboardIsCountedLost) {
    SeqSetTempoFactor(50);
    ASSERT_TRUE(doc->RecordToggle());
    const SeqCaptureQueue* queue = doc->CaptureQueue();
    ASSERT_NE(queue, nullptr);
    // One measure of count-in and two of music at 120 beats a minute, at
    // half speed: 12 seconds of a sustain pedal's controller stream.
    const uint32_t pedal = 3125 * 12;
    for (uint32_t i = 0; i < pedal; ++i) ASSERT_TRUE(vexa::mm::virt::FeedInput(0, MakeMessage(0xB0, 64, i & 127)));
    EXPECT_EQ(doc->LostInput(), 0u);
    const uint32_t room = queue->capacity - queue->count.load();
    for (uint32_t i = 0; i < room + 250; ++i) vexa::mm::virt::FeedInput(0, MakeMessage(0xB0, 64, 0));
    EXPECT_EQ(doc->LostInput(), 250u);
    ASSERT_EQ(doc->DrainCapture(0, 0), 1);
    SeqSetTempoFactor(100);

    CountIn();
    Play(Both(Perform(kUpper), Perform(kLower)));
    long targets = -1, correct = -1;
    StopAndJudge(&targets, &correct);
    EXPECT_EQ(correct, 8);
    EXPECT_EQ(doc->LostInput(), 250u);

    LessonFlow flow(*doc);
    doc->SetFlowHandler(&flow);
    vexa::ScopedMessageRecorder messages;
    doc->SetFirstUseDone();
    doc->State().FlowState = Flow::Phrase;
    doc->FlowEvent(nullptr, FlowEv::TryFailed);
    doc->SetFlowHandler(nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("\n250 MIDI messages were lost (input came faster than it could be kept): "
                                          "this try does not count.\n"),
              std::string::npos)
        << messages.shown[0].text;

    // The next try starts with nothing lost.
    ASSERT_TRUE(doc->RecordToggle());
    EXPECT_EQ(doc->LostInput(), 0u);
    ASSERT_TRUE(doc->RecordToggle());
}

struct TryCase {
    const char* name;
    std::vector<Played> played;
    long correct;
    std::vector<Wrong> wrong;
    std::vector<Note> recorded;  // checked when given: the performance track
};

std::vector<Played> WrongAndMissing() {
    std::vector<Played> p = Perform(kUpper);
    // 76 at the third beat played as 78; the left hand's second note left out.
    std::replace_if(
        p.begin(), p.end(), [](const Played& x) { return x.message == On(76); }, Played{2 * kQ, On(78)});
    std::replace_if(
        p.begin(), p.end(), [](const Played& x) { return x.message == Off(76); }, Played{3 * kQ, Off(78)});
    p.push_back({0, On(48)});
    p.push_back({kBar, Off(48)});
    p.push_back({5, Off(65)});         // released, never pressed: ignored
    p.push_back({kBar + kQ, On(36)});  // far from any chord, below middle C
    p.push_back({kBar + kQ + 200, Off(36)});
    return p;
}

std::vector<Played> LastNoteHeld() {
    std::vector<Played> p = Perform(kUpper);
    p.push_back({0, On(48)});
    p.push_back({kBar, Off(48)});
    p.push_back({kBar, On(43)});  // never released before the try ends
    return p;
}

class TryTest : public RecordTryTest, public ::testing::WithParamInterface<TryCase> {};

TEST_P(TryTest, JudgesWhatWasPlayed) {
    ASSERT_TRUE(doc->RecordToggle());
    CountIn();
    Play(GetParam().played);
    long targets = -1, correct = -1;
    StopAndJudge(&targets, &correct);
    EXPECT_EQ(targets, 8);
    EXPECT_EQ(correct, GetParam().correct);
    EXPECT_EQ(WrongNotes(), GetParam().wrong);
    EXPECT_EQ(doc->State().TargetsHeldMute, 0);
    for (const Note& n : GetParam().recorded) {
        Track* perf = track(TrackNo::Performance);
        ASSERT_NE(perf, nullptr);
        auto it = std::find_if(perf->Events, perf->Events + perf->Count,
                               [&](const Event& e) { return EventData1(e) == n.key && EventTime(e) - n.tick <= 1; });
        ASSERT_NE(it, perf->Events + perf->Count) << int(n.key);
        EXPECT_NEAR(double(it->duration), double(n.length), 2.0) << int(n.key);
    }
}

// Held past the end: closed at the section end plus two duration windows
// (180 ticks each at a sixteenth grid), which is too long for its target.
const uint32_t kFlushed = kEnd + 2 * 180 - kBar;

INSTANTIATE_TEST_SUITE_P(
    Tries, TryTest,
    ::testing::Values(
        TryCase{"Exact", Both(Perform(kUpper), Perform(kLower)), 8, {}, {}},
        TryCase{"LateWithinHalfAStep", Both(Perform(kUpper, 40), Perform(kLower, 40)), 8, {}, {}},
        TryCase{"WrongAndMissing",
                WrongAndMissing(),
                6,
                {{TrackNo::WrongUpper, 2 * kQ, 78}, {TrackNo::WrongLower, kBar + kQ, 36}},
                {}},
        TryCase{"LastNoteHeld", LastNoteHeld(), 7, {{TrackNo::WrongLower, kBar, 43}}, {{kBar, 43, kFlushed}}}),
    [](const ::testing::TestParamInfo<TryCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace vexa
