// Stems, flags and beams of a notated measure: lone chords get a stem and
// a flag, the chords of a beam group stems to a common beam row and beams
// of up to three rows following the metre's beam units.
#pragma once

#include <cstdint>

#include "notation/draw/score_resources.h"
#include "notation/score_containers.h"
#include "notation/stem_geometry.h"

namespace vexa {

// Stems (black pen), flags and beams (beam pen) of every beam group; sets
// each group's high and low positions and beam y. False when the staff is not
// visible.
bool DrawBeams(ScoreEngine& e, DrawContext& dc, int32_t staff, NotatedMeasure& nm);

}  // namespace vexa
