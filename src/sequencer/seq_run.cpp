// The run in progress and the song it plays.
#include "sequencer/seq_run.h"

#include <algorithm>
#include <vector>

#include "midi/midi_synth.h"
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

// The presets the song's program changes ask for, on the channels they are
// sent on (a forced channel 10 takes a drum kit), for the synthesizer to
// load ahead.
std::vector<uint16_t> SongPresets(TrackList* song) {
    std::vector<uint16_t> presets;
    for (Track* t = song->Head; t; t = t->Next) {
        if (t->Type != MidiTrack) continue;
        for (uint32_t i = 0; i < t->Count; ++i) {
            const uint32_t message = ApplyChannel(t->Events[i].message, t->Channel.load());
            if ((message & 0xF0) != 0xC0) continue;
            const uint16_t preset = uint16_t(((message & 0x0F) == 9 ? 128u << 7 : 0u) | (message >> 8 & 0x7F));
            if (std::find(presets.begin(), presets.end(), preset) == presets.end()) presets.push_back(preset);
        }
    }
    return presets;
}

}  // namespace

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
    vexa::mm::PreloadSynthPresets(vexa::seq::SongPresets(song));
    return 1;
}
