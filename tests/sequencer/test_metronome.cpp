// Metronome beats, clicks and the count-in.
#include <chrono>
#include <thread>

#include "platform/recording_message_service.h"
#include "seq_fixture.h"

namespace vexa {

namespace {

class MetronomeTest : public SeqTest {
protected:
    // A recording of one 3/4 measure with a note at 0, counted in by two
    // measures at 0.8 ticks per step.
    void StartCountIn(TestSong& song) {
        Tempo(480, 100.0f);
        song.Metre(0, 3, 2).Note(0, 1, 60);
        SeqRegisterTrackList(song.song());  // a new song would end the recording
        SeqModState(kSeqRecording, 1);
        ASSERT_EQ(Play(song), 1u);
    }
};

std::vector<SentAt> Clicks(const std::vector<SentAt>& sent) {
    std::vector<SentAt> c;
    for (const auto& s : sent)
        if ((s.message & 0xFF) == 0x99) c.push_back(s);
    return c;
}

TEST_F(MetronomeTest, SixEightBeatsEveryEighthWithAccentOnTheFirst) {
    SeqMetronome m = DefaultMetronome(1);
    SeqSetMetronome(&m);
    Tempo(480, 100.0f);
    TestSong song(480);
    song.Metre(0, 6, 3).Note(1500, 1);
    ASSERT_EQ(Play(song, 0, 5000), 1u);
    RunToEnd();
    auto sent = TakeSent();
    std::vector<SentAt> expected;
    for (uint32_t beat = 0; beat <= 6; ++beat)
        expected.push_back({0, beat * 240, Msg(0x99, 42, beat % 6 == 0 ? 120 : 60)});
    EXPECT_EQ(Clicks(sent), expected);
    // A click of duration 1 sent at 480 is released at 481.
    EXPECT_NE(std::find(sent.begin(), sent.end(), SentAt{0, 481, Msg(0x89, 42, 0)}), sent.end());
    std::vector<Posted> beats;
    for (uint32_t n : {0, 1, 2, 3, 4, 5, 0}) beats.push_back({kSeqBeatMessage, n, 0});
    EXPECT_EQ(Delivered(), beats);
}

TEST_F(MetronomeTest, BeatsFollowATimeSignatureChange) {
    Tempo(480, 100.0f);
    TestSong song(480);
    song.Metre(0, 2, 2).Metre(960, 3, 3).Note(1800, 1);  // one 2/4 measure, then 3/8
    ASSERT_EQ(Play(song, 0, 5000), 1u);
    RunToEnd();
    std::vector<uint32_t> numbers;
    for (const auto& p : Delivered()) numbers.push_back(p.wParam);
    // 2/4: 0 480 | 3/8: 960 1200 1440 | 1680
    EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1, 0, 1, 2, 0}));
}

TEST_F(MetronomeTest, SettingsChooseDeviceAndChannelOfTheClicks) {
    struct Case {
        uint8_t port, accentChan;
        uint32_t device, status;
        // clang-format off
    } cases[] = {
        {2, 10, 1, 0x99},
        {8, 10, 0, 0x99},  // only 1-7 name a device
        {1, 0, 0, 0x9F},   // channel 0 wraps to the sixteenth
        {1, 1, 0, 0x90},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "port " << int(c.port) << " channel " << int(c.accentChan));
        SeqMetronome m = DefaultMetronome(1);
        m.Port = c.port;
        m.AccentChan = c.accentChan;
        ASSERT_EQ(SeqSetMetronome(&m), 1u);
        TestSong song;
        song.Metre(0, 4, 2).Note(0, 1);
        ASSERT_EQ(Play(song, 0, 0), 1u);
        vexa::mm::StepManualTimers(1);
        auto sent = TakeSent();
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[1], (SentAt{c.device, 0, Msg(uint8_t(c.status), 42, 120)}));
    }
}

