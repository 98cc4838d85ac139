/*
 * Turns a pass level into frame counts, and the player's average response into the next fall time.
 * Slower averages lengthen the fall up to a limit, while quick ones leave it alone.
 */
#include "notemode/note_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexa {

int32_t TimesFactor(int32_t v, float f) { return int32_t(std::trunc(double(v) * double(f))); }
int32_t OverFactor(int32_t v, float f) { return int32_t(std::trunc(double(v) / double(f))); }

LevelTimes LevelTimesFor(int32_t level) {
    level = std::clamp(level, int32_t(0), kPassLevels - 1);
    LevelTimes t;
    t.base = kLevelTableMs[level] / 40;
    t.fallLimit = TimesFactor(kLevelTableMs[0], kFactorFallLimit);
    t.initialFall = TimesFactor(t.base, kFactorInitial);
    return t;
}

int32_t AdaptFallTime(int32_t fall, int32_t average, int32_t previous, const LevelTimes& level) {
    const int32_t slow = TimesFactor(level.base, kFactorInitial);
    // At level 1, where slow is 250, a steady average of 250 gives 400 and one of 240 gives 311.
    // An average that has dropped to 300 gives 272, and one that has dropped to 260 is held at
    // 250.
    if (average >= previous) {
        if (average >= slow) return std::min(TimesFactor(average, kFactorStretch), level.fallLimit);
        if (average >= TimesFactor(level.base, kFactorNearSlow))
            return std::min(TimesFactor(average, kFactorStretchLittle), level.fallLimit);
        return fall;
    }
    if (average >= slow) return std::max(OverFactor(average, kFactorShrink), slow);
    return fall;
}

int32_t HitPoints(int32_t notes, int32_t t, int32_t fallLimit) {
    if (t < 1) t = 1;
    // One note after 1 frame with a limit of 500 gives 500 / 8 + 1 = 63.5, cut to 63.
    const double per = double(fallLimit) / std::pow(double(t) + 3.0, 1.5) + 1.0;
    return int32_t(std::trunc(double(notes) * per));
}

std::string FallTimeText(int32_t fall) {
    const float seconds = float(fall * 40) * 0.001f;
    char text[48];
    std::snprintf(text, sizeof text, "Time: %2.2f", double(seconds));
    return text;
}

}  // namespace vexa
