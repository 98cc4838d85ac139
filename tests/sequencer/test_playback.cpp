// Playback steps: what is sent, at which tick, and when playback ends.
#include <bit>
#include <vector>

#include "platform/memory.h"
#include "platform/recording_message_service.h"
#include "seq_fixture.h"

namespace vexa {

namespace {

using PlaybackTest = SeqTest;

// The end tick equals the start tick here, so a single timer step both plays the note and ends the
// run. The note would last 50 ticks, yet its release carries tick 0: ending the run sends what is
// still held.
TEST_F(PlaybackTest, StartWithoutEndPlaysOneStepAndReleasesAtOnce) {
    TestSong song;
    song.Note(0, 50, 60);
    ASSERT_EQ(Play(song, 0, 0), 1u);
    vexa::mm::StepManualTimers(1);
    EXPECT_FALSE(SeqGetState() & kSeqPlaying);
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 0, Msg(0x90, 60, 64)}, {0, 0, Msg(0x80, 60, 0)}}));
    EXPECT_EQ(vexa::mm::LiveTimerCount(), 0u);
}

TEST_F(PlaybackTest, NotesAreReleasedAfterTheirDurationAndPlaybackEndsByItself) {
    TestSong song;
    song.Note(100, 10, 60).Note(100, 0, 62).Note(105, 1, 64);
    ASSERT_EQ(Play(song, 0, 1000), 1u);
    RunToEnd();
    // A release falls on start + duration - 1, so 100 + 10 - 1 = 109 for key 60. Releases merge
    // with later notes by tick, not by the order of the notes: key 62 ends before key 64 starts,
    // and key 60 ends last.
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{
                              {0, 100, Msg(0x90, 60, 64)},
                              {0, 100, Msg(0x90, 62, 64)},
                              {0, 100, Msg(0x80, 62, 0)},  // duration 0: at once
                              {0, 105, Msg(0x90, 64, 64)},
                              {0, 105, Msg(0x80, 64, 0)},  // duration 1: same tick
                              {0, 109, Msg(0x80, 60, 0)},
                          }));
    EXPECT_EQ(SeqGetTime(), 109u);  // the clock stops where nothing is left
}

TEST_F(PlaybackTest, TracksAtOneTickPlayInTrackOrderAndTempoAppliesAfterThem) {
    TestSong song;
    // The note for track 2 is added before the one for track 1, so a pass shows that track number
    // and not insertion order decides what is sent first. 600000 microseconds per quarter is
    // 60000000 / 600000 = 100 beats per minute.
    song.Note(0, 1, 70, 2).Note(0, 1, 60, 1).Tempo(0, 600000).Note(1000, 1, 72, 1);
    SeqSetTempo(120.0f);
    ASSERT_EQ(Play(song, 0, 0), 1u);
    vexa::mm::StepManualTimers(1);
    auto sent = TakeSent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, Msg(0x90, 60, 64));
    EXPECT_EQ(sent[1].message, Msg(0x90, 70, 64));
    float tempo = 0;
    EXPECT_EQ(*SeqGetTempo(&tempo), 100.0f);
    // The tempo travels in an integer message parameter as the raw bits of the float, so the
    // expected value is bit-cast and not converted.
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{kSeqTempoMessage, 0, std::bit_cast<int32_t>(100.0f)}}));
}

TEST_F(PlaybackTest, TempoEventRestartsTheTimerWithTheNewIncrement) {
    TestSong song;
    song.Tempo(10, 300000).Note(10000, 1);  // 200 bpm, 100 at 50%: period 4, 0.8 per step
    SeqSetTempoFactor(50);
    ASSERT_EQ(Play(song), 1u);
    std::vector<uint32_t> first = vexa::mm::LiveTimerIds();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(vexa::mm::TimerPeriodMs(first[0]), 9u);
    // The step limit keeps a clock that does not advance from hanging the test; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 100 && SeqGetTime() < 10; ++i) vexa::mm::StepManualTimers(1);
    ASSERT_EQ(SeqGetTime(), 10u);
    EXPECT_EQ(vexa::mm::LiveTimerIds(), first);  // the event is walked next step
    uint32_t before = SeqGetTime();
    vexa::mm::StepManualTimers(10);
    // Ten steps of 0.8 tick make 8 ticks.
    EXPECT_EQ(SeqGetTime() - before, 8u);
    // Manual timers fire once per step whatever their period: only a new
    // identifier with the new period shows the restart.
    std::vector<uint32_t> restarted = vexa::mm::LiveTimerIds();
    ASSERT_EQ(restarted.size(), 1u);
    EXPECT_NE(restarted[0], first[0]);
    EXPECT_EQ(vexa::mm::TimerPeriodMs(restarted[0]), 4u);
    float factored = 0;
    SeqGetFactoredTempo(&factored);
    // The message carries the tempo after the factor, 200 * 50% = 100, not the 200 written in the
    // event.
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{kSeqTempoMessage, 0, std::bit_cast<int32_t>(factored)}}));
    EXPECT_EQ(factored, 100.0f);
}

