/*
 * Works out the y coordinates of stem ends from staff positions, which count downwards in steps of
 * 4 pixels. PlaceStems fixes a beam row per group from its extreme notes, then ends a beamed
 * chord's stem on that row and any other stem at the StemStartY value moved by StemLength. Stem -1
 * points up, towards smaller y.
 */
#include "notation/stem_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "notation/metre_table.h"
#include "notation/pitch_notation.h"

namespace vexa {

namespace {

int32_t Top(const Staff& s, int32_t position) { return s.topY + 4 * position - 4; }

}  // namespace

int32_t StemLength(int32_t low, int32_t high, int32_t stem, int flagCarriesStem) {
    int32_t length = std::max(28, std::abs(high - low) * 4 + 28);
    const int32_t shorten = flagCarriesStem ? 8 : 0;
    // Position 4 is the middle line. A single head at 12 with its stem up needs (12 - 4) * 4 = 32
    // instead of 28; less the flag's 8 that is 24, and 28 stands.
    if (stem == -1 && low >= 11) length = std::max(length, std::abs(4 - low) * 4 - shorten);
    if (stem == 1 && high <= -3) length = std::max(length, std::abs(4 - high) * 4 - shorten);
    return length;
}

bool IsBeamed(const BeamGroup& g) { return g.count > 1 && g.smallestValue <= 12; }

int32_t StemStartY(const Staff& s, const NotationChord& c) {
    const ChordLayout& lay = c.layout;
    if (lay.count <= 0) return 0;
    return c.stem == -1 ? Top(s, lay.heads[0].position) + 3 : Top(s, lay.heads[lay.count - 1].position) + 5;
}

void PlaceStems(const Staff& s, NotatedMeasure& nm, int32_t q) {
    for (int32_t gi = 0; gi < nm.groupCount; ++gi) {
        BeamGroup* g = nm.Group(gi);
        if (g == nullptr || g->count <= 0) continue;
        g->highPosition = NotePosition(s, uint8_t(g->highest));
        g->lowPosition = NotePosition(s, uint8_t(g->lowest));
        g->beamY = g->stem == -1 ? Top(s, g->highPosition) - 28 : Top(s, g->lowPosition) + 28;
        const bool beamed = IsBeamed(*g);
        for (int32_t i = 0; i < g->count; ++i) {
            ScoreItem* item = g->items[i];
            if (item == nullptr || item->Kind() != kChordItem) continue;
            auto& c = static_cast<NotationChord&>(*item);
            ChordLayout& lay = c.layout;
            // Cleared before the skip below, so a chord without stem or heads keeps no end from an
            // earlier layout.
            lay.stemEnd = 0;
            if (c.stem == 0 || lay.count <= 0) continue;
            if (beamed) {
                lay.stemEnd = g->beamY;
                continue;
            }
            const int32_t low = lay.heads[0].position, high = lay.heads[lay.count - 1].position;
            const int32_t length = StemLength(low, high, c.stem, ValueCode(c.duration, q) == 2);
            const int32_t y0 = StemStartY(s, c);
            lay.stemEnd = c.stem == -1 ? y0 - length : y0 + length;
        }
    }
}

}  // namespace vexa
