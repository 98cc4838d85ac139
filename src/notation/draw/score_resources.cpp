/*
 * Keeps the pens, brush and glyph bitmaps of an engine behind one pointer, e.drawing. Creation
 * fills a new set and then publishes it, release deletes it, and the look-ups in between return
 * references into it, or one shared empty bitmap when there is no set or the index is out of
 * range. The area painters select a pen and brush for a single rectangle and then put the caller's
 * selection back.
 */
#include "notation/draw/score_resources.h"

#include "draw/draw_bitmaps.h"

namespace vexa {

namespace {

// Static because the look-ups return references: a local bitmap would be gone by the time the
// caller used it.
const Bitmap& EmptyBitmap() {
    static const Bitmap empty;
    return empty;
}

// Resource numbers of the signs by accidental code, then black, red, green.
constexpr int kAccidentalIds[5][3] = {
    {kBmpNatural, kBmpNaturalRed, kBmpNaturalGreen},
    {kBmpSharp, kBmpSharpRed, kBmpSharpGreen},
    {kBmpFlat, kBmpFlatRed, kBmpFlatGreen},
    {kBmpDoubleSharp, kBmpDoubleSharpRed, kBmpDoubleSharpGreen},
    {kBmpDoubleFlat, kBmpDoubleFlatRed, kBmpDoubleFlatGreen},
};
// Indexed by RestKind, so a new or moved enumerator needs the same change here.
constexpr int kRestIds[kRestKinds] = {kBmpRestThirtySecond, kBmpRestSixteenth, kBmpRestEighth,
                                      kBmpRestQuarter,      kBmpRestHalf,      kBmpRestWhole};

}  // namespace

bool CreateScoreDrawing(ScoreEngine& e) {
    // A second call keeps the existing set, so references already handed out stay valid.
    if (e.drawing != nullptr) return true;
    auto* r = new ScoreDrawingResources;
    r->erasePen = CreatePen(PenStyle::Solid, 1, 0xFFFFFF);
    r->blackPen = CreatePen(PenStyle::Solid, 1, 0x000000);
    r->staffPen = CreatePen(PenStyle::Solid, 1, 0x5C5C5C);
    r->tiePen = CreatePen(PenStyle::Solid, 1, 0x000000);
    // Three thick: the beam rows lie 5 apart, which leaves a gap of 2 between them.
    r->beamPen = CreatePen(PenStyle::Solid, 3, 0x000000);
    r->eraseBrush = CreateSolidBrush(0xFFFFFF);
    r->heads[0] = LoadBitmapResource(kBmpHeadsWhole);
    r->heads[1] = LoadBitmapResource(kBmpHeadsHalf);
    r->heads[2] = LoadBitmapResource(kBmpHeadsFilled);
    r->flagsUp[0] = LoadBitmapResource(kBmpFlagEighthUp);
    r->flagsUp[1] = LoadBitmapResource(kBmpFlagSixteenthUp);
    r->flagsUp[2] = LoadBitmapResource(kBmpFlagThirtySecondUp);
    r->flagsDown[0] = LoadBitmapResource(kBmpFlagEighthDown);
    r->flagsDown[1] = LoadBitmapResource(kBmpFlagSixteenthDown);
    r->flagsDown[2] = LoadBitmapResource(kBmpFlagThirtySecondDown);
    r->dots[0] = LoadBitmapResource(kBmpDot);
    r->dots[1] = LoadBitmapResource(kBmpDotRed);
    r->dots[2] = LoadBitmapResource(kBmpDotGreen);
    for (int a = 0; a < 5; ++a)
        for (int c = 0; c < 3; ++c) r->accidentals[a][c] = LoadBitmapResource(kAccidentalIds[a][c]);
    for (int k = 0; k < kRestKinds; ++k) r->rests[k] = LoadBitmapResource(kRestIds[k]);
    e.drawing = r;
    return true;
}

void ReleaseScoreDrawing(ScoreEngine& e) {
    delete e.drawing;
    // Null lets the look-ups fall back to the empty bitmap and allows a new creation later.
    e.drawing = nullptr;
}

Colour SetEraseColour(ScoreEngine& e, Colour colour) {
    if (e.drawing != nullptr) {
        // Assigned into the same members, so their addresses do not change. Without resources the
        // colour is not kept, and a later creation starts with white.
        e.drawing->erasePen = CreatePen(PenStyle::Solid, 1, colour);
        e.drawing->eraseBrush = CreateSolidBrush(colour);
    }
    return colour;
}

// Codes other than red and green count as black, including the explosion frames and the erase
// code.
int32_t ColourIndex(int32_t code) { return code == kCodeRed ? 1 : code == kCodeGreen ? 2 : 0; }

const Bitmap& HeadStrip(const ScoreEngine& e, int32_t headKind) {
    if (e.drawing == nullptr || headKind < 0 || headKind > 2) return EmptyBitmap();
    return e.drawing->heads[headKind];
}

const Bitmap& RestBitmap(const ScoreEngine& e, int32_t rest) {
    if (e.drawing == nullptr || rest < 0 || rest >= kRestKinds) return EmptyBitmap();
    return e.drawing->rests[rest];
}

const Bitmap& DotBitmap(const ScoreEngine& e, int32_t code) {
    if (e.drawing == nullptr) return EmptyBitmap();
    return e.drawing->dots[ColourIndex(code)];
}

void EraseArea(ScoreEngine& e, DrawContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (e.drawing == nullptr) return;
    SelectionScope keep(dc);
    // Rectangle outlines with the pen and fills with the brush, so both are set; any other pen
    // would leave a frame around the cleared area.
    dc.SelectPen(&e.drawing->erasePen);
    dc.SelectBrush(&e.drawing->eraseBrush);
    dc.Rectangle(left, top, right, bottom);
}

void PaintWindowColour(DrawContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Colour c = GetSysColor(COLOR_WINDOW);
    const Pen pen = CreatePen(PenStyle::Solid, 1, c);
    const Brush brush = CreateSolidBrush(c);
    // Declared after pen and brush and so destroyed before them: the old selection is back before
    // the two local objects go away.
    SelectionScope keep(dc);
    dc.SelectPen(&pen);
    dc.SelectBrush(&brush);
    dc.Rectangle(left, top, right, bottom);
}

Staff* StaffAt(ScoreEngine& e, int32_t staff) {
    if (staff < 0 || staff >= kStaffCount) return nullptr;
    return &e.staves[staff];
}

}  // namespace vexa
