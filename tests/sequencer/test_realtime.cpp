// A short song on the real timer thread and the virtual output device.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/recording_message_service.h"
#include "seq_fixture.h"

namespace vexa {

namespace {

using RealTimerTest = SeqTest;

TEST_F(RealTimerTest, ShortSongPlaysEveryNoteInOrderAndEndsByItself) {
    vexa::mm::SetManualTimers(false);
    vexa::mm::virt::ClearSent(0);
    Tempo(480, 600.0f);  // 4.8 ticks per millisecond
    TestSong song(480);
    for (uint8_t i = 0; i < 8; ++i) song.Note(i * 120u, 100, uint8_t(60 + i));
    ASSERT_EQ(Play(song, 0, 100000), 1u);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((SeqGetState() & kSeqPlaying) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(SeqGetState() & kSeqPlaying) << "playback did not end";

    auto sent = vexa::mm::virt::Sent(0);
    std::vector<uint32_t> ons, offs;
    for (const auto& s : sent) ((s.message & 0xF0) == 0x90 ? ons : offs).push_back(s.message);
    std::vector<uint32_t> expectedOns, expectedOffs;
    for (uint8_t i = 0; i < 8; ++i) {
        expectedOns.push_back(Msg(0x90, uint8_t(60 + i), 64));
        expectedOffs.push_back(Msg(0x80, uint8_t(60 + i), 0));
    }
    EXPECT_EQ(ons, expectedOns);
    EXPECT_EQ(offs, expectedOffs);
    // The clock only moves forward.
    auto ticks = TakeSent();
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i].tick, ticks[i - 1].tick);
    EXPECT_EQ(vexa::mm::LiveTimerCount(), 0u);
}

// The song's end (the callback stopping playback and releasing the held
// note) falls around the moment the test thread stops or restarts it: each
// run's note is released once, by one of them, never by both or neither. A
// restart releases the earlier run's note before its own run begins.
TEST_F(RealTimerTest, StopOrRestartAtTheSongsOwnEndReleasesOnce) {
    vexa::mm::SetManualTimers(false);
    Tempo(480, 600.0f);  // 4.8 ticks per millisecond: the end, tick 24, after 5 ms
    TestSong song(480);
    song.Note(0, 1000, 60);
    auto count = [](const std::vector<SentAt>& sent, uint32_t message) {
        return std::count_if(sent.begin(), sent.end(), [&](const SentAt& s) { return s.message == message; });
    };
    long played = 0;
    // Runs until 20 have played their note: a loaded machine may wake the
    // timer too late for many of them.
    for (int run = 0; run < 40 || (played < 20 && run < 2000); ++run) {
        TakeSent();
        ASSERT_EQ(Play(song, 0, 24), 1u);
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + 100 * (run % 40)));
        if (run % 2) {
            ASSERT_EQ(Play(song, 0, 24), 1u);
            std::this_thread::sleep_for(std::chrono::microseconds(100 * (run % 60)));
        }
        SeqStopPlay();
        EXPECT_FALSE(SeqGetState() & kSeqPlaying);
        // A run may have been stopped before its first step (a loaded
        // machine wakes the timer late): then it owes no release either.
        auto sent = TakeSent();
        long ons = count(sent, Msg(0x90, 60, 64));
        played += ons;
        EXPECT_EQ(count(sent, Msg(0x80, 60, 0)), ons) << "run " << run;
    }
    // The test is about the releases of notes that did play.
    EXPECT_GE(played, 20);
    EXPECT_EQ(vexa::mm::LiveTimerCount(), 0u);
}

// The program names its user-interface thread; a failure met by the timer
// thread must not show its message box there (the callback holds the lock
// every timer callback shares, and the interface thread may be waiting on
// it to stop the sequencer): it is shown when the interface thread asks.
TEST_F(RealTimerTest, AMessageRaisedOnTheTimerThreadIsShownOnTheInterfaceThread) {
    struct Recorder : vexa::ScopedMessageRecorder {
        vexa::MsgResult Show(std::string_view text, std::string_view caption, vexa::MsgIcon icon,
                             vexa::MsgButtons buttons) override {
            threads.push_back(std::this_thread::get_id());
            return ScopedMessageRecorder::Show(text, caption, icon, buttons);
        }
        std::vector<std::thread::id> threads;
    } messages;
    static std::atomic<int> wakeups{0};
    vexa::SetMessageThread();
    vexa::SetDeferredMessageWakeup([] { wakeups.fetch_add(1); });

    vexa::mm::SetManualTimers(false);
    Tempo(480, 600.0f);
    TestSong song;
    song.Note(0, 1, 60, 0).Note(0, 1, 62, 1).Note(20, 1, 64, 1);
    SeekAllTracks(song.song(), 0);
    SavePlayPositions(song.song());
    song.track(0)->SeqIndex = 5;  // past its end: the walk reports it
    SeqRegisterTrackList(song.song());
    ASSERT_EQ(SeqStartPlay(0, 100000, 0), 1u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((SeqGetState() & kSeqPlaying) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(SeqGetState() & kSeqPlaying);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(wakeups.load(), 1);

    EXPECT_EQ(vexa::ShowDeferredMessages(), 1u);
    EXPECT_EQ(messages.shown, (std::vector<vexa::ShownMessage>{{"Track SeqIndex error in SeqGetCurrentEvent", "Error",
                                                                vexa::MsgIcon::Error, vexa::MsgButtons::Ok}}));
    EXPECT_EQ(messages.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    vexa::SetDeferredMessageWakeup(nullptr);
    vexa::ClearMessageThread();
}

}  // namespace

}  // namespace vexa
