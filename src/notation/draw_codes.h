// The drawing codes a chord or glyph is drawn with: 0-10 the explosion
// frames, then black, green, red and erase. The engine's callers (the game
// among them) choose a code without drawing anything themselves.
#pragma once

#include <cstdint>

namespace vexa {

constexpr int32_t kCodeBlack = 11;
constexpr int32_t kCodeGreen = 12;
constexpr int32_t kCodeRed = 13;
constexpr int32_t kCodeErase = 14;

}  // namespace vexa
