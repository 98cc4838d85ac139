// Stopping playback: the timer first, then every release still owed.
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_releases.h"
#include "sequencer/seq_state.h"

using vexa::kSeqPlaying;
using vexa::seq::g;

uint32_t SeqStopPlay() {
    vexa::seq::TimerStop(0);
    // Held notes are released before the playing bit clears, so that whoever
    // polls for the end sees every release already sent.
    vexa::seq::SendWaitingReleases();
    g.state.fetch_and(uint8_t(~kSeqPlaying));
    return 1;
}
