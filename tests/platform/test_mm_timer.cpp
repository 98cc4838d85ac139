#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/mm_timer.h"

using namespace vexa::mm;
using namespace std::chrono_literals;

namespace {

// Waits on events that real timer threads signal; a timeout fails the test
// instead of hanging it.
template <class Pred>
bool WaitFor(Pred pred) {
    auto until = std::chrono::steady_clock::now() + 5s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

// A long call; sleeping rather than spinning, so that a real-time timer
// thread leaves its processor to the test.
void Work(std::chrono::microseconds d) {
    if (d.count()) std::this_thread::sleep_for(d);
}

// Callbacks of any probe in progress, and how often two ran at once.
std::atomic<int> gInsideAny{0};
std::atomic<int> gOverlaps{0};

struct Probe {
    std::atomic<int> calls{0};
    std::atomic<int> inside{0};
    std::atomic<uint32_t> killAt{0};  // kill self on this call
    std::atomic<uint32_t> other{0};   // a timer to kill on the first call
    std::chrono::microseconds work{0};
};

void ProbeProc(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* p = reinterpret_cast<Probe*>(user);
    if (gInsideAny.fetch_add(1) != 0) ++gOverlaps;
    p->inside.fetch_add(1);
    Work(p->work);
    int n = ++p->calls;
    if (uint32_t(n) == p->killAt) {
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    }
    if (n == 1 && p->other) {
        EXPECT_EQ(timeKillEvent(p->other), TIMERR_NOERROR);
    }
    p->inside.fetch_sub(1);
    gInsideAny.fetch_sub(1);
}

// Counts its own calls: a clock to wait on instead of sleeping.
void TickProc(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    ++*reinterpret_cast<std::atomic<int>*>(user);
}

// After `periods` more periods of a separate 1 ms timer.
void LetPeriodsPass(int periods) {
    std::atomic<int> ticks{0};
    uint32_t clock = timeSetEvent(1, 1, TickProc, uintptr_t(&ticks), TIME_PERIODIC);
    ASSERT_NE(clock, 0u);
    EXPECT_TRUE(WaitFor([&] { return ticks >= periods; }));
    timeKillEvent(clock);
}

class ManualTimers : public ::testing::Test {
protected:
    void SetUp() override { SetManualTimers(true); }
    void TearDown() override { SetManualTimers(false); }
};

std::vector<uint32_t> gOrder;
void OrderProc(uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) { gOrder.push_back(id); }

}  // namespace

TEST(Timer, CapsAndPeriodCalls) {
    TimeCaps caps{};
    EXPECT_EQ(timeGetDevCaps(&caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.periodMin, 1u);
    EXPECT_EQ(caps.periodMax, kTimerPeriodMax);
    EXPECT_EQ(timeGetDevCaps(nullptr), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
}

TEST_F(ManualTimers, RefusesBadArgumentsAndNeverReusesIdentifiers) {
    EXPECT_EQ(timeSetEvent(0, 0, OrderProc, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(kTimerPeriodMax + 1, 0, OrderProc, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(4, 4, nullptr, 0, TIME_PERIODIC), 0u);

    uint32_t a = timeSetEvent(4, 4, OrderProc, 0, TIME_PERIODIC);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(timeKillEvent(a), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(a), TIMERR_NOCANDO);
    EXPECT_EQ(timeKillEvent(0), TIMERR_NOCANDO);
    uint32_t b = timeSetEvent(4, 4, OrderProc, 0, TIME_PERIODIC);
    EXPECT_NE(b, 0u);
    EXPECT_NE(b, a);
    EXPECT_EQ(timeKillEvent(b), TIMERR_NOERROR);
}

TEST_F(ManualTimers, StepsFireLiveTimersInCreationOrder) {
    gOrder.clear();
    uint32_t before = LiveTimerCount();
    uint32_t a = timeSetEvent(4, 4, OrderProc, 0, TIME_PERIODIC);
    uint32_t once = timeSetEvent(100, 100, OrderProc, 0, TIME_ONESHOT);
    uint32_t b = timeSetEvent(1, 1, OrderProc, 0, TIME_PERIODIC);
    EXPECT_EQ(LiveTimerCount(), before + 3);
    StepManualTimers(2);
    EXPECT_EQ(gOrder, (std::vector<uint32_t>{a, once, b, a, b}));
    EXPECT_EQ(LiveTimerCount(), before + 2);  // the one-shot ended
    EXPECT_EQ(timeKillEvent(once), TIMERR_NOCANDO);

    timeKillEvent(a);
    gOrder.clear();
    StepManualTimers();
    EXPECT_EQ(gOrder, (std::vector<uint32_t>{b}));
    timeKillEvent(b);
    EXPECT_EQ(LiveTimerCount(), before);
}

namespace {
// The playback step's pattern: on its 2nd call it kills itself and starts
// a successor, which must wait for the next step.
uint32_t gSuccessor = 0;
int gSelfKills = 0;
void RestartProc(uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
    gOrder.push_back(id);
    if (gOrder.size() == 2) {
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
        ++gSelfKills;
        gSuccessor = timeSetEvent(2, 2, OrderProc, 0, TIME_PERIODIC);
    }
}
}  // namespace

TEST_F(ManualTimers, KillAndRestartFromInsideAStep) {
    gOrder.clear();
    gSelfKills = 0;
    uint32_t a = timeSetEvent(4, 4, RestartProc, 0, TIME_PERIODIC);
    StepManualTimers(2);
    EXPECT_EQ(gSelfKills, 1);
    ASSERT_NE(gSuccessor, 0u);
    EXPECT_EQ(gOrder, (std::vector<uint32_t>{a, a}));
    StepManualTimers(1);
    EXPECT_EQ(gOrder, (std::vector<uint32_t>{a, a, gSuccessor}));
    timeKillEvent(gSuccessor);
}

TEST(TimerThread, CallbacksNeverOverlapEvenWhenTheyOverrun) {
    // One timer whose calls outlast two periods, and two more timers: no two
    // calls of any of them run at once.
    Probe slow, quick;
    slow.work = 2500us;
    quick.work = 300us;
    gOverlaps = 0;
    uint32_t a = timeSetEvent(1, 1, ProbeProc, uintptr_t(&slow), TIME_PERIODIC);
    uint32_t b = timeSetEvent(1, 1, ProbeProc, uintptr_t(&quick), TIME_PERIODIC);
    uint32_t c = timeSetEvent(2, 2, ProbeProc, uintptr_t(&quick), TIME_PERIODIC);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(WaitFor([&] { return slow.calls >= 8 && quick.calls >= 8; }));
    timeKillEvent(a);
    timeKillEvent(b);
    timeKillEvent(c);
    EXPECT_EQ(gOverlaps, 0);
    EXPECT_EQ(gInsideAny, 0);
}

TEST(TimerThread, KillFromOwnCallbackReturnsAndNoCallFollows) {
    Probe p;
    p.killAt = 3;
    uint32_t before = LiveTimerCount();
    uint32_t id = timeSetEvent(1, 1, ProbeProc, uintptr_t(&p), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor([&] { return p.calls >= 3 && p.inside == 0; }));
    EXPECT_EQ(LiveTimerCount(), before);
    LetPeriodsPass(10);
    EXPECT_EQ(p.calls, 3);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
}

TEST(TimerThread, KillFromAnotherTimersCallbackDoesNotDeadlock) {
    Probe victim, killer;
    uint32_t v = timeSetEvent(1, 1, ProbeProc, uintptr_t(&victim), TIME_PERIODIC);
    ASSERT_TRUE(WaitFor([&] { return victim.calls >= 2; }));
    killer.other = v;
    killer.killAt = 1;
    uint32_t k = timeSetEvent(1, 1, ProbeProc, uintptr_t(&killer), TIME_PERIODIC);
    ASSERT_NE(k, 0u);
    ASSERT_TRUE(WaitFor([&] { return killer.calls >= 1 && killer.inside == 0; }));
    int seen = victim.calls;
    LetPeriodsPass(10);
    EXPECT_EQ(victim.calls, seen);
    EXPECT_EQ(killer.calls, 1);
}

namespace {
// Holds its first call until the test has let it go, then works on for a
// while, so that the test's kill lands inside the call.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    std::atomic<int> calls{0}, inside{0};
};
void GateProc(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* g = reinterpret_cast<Gate*>(user);
    ++g->inside;
    if (g->calls == 0) {
        std::unique_lock lock(g->m);
        g->entered = true;
        g->cv.notify_all();
        g->cv.wait_for(lock, 5s, [&] { return g->released; });
        lock.unlock();
        std::this_thread::sleep_for(2ms);  // the rest of a long call
    }
    ++g->calls;
    --g->inside;
}
}  // namespace

TEST(TimerThread, KillFromOutsideWaitsForTheRunningCallback) {
    for (int round = 0; round < 5; ++round) {
        Gate g;
        uint32_t id = timeSetEvent(1, 1, GateProc, uintptr_t(&g), TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        {
            std::unique_lock lock(g.m);
            ASSERT_TRUE(g.cv.wait_for(lock, 5s, [&] { return g.entered; }));
            g.released = true;
            g.cv.notify_all();
        }
        EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
        EXPECT_EQ(g.inside, 0);
        EXPECT_EQ(g.calls, 1);
        LetPeriodsPass(3);
        EXPECT_EQ(g.calls, 1);
    }
}

namespace {
// Kills its own timer at once, then goes on working: the timer is gone but
// its callback is not over.
struct SelfKiller {
    std::atomic<bool> entered{false};
    std::atomic<bool> done{false};
};

void SelfKillProc(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* k = reinterpret_cast<SelfKiller*>(user);
    timeKillEvent(id);
    k->entered = true;
    std::this_thread::sleep_for(20ms);
    k->done = true;
}
}  // namespace

TEST(TimerThread, WaitCallbacksOutlastsACallbackThatKilledItsOwnTimer) {
    SelfKiller k;
    uint32_t id = timeSetEvent(1, 1, SelfKillProc, uintptr_t(&k), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!k.entered && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(k.entered);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);  // nothing left to kill, nor to wait for
    timeWaitCallbacks();
    EXPECT_TRUE(k.done);
}

TEST(TimerThread, OneShotFiresOnceAndEnds) {
    Probe p;
    uint32_t before = LiveTimerCount();
    ASSERT_NE(timeSetEvent(1, 1, ProbeProc, uintptr_t(&p), TIME_ONESHOT), 0u);
    ASSERT_TRUE(WaitFor([&] { return p.calls == 1 && LiveTimerCount() == before; }));
    LetPeriodsPass(5);
    EXPECT_EQ(p.calls, 1);
}

TEST(TimerThread, DeadlineIsKnownInsideCallbacksOnly) {
    static std::atomic<int64_t> seen{0};
    auto proc = [](uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
        seen = TimerDeadlineNanos();
        timeKillEvent(id);
    };
    EXPECT_EQ(TimerDeadlineNanos(), 0);
    ASSERT_NE(timeSetEvent(1, 1, proc, 0, TIME_PERIODIC), 0u);
    ASSERT_TRUE(WaitFor([&] { return seen != 0; }));
    EXPECT_GT(seen.load(), 0);
}

namespace {

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every call of a 1 ms timer: its deadline and when it began and ended. The
// call numbered `stallAt` (from 1) sleeps for `stall`, as a call held up by
// the machine would.
struct Stalled {
    static constexpr size_t kRoom = 4000;
    int stallAt = 0;
    std::chrono::milliseconds stall{0};
    std::chrono::microseconds work{0};  // every call
    std::atomic<int> calls{0};
    int64_t deadline[kRoom]{}, begin[kRoom]{}, end[kRoom]{};
};

void StalledProc(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* s = reinterpret_cast<Stalled*>(user);
    int i = s->calls.load();
    if (size_t(i) >= Stalled::kRoom) return;
    s->begin[i] = NowNs();
    s->deadline[i] = TimerDeadlineNanos();
    if (i + 1 == s->stallAt) std::this_thread::sleep_for(s->stall);
    Work(s->work);
    s->end[i] = NowNs();
    s->calls.store(i + 1);
}

constexpr int64_t kMs = 1000000;

}  // namespace

TEST(TimerThread, LateCallsAreMadeUpAtOnceOneAtATime) {
    // A 40 ms stall in the 5th call: the 40 calls it held up follow at once,
    // so that the count keeps up with wall time.
    auto s = std::make_unique<Stalled>();
    s->stallAt = 5;
    s->stall = 40ms;
    uint32_t id = timeSetEvent(1, 1, StalledProc, uintptr_t(s.get()), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor([&] { return s->calls >= 5; }));
    const int64_t stallEnd = s->end[4];
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(stallEnd)) + 30ms);
    const int64_t wall = NowNs();
    const int made = s->calls;
    ASSERT_TRUE(WaitFor([&] { return s->calls >= 120; }));
    timeKillEvent(id);

    // The n-th call is due n periods after the first: none skipped.
    const int64_t first = s->deadline[0];
    for (int i = 0; i < 120; ++i) ASSERT_EQ(s->deadline[i], first + i * kMs) << "call " << i + 1;
    for (int i = 1; i < 120; ++i) {
        ASSERT_GE(s->begin[i], s->end[i - 1]) << "call " << i + 1 << " overlapped";
        ASSERT_GE(s->begin[i], s->deadline[i]) << "call " << i + 1 << " came early";
    }
    // Never ahead of the schedule.
    const int due = int((wall - first) / kMs) + 1;
    EXPECT_LE(made, due);
    // The held-up calls came one right after the other, not a period apart:
    // the median gap, as a loaded machine may hold up a few of them (each
    // gap a chance to lose the processor), though not half of them by half
    // a period.
    std::vector<int64_t> gaps;
    for (int i = 5; i < 45; ++i) gaps.push_back(s->begin[i] - s->end[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    EXPECT_LT(gaps[gaps.size() / 2], kMs / 2) << "the held-up calls waited for their periods";
}

TEST(TimerThread, AStallPastTheLimitResumesTheScheduleFromNow) {
    auto s = std::make_unique<Stalled>();
    s->stallAt = 3;
    s->stall = std::chrono::milliseconds(kTimerCatchUpLimitMs + 50);
    uint32_t id = timeSetEvent(1, 1, StalledProc, uintptr_t(s.get()), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitFor([&] { return s->calls >= 60; }));
    timeKillEvent(id);

    // No burst of the 300 calls owed: the schedule starts again at the
    // first call after the stall, one call a period.
    const int64_t stallEnd = s->end[2];
    EXPECT_GE(s->deadline[3], stallEnd);
    for (int i = 3; i < 60; ++i) ASSERT_GE(s->begin[i], s->deadline[i]) << "call " << i + 1 << " came early";
    for (int i = 4; i < 60; ++i) ASSERT_EQ(s->deadline[i], s->deadline[3] + (i - 3) * kMs) << "call " << i + 1;
    EXPECT_EQ(s->deadline[1], s->deadline[0] + kMs);
    EXPECT_EQ(s->deadline[2], s->deadline[0] + 2 * kMs);
}

// How many calls b made while a made up its first 20 calls after a 60 ms
// stall, when both owe about 60.
int CallsBesideACatchUp() {
    auto a = std::make_unique<Stalled>(), b = std::make_unique<Stalled>();
    a->stallAt = 3;
    a->stall = 60ms;
    // Calls long enough that a waiting thread is awake before the next turn.
    a->work = b->work = 100us;
    uint32_t ia = timeSetEvent(1, 1, StalledProc, uintptr_t(a.get()), TIME_PERIODIC);
    uint32_t ib = timeSetEvent(1, 1, StalledProc, uintptr_t(b.get()), TIME_PERIODIC);
    EXPECT_TRUE(ia && ib);
    EXPECT_TRUE(WaitFor([&] { return a->calls >= 100 && b->calls >= 100; }));
    timeKillEvent(ia);
    timeKillEvent(ib);
    const int64_t stallEnd = a->end[2];
    int firstA = 0;
    while (a->begin[firstA] < stallEnd) ++firstA;
    int bBefore = 0, bAfter = 0;
    while (b->begin[bBefore] < a->begin[firstA]) ++bBefore;
    while (b->begin[bAfter] < a->begin[firstA + 20]) ++bAfter;
    return bAfter - bBefore;
}

TEST(TimerThread, ATimerCatchingUpTakesTurnsWithTheOthers) {
    // Timer a stalls; a and b then make up their calls by turns: neither
    // holds the other off until it is done. Taking turns gives b about one
    // call per call of a. A machine too busy to wake b between two turns of
    // a costs b some of them, now and then all (b's thread waited for a
    // processor through a's whole catch-up), so a few runs are allowed;
    // holding b off costs it all of them in every run.
    int best = 0;
    for (int run = 0; run < 3 && best < 5; ++run) best = std::max(best, CallsBesideACatchUp());
    EXPECT_GE(best, 5) << "b waited for a to catch up";
}

namespace {
// On its 3rd call, late by a stall, replaces itself with a 2 ms timer.
struct Replacer {
    std::atomic<int> calls{0};
    int64_t deadline = 0;
    std::atomic<uint32_t> successor{0};
    Stalled next;
};
void ReplaceProc(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* r = reinterpret_cast<Replacer*>(user);
    if (++r->calls != 3) return;
    std::this_thread::sleep_for(5ms);
    r->deadline = TimerDeadlineNanos();
    timeKillEvent(id);
    r->successor = timeSetEvent(2, 2, StalledProc, uintptr_t(&r->next), TIME_PERIODIC);
}
}  // namespace

TEST(TimerThread, ATimerMadeInACallbackGoesOnFromThatCallsDeadline) {
    auto r = std::make_unique<Replacer>();
    ASSERT_NE(timeSetEvent(1, 1, ReplaceProc, uintptr_t(r.get()), TIME_PERIODIC), 0u);
    ASSERT_TRUE(WaitFor([&] { return r->next.calls >= 5; }));
    timeKillEvent(r->successor);
    // Not 5 ms later, where the late call made it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r->next.deadline[i], r->deadline + (i + 1) * 2 * kMs) << "call " << i + 1;
}
