/*
 * Sets up a score engine and keeps its metre table in step with the resolution, time signature and
 * grid. The table is derived data, so a change to one of those fields takes effect only after
 * RefreshMetre, which SetTimeSignature calls itself.
 */
#include "notation/score_engine.h"

#include <cstdlib>

namespace vexa {

ScoreEngine::ScoreEngine() {
    // Common-time symbols in one engine out of four, for variety.
    commonTime = (std::rand() % 4 == 0) ? 1 : 0;
    metre.softenSyncopation = 1;
    metre.multiBeatRests = 1;
    SetTimeSignature(*this, kCommonTime);
    for (int32_t k = 0; k < kStaffCount / 2; ++k) {
        staves[2 * k].SetClef(kClefBass);
        staves[2 * k + 1].SetClef(kClefTreble);
    }
    for (Staff& s : staves) s.SetKey(0);
}

bool SetTimeSignature(ScoreEngine& e, uint16_t word) {
    e.timeSignature = word;
    return RefreshMetre(e);
}

bool RefreshMetre(ScoreEngine& e) {
    BuildMetreTable(e.metre, e.ticksPerQuarter, e.timeSignature, e.grid);
    return true;
}

// Always four quarters wide, whatever the time signature: 120 ticks on a grid of 30 give 16 cells,
// so 16 * 144 + 108 = 2412.
int32_t BoardWidth(const ScoreEngine& e) {
    const int32_t g = e.grid > 0 ? e.grid : 1;
    return (4 * e.ticksPerQuarter / g) * 144 + 108;
}

}  // namespace vexa
