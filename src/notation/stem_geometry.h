// Where the stems of a notated measure end: the chords of a beamed group on
// the group's beam row, every other chord at its own stem length. Decided
// here, drawn by the stem and beam drawing.
#pragma once

#include <cstdint>

#include "notation/score_containers.h"
#include "notation/staff.h"

namespace vexa {

// Stem length for a chord whose lowest head is at position `low` and highest
// at `high`: 28 plus the chord's span, and for a chord far outside the staff
// long enough to reach the middle line (8 less with `flagCarriesStem`: a
// thirty-second's up flag carries its stem).
int32_t StemLength(int32_t low, int32_t high, int32_t stem, int flagCarriesStem);

// Whether a group's items share a beam: several items, all shorter than a
// quarter. Quarters and longer that share a beat keep their own stems.
bool IsBeamed(const BeamGroup& g);

// The y where a chord's stem starts (at its lowest head for a stem up, its
// highest for a stem down); its heads must be laid out.
int32_t StemStartY(const Staff& s, const NotationChord& c);

// Sets every group's high and low positions and beam y, and every chord's
// layout stem end (0 for a chord without stem). Needs the chords' layouts.
void PlaceStems(const Staff& s, NotatedMeasure& nm, int32_t ticksPerQuarter);

}  // namespace vexa
