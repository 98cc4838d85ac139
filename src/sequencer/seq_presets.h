// The presets the synthesizer loads ahead, off its audio thread: those the
// registered song asks for and, once the metronome's clicks are near, the
// drum kit they click with. The kit is the biggest preset of a General MIDI
// soundfont, kept out of memory until something is about to sound it.
#pragma once

#include "ritmo32/seq_shared.h"
#include "ritmo32/song.h"

namespace vexa::seq {

// The song's program changes (on the channels they are sent on) and the
// first kit for drum notes without a kit change.
void SetSongPresets(TrackList* song);

// Whether the clicks of `metronome` are near (a window shows them, or a
// run with them starts): when they sound on channel 10 their kit is loaded
// from then on, early enough for the first click of a count-in, until no
// window shows them.
void PrepareClicks(const SeqMetronome& metronome, bool near);

}  // namespace vexa::seq
