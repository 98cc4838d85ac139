// The periodic timer that drives playback and the count-in. At most one
// sequencer timer is current; callbacks of any other timer kill it.
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

// The system resolution is raised once per running timer and restored with
// the same period, even if the tempo changed the period meanwhile.
void BeginPeriod(uint32_t p) {
    uint32_t old = g.periodBegun.exchange(p);
    if (old) mm::timeEndPeriod(old);
    mm::timeBeginPeriod(p);
}

void EndPeriod() {
    uint32_t old = g.periodBegun.exchange(0);
    if (old) mm::timeEndPeriod(old);
}

// The caller ends the start (timersStarting) once the identifier is stored.
uint32_t MakeTimer(mm::TimerProc callback) {
    g.timersStarting.fetch_add(1);
    uint32_t p = g.period.load();
    return mm::timeSetEvent(p, p, callback, 0, mm::TIME_PERIODIC);
}

void StartDone() { g.timersStarting.fetch_sub(1); }

// Kills every timer other than the current one, its own included.
void ClearTimersStep(uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
    if (CheckTimer(id) == TimerCheck::Stray) mm::timeKillEvent(id);
}

}  // namespace

TimerCheck CheckTimer(uint32_t id) {
    if (id == g.timerId.load()) return TimerCheck::Current;
    return g.timersStarting.load() ? TimerCheck::NotYet : TimerCheck::Stray;
}

bool TimerStart(mm::TimerProc callback) {
    g.timerProc.store(callback);
    uint32_t id = MakeTimer(callback);
    g.timerId.store(id);
    StartDone();
    if (!id) return false;
    BeginPeriod(g.period.load());
    return true;
}

void TimerStop(uint32_t stray) {
    uint32_t current = g.timerId.load();
    if (stray && stray != current) mm::timeKillEvent(stray);
    // Killing from another thread waits for a callback in progress; should
    // that callback have replaced its timer meanwhile, the loop takes the
    // replacement too.
    while ((current = g.timerId.exchange(0)) != 0) mm::timeKillEvent(current);
    EndPeriod();
    // A callback may have cleared the identifier itself (end of song) and be
    // still releasing notes: with nothing left to kill, the caller would
    // otherwise go on beside it. From inside a callback this returns at once.
    mm::timeWaitCallbacks();
}

bool TimerRestartFromCallback(uint32_t self, mm::TimerProc callback) {
    // Stored even if a stopper wins below: the state this callback leaves
    // behind is `callback`'s, so a stopper that restarts must take it.
    g.timerProc.store(callback);
    uint32_t id = MakeTimer(callback);
    uint32_t expected = self;
    bool replaced = g.timerId.compare_exchange_strong(expected, id);
    StartDone();
    if (!replaced) {
        // Stopped meanwhile: the stopper is waiting for this callback.
        if (id) mm::timeKillEvent(id);
        return false;
    }
    mm::timeKillEvent(self);
    if (!id) {
        EndPeriod();
        return false;
    }
    BeginPeriod(g.period.load());
    return true;
}

}  // namespace vexa::seq

uint32_t SeqClearTimers() {
    // The current timer goes first, so that none is left behind to end
    // itself later.
    vexa::seq::TimerStop(0);
    vexa::seq::TimerStart(vexa::seq::ClearTimersStep);
    vexa::seq::TimerStop(0);
    return 1;
}
