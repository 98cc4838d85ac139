// A performance fed in real time through the virtual input while the timer
// is held up now and then: the recorded ticks still follow wall time, after
// a count-in too.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "seq_fixture.h"
#include "song/capture_queue.h"

namespace vexa {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Under ThreadSanitizer every call runs many times slower: the test still
// runs the threads for races, but how late a stamp may be is not measured.
#if defined(__SANITIZE_THREAD__)
constexpr bool kTimed = false;
#else
constexpr bool kTimed = true;
#endif

// Callbacks of all timers run one at a time: a timer whose call sleeps
// holds the sequencer's timer up for as long.
std::atomic<bool> gStallNow{false};
void StallProc(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
    if (gStallNow.exchange(false)) std::this_thread::sleep_for(12ms);
}

struct Fed {
    double before, after;  // the feed, in ms since SeqStartRecord was called
    uint32_t key;
};

class RecordClockTest : public SeqTest {};

TEST_F(RecordClockTest, StampsFollowTheFedTimesThoughTheTimerStalls) {
    vexa::mm::SetManualTimers(false);
    // 240 beats per minute at 480 ticks per quarter: 1.92 ticks per 1 ms
    // period; one 2/4 count-in measure of 960 ticks.
    Tempo(480, 240.0f);
    const double perMs = 1.92;
    const uint32_t period = SeqSetTempo(240.0f);
    ASSERT_EQ(period, 1u);
    for (bool countIn : {false, true}) {
        SCOPED_TRACE(countIn ? "after a count-in" : "without count-in");
        TestSong song(480);
        song.Metre(0, 2, 2);
        SeqCaptureQueue* q = CaptureQueue_Create(1000);
        ASSERT_NE(q, nullptr);
        SeqMetronome m = DefaultMetronome(0);
        m.RecordOn = countIn ? 1 : 0;
        m.CountIn = 1;
        SeqSetMetronome(&m);
        SeekAllTracks(song.song(), 0);
        SavePlayPositions(song.song());
        SeqRegisterTrackList(song.song());
        SeqSetTime(0);
        uint32_t staller = vexa::mm::timeSetEvent(1, 1, StallProc, 0, vexa::mm::TIME_PERIODIC);
        ASSERT_NE(staller, 0u);

        // The count-in's own clock counts 959 ticks in 500 calls, then the
        // song clock starts from 0.
        const double countInMs = countIn ? std::ceil(959 / perMs) : 0.0;
        // The timer starts somewhere inside the call.
        const auto start = Clock::now();
        ASSERT_EQ(SeqStartRecord(100000, q), 1u);
        auto sinceStart = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
        const double started = sinceStart();
        std::vector<Fed> fed;
        // Every 50 ms a 12 ms stall, one of them over the count-in's last
        // call; a note 35 ms into the block, when the calls held up have
        // long been made up.
        for (int block = 0; block < 30; ++block) {
            auto at = start + 45ms + block * 50ms;
            std::this_thread::sleep_until(at);
            gStallNow = true;
            std::this_thread::sleep_until(at + 35ms);
            double before = sinceStart();
            if (before < countInMs + 20) continue;  // the count-in still runs
            uint32_t key = uint32_t(40 + fed.size());
            ASSERT_TRUE(vexa::mm::virt::FeedInput(0, Msg(0x90, uint8_t(key), 64)));
            fed.push_back({before, sinceStart(), key});
        }
        SeqStopRecord();
        vexa::mm::timeKillEvent(staller);

        std::vector<SeqCaptureRecord> got;
        SeqCaptureRecord r;
        while (CaptureQueue_Read(q, &r)) got.push_back(r);
        CaptureQueue_Free(q);
        ASSERT_EQ(got.size(), fed.size());
        ASSERT_GE(fed.size(), 10u);
        // The clock at a wall time is the whole ticks of the calls made, so
        // a stamp is never ahead of its feed. How far behind it is depends
        // on how late the machine wakes the timer, which a loaded machine
        // may do by more than a stall; what must not happen is the clock
        // losing the calls a stall held up, which would put every later
        // note a stall further behind. So the lags of the last third of the
        // notes are compared with those of the first third of the same run,
        // and the best lag with what a timer woken on time gives.
        std::vector<double> lags;
        for (size_t i = 0; i < fed.size(); ++i) {
            EXPECT_EQ(got[i].message, Msg(0x90, uint8_t(fed[i].key), 64));
            const double stamped = got[i].tick / perMs + countInMs;
            // From the earliest start to the end of the feed: not ahead.
            EXPECT_GT(fed[i].after - stamped, -0.1) << "note " << i << " stamped " << got[i].tick;
            // From the latest start to the beginning of the feed: the lag.
            lags.push_back(fed[i].before - started - stamped);
        }
        const size_t third = lags.size() / 3;
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double early = median({lags.begin(), lags.begin() + third});
        const double late = median({lags.end() - third, lags.end()});
        if (kTimed) {
            // Ten stalls of 12 ms lie between the two thirds.
            EXPECT_LT(late - early, 6.0) << "the clock fell behind with each stall";
            EXPECT_LT(*std::min_element(lags.begin(), lags.end()), period + 1 / perMs + 3.0) << "best lag";
        }
    }
}

}  // namespace

}  // namespace vexa
