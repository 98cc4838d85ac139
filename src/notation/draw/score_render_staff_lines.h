// The five lines of a staff, drawn whole, in part, or again over an area
// that a glyph's erasing cleared.
#pragma once

#include <cstdint>

#include "notation/draw/score_resources.h"

namespace vexa {

// The five lines from the staff's left x to its right x with the selected pen.
bool DrawStaff(DrawContext& dc, const Staff& s);
// The five lines from x1 to x2 (x2 left out) with the selected pen.
bool DrawStaffLines(DrawContext& dc, const Staff& s, int32_t x1, int32_t x2);
// The same with the staff-line pen, restoring the selection.
bool RedrawStaffLines(ScoreEngine& e, DrawContext& dc, const Staff& s, int32_t x1, int32_t x2);

}  // namespace vexa
