// Setting the tempo factor: a running timer is restarted with the new
// period, with the callback it had.
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_state.h"

using vexa::kSeqPlaying;
using vexa::seq::g;

uint32_t SeqSetTempoFactor(uint32_t percent) {
    g.factor.store(vexa::seq::ClampFactor(percent));
    if (g.state.load() & kSeqPlaying) {
        // The running timer keeps its period until restarted: restart it
        // with the same callback (playback or count-in). Which one is read
        // once the timer has stopped: a count-in callback handing over to
        // playback meanwhile has then made its choice.
        vexa::seq::TimerStop(0);
        vexa::mm::TimerProc proc = g.timerProc.load();
        SeqSetTempo(g.tempo.load());
        vexa::seq::TimerStart(proc ? proc : SeqMidiOutTimerFunc);
        return 1;
    }
    return SeqSetTempo(g.tempo.load());
}
