// The layout of a chord's heads on its staff: positions and accidentals,
// heads moved aside for seconds, accidental columns and the width of the
// chord's glyph group.
#pragma once

#include <cstdint>

#include "notation/score_items.h"

namespace vexa {

struct ChordGlyphInfo {
    int32_t value = 0;     // note value code
    int32_t headKind = 2;  // 0 whole, 1 half, 2 filled
    int32_t dots = 0;
};
ChordGlyphInfo ChordGlyph(uint16_t duration, int32_t ticksPerQuarter);

// Pixels an accidental sign takes.
int32_t AccidentalWidth(int32_t code);

// Fills chord.layout from its notes and stem; chord.layout.value must be
// set by the caller. With `apply` the staff's accidental state decides which
// signs are drawn (and is advanced). Returns 0 for an empty chord.
int LayoutChordHeads(Staff& staff, NotationChord& chord, int apply);

}  // namespace vexa
