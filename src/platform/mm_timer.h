// The periodic timer: one thread per timer, absolute deadlines on the
// monotonic clock (period n fires at start + n x period, so late wake-ups
// never add up to drift), callbacks of one timer never overlap.
#pragma once

#include <cstdint>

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

MMRESULT timeGetDevCaps(TimeCaps* caps);
// Returns the timer's identifier, 0 when none could be made.
uint32_t timeSetEvent(uint32_t delay, uint32_t resolution, TimerProc callback, uintptr_t user,
                      uint32_t flags);
// After it returns no further callback of that timer starts, and, when
// called from another thread, none is still running. Called from the
// timer's own callback it returns at once and the thread ends after it.
MMRESULT timeKillEvent(uint32_t id);
MMRESULT timeBeginPeriod(uint32_t period);
MMRESULT timeEndPeriod(uint32_t period);

// Test hook: with manual timers on, timeSetEvent makes timers without
// threads, and StepManualTimers runs one period of every live timer in
// creation order, on the caller's thread.
void SetManualTimers(bool on);
void StepManualTimers(uint32_t periods = 1);
uint32_t LiveTimerCount();

}  // namespace vexa::mm
