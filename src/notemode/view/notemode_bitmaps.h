// The numbered bitmaps of the Note Mode window (resources/bitmaps/notemode,
// loaded with LoadBitmapResource): the balls, the level line's pattern, the
// pane's background texture and the shield bar's two tiles.
#pragma once

namespace vexa {

constexpr int kBmpBall = 200;         // 8 × 8, a blue ball on pure red
constexpr int kBmpLinePattern = 205;  // 8 × 8 grey checker
constexpr int kBmpTexture = 206;      // 204 × 178 light blue texture
constexpr int kBmpGraphBall = 209;    // 8 × 8, a light blue ball on pure red
constexpr int kBmpShieldLeft = 252;   // 17 × 24 green
constexpr int kBmpShieldLost = 253;   // 17 × 24 grey
constexpr int kBmpTextureFewColours = 263;

}  // namespace vexa
