// Staves and what stands at their start: the five lines, clefs, key
// signatures and key changes, time signatures, and the repair of staff
// lines after erasing.
#pragma once

#include <cstdint>

#include "notation/draw/score_render_staff_lines.h"
#include "notation/draw/score_resources.h"
#include "notation/score_items.h"

namespace vexa {

// Every visible staff with its clef at x offset 8, in black.
bool DrawAllStaves(ScoreEngine& e, DrawContext& dc);
// The lines of the staff from the chord's x − its glyph width to x + 27.
bool RepairStaffLines(ScoreEngine& e, DrawContext& dc, int32_t staff, const NotationChord& chord);

bool DrawClef(DrawContext& dc, const Staff& s, int32_t xOffset, int32_t code);
// Digits centred on each other, or the common/cut-time symbol when
// `commonTime` is set and the word is 4/4 or 2/2. Code 14 draws nothing.
bool DrawTimeSignature(DrawContext& dc, const Staff& s, uint16_t timeSignature, int32_t xOffset, int32_t code,
                       int32_t commonTime);
// The staff's own key signature.
bool DrawKeySignature(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t xOffset, int32_t code);
// The staff's key after `previousKey`: naturals for the previous key's signs
// when the key is 0, else the key's own signs.
bool DrawKeyChange(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t xOffset, int32_t code, int32_t previousKey);

}  // namespace vexa
