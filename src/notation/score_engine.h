// The score engine: the notation settings and staves of one score view.
// It decides what is written; the drawing code keeps its pens, brush and
// glyph bitmaps behind `drawing`.
#pragma once

#include <cstdint>

#include "notation/metre_table.h"
#include "notation/score_lines.h"
#include "notation/staff.h"

namespace vexa {

constexpr int32_t kStaffCount = 12;

// Pens, brush and glyph bitmaps: defined, created and released by the
// score drawing code, which owns this pointer's object.
struct ScoreDrawingResources;

struct PageRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ScoreEngine {
public:
    ScoreEngine();
    ScoreEngine(const ScoreEngine&) = delete;
    ScoreEngine& operator=(const ScoreEngine&) = delete;

    int32_t ticksPerQuarter = 120;
    uint16_t timeSignature = kCommonTime;
    int32_t commonTime = 0;  // draw 4/4 and 2/2 as symbols
    int32_t restStems = 0;
    MetreTable metre;
    PageRect page;
    int32_t grid = 30;
    Staff staves[kStaffCount];
    ScoreDrawingResources* drawing = nullptr;

    // The two options live in the metre table, where the splitters read them.
    void SetSoftenSyncopation(int on) { metre.softenSyncopation = on ? 1 : 0; }
    void SetMultiBeatRests(int on) { metre.multiBeatRests = on ? 1 : 0; }
};

// Stores the word and rebuilds the metre table from the resolution, the
// word and the grid.
bool SetTimeSignature(ScoreEngine& e, uint16_t timeSignature);
// Rebuilds the metre table after the resolution or the grid changed.
bool RefreshMetre(ScoreEngine& e);
// Width of the Note Mode board for the engine's resolution and grid.
int32_t BoardWidth(const ScoreEngine& e);

}  // namespace vexa
