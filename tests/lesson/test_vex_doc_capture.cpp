#include <gtest/gtest.h>

#include <mutex>

#include "doc_fakes.h"
#include "platform/memory.h"
#include "platform/recording_message_service.h"
#include "song/capture_queue.h"

namespace vexa {

namespace {

std::mutex gSentMutex;
std::vector<uint32_t> gSent;  // messages the library sent

}  // namespace

extern "C" void VexaSeqSendHook(uint32_t, uint32_t, uint32_t message) {
    std::lock_guard lock(gSentMutex);
    gSent.push_back(message);
}

namespace {

std::vector<uint32_t> TakeSent() {
    std::lock_guard lock(gSentMutex);
    std::vector<uint32_t> s;
    s.swap(gSent);
    return s;
}

uint32_t On(uint8_t key, uint8_t velocity = 64, uint8_t channel = 0) {
    return MakeMessage(uint8_t(0x90 | channel), key, velocity);
}
uint32_t Off(uint8_t key, uint8_t channel = 0) { return MakeMessage(uint8_t(0x80 | channel), key, 64); }

struct Note {
    uint32_t tick;
    uint8_t key;
    uint16_t duration;
    bool operator==(const Note&) const = default;
};

std::vector<Note> NotesOf(Track* t) {
    std::vector<Note> n;
    for (uint32_t i = 0; t && i < t->Count; ++i)
        n.push_back({EventTime(t->Events[i]), EventData1(t->Events[i]), t->Events[i].duration});
    return n;
}

void PrintTo(const Note& n, std::ostream* os) { *os << n.tick << ":" << int(n.key) << "/" << n.duration; }

// The recording scratch tracks and queue as a recording start leaves them.
// The library's side of the recording is simulated: the test sets its state
// bit and feeds the queue as the input thread would.
class RecordTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_TRUE(Open());
        doc->RecordToggle();
        SeqModState(kSeqRecording | kSeqPlaying, 0);
        ASSERT_NE(doc->CaptureQueue(), nullptr);
        TakeSent();
    }
    void Feed(std::initializer_list<std::pair<uint32_t, uint32_t>> records) {
        for (auto [tick, message] : records)
            ASSERT_TRUE(CaptureQueue_Append(doc->CaptureQueue(), SeqCaptureRecord{0, 0, tick, message}));
    }
};

TEST_F(RecordTest, RecordingStartMakesFreshScratchTracksAndQueue) {
    EXPECT_GE(doc->CaptureQueue()->capacity, kCaptureQueueSize);  // sized for the try (see the flood test)
    ASSERT_NE(doc->RecordedNotes(), nullptr);
    ASSERT_NE(doc->HeldNotes(), nullptr);
    EXPECT_EQ(doc->RecordedNotes()->Type, RecordTrack);
    EXPECT_EQ(doc->RecordedNotes()->Number, 261);
    EXPECT_EQ(doc->RecordedNotes()->Capacity, 512u);
    EXPECT_EQ(doc->HeldNotes()->Number, 262);
    EXPECT_EQ(doc->HeldNotes()->Capacity, 64u);
    // Outside the song, so that the sequencer never plays them.
    EXPECT_EQ(track(261), nullptr);
    EXPECT_EQ(track(262), nullptr);
}

TEST_F(RecordTest, DrainPairsNoteOnsWithTheirNoteOffs) {
    Feed({{100, On(60)},
          {150, Off(62)},        // never started: dropped
          {200, On(60)},         // the same note again
          {300, Off(60)},        // closes the first one
          {310, On(64, 0)},      // velocity 0 is a note-off, of nothing held
          {320, On(60, 64, 1)},  // channel 2
          {330, MakeMessage(0xB0, 64, 127)},
          {400, Off(60)},  // closes the second channel-1 note
          {450, On(67)}});
    ASSERT_EQ(doc->DrainCapture(0, 0), 1);
    EXPECT_EQ(NotesOf(doc->RecordedNotes()), (std::vector<Note>{{100, 60, 200}, {200, 60, 200}}));
    EXPECT_EQ(NotesOf(doc->HeldNotes()), (std::vector<Note>{{320, 60, 0}, {450, 67, 0}}));
    EXPECT_EQ(doc->CaptureQueue()->count.load(), 0u);

    Feed({{500, On(60, 0, 1)}});  // the channel-2 note ends
    ASSERT_EQ(doc->DrainCapture(1, 1000), 1);
    EXPECT_EQ(NotesOf(doc->RecordedNotes()),
              (std::vector<Note>{{100, 60, 200}, {200, 60, 200}, {320, 60, 180}, {450, 67, 550}}));
    EXPECT_EQ(doc->HeldNotes()->Count, 0u);
}

// Flushing closes held notes at the flush tick; one that started at or
// after it has no length and is dropped, and a very long one keeps the
// longest length a note holds instead of wrapping round.
TEST_F(RecordTest, FlushDropsNotesWithoutLengthAndKeepsLongOnes) {
    Feed({{10, On(48)}, {5000, On(50)}, {6000, On(52)}});
    ASSERT_EQ(doc->DrainCapture(1, 5000), 1);
    EXPECT_EQ(NotesOf(doc->RecordedNotes()), (std::vector<Note>{{10, 48, 4990}}));
    Feed({{0, On(55)}});
    ASSERT_EQ(doc->DrainCapture(1, 70000), 1);
    EXPECT_EQ(NotesOf(doc->RecordedNotes())[0], (Note{0, 55, kLongestDuration}));
}

