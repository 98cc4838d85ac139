// The count-in: clicks and beat messages on a clock of its own while the
// song clock stands at the start tick; then the playback step takes over.
#include <cstdint>

#include "ritmo32/ritmo32.h"
#include "sequencer/seq_releases.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {

void CountInStep(uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
    switch (CheckTimer(id)) {
    case TimerCheck::Current: break;
    case TimerCheck::NotYet: return;
    case TimerCheck::Stray: mm::timeKillEvent(id); return;
    }
    uint32_t clock = g.countInClock;
    if (g.nextBeatTick <= clock) {
        SendClick(g.beatNumber, clock);
        Post(kSeqBeatMessage, g.beatNumber, g.countInMeasure.load());
        Beat b = NextBeat(clock, g.countIn);
        g.nextBeatTick = b.tick;
        g.beatNumber = b.number;
        if (b.number == 0) g.countInMeasure.fetch_add(1);
    }
    if (g.nextReleaseTick <= clock) {
        uint32_t left = ReleaseDue(g.clickDevice, clock);
        g.nextReleaseTick = left;
        g.releasesPending = left != kNever;
    }
    g.countInAccumulator += double(g.ticksPerPeriod.load());
    g.countInClock = uint32_t(g.countInAccumulator);

    uint32_t start = g.time.load();
    if (int64_t(g.countInClock) >= int64_t(start) + int64_t(g.countInLength) - 1) {
        Beat b = FirstBeat(start, g.current);
        g.nextBeatTick = b.tick;
        g.beatNumber = b.number;
        g.countInMeasure = 0;
        TimerRestartFromCallback(id, SeqMidiOutTimerFunc);
    }
}

}  // namespace vexa::seq
