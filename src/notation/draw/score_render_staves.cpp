/*
 * Draws what stands on a staff, measured from its left x: lines, clef, key signs and time
 * signature. Both key entry points share one routine, which works out the signs for the staff's
 * current key and either passes them one by one to the accidental drawing or clears their area and
 * strokes the lines again. Clef, digits and time symbols are loaded on each call and need no
 * engine resources, while the key signs and the staff lines drawn here return false until the
 * engine has them.
 */
#include "notation/draw/score_render_staves.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "draw/draw_bitmaps.h"
#include "notation/draw/score_render_glyphs.h"
#include "notation/pitch_notation.h"
#include "notation/score_lines.h"

namespace vexa {

namespace {

// White counts as transparent in these bitmaps, so the staff lines show through around a glyph.
constexpr Colour kKey = 0xFFFFFF;

bool DrawSigns(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t xOffset, int32_t code, int32_t previousKey) {
    Staff* s = StaffAt(e, staff);
    if (s == nullptr || !s->visible || e.drawing == nullptr) return false;
    if (s->clef != kClefTreble && s->clef != kClefBass) return false;
    // The signs follow from the staff's key as it is now, so a signature has to be erased before
    // s->key changes, or the cleared width may not match what was drawn.
    const KeySigns signs = KeySignatureSigns(*s, s->key, previousKey);
    const int32_t x = s->leftX + xOffset;
    if (code == kCodeErase) {
        // Down to the foot of a sign on the lowest key position (9: 48 below
        // the top line), so no part of a bass-clef flat or natural is left.
        const int32_t right = x + signs.count * 8;
        // Three signs at x = 20 clear 20 to 44. The lines are stroked afterwards because the
        // clearing wipes them too.
        EraseArea(e, dc, x, s->topY - 16, right, s->topY + 48);
        RedrawStaffLines(e, dc, *s, x, right);
        return true;
    }
    for (int32_t i = 0; i < signs.count; ++i)
        DrawAccidental(e, dc, staff, signs.code, x + 8 * i, signs.positions[i], code);
    return true;
}

void DrawNumber(DrawContext& dc, const Bitmap& digits, const char* text, int32_t width, int32_t x, int32_t y) {
    const int32_t n = int32_t(std::strlen(text));
    // The width counts digits, not pixels: with a width of 2, "8" starts at x + 5 and "12" at x.
    const int32_t left = x + (width - n) * 10 / 2;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t d = text[i] - '0';
        // A minus sign would index a cell outside the ten digits, so its slot is left empty.
        if (d < 0 || d > 9) continue;
        TransparentBlitCell(dc, digits, 10 * d, 0, 10, 15, left + 10 * i, y, kKey);
    }
}

}  // namespace

bool DrawAllStaves(ScoreEngine& e, DrawContext& dc) {
    if (e.drawing == nullptr) return false;
    SelectionScope keep(dc);
    dc.SelectPen(&e.drawing->staffPen);
    // A hidden staff or a clef that fails to load does not stop the loop or change the result.
    for (const Staff& s : e.staves) {
        DrawStaff(dc, s);
        DrawClef(dc, s, 8, kCodeBlack);
    }
    return true;
}

bool RepairStaffLines(ScoreEngine& e, DrawContext& dc, int32_t staff, const NotationChord& chord) {
    const Staff* s = StaffAt(e, staff);
    if (s == nullptr) return false;
    return RedrawStaffLines(e, dc, *s, chord.layout.x - chord.layout.width, chord.layout.x + 27);
}

bool DrawClef(DrawContext& dc, const Staff& s, int32_t xOffset, int32_t code) {
    if (!s.visible) return false;
    if (s.clef != kClefTreble && s.clef != kClefBass) return false;
    const int32_t x = s.leftX + xOffset, y = s.topY - 16;
    if (code == kCodeErase) {
        PaintWindowColour(dc, x, y, x + 20, s.topY + 48);
        return true;
    }
    const Bitmap clef = LoadBitmapResource(s.clef == kClefTreble ? kBmpTrebleClef : kBmpBassClef);
    if (clef.IsNull()) return false;
    return TransparentBlit(dc, clef, x, y, kKey) != 0;
}

bool DrawTimeSignature(DrawContext& dc, const Staff& s, uint16_t word, int32_t xOffset, int32_t code,
                       int32_t commonTime) {
    if (!s.visible || code == kCodeErase) return false;
    const int32_t x = s.leftX + xOffset;
    if (commonTime && (word == kCommonTime || word == TimeSigWord(2, 2))) {
        const bool common = word == kCommonTime;
        const Bitmap symbol = LoadBitmapResource(common ? kBmpCommonTime : kBmpCutTime);
        if (symbol.IsNull()) return false;
        return TransparentBlit(dc, symbol, x, s.topY + (common ? 8 : 5), kKey) != 0;
    }
    char top[8], bottom[8];
    std::snprintf(top, sizeof top, "%d", TimeSigNumerator(word));
    std::snprintf(bottom, sizeof bottom, "%d", TimeSigDenominator(word));
    const int32_t width = int32_t(std::max(std::strlen(top), std::strlen(bottom)));
    const Bitmap digits = LoadBitmapResource(kBmpTimeDigits);
    if (digits.IsNull()) return false;
    // Digit cells are 15 high, so the numerator takes rows 1 to 15 below the top line and the
    // denominator 17 to 31, one on each side of the middle line at 16.
    DrawNumber(dc, digits, top, width, x, s.topY + 1);
    DrawNumber(dc, digits, bottom, width, x, s.topY + 17);
    return true;
}

bool DrawKeySignature(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t xOffset, int32_t code) {
    return DrawSigns(e, dc, staff, xOffset, code, kNoKey);
}

bool DrawKeyChange(ScoreEngine& e, DrawContext& dc, int32_t staff, int32_t xOffset, int32_t code, int32_t previousKey) {
    return DrawSigns(e, dc, staff, xOffset, code, previousKey);
}

}  // namespace vexa
