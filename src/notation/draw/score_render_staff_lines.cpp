#include "notation/draw/score_render_staff_lines.h"

namespace vexa {

bool DrawStaffLines(DrawContext& dc, const Staff& s, int32_t x1, int32_t x2) {
    if (!s.visible) return false;
    for (int32_t k = 0; k < 5; ++k) {
        dc.MoveTo(x1, s.topY + 8 * k);
        dc.LineTo(x2, s.topY + 8 * k);
    }
    return true;
}

bool DrawStaff(DrawContext& dc, const Staff& s) { return DrawStaffLines(dc, s, s.leftX, s.rightX); }

bool RedrawStaffLines(ScoreEngine& e, DrawContext& dc, const Staff& s, int32_t x1, int32_t x2) {
    if (e.drawing == nullptr) return false;
    SelectionScope keep(dc);
    dc.SelectPen(&e.drawing->staffPen);
    return DrawStaffLines(dc, s, x1, x2);
}

}  // namespace vexa