TEST_F(PlaybackTest, MutedTrackSendsNothingButPlaysToItsEnd) {
    TestSong song;
    song.Note(50, 10);
    song.track(0)->PlayState = 1;
    ASSERT_EQ(Play(song, 0, 1000), 1u);
    RunToEnd();
    EXPECT_TRUE(TakeSent().empty());
    // The clock stops at the note's own tick and not at 59, where its release would fall: a note
    // that was not sent leaves no release to wait for.
    EXPECT_EQ(SeqGetTime(), 50u);
}

TEST_F(PlaybackTest, ChannelOverrideAppliesToProgramNoteAndRelease) {
    TestSong song;
    song.Note(0, 5, 60);
    Track* t = song.track(0);
    // Track channels count from 1, so 3 becomes the low status digit 2 in 0xC2, 0x92 and 0x82. The
    // override must reach the release as well, or the note would stay on under channel 3 while its
    // note-off went to channel 1.
    t->Channel = 3;
    t->Program = 6;
    t->ProgramEvent = MakeEvent(0, Msg(0xC0, 5));
    t->Port = 1;
    ASSERT_EQ(Play(song, 0, 1000), 1u);
    RunToEnd();
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{
                              {1, 0, Msg(0xC2, 5)},
                              {1, 0, Msg(0x92, 60, 64)},
                              {1, 4, Msg(0x82, 60, 0)},
                          }));
}

TEST_F(PlaybackTest, TrackOnAPortWithoutDeviceIsNotSent) {
    TestSong song;
    song.Note(0, 5, 60, 0).Note(0, 5, 62, 1);
    // Ports count from 0, so 2 is the first one without a device. Neither the note-on nor its
    // release may appear, and the run must still end.
    song.track(1)->Port = 2;  // two outputs are open
    ASSERT_EQ(Play(song, 0, 1000), 1u);
    RunToEnd();
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 0, Msg(0x90, 60, 64)}, {0, 4, Msg(0x80, 60, 0)}}));
}

TEST_F(PlaybackTest, TrackWithItsIndexPastTheEndIsReportedOnceAndPassedOver) {
    TestSong song;
    song.Note(0, 1, 60, 0).Note(0, 1, 62, 1).Note(20, 1, 64, 1);
    SeekAllTracks(song.song(), 0);
    SavePlayPositions(song.song());
    // The index is spoiled after the seek and the save, and the song is started by direct calls,
    // so that the bad value is what playback meets.
    song.track(0)->SeqIndex = 5;
    SeqRegisterTrackList(song.song());
    vexa::ScopedMessageRecorder messages;
    ASSERT_EQ(SeqStartPlay(0, UINT32_MAX, 0), 1u);
    RunToEnd();
    EXPECT_EQ(messages.shown, (std::vector<vexa::ShownMessage>{{"Track SeqIndex error in SeqGetCurrentEvent", "Error",
                                                                vexa::MsgIcon::Error, vexa::MsgButtons::Ok}}));
    auto sent = TakeSent();
    // Two notes with their releases, all from track 1. Track 0's key 60 is missing, and its error
    // has not held up the other track.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], (SentAt{0, 20, Msg(0x90, 64, 64)}));
}

TEST_F(PlaybackTest, EndTickStopsPlaybackAndFlushesHeldNotes) {
    TestSong song;
    song.Note(100, 500, 60).Note(300, 1, 62);
    ASSERT_EQ(Play(song, 0, 200), 1u);
    RunToEnd();
    EXPECT_EQ(SeqGetTime(), 200u);
    // Key 60 would normally be released at 100 + 500 - 1 = 599; the end at 200 brings that
    // forward. The note at 300 lies beyond the end and leaves no trace.
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 100, Msg(0x90, 60, 64)}, {0, 200, Msg(0x80, 60, 0)}}));
}

