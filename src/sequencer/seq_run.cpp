// The run in progress and the song it plays.
#include "sequencer/seq_run.h"

#include "ritmo32/ritmo32.h"
#include "sequencer/seq_presets.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {

void StopRun() {
    if (State() & kSeqRecording) SeqStopRecord();
    else if ((State() & kSeqPlaying) || g.timerId.load()) SeqStopPlay();
}

}  // namespace vexa::seq

using vexa::TrackList;
using vexa::seq::g;

uint32_t SeqRegisterTrackList(TrackList* song) {
    if (!song) return 0;
    // The running song's releases and clock belong to it: another song (a
    // lesson opened during Listen or a recording) stops it first.
    if (song != g.song.load()) vexa::seq::StopRun();
    g.song.store(song);
    vexa::seq::SetSongPresets(song);
    return 1;
}
