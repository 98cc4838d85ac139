// The carry a measure receives when it is the first one written: every note
// of the track that was struck before the measure and still sounds at its
// start, each with what remains of it.
#pragma once

#include <cstdint>

#include "notation/score_items.h"
#include "notation/source/notation_source.h"

namespace vexa {

// Fills `carry` as the notation of the measures before would leave it
// (start 0; each note's `sounds` the ticks it sounds on; the carry's
// duration the longest of them). Returns the number of notes.
int CarryIntoMeasure(NotationSource& src, int32_t track, int32_t measure, NotationChord* carry);

}  // namespace vexa