TEST_F(PlaybackTest, PlaybackStartsAtTheApplicationsPositions) {
    TestSong song;
    song.Note(0, 1, 60).Note(480, 1, 62).Note(100, 1, 65, 1);  // track 1 lies wholly before the start
    ASSERT_EQ(Play(song, 480, 1000), 1u);
    RunToEnd();
    auto sent = TakeSent();
    // Just key 62 and its release: the notes at 0 and 100 lie before the start and are not caught
    // up on.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (SentAt{0, 480, Msg(0x90, 62, 64)}));
}

TEST_F(PlaybackTest, StoppingReleasesEveryHeldNoteAtOnce) {
    struct Case {
        const char* how;
        // Both ways of stopping must leave the same result: playing state cleared, no live timer,
        // and the held notes released.
        void (*stop)();
    } cases[] = {
        {"SeqStopPlay", [] { SeqStopPlay(); }},
        {"callback with id 0", [] { SeqMidiOutTimerFunc(0, 0, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TestSong song;
        song.Note(0, 1000, 60).Note(2, 1000, 64, 1);
        song.track(1)->Port = 1;
        ASSERT_EQ(Play(song, 0, 5000), 1u);
        vexa::mm::StepManualTimers(10);
        // Drops the two note-ons, so the comparison after the stop sees releases alone.
        TakeSent();
        c.stop();
        EXPECT_FALSE(SeqGetState() & kSeqPlaying);
        EXPECT_EQ(vexa::mm::LiveTimerCount(), 0u);
        // The releases carry the tick of the stop, 8, although the notes had about 1000 ticks to
        // run, and they go to the port that played them.
        EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 8, Msg(0x80, 60, 0)}, {1, 8, Msg(0x80, 64, 0)}}));
    }
}

TEST_F(PlaybackTest, ManyHeldNotesGrowTheNoteOffTrackAndAllAreReleased) {
    TestSong song;
    // Durations rise with the key, so key k is released at 10 + k - 1 = 9 + k and the releases
    // come out in key order, after the 100 note-ons at tick 0.
    for (uint8_t k = 0; k < 100; ++k) song.Note(0, uint16_t(10 + k), k);
    ASSERT_EQ(Play(song, 0, 1000), 1u);
    RunToEnd();
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 200u);
    for (uint8_t k = 0; k < 100; ++k) EXPECT_EQ(sent[100 + k], (SentAt{0, 9u + k, Msg(0x80, k, 0)}));
}

TEST_F(PlaybackTest, AllNotesOffSendsEveryKeyOrRefusesBadArguments) {
    EXPECT_EQ(SeqAllNotesOff(9, 1), 0u);
    // Channels run from 1 to 16, so 17 is refused; channel 10 below becomes status 0x89.
    EXPECT_EQ(SeqAllNotesOff(1, 17), 0u);
    EXPECT_TRUE(TakeSent().empty());
    // The device argument counts from 1, unlike the port in the log: device 1 shows up as port 0.
    EXPECT_EQ(SeqAllNotesOff(1, 10), 1u);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 128u);
    for (uint32_t k = 0; k < 128; ++k) EXPECT_EQ(sent[k], (SentAt{0, 0, Msg(0x89, uint8_t(k), 0)}));
}

TEST_F(PlaybackTest, StartFailsWithoutNoteOffTracksOrWithABadMetronomeDevice) {
    TestSong song;
    song.Note(0, 1);
    {
        vexa::ScopedMessageRecorder messages;
        vexa::FailAllocationAfter(0);
        EXPECT_EQ(Play(song), 0u);
        // Lifts the forced failure before anything else allocates, so that the second case fails
        // for its own reason.
        vexa::FailAllocationAfter(-1);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Track Alloc failed"}));
    }
    {
        vexa::ScopedMessageRecorder messages;
        SeqMetronome m = DefaultMetronome(1);
        m.Port = 3;  // two outputs are open
        SeqSetMetronome(&m);
        SeqRegisterTrackList(song.song());
        // The recording state is set by hand before the start. A refused start must clear it
        // again, which the state of 0 at the end of this block checks.
        SeqModState(kSeqRecording, 1);
        EXPECT_EQ(Play(song), 0u);
        EXPECT_EQ(messages.shown,
                  (std::vector<vexa::ShownMessage>{{"Invalid MIDI Device for Metronome", "Vexa",
                                                    vexa::MsgIcon::Information, vexa::MsgButtons::Ok}}));
        EXPECT_EQ(SeqGetState(), 0u);
    }
    EXPECT_TRUE(TakeSent().empty());
}

}  // namespace

}  // namespace vexa
