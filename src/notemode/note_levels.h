// The arithmetic of the game: the pass levels and the times derived from
// them, the adaptation of the fall time to the player's response times, the
// points of an answer and the Time pane's text. Times are in frames (ticks
// of the game's timer); the factors are single-precision constants whose
// products are taken in double precision and truncated, so that
// trunc(250 × 1.9f) is 474.
#pragma once

#include <cstdint>
#include <string>

namespace vexa {

constexpr int32_t kPassLevels = 6;
constexpr int32_t kLevelTableMs[kPassLevels] = {10000, 5000, 2000, 800, 400, 200};
constexpr int32_t kHistorySize = 15;

constexpr float kFactorInitial = 2.0f;  // initial fall time, and the slow threshold
constexpr float kFactorNearSlow = 1.9f;
constexpr float kFactorStretchLittle = 1.3f;
constexpr float kFactorStretch = 1.6f;  // also a missed target's response time
constexpr float kFactorShrink = 1.1f;
constexpr float kFactorFallLimit = 0.05f;

// trunc(v × f) and trunc(v / f) with f widened to double.
int32_t TimesFactor(int32_t v, float f);
int32_t OverFactor(int32_t v, float f);

struct LevelTimes {
    int32_t base = 0;       // frames: table[L] / 40
    int32_t fallLimit = 0;  // trunc(table[0] × 0.05): the same for every level
    int32_t initialFall = 0;
};
// Level index 0 to 5; others are clamped into that range.
LevelTimes LevelTimesFor(int32_t level);

// The fall time after a launch whose average response is `average` (the
// launch before had `previous`).
int32_t AdaptFallTime(int32_t fall, int32_t average, int32_t previous, const LevelTimes& level);

// Points of an answer of `notes` notes after t frames (t at least 1).
int32_t HitPoints(int32_t notes, int32_t t, int32_t fallLimit);

// "Time: %2.2f" of the fall time at 40 ms a frame.
std::string FallTimeText(int32_t fall);

}  // namespace vexa
