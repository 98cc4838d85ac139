/*
 * Draws a chord from its finished layout, head by head with accidentals and ties, then the ledger
 * lines and the stem. DrawChord takes a layout made elsewhere and DrawLoneChord makes its own;
 * both check the fit and then share DrawChordBody. Positions count steps of 4 pixels down from the
 * staff's top line, so even ones are lines and odd ones spaces. An erase goes through the same
 * steps with the erase pen and mends the staff lines at the end, over a range that grows with the
 * ties it removed.
 */
#include "notation/draw/score_render_chords.h"

#include <algorithm>
#include <cstdlib>

#include "notation/chord_heads.h"
#include "notation/draw/score_render_glyphs.h"
#include "notation/draw/score_render_staves.h"
#include "notation/draw/stems_beams.h"

namespace vexa {

namespace {

// Heads on the stem side (offset 0) and heads moved aside keep their own
// extremes, each starting inside the staff.
struct Extremes {
    // Positions -1 and 9 touch the staff from outside and need no ledger line, so a side without
    // heads draws none.
    int32_t smallest = -1;
    int32_t largest = 9;
};

void LedgerLines(DrawContext& dc, const Staff& s, const Extremes& ex, int32_t x1, int32_t x2) {
    if (ex.smallest < -1) {
        // Position -5 gives -4, so lines are drawn at -4 and -2. A head in a space gets its
        // nearest line toward the staff, not one beyond it.
        const int32_t first = -((-ex.smallest) / 2 * 2);  // toward zero, even
        for (int32_t q = first; q <= -2; q += 2) {
            dc.MoveTo(x1, s.topY + 4 * q);
            dc.LineTo(x2, s.topY + 4 * q);
        }
    }
    if (ex.largest > 9) {
        for (int32_t q = ex.largest / 2 * 2; q >= 10; q -= 2) {
            dc.MoveTo(x1, s.topY + 4 * q);
            dc.LineTo(x2, s.topY + 4 * q);
        }
    }
}

// Ties bend away from the stem and, in a chord, split it: of three heads, index 0 is tied under
// and 1 and 2 over. A single head is tied under with an up stem and over with a down stem; without
// a stem it goes over only above the middle line.
bool TieOver(int32_t stem, int32_t n, int32_t i, int32_t position) {
    if (stem == -1) return n > 1 && i >= n / 2;
    if (stem == 0 && n == 1) return position < 4;
    return i >= n / 2;
}

// Steps 2 to 6 of a chord drawing; `marks` colours heads by their marks,
// `ties` draws the ties of the tie code.
bool DrawChordBody(ScoreEngine& e, DrawContext& dc, Staff& s, int32_t staff, const ChordLayout& lay, int32_t tie,
                   int32_t tieOutX, int32_t code, uint16_t flags, bool marks, bool ties) {
    ScoreDrawingResources& r = *e.drawing;
    SelectionScope keep(dc);
    dc.SelectPen(&r.blackPen);
    const bool erase = code == kCodeErase;
    const int32_t x = lay.x;
    const int32_t n = std::min(lay.count, kMaxWrittenNotes);
    const Bitmap& strip = HeadStrip(e, lay.headKind);
    Extremes ex[2];
    // Wide enough from the start for the ledger lines of both sides, which reach from x - 12 to x
    // + 21; ties widen it below.
    int32_t repairLeft = x - 27, repairRight = x + 21;
    // The dots of a chord stand in one column right of its rightmost head,
    // so that a head moved aside never carries its neighbour's dot.
    int32_t dotShift = 0;
    for (int32_t i = 0; i < n; ++i) dotShift = std::max(dotShift, lay.heads[i].headOffset);

    for (int32_t i = 0; i < n; ++i) {
        const HeadEntry& h = lay.heads[i];
        const int32_t p = h.position, o = h.headOffset, y = HeadTop(s, p);
        Extremes& side = ex[o == 0 ? 0 : 1];
        side.smallest = std::min(side.smallest, p);
        side.largest = std::max(side.largest, p);

        // Frames 0 to 10 draw just the cells and any ties: accidentals, ledger lines, dots and
        // stem all need a code above 10.
        if (code <= 10) {
            DrawCell(dc, strip, x + o, y, code);
        } else {
            // An erase stays an erase whatever the marks say.
            int32_t cell = code;
            // Bit 1 is tested first, so a head with both marks set is green.
            if (marks && !erase && (flags & kShowMarks)) {
                if (h.marks & 1) cell = kCodeGreen;
                else if (h.marks & 2) cell = kCodeRed;
            }
            // Passes no dots, because the head's own offset would place them; the next call puts
            // them in the shared column.
            DrawHead(e, dc, strip, x + o, y, 0, cell);
            DrawHeadDots(e, dc, x + dotShift, y, lay.dotted, cell);
        }
        if ((flags & kShowAccidentals) && code > 10 && h.accidental != kNoSign)
            DrawAccidental(e, dc, staff, h.accidental, x - h.accidentalOffset, p, code);

        // A written chord ties each note on its own; other chords tie all.
        const int32_t noteTie = !ties || tie == 0 ? 0 : lay.noteTies ? h.tie : tie;
        if (noteTie != 0) {
            // Erasing takes the ties away with the chord.
            dc.SelectPen(erase ? &r.erasePen : &r.tiePen);
            const int over = TieOver(lay.stem, n, i, p) ? 1 : 0;
            if (noteTie == -1 || noteTie == 2) {
                DrawTie(dc, lay.tieInX + o, x + o, y, over);
                repairLeft = std::min(repairLeft, lay.tieInX + o);
            }
            // Without a tieOutX the tie is left to the next chord, which draws it as its tie in.
            // DrawMeasure gives one just for the final item of a line's last measure.
            if ((noteTie == 1 || noteTie == 2) && tieOutX > 0) {
                DrawTie(dc, x + o, tieOutX, y, over);
                repairRight = std::max(repairRight, tieOutX + 3);
            }
            dc.SelectPen(&r.blackPen);
        }
    }

    if (code > 10) {
        dc.SelectPen(erase ? &r.erasePen : &r.blackPen);
        // A line reaches 3 pixels past each side of a 9 pixel head. Heads moved aside are shifted
        // by 9, to the left for a down stem and otherwise to the right, so their lines shift the
        // same way.
        LedgerLines(dc, s, ex[0], x - 3, x + 12);
        if (lay.stem == 1) LedgerLines(dc, s, ex[1], x - 12, x + 3);
        else LedgerLines(dc, s, ex[1], x + 6, x + 21);
    }

    // An up stem starts at the first head and runs along the right edge, x + 8; a down stem starts
    // at the last head and runs along x. DrawMeasure clears this flag because its beams bring the
    // stems.
    if ((flags & kShowStems) && code > 10 && n > 0 && lay.stem != 0) {
        const int32_t g = lay.heads[0].position, h = lay.heads[n - 1].position;
        const int32_t length = StemLength(g, h, lay.stem, 0);
        dc.SelectPen(erase ? &r.erasePen : &r.blackPen);
        if (lay.stem == -1) {
            const int32_t y0 = HeadTop(s, g) + 3;
            dc.MoveTo(x + 8, y0);
            dc.LineTo(x + 8, y0 - length);
        } else {
            const int32_t y0 = HeadTop(s, h) + 5;
            dc.MoveTo(x, y0);
            dc.LineTo(x, y0 + length);
        }
    }

    // Has to be last, since the steps above also wipe pieces of the staff lines.
    if (erase) RedrawStaffLines(e, dc, s, repairLeft, repairRight);
    return true;
}

}  // namespace

bool DrawTie(DrawContext& dc, int32_t x1, int32_t x2, int32_t y, int over) {
    // The arc gets higher with its span: 60 pixels give 5, and from 90 on it stays at 7. A span
    // that is empty or runs backwards still gives at least 1.
    const int32_t d = std::clamp((x2 - x1) / 15 + 1, 1, 7);
    // Both cases use the same ellipse; swapping the start and end points picks its upper or lower
    // part.
    if (over) return dc.Arc(x1 + 7, y - d, x2 + 2, y + d + 8, x2 + 2, y - 4, x1 + 3, y - 4) != 0;
    return dc.Arc(x1 + 7, y - d, x2 + 2, y + d + 8, x1 + 3, y + 12, x2 + 2, y + 12) != 0;
}

bool DrawChord(ScoreEngine& e, DrawContext& dc, int32_t staff, const ChordLayout& layout, int32_t tie, int32_t tieOutX,
               int32_t code, uint16_t flags) {
    Staff* s = StaffAt(e, staff);
    if (s == nullptr || !s->visible || e.drawing == nullptr || layout.count <= 0) return false;
    if (layout.x < s->leftX || layout.x + 9 > s->rightX) return false;
    if (code < 0 || code > kCodeErase) return false;
    return DrawChordBody(e, dc, *s, staff, layout, tie, tieOutX, code, flags, true, true);
}

bool DrawLoneChord(ScoreEngine& e, DrawContext& dc, int32_t staff, NotationChord& chord, int32_t headKind, int32_t x,
                   int32_t code, uint16_t flags) {
    Staff* s = StaffAt(e, staff);
    if (s == nullptr) return false;
    ChordLayout& lay = chord.layout;
    lay.value = 0;  // no dots
    // The layout is completed before the visibility and range checks, so the chord carries it even
    // when nothing is drawn and the result is false.
    LayoutChordHeads(*s, chord, 0);
    int32_t widest = 0;
    for (int32_t i = 0; i < std::min(lay.count, kMaxWrittenNotes); ++i)
        widest = std::max(widest, lay.heads[i].accidentalOffset);
    lay.width = widest + 9;
    lay.headKind = headKind;
    lay.dotted = 0;
    lay.x = lay.tieInX = x;
    if (!s->visible || e.drawing == nullptr || chord.count <= 0) return false;
    if (x < 0 || s->leftX + x + 9 > s->rightX) return false;
    if (code < 0 || code > kCodeErase) return false;
    // Marks are off here, so all heads take the colour of the code.
    return DrawChordBody(e, dc, *s, staff, lay, 0, 0, code, flags, false, false);
}

}  // namespace vexa
