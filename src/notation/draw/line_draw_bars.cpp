// Bar lines and grid lines: vertical lines through both staves of a line,
// limited by the page and the staff's right end.
#include <algorithm>

#include "notation/draw/line_draw.h"

namespace vexa {

namespace {

constexpr Colour kGridColour = 0xC0C0C0;

struct Span {
    int32_t y1, y2;
};

// Takes the staves in either order. Tops at 100 and 160 on a page from 0 to 800 give 100 to 193,
// as 33 pixels are added for the lower staff's height.
Span VerticalSpan(const ScoreEngine& e, const Staff& u, const Staff& l) {
    return {std::max(std::min(u.topY, l.topY), e.page.top), std::min(std::max(u.topY, l.topY) + 33, e.page.bottom)};
}

void Vertical(DrawContext& dc, int32_t x, const Span& s) {
    dc.MoveTo(x, s.y1);
    dc.LineTo(x, s.y2);
}

}  // namespace

bool DrawBarLine(ScoreEngine& e, DrawContext& dc, int32_t x, int32_t upper, int32_t lower, int32_t type) {
    Staff* u = StaffAt(e, upper);
    Staff* l = StaffAt(e, lower);
    if (!u || !l || !e.drawing || type <= 0 || type > 6) return false;
    const int32_t xa = u->leftX + x;
    // A line that would start beyond the staff's last pixel is left out and reported as not drawn.
    if (xa > u->rightX - 1) return false;
    const Span span = VerticalSpan(e, *u, *l);
    SelectionScope keep(dc);
    dc.SelectPen(&e.drawing->blackPen);
    // Strokes are one pixel column each, and two side by side make a thick one. From x 50, type 5
    // draws at 50, 53 and 54, type 6 at 50, 51 and 54.
    int32_t at[3] = {xa, 0, 0};
    int32_t n = 1;
    switch (type) {
    case 3:
    case 4:
        at[1] = xa + 3;
        n = 2;
        break;
    case 5:
        at[1] = xa + 3;
        at[2] = xa + 4;
        n = 3;
        break;
    case 6:
        at[1] = xa + 1;
        at[2] = xa + 4;
        n = 3;
        break;
    default: break;
    }
    for (int32_t i = 0; i < n; ++i) Vertical(dc, at[i], span);
    return true;
}

bool DrawGridLines(ScoreEngine& e, DrawContext& dc, int32_t upper, int32_t lower, const MeasureChordList& list,
                   int32_t c, int32_t end, int32_t grid) {
    Staff* u = StaffAt(e, upper);
    Staff* l = StaffAt(e, lower);
    if (!u || !l || grid <= 0 || list.length <= 0) return false;
    // Declared before the SelectionScope, so the scope ends first and the pen is still there when
    // the selection is undone.
    const Pen pen = CreatePen(PenStyle::Dot, 1, kGridColour);
    const Span span = VerticalSpan(e, *u, *l);
    const int32_t limit = std::min(u->leftX + end, u->rightX - 9);
    SelectionScope keep(dc);
    dc.SelectPen(&pen);
    // The dots' gaps leave the staff lines alone.
    const BkMode mode = dc.SetBkMode(BkMode::Transparent);
    // The product is taken in 64 bits and divided last, so rounding does not add up. Length 480,
    // grid 120 and content from 10 to 210 give lines at 14, 64, 114 and 164 from the left edge;
    // step 480 would be the bar line and is left out.
    for (int64_t k = 0; k * grid < list.length; ++k) {
        const int32_t x = u->leftX + c + 4 + int32_t(k * grid * (end - c) / list.length);
        if (x < limit) Vertical(dc, x, span);
    }
    dc.SetBkMode(mode);
    return true;
}

}  // namespace vexa
