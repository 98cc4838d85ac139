// The messages between the game view and its animation view: WM_USER+1
// carries a code in the first parameter and a value in the second (two
// 16-bit values packed, the first in the low half); WM_USER+2 carries the
// shields.
#pragma once

#include <cstdint>

#include "ritmo32/window_post.h"

namespace vexa {

constexpr uint32_t WM_ANIM = WM_USER + 1;
constexpr uint32_t WM_ANIM_SHIELDS = WM_USER + 2;

enum AnimCode : uint32_t {
    AnimTargetX = 2,
    AnimFall = 3,
    AnimPause = 4,
    AnimResume = 5,
    AnimHit = 6,
    AnimStop = 8,
    AnimReset = 9,
    AnimLevel = 10,
    AnimResponse = 11,
    AnimLanded = 12,
};

constexpr int32_t PackAnim(uint32_t low, uint32_t high) { return int32_t((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }
constexpr uint32_t AnimLow(int32_t value) { return uint32_t(value) & 0xFFFF; }
constexpr uint32_t AnimHigh(int32_t value) { return (uint32_t(value) >> 16) & 0xFFFF; }

}  // namespace vexa
