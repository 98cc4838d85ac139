/*
 * Draws one sign at a time, either copying its bitmap with the white left out or, for the erase
 * code, clearing the area the sign would cover. Accidentals and flags redraw the staff lines they
 * cut when erased; heads, dots and rests do not, so their caller has to, as the chord drawing does
 * after its last step. Functions that take a staff refuse an invisible one, and those that take
 * the engine return false without drawing resources.
 */
#include "notation/draw/score_render_glyphs.h"

#include "draw/draw_bitmaps.h"
#include "notation/draw/score_render_staff_lines.h"
#include "notation/metre_table.h"

namespace vexa {

namespace {

constexpr Colour kKey = 0xFFFFFF;  // every glyph's background

// Dots are copied transparently: an opaque copy would punch the dot cell's
// white row into the staff line of a note on a line.
bool DrawDots(ScoreEngine& e, DrawContext& dc, int32_t x, int32_t y, int32_t dots, int32_t code) {
    const Bitmap& dot = DotBitmap(e, code);
    // A missing dot bitmap is a failure only when there are dots to draw.
    if (dots > 0 && dot.IsNull()) return false;
    // The first dot stands at x + 15 and a second at x + 21, measured from the head's left.
    // EraseDots uses the same steps and must change with them.
    for (int32_t i = 0; i < dots; ++i) TransparentBlit(dc, dot, x + 15 + 6 * i, y, kKey);
    return true;
}

void EraseDots(ScoreEngine& e, DrawContext& dc, int32_t x, int32_t y, int32_t dots) {
    for (int32_t i = 0; i < dots; ++i) EraseArea(e, dc, x + 15 + 6 * i, y, x + 19 + 6 * i, y + 4);
}

}  // namespace

bool DrawHead(ScoreEngine& e, DrawContext& dc, const Bitmap& strip, int32_t x, int32_t y, int32_t dots, int32_t code) {
    if (code < 0 || code >= kHeadCells || e.drawing == nullptr) return false;
    if (code == kCodeErase) {
        // Handled before the strip is read, so erasing needs no bitmap. The dots sit one pixel
        // below the head's top here as in the drawing branch.
        EraseArea(e, dc, x, y, x + kHeadCellWidth, y + kHeadCellHeight);
        EraseDots(e, dc, x, y + 1, dots);
        return true;
    }
    // The code is the cell's index in the strip: with cells 9 pixels wide, code 12 starts at 108.
    TransparentBlitCell(dc, strip, kHeadCellWidth * code, 0, kHeadCellWidth, kHeadCellHeight, x, y, kKey);
    return DrawDots(e, dc, x, y + 1, dots, code);
}

bool DrawHeadDots(ScoreEngine& e, DrawContext& dc, int32_t x, int32_t y, int32_t dots, int32_t code) {
    if (code < 0 || code >= kHeadCells || e.drawing == nullptr || dots <= 0) return false;
    if (code == kCodeErase) {
        EraseDots(e, dc, x, y + 1, dots);
        return true;
    }
    return DrawDots(e, dc, x, y + 1, dots, code);
}

bool DrawCell(DrawContext& dc, const Bitmap& strip, int32_t x, int32_t y, int32_t code) {
    if (code == kCodeErase) {
        // There is no engine here to supply the score's erase colour, so the cell gets the window
        // colour.
        PaintWindowColour(dc, x, y, x + kHeadCellWidth, y + kHeadCellHeight);
        return true;
    }
    if (code < 0 || code > 10) return false;
    // Over the staff as the heads are: the cell's white is no box around
    // the sparks (their white-hot centre is a colour of its own).
    TransparentBlitCell(dc, strip, kHeadCellWidth * code, 0, kHeadCellWidth, kHeadCellHeight, x, y, kKey);
    return true;
}

bool DrawAccidental(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t accidental, int32_t x, int32_t position,
                    int32_t code) {
    Staff* s = StaffAt(e, staff);
    if (s == nullptr || !s->visible || e.drawing == nullptr) return false;
    if (accidental < kNatural || accidental > kDoubleFlat) return false;
    // Centres a 24 pixel sign on the position: with topY 100 and position 4 the top is 104 and the
    // middle 116, which is the middle line.
    const int32_t top = s->topY + 4 * position - 12;
    if (code == kCodeErase) {
        // The double flat is the wide sign. The erased width is also the span in which the staff
        // lines are redrawn, so the two must agree.
        const int32_t w = accidental == kDoubleFlat ? 14 : 8;
        EraseArea(e, dc, x, top, x + w, top + 24);
        RedrawStaffLines(e, dc, *s, x, x + w);
        return true;
    }
    const Bitmap& sign = e.drawing->accidentals[accidental][ColourIndex(code)];
    if (sign.IsNull()) return false;
    return TransparentBlit(dc, sign, x, top, kKey) != 0;
}

// Value codes grow with length, 2 for a thirty-second up to 8 for an eighth, and a dotted value is
// one and a half times the plain one: 6 and 12 share the flags of 4 and 8. Quarters, at 16, and
// longer values have none.
int32_t FlagKindOf(int32_t value) {
    switch (value) {
    case 2: return kFlagThirtySecond;
    case 4:
    case 6: return kFlagSixteenth;
    case 8:
    case 12: return kFlagEighth;
    default: return kFlagNone;
    }
}

bool DrawFlag(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t kind, int32_t stem, int32_t x, int32_t stemEndY,
              int32_t code) {
    Staff* s = StaffAt(e, staff);
    if (s == nullptr || !s->visible || e.drawing == nullptr) return false;
    if (kind < kFlagEighth || kind > kFlagThirtySecond || stem == 0) return false;
    const bool up = stem < 0;
    const Bitmap& flag = (up ? e.drawing->flagsUp : e.drawing->flagsDown)[kind - 1];
    // Used for erasing; it has to match the top chosen below. For an up stem ending at 50, an
    // eighth covers 51 to 79 and a thirty-second 43 to 79, so both end at the same row.
    const int32_t height = kind == kFlagThirtySecond ? 36 : 28;
    // A thirty-second's up flag carries its stem 8 pixels higher.
    const int32_t top = !up ? stemEndY - 28 : kind == kFlagThirtySecond ? stemEndY - 7 : stemEndY + 1;
    if (code == kCodeErase) {
        EraseArea(e, dc, x, top, x + 8, top + height);
        RedrawStaffLines(e, dc, *s, x, x + 8);
        return true;
    }
    if (flag.IsNull()) return false;
    return TransparentBlit(dc, flag, x, top, kKey) != 0;
}

RestGlyphInfo RestGlyph(uint16_t duration, int32_t ticksPerQuarter) {
    RestGlyphInfo g;
    g.value = ValueCode(duration, ticksPerQuarter);
    switch (g.value) {
    case 2: g.rest = kRestThirtySecond; break;
    case 4:
    case 6: g.rest = kRestSixteenth; break;
    case 8:
    case 12: g.rest = kRestEighth; break;
    case 16:
    case 24: g.rest = kRestQuarter; break;
    case 32:
    case 48: g.rest = kRestHalf; break;
    // Whatever the cases above do not name becomes a whole rest, so the caller gets a drawable
    // rest for any duration.
    default: g.rest = kRestWhole; break;
    }
    g.dots = IsDottedValue(g.value) ? 1 : 0;
    return g;
}

bool DrawRest(ScoreEngine& e, DrawContext& dc, const Bitmap& rest, int32_t x, int32_t y, int32_t dots, int32_t dotY,
              int32_t code) {
    if (e.drawing == nullptr) return false;
    if (code == kCodeErase) {
        // The whole glyph: the taller rests reach far below a head's 9 × 8.
        const int32_t w = rest.IsNull() ? kHeadCellWidth : rest.Width();
        // Without a bitmap the size is unknown, so a head's cell is cleared instead; drawing such
        // a rest fails below.
        const int32_t h = rest.IsNull() ? kHeadCellHeight : rest.Height();
        EraseArea(e, dc, x, y, x + w, y + h);
        EraseDots(e, dc, x, dotY, dots);
        return true;
    }
    if (rest.IsNull()) return false;
    TransparentBlit(dc, rest, x, y, kKey);
    // Rests differ in height, so the dot row comes from the caller rather than from y; across, the
    // dots keep the distance they have from a head.
    return DrawDots(e, dc, x, dotY, dots, code);
}

}  // namespace vexa
