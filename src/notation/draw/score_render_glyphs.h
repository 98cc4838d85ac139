// Single glyphs of the notation: heads with their dots, explosion cells,
// accidentals, flags and rests. Each takes a drawing code (0-10 explosion
// frame, 11 black, 12 green, 13 red, 14 erase).
#pragma once

#include <cstdint>

#include "notation/draw/score_resources.h"

namespace vexa {

// Cell `code` of the strip with its top-left at (x, y), dots to its right.
// Code 14 paints the head and dot areas with the erase brush. False when the dot
// bitmap is missing.
bool DrawHead(ScoreEngine& e, DrawContext& dc, const Bitmap& strip, int32_t x, int32_t y, int32_t dots, int32_t code);
// The dots of a head at (x, y), as DrawHead draws them (x is the head's x
// the dots follow); for code 14 their areas are erased.
bool DrawHeadDots(ScoreEngine& e, DrawContext& dc, int32_t x, int32_t y, int32_t dots, int32_t code);
// Explosion frame `code` (0-10) drawn as the heads are, its white left
// out; 14 paints the cell in the system window colour.
bool DrawCell(DrawContext& dc, const Bitmap& strip, int32_t x, int32_t y, int32_t code);
// The sign with its left at x, centred on the position's line or space.
// False for code 5 (no sign) or an unknown code.
bool DrawAccidental(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t accidental, int32_t x, int32_t position,
                    int32_t code);
// The flag of the kind on a stem at x whose end (the pixel past its last)
// is stemEndY; stem −1 up (flag hangs right of the stem), +1 down.
bool DrawFlag(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t kind, int32_t stem, int32_t x, int32_t stemEndY,
              int32_t code);
// The flag a note value code carries.
int32_t FlagKindOf(int32_t value);

struct RestGlyphInfo {
    int32_t value = 0;  // note value code
    int32_t rest = kRestWhole;
    int32_t dots = 0;
};
RestGlyphInfo RestGlyph(uint16_t duration, int32_t ticksPerQuarter);
// The rest with its top-left at (x, y), dots at dotY.
bool DrawRest(ScoreEngine& e, DrawContext& dc, const Bitmap& rest, int32_t x, int32_t y, int32_t dots, int32_t dotY,
              int32_t code);

}  // namespace vexa