// Stopping: held notes end at the section end plus two duration windows,
// the notes go to the performance track and the held mutes are released;
// the through channel is not silenced (a key still held sounds on until
// its release).
TEST_F(RecordTest, StopMergesThePerformanceAndReleasesTheMutes) {
    LessonState& s = doc->State();
    s.TargetsHeldMute = s.PerformanceHeldMute = 1;
    track(1)->PlayState = track(2)->PlayState = 1;
    settings->Midi.ThruOn = 1;
    settings->Midi.PortThru = 2;
    settings->Midi.ChanThru = 3;
    const uint32_t end = s.SectionEndTick;
    ASSERT_LT(end, 0x10000u);
    Feed({{0, On(72)}, {480, Off(72)}, {end - 100, On(74)}});
    SeqModState(kSeqRecording | kSeqPlaying, 1);
    ASSERT_TRUE(doc->RecordToggle());
    const uint16_t flushed = uint16_t(100 + 2 * doc->DurationWindow());
    EXPECT_EQ(NotesOf(track(256)), (std::vector<Note>{{0, 72, 480}, {end - 100, 74, flushed}}));
    EXPECT_EQ(doc->PerformanceTrack(), track(256));
    EXPECT_EQ(s.TargetsHeldMute, 0);
    EXPECT_EQ(s.PerformanceHeldMute, 0);
    EXPECT_EQ(PlayState(1), 0);
    EXPECT_EQ(PlayState(256), 0);
    EXPECT_EQ(TakeSent(), std::vector<uint32_t>{});
}

TEST_F(RecordTest, StopWithNothingPlayedLeavesThePerformanceEmpty) {
    doc->State().TargetsHeldMute = 1;
    SeqModState(kSeqRecording, 1);
    ASSERT_TRUE(doc->RecordToggle());
    ASSERT_NE(track(256), nullptr);  // emptied when the recording started
    EXPECT_EQ(track(256)->Count, 0u);
    long targets = -1, correct = -1;
    EXPECT_FALSE(doc->EvaluateTry(1, 2, &targets, &correct));
    EXPECT_EQ(targets, 8);  // what is on the page, none of it played
    EXPECT_EQ(correct, 0);
    EXPECT_EQ(doc->State().ResultsValid, 1);
    EXPECT_EQ(doc->State().ResultsStage, doc->State().CurrentStage);
    EXPECT_EQ(doc->State().ResultsSection, doc->State().SectionIndex);
}

TEST_F(DocTest, RecordingStartHoldsMutesAndClearsOldResults) {
    ASSERT_TRUE(Open());
    FakeFlow flow;
    doc->SetFlowHandler(&flow);
    settings->Midi.TargetOn = 1;
    doc->State().ListeningAllowed = 1;
    doc->ApplyRouting();
    ASSERT_EQ(PlayState(1), 0);
    SetMarks(track(1), 0, 1);
    doc->State().FlowState = 4;
    frame.calls.clear();
    ASSERT_TRUE(doc->RecordToggle());
    ASSERT_NE(SeqGetState() & kSeqRecording, 0u);
    EXPECT_EQ(flow.events, std::vector<int32_t>{13});
    EXPECT_EQ(track(1)->Events[0].marks, 0);  // show results: the old ones are cleared
    EXPECT_EQ(frame.calls.back(), "hint 0");  // the Note Mode hint pane cleared
    EXPECT_EQ(doc->State().TargetsHeldMute, 1);
    EXPECT_EQ(doc->State().PerformanceHeldMute, 1);
    EXPECT_EQ(PlayState(1), 1);
    EXPECT_EQ(PlayState(2), 1);
    EXPECT_EQ(PlayState(256), 1);
    EXPECT_EQ(doc->RecordStartTick(), 0u);
    // Stopping gives the held tracks back.
    ASSERT_TRUE(doc->RecordToggle());
    EXPECT_EQ(SeqGetState() & (kSeqRecording | kSeqPlaying), 0u);
    EXPECT_EQ(doc->State().TargetsHeldMute, 0);
    EXPECT_EQ(PlayState(1), 0);
    EXPECT_EQ(PlayState(256), 0);
}

// Each allocation of a recording start in turn: the scratch tracks, the
// emptied wrong-note tracks and the queue.
TEST_F(DocTest, RecordingThatCannotBeSetUpReleasesTheMutes) {
    ASSERT_TRUE(Open());
    doc->State().ShowResults = 0;  // keeps the results' own allocations out
    for (int after = 0; after < 10; ++after) {
        vexa::ScopedMessageRecorder messages;
        track(1)->PlayState = 0;
        vexa::FailAllocationAfter(after);
        const int ok = doc->RecordToggle();
        vexa::FailAllocationAfter(-1);
        EXPECT_EQ(ok, 0) << after;
        EXPECT_EQ(doc->State().TargetsHeldMute, 0) << after;
        EXPECT_EQ(doc->State().PerformanceHeldMute, 0) << after;
        EXPECT_EQ(PlayState(1), 0) << after;
        EXPECT_EQ(SeqGetState() & kSeqRecording, 0u) << after;
    }
}

TEST_F(DocTest, ListenPlaysTheSectionWithRoutingAndStopsOnTheSecondCall) {
    ASSERT_TRUE(Open());
    settings->Midi.TargetOn = 1;
    doc->State().ListeningAllowed = 1;
    SeqSetTime(1920);
    ASSERT_TRUE(doc->ListenToggle());
    EXPECT_NE(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_EQ(doc->PlayStartTick(), 1920u);
    EXPECT_EQ(track(1)->SeqIndex.load(), 1u);
    EXPECT_EQ(PlayState(1), 0);
    EXPECT_EQ(PlayState(254), 1);
    EXPECT_EQ(doc->SequencerState() & kSeqPlaying, kSeqPlaying);
    ASSERT_TRUE(doc->ListenToggle());
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
}

}  // namespace

}  // namespace vexa
