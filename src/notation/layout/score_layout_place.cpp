/*
 * Turns measure headers into horizontal positions. A line is first stretched to its width by
 * JustifyLine, then PlaceLineHeaders walks it with MeasureGeometry, and ItemX spreads the items
 * over each content area in proportion to their ticks.
 */
#include <algorithm>
#include <cstdio>

#include "notation/layout/score_layout.h"

namespace vexa {

// Must count the same parts that PageLayout::Measure adds up, or justified lines would miss the
// target width.
int32_t NaturalLineWidth(const ScoreLine& line) {
    int32_t w = kClefRoom;
    for (const MeasureHeader& h : line.headers)
        w += BarLineWidth(h.startBar) + BarLineWidth(h.endBar) + TimeSignatureWidth(h) + KeySignatureWidth(h) +
             h.leadWidth + h.contentWidth + 2 * kPad;
    return w;
}

int JustifyLine(ScoreLine& line, int32_t width) {
    const int32_t n = int32_t(line.headers.size());
    if (n == 0) return 1;
    const int32_t natural = NaturalLineWidth(line);
    if (natural == width) return 1;
    MeasureHeader& first = line.headers.front();
    if (width < natural) {
        // Only a lone first measure can be wider than its line. Its notes
        // area never turns negative, even when the signatures alone overflow.
        first.contentWidth = std::max(0, first.contentWidth - (natural - width));
        return 1;
    }
    // The division's remainder goes to the first measure: 150 spare pixels over 4 measures give 37
    // each and 2 more to the first.
    const int32_t q = (width - natural) / n, r = (width - natural) % n;
    for (MeasureHeader& h : line.headers) h.contentWidth += q;
    first.contentWidth += r;
    return 1;
}

int MeasureGeometry(const MeasureHeader& h, int32_t x, int firstOfLine, MeasurePlaces* out) {
    if (!out) return 0;
    out->startBarX = x;
    x += BarLineWidth(h.startBar);
    if (firstOfLine) x += kClefRoom;
    out->keyX = x + kSignatureInset;
    if (h.key != kNoKey) x += KeySignatureWidth(h);
    out->timeX = x + kSignatureInset;
    x += TimeSignatureWidth(h);
    out->tieInX = x - 3;
    out->contentX = x + h.leadWidth + kPad;
    out->endBarX = out->contentX + h.contentWidth + kPad;
    out->nextX = out->endBarX + BarLineWidth(h.endBar);
    return 1;
}

int32_t PlaceLineHeaders(ScoreLine& line, int32_t upperLeftX) {
    int32_t x = 0;
    bool first = true;
    for (MeasureHeader& h : line.headers) {
        MeasurePlaces p;
        MeasureGeometry(h, x, first, &p);
        // The running x stays relative to the staff; the left edge is added only to the stored
        // value, or it would accumulate.
        h.x = upperLeftX + p.contentX;
        x = p.nextX;
        first = false;
    }
    return x;
}

int32_t ItemX(int32_t contentX, int32_t contentWidth, int32_t length, int32_t start) {
    if (length <= 0) return contentX;
    // The product is formed in 64 bits because a wide content area times a tick count can exceed
    // 32.
    return contentX + int32_t(int64_t(start) * contentWidth / length);
}

// In an empty measure of 1920 ticks, 72 pixels wide, the rest starts at 960: 36 less 14 puts it 22
// pixels into the content.
int32_t RestItemX(int32_t contentX, int32_t contentWidth, int32_t length, int32_t start, int onlyItem) {
    // The rest of an empty measure starts at its middle; drawn from there
    // it would sit right of centre.
    return ItemX(contentX, contentWidth, length, start) - (onlyItem ? kLoneRestShift : 0);
}

int LineMeasureLabel(const ScoreLine& line, const Staff& upper, MeasureLabel* out) {
    if (!out) return 0;
    char text[16];
    // Measures count from 0 here, hence the + 1; numbers below 100 are padded to three characters.
    std::snprintf(text, sizeof text, "%3d", line.first + 1);
    out->text = text;
    out->x = upper.leftX + 1;
    out->y = upper.topY - 32;
    return 1;
}

}  // namespace vexa