TEST_F(MetronomeTest, CountInPostsItsMeasuresThenPlaybackStartsOnTheFirstBeat) {
    TestSong song(480);
    ASSERT_NO_FATAL_FAILURE(StartCountIn(song));

    // Two 3/4 measures of count-in: its clock reaches 0 + 2879 in step 3599.
    vexa::mm::StepManualTimers(3599);
    std::vector<Posted> countIn;
    for (int32_t measure : {-2, -1})
        for (uint32_t beat : {0, 1, 2}) countIn.push_back({kSeqBeatMessage, beat, measure});
    EXPECT_EQ(Delivered(), countIn);
    EXPECT_EQ(SeqGetTime(), 0u);
    auto sent = TakeSent();
    EXPECT_EQ(Clicks(sent).size(), 6u);
    for (const auto& s : sent) EXPECT_EQ(s.tick, 0u);  // the song clock stands still
    EXPECT_EQ(Clicks(sent)[3].message, Msg(0x99, 42, 120));

    vexa::mm::StepManualTimers(1);
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{kSeqBeatMessage, 0, 0}}));
    sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], (SentAt{0, 0, Msg(0x90, 60, 64)}));
    vexa::mm::StepManualTimers(1);
    EXPECT_EQ(SeqGetTime(), 1u);  // the song clock runs: 2 x 0.8
}

TEST_F(MetronomeTest, AClickPortWhoseOutputDidNotOpenIsReported) {
    SeqCloseMidi();
    vexa::mm::HMIDIOUT taken = nullptr;
    ASSERT_EQ(vexa::mm::midiOutOpen(&taken, 1), vexa::mm::MMSYSERR_NOERROR);  // "Out B" is in use
    vexa::ScopedMessageRecorder messages;
    SeqInitMidi(0);  // both outputs chosen, only the first opens
    messages.Clear();
    for (uint8_t port : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "port " << int(port));
        SeqMetronome m = DefaultMetronome(1);
        m.Port = port;
        SeqSetMetronome(&m);
        TestSong song;
        song.Metre(0, 4, 2).Note(0, 1);
        uint32_t started = Play(song, 0, 0);
        if (port == 1) {
            EXPECT_EQ(started, 1u);
            EXPECT_TRUE(messages.shown.empty());
        } else {
            EXPECT_EQ(started, 0u);
            EXPECT_EQ(messages.shown,
                      (std::vector<vexa::ShownMessage>{{"Invalid MIDI Device for Metronome", "Vexa",
                                                        vexa::MsgIcon::Information, vexa::MsgButtons::Ok}}));
        }
        SeqStopPlay();
    }
    vexa::mm::midiOutClose(taken);
}

// The last count-in step sends the release of the last count-in click
// (duration 478 from tick 2400 ends at the count-in clock 2878, step 3599)
// and then hands over to playback. Held there on a timer thread of its own,
// it meets a tempo factor change from this thread: the restart must carry
// on with playback, not count in again.
std::atomic<bool> gHeldAtHandOver{false};
void HoldAtHandOver() {
    gAfterSend = nullptr;  // once
    gHeldAtHandOver = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the factor change waits for the step
}

TEST_F(MetronomeTest, TempoFactorChangeAtTheHandOverGivesOneClickAndOneBeat) {
    SeqMetronome m = DefaultMetronome(0);
    m.NormalDur = 478;
    SeqSetMetronome(&m);
    TestSong song(480);
    ASSERT_NO_FATAL_FAILURE(StartCountIn(song));
    vexa::mm::StepManualTimers(3598);
    ASSERT_EQ(Delivered().size(), 6u);
    TakeSent();

    gHeldAtHandOver = false;
    gAfterSend = HoldAtHandOver;
    std::thread timer([] { vexa::mm::StepManualTimers(1); });
    while (!gHeldAtHandOver) std::this_thread::yield();
    EXPECT_EQ(SeqSetTempoFactor(150), 1u);
    timer.join();
    gAfterSend = nullptr;

    vexa::mm::StepManualTimers(20);
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{kSeqBeatMessage, 0, 0}}));
    auto clicks = Clicks(TakeSent());
    EXPECT_EQ(clicks, (std::vector<SentAt>{{0, 0, Msg(0x99, 42, 120)}}));
    EXPECT_GT(SeqGetTime(), 20u);  // 1.2 ticks per step: playback runs at the new factor
}

}  // namespace

}  // namespace vexa
