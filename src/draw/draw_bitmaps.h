// The program's bitmap resources, loaded by number. Each number is decoded
// once; every load hands out a copy that shares the pixels until it is
// drawn on.
#pragma once

#include <cstdint>

#include "draw/draw_bitmap.h"

namespace vexa {

// Glyphs of the notation (white background, white is transparent).
constexpr int kBmpDoubleFlat = 202;
constexpr int kBmpDoubleSharp = 203;
constexpr int kBmpTimeDigits = 211;  // digit d in the 10 × 15 cell at x = 10 d
constexpr int kBmpCommonTime = 212;
constexpr int kBmpCutTime = 213;
constexpr int kBmpFlatRed = 214, kBmpFlatGreen = 215;
constexpr int kBmpSharpRed = 216, kBmpSharpGreen = 217;
constexpr int kBmpDoubleFlatRed = 218, kBmpDoubleFlatGreen = 219;
constexpr int kBmpDoubleSharpRed = 220, kBmpDoubleSharpGreen = 221;
constexpr int kBmpDotRed = 222, kBmpDotGreen = 223;
constexpr int kBmpNaturalRed = 224, kBmpNaturalGreen = 225;
constexpr int kBmpHeadsHalf = 226;  // 15 cells of 9 × 8: frames 0-10, black, green, red, empty
constexpr int kBmpHeadsFilled = 227;
constexpr int kBmpHeadsWhole = 228;
constexpr int kBmpDot = 230;
constexpr int kBmpRestQuarter = 231, kBmpRestEighth = 232, kBmpRestSixteenth = 233;
constexpr int kBmpRestThirtySecond = 234, kBmpRestWhole = 235, kBmpRestHalf = 236;
constexpr int kBmpTrebleClef = 238, kBmpBassClef = 239;
constexpr int kBmpFlat = 240, kBmpSharp = 241, kBmpNatural = 242;
constexpr int kBmpFlagEighthUp = 243, kBmpFlagEighthDown = 244;
constexpr int kBmpFlagSixteenthUp = 245, kBmpFlagSixteenthDown = 246;
constexpr int kBmpFlagThirtySecondUp = 247, kBmpFlagThirtySecondDown = 248;
// The cursor marker's strips (no transparency).
constexpr int kBmpMarkerYellow = 250, kBmpMarkerGreen = 251;

constexpr int32_t kHeadCellWidth = 9, kHeadCellHeight = 8, kHeadCells = 15;

// The bitmap of a resource number; an empty bitmap when there is none.
Bitmap LoadBitmapResource(int id);

}  // namespace vexa
