#include "platform/mm_timer.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vexa::mm {
namespace {

constexpr int64_t kNanosPerMs = 1000000;
// A sleeping thread looks at its kill flag at least this often, so that a
// killed timer with a long period ends soon and can be joined.
constexpr int64_t kSleepSlice = 20 * kNanosPerMs;
// A thread this far behind its schedule (a suspended machine, a stopped
// process) takes it up afresh from now rather than firing every call it
// owes in one burst.
constexpr int64_t kCatchUpLimit = int64_t(kTimerCatchUpLimitMs) * kNanosPerMs;

// The lock around callbacks, taken in the order asked for: a timer catching
// up on missed calls takes turns with the others instead of holding them
// off until it is done.
class Turns {
public:
    void lock() {
        std::unique_lock l(m_);
        uint64_t mine = next_++;
        cv_.wait(l, [&] { return serving_ == mine; });
    }
    void unlock() {
        {
            std::lock_guard l(m_);
            ++serving_;
        }
        cv_.notify_all();
    }
    // Waits for the turn in progress, if any, to end, without taking one:
    // a timer thread never waits for a user-interface thread to be
    // scheduled.
    void AwaitCurrent() {
        std::unique_lock l(m_);
        if (next_ == serving_) return;
        const uint64_t current = serving_;
        cv_.wait(l, [&] { return serving_ != current; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    uint64_t next_ = 0, serving_ = 0;
};

struct Timer {
    uint32_t id = 0;
    int64_t period = 0;  // nanoseconds
    int64_t start = 0;
    TimerProc callback = nullptr;
    uintptr_t user = 0;
    bool periodic = false;
    bool manual = false;
    std::atomic<bool> dead{false};
    std::atomic<bool> finished{false};
    std::thread thread;
};
using TimerPtr = std::shared_ptr<Timer>;

struct Timers {
    std::mutex m;                       // the maps below and `manual`
    std::map<uint32_t, TimerPtr> live;  // by identifier = creation order
    std::vector<TimerPtr> killed;       // threads still to be joined
    bool manual = false;
    uint32_t nextId = 1;
    // Held around every callback: one callback at a time, and a kill from
    // outside waits here for the callback in progress.
    Turns callback;
};

// Never destroyed; the threads are ended by the Reaper below.
Timers& T() {
    static Timers* t = new Timers;
    return *t;
}

thread_local bool tInCallback = false;
thread_local int64_t tDeadline = 0;

int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SleepUntil(int64_t deadline) {
    timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Joins the killed threads that have finished. Never from inside a
// callback, which would keep every other timer waiting on the join; the
// join itself happens outside T().m for the same reason.
void JoinFinished() {
    std::vector<TimerPtr> done;
    {
        std::lock_guard lock(T().m);
        auto& killed = T().killed;
        for (auto it = killed.begin(); it != killed.end();) {
            if ((*it)->finished.load()) {
                done.push_back(*it);
                it = killed.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& t : done)
        if (t->thread.joinable()) t->thread.join();
}

// Under T().m.
void EndLocked(const TimerPtr& t) {
    t->dead = true;
    T().live.erase(t->id);
    if (!t->manual) T().killed.push_back(t);
}

// Runs one call unless the timer died; false when it is dead.
bool Fire(const TimerPtr& t, int64_t deadline) {
    std::unique_lock<Turns> lock;
    if (!tInCallback) lock = std::unique_lock(T().callback);
    if (t->dead) return false;
    bool outer = tInCallback;
    tInCallback = true;
    tDeadline = deadline;
    t->callback(t->id, 0, t->user, 0, 0);
    tInCallback = outer;
    tDeadline = 0;
    return true;
}

void EndOneShot(const TimerPtr& t) {
    std::lock_guard lock(T().m);
    if (!t->dead) EndLocked(t);
}

void AskForRealTime() {
    sched_param sp{};
    sp.sched_priority = std::min(40, sched_get_priority_max(SCHED_FIFO));
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);  // refused: normal priority
}

void Run(TimerPtr t) {
    AskForRealTime();
    // Timers restarted from callbacks leave finished threads behind; the
    // new thread, outside any callback, joins them.
    JoinFinished();
    int64_t next = t->start + t->period;
    while (!t->dead) {
        int64_t now = Now();
        for (; now < next && !t->dead; now = Now()) SleepUntil(std::min(next, now + kSleepSlice));
        if (now - next > kCatchUpLimit) next = now;
        if (!Fire(t, next)) break;
        if (!t->periodic) {
            EndOneShot(t);
            break;
        }
        // Calls missed by a late wake-up or a long call come at once, one
        // after the other: whoever counts calls keeps wall time.
        next += t->period;
    }
    t->finished = true;
}

// Ends every timer thread when the platform library is unloaded, so that
// none runs on into the static destructors.
struct Reaper {
    ~Reaper() {
        std::vector<TimerPtr> all;
        {
            std::lock_guard lock(T().m);
            for (auto& [id, t] : T().live) {
                t->dead = true;
                if (!t->manual) all.push_back(t);
            }
            T().live.clear();
            for (auto& t : T().killed) all.push_back(t);
            T().killed.clear();
        }
        for (auto& t : all) {
            if (!t->thread.joinable()) continue;
            if (t->thread.get_id() == std::this_thread::get_id()) t->thread.detach();
            else t->thread.join();
        }
    }
} reaper;

}  // namespace

MMRESULT timeGetDevCaps(TimeCaps* caps) {
    if (!caps) return TIMERR_NOCANDO;
    caps->periodMin = kTimerPeriodMin;
    caps->periodMax = kTimerPeriodMax;
    return TIMERR_NOERROR;
}

uint32_t timeSetEvent(uint32_t delay, uint32_t, TimerProc callback, uintptr_t user, uint32_t flags) {
    if (!callback || delay < kTimerPeriodMin || delay > kTimerPeriodMax) return 0;
    auto t = std::make_shared<Timer>();
    t->period = int64_t(delay) * kNanosPerMs;
    // A timer made by a callback (a restart at a new tempo, the count-in
    // handing over to playback) goes on from the deadline of that call, not
    // from however late it ran: the clock it drives stays continuous.
    t->start = tInCallback && tDeadline ? tDeadline : Now();
    t->callback = callback;
    t->user = user;
    t->periodic = (flags & TIME_PERIODIC) != 0;
    if (!tInCallback) JoinFinished();
    std::lock_guard lock(T().m);
    t->id = T().nextId++;
    if (T().nextId == 0) T().nextId = 1;
    t->manual = T().manual;
    if (!t->manual) {
        try {
            t->thread = std::thread(Run, t);
        } catch (...) {
            return 0;
        }
    }
    T().live[t->id] = t;
    return t->id;
}

MMRESULT timeKillEvent(uint32_t id) {
    {
        std::lock_guard lock(T().m);
        auto it = T().live.find(id);
        if (it == T().live.end()) return TIMERR_NOCANDO;
        TimerPtr t = it->second;  // a copy: ending it erases the map's
        EndLocked(t);
    }
    // From outside the callbacks: wait for the one in progress, if any. It
    // could be this timer's; the next one checks the flag under this lock.
    timeWaitCallbacks();
    if (!tInCallback) JoinFinished();
    return TIMERR_NOERROR;
}

void timeWaitCallbacks() {
    if (!tInCallback) T().callback.AwaitCurrent();
}

MMRESULT timeBeginPeriod(uint32_t period) {
    return period >= kTimerPeriodMin && period <= kTimerPeriodMax ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(uint32_t period) { return timeBeginPeriod(period); }

int64_t TimerDeadlineNanos() { return tDeadline; }

void SetManualTimers(bool on) {
    std::lock_guard lock(T().m);
    T().manual = on;
}

void StepManualTimers(uint32_t periods) {
    for (uint32_t p = 0; p < periods; ++p) {
        std::vector<TimerPtr> due;
        {
            std::lock_guard lock(T().m);
            for (auto& [id, t] : T().live)
                if (t->manual) due.push_back(t);
        }
        for (auto& t : due) {
            if (Fire(t, 0) && !t->periodic) EndOneShot(t);
        }
    }
}

uint32_t LiveTimerCount() {
    std::lock_guard lock(T().m);
    return uint32_t(T().live.size());
}

std::vector<uint32_t> LiveTimerIds() {
    std::lock_guard lock(T().m);
    std::vector<uint32_t> ids;
    for (auto& [id, t] : T().live) ids.push_back(id);
    return ids;
}

uint32_t TimerPeriodMs(uint32_t id) {
    std::lock_guard lock(T().m);
    auto it = T().live.find(id);
    return it == T().live.end() ? 0 : uint32_t(it->second->period / kNanosPerMs);
}

}  // namespace vexa::mm
