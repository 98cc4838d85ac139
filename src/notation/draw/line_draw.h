// One line of grand staves of the Phrase Mode page: for each measure its
// bar lines, key and time signatures, the target notes of both staves and,
// by the display flags, grid lines and the results of a judged try.
#pragma once

#include <cstdint>

#include "notation/draw/score_resources.h"
#include "notation/layout/score_layout.h"
#include "notation/score_containers.h"
#include "notation/score_lines.h"
#include "notation/source/notation_source.h"

namespace vexa {

// Draws the line on staves `upper` and `lower` with the target tracks and
// section of `range`; the staves, clefs and the line's layout are in place.
// Stores each header's absolute content x as it goes.
bool DrawLine(ScoreEngine& e, DrawContext& dc, NotationSource& doc, ScoreLine& line, int32_t upper, int32_t lower,
              const LayoutRange& range, uint16_t flags);

// A bar line of the type (0 none, 1 and 2 single, 3 and 4 double, 5
// thin-thick, 6 thick-thin) at x relative to the upper staff's left x,
// through both staves within the page. False when nothing is drawn.
bool DrawBarLine(ScoreEngine& e, DrawContext& dc, int32_t x, int32_t upper, int32_t lower, int32_t type);

// Dotted grey lines at every grid step of the measure between content x
// and content end x (both relative to the upper staff's left x).
bool DrawGridLines(ScoreEngine& e, DrawContext& dc, int32_t upper, int32_t lower, const MeasureChordList& list,
                   int32_t contentX, int32_t contentEndX, int32_t grid);

}  // namespace vexa
