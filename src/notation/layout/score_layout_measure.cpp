#include <algorithm>

#include "notation/layout/score_layout.h"
#include "notation/measure_notation.h"

namespace vexa {

namespace {
// Far beyond any line; keeps the sums of a line inside 32 bits.
constexpr int64_t kMaxContentWidth = int64_t(1) << 20;
}  // namespace

int MeasureWidth(ScoreEngine& e, int32_t staff, const MeasureChordList& list, uint16_t timeSignature,
                 NotationChord* carry, int32_t* contentWidth, int32_t* leadWidth) {
    if (!carry || !contentWidth || !leadWidth) return 0;
    NotatedMeasure nm;
    if (!RunMeasurePass(e, staff, list, timeSignature, carry, &nm)) return 0;
    // Glyph widths come from the head layout, which also advances the
    // staff's accidental state, so later notes lose repeated signs.
    LayoutMeasureChords(e, staff, nm);
    int32_t widest = nm.minItemWidth, lead = kDefaultLeadWidth;
    bool first = true;
    for (const auto& item : nm.items) {
        const int32_t w = item->Kind() == kRestItem ? kRestLeadWidth
                                                    : static_cast<const NotationChord&>(*item).layout.width;
        widest = std::max(widest, w);
        if (first) lead = w;
        first = false;
    }
    const int64_t w16 = widest & 0xFFFF;
    // A measure without length has no shortest value to scale by.
    const int64_t content = nm.shortest > 0 ? w16 * nm.length / nm.shortest : w16;
    *contentWidth = int32_t(std::clamp<int64_t>(content, 0, kMaxContentWidth));
    *leadWidth = lead;
    return 1;
}

}  // namespace vexa
