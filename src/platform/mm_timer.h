// The periodic timer: one thread per timer, absolute deadlines on the
// monotonic clock (period n fires at start + n x period, start being the
// timeSetEvent call, so late wake-ups never add up to drift). No period is
// lost: when a wake-up comes late or a call runs past later deadlines, the
// calls owed follow at once, one at a time, so that n periods after the
// start the callback has run n times (callers that advance a clock by a
// fixed step per call keep wall time). Only a thread more than 250 ms
// behind (a suspended machine) drops what it owes and takes up its
// schedule from then. Callbacks of all timers run one at a time (as on one
// system timer thread), taking turns in the order they ask, so two
// timers' callbacks never overlap and one catching up does not hold off
// the others. Timer threads ask for real-time scheduling (SCHED_FIFO) and
// keep normal priority when it is refused.
#pragma once

#include <cstdint>
#include <vector>

namespace vexa::mm {

using MMRESULT = uint32_t;
constexpr uint32_t TIME_ONESHOT = 0;
constexpr uint32_t TIME_PERIODIC = 1;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TimeCaps {
    uint32_t periodMin;  // milliseconds
    uint32_t periodMax;
};

using TimerProc = void (*)(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t r1, uintptr_t r2);

constexpr uint32_t kTimerPeriodMin = 1;
constexpr uint32_t kTimerPeriodMax = 1000000;
// A periodic timer further behind its schedule than this gives up the calls
// it owes and starts its schedule again from now.
constexpr uint32_t kTimerCatchUpLimitMs = 250;

MMRESULT timeGetDevCaps(TimeCaps* caps);
// Returns the timer's identifier, 0 when none could be made (no callback,
// delay outside the caps). Identifiers are nonzero and never reused during
// a run. `resolution` is accepted and ignored; TIME_PERIODIC in `flags`
// makes a periodic timer, else it fires once after `delay` and ends. The
// schedule starts at the call, or, for a timer made inside a callback of
// a threaded timer, at that callback's deadline, so that a timer replaced
// from its own callback keeps time however late that call ran.
uint32_t timeSetEvent(uint32_t delay, uint32_t resolution, TimerProc callback, uintptr_t user, uint32_t flags);
// After it returns no further callback of that timer starts, and, when
// called from outside a timer callback, none is still running. Called from
// a timer callback (its own or another's) it returns at once; the thread
// ends after the callback and is joined later (by the next timer thread to
// start, or by a timeSetEvent or timeKillEvent made outside the callbacks,
// at the latest when the process ends). TIMERR_NOCANDO for an identifier
// that is not live.
MMRESULT timeKillEvent(uint32_t id);
// From outside the callbacks: returns once the timer callback running at
// the call, if any, has ended, so that state a callback was still touching
// (say, one that killed its own timer and went on working) is the caller's
// alone. It waits without taking a turn: no timer's next call waits for the
// caller to be scheduled. Inside a callback it returns at once, the
// callbacks being serialised already.
void timeWaitCallbacks();
// The clock needs no raising here: they check the period and succeed.
MMRESULT timeBeginPeriod(uint32_t period);
MMRESULT timeEndPeriod(uint32_t period);

// Inside a timer callback: the CLOCK_MONOTONIC deadline (nanoseconds) the
// call was due at, for measuring lateness: start + n x period for the n-th
// call (a call owed after a late wake-up keeps its own deadline; after a
// stall past the catch-up limit the schedule starts again at the call's
// wake-up); 0 outside callbacks and for manual timers.
int64_t TimerDeadlineNanos();

// Test hook: with manual timers on, timeSetEvent makes timers without
// threads, and StepManualTimers runs one period of every live manual timer
// in creation order, on the caller's thread (a timer made during a step
// first fires in the next one; a one-shot timer fires once and ends).
// LiveTimerCount counts the timers not killed or ended, of both kinds;
// LiveTimerIds lists them in creation order and TimerPeriodMs gives a live
// timer's period (0 when not live), so that a restart shows as a new
// identifier with the new period.
void SetManualTimers(bool on);
void StepManualTimers(uint32_t periods = 1);
uint32_t LiveTimerCount();
std::vector<uint32_t> LiveTimerIds();
uint32_t TimerPeriodMs(uint32_t id);

}  // namespace vexa::mm
