/*
 * Draws single chords on the fixture's small image and checks exact pixels for heads, ledger
 * lines, stems, ties, signs and colours, and for erasing. Most tests build a ChordLayout by hand
 * and pass it to DrawChord through the Draw helper; the last one lets DrawLoneChord work out the
 * layout. Positions count downwards from the top staff line at 4 pixels each, so position 0 is row
 * 60 and position 8, the bottom line, is row 92. Tests that draw several cases clear the image
 * between them, because ink would otherwise carry over.
 */
#include "notation/draw/score_render_chords.h"

#include <initializer_list>
#include <tuple>

#include "draw/draw_bitmaps.h"
#include "notation/draw/score_render_glyphs.h"
#include "notation/draw/score_render_staves.h"
#include "render_fixture.h"

namespace vexa::test {
namespace {

constexpr QRgb kGreenPixel = 0xFF00A000u, kRedPixel = 0xFFE00000u;

// A filled-head chord at x with heads at the positions, lowest note first.
ChordLayout Layout(int32_t x, std::initializer_list<int32_t> positions, int32_t stem = -1) {
    // Tests of incoming ties must move tieInX to the left; here it equals x, which leaves the tie
    // no length.
    ChordLayout lay;
    lay.x = lay.tieInX = x;
    lay.stem = stem;
    for (int32_t p : positions) lay.heads[lay.count++].position = p;
    return lay;
}

class ChordRender : public RenderTest {
protected:
    // Ties come last here but before the code and flags in DrawChord. A tie of -1 draws the
    // incoming arc from tieInX, and 1 the outgoing arc to tieOut. With flags 0 there are no stems,
    // signs or mark colours.
    bool Draw(const ChordLayout& lay, int32_t code = kCodeBlack, uint16_t flags = 0, int32_t tie = 0,
              int32_t tieOut = 0) {
        return DrawChord(e, dc, kTreble, lay, tie, tieOut, code, flags);
    }
    void DrawStaves() { RedrawStaffLines(e, dc, treble(), kLeft, kRight); }
};

TEST_F(ChordRender, HeadTopIsFourPixelsPerPositionAboveTheLine) {
    // Cells in the strip are 9 pixels wide and 8 high. At position 3 the head fills rows 68 to 75,
    // around its line at row 72.
    const QImage cell = HeadStrip(e, 2).Image().copy(9 * 11, 0, 9, 8);
    for (int32_t p : {-1, 0, 3, 8}) {
        image.fill(kWhitePixel);
        ASSERT_TRUE(Draw(Layout(100, {p})));
        EXPECT_TRUE(image.copy(100, kTop + 4 * p - 4, 9, 8) == cell) << p;
    }
}

// A head that only touches the staff, at -1 or 9, needs no ledger line. Further out there is one
// on each even position up to the head, so -5 gets -2 and -4 but not -6.
TEST_F(ChordRender, LedgerLinesAboveAndBelowTheStaff) {
    struct Case {
        int32_t position;
        std::vector<int32_t> ledgers;
    } const cases[] = {
        {-1, {}}, {-2, {-2}}, {-5, {-4, -2}}, {-6, {-6, -4, -2}}, {9, {}}, {10, {10}}, {11, {10}}, {12, {12, 10}},
    };
    const int32_t x = 100;
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        Draw(Layout(x, {c.position}));
        std::vector<int32_t> rows;
        // Column x - 2 lies left of the head but inside the ledger line, and no staff is drawn, so
        // black here means a ledger line. The division drops remainders, so the exact rows are
        // checked again below.
        for (int32_t y = 0; y < image.height(); ++y)
            if (At(x - 2, y) == kBlackPixel) rows.push_back((y - kTop) / 4);
        // The rows were collected from top to bottom, while a case such as {12, 10} is listed from
        // the head inwards.
        std::vector<int32_t> expected = c.ledgers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected) << c.position;
        for (int32_t q : c.ledgers) {
            EXPECT_EQ(At(x - 3, kTop + 4 * q), kBlackPixel);
            EXPECT_EQ(At(x + 11, kTop + 4 * q), kBlackPixel);
            EXPECT_EQ(At(x - 4, kTop + 4 * q), kWhitePixel);
            EXPECT_EQ(At(x + 12, kTop + 4 * q), kWhitePixel);
        }
    }
}

// A stem is 28 pixels plus the height of the chord, so {6, 2} gives 28 + 16 = 44. A head far from
// the staff gets a longer one that reaches the middle line: from position 14 it runs from row 115
// up to row 76, 40 pixels.
TEST_F(ChordRender, StemLengthAndEnds) {
    struct Case {
        std::initializer_list<int32_t> positions;  // lowest note first
        int32_t stem, length;
        // clang-format off
    } const cases[] = {
        {{4}, -1, 28}, {{14}, -1, 40}, {{11}, -1, 28}, {{6, 2}, -1, 44},
        {{2}, 1, 28},  {{-6}, 1, 40},  {{-3}, 1, 28},  {{8, 0, -2}, 1, 68},
    };
    // clang-format on
    const int32_t x = 100;
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        const ChordLayout lay = Layout(x, c.positions, c.stem);
        ASSERT_TRUE(Draw(lay, kCodeBlack, kShowStems));
        if (c.stem == -1) {
            // An upward stem stands at the head's right edge and is measured from the lowest note,
            // which is heads[0].
            const int32_t y0 = kTop + 4 * lay.heads[0].position - 1;
            EXPECT_EQ(At(x + 8, y0 - c.length + 1), kBlackPixel) << *c.positions.begin();
            EXPECT_EQ(At(x + 8, y0 - c.length), kWhitePixel) << *c.positions.begin();
        } else {
            // A downward stem stands at the left edge and is measured from the highest note, the
            // last head.
            const int32_t y0 = kTop + 4 * lay.heads[lay.count - 1].position + 1;
            EXPECT_EQ(At(x, y0 + c.length - 1), kBlackPixel) << *c.positions.begin();
            EXPECT_EQ(At(x, y0 + c.length), kWhitePixel) << *c.positions.begin();
        }
    }
    image.fill(kWhitePixel);
    Draw(Layout(x, {4}), kCodeBlack, 0);  // stems off
    // Row 55 lies within the 28 rows, 48 to 75, that this chord's stem would fill.
    EXPECT_EQ(At(x + 8, kTop + 4 * 4 - 1 - 20), kWhitePixel);
}

// The first and last rows with ink.
std::pair<int32_t, int32_t> InkRows(const QImage& image) {
    // A blank image gives {height, -1}, which matches no expected arc.
    int32_t lo = image.height(), hi = -1;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhitePixel) lo = std::min(lo, y), hi = std::max(hi, y);
    return {lo, hi};
}

// The height is length / 15 + 1 in whole numbers, at most 7: 44 gives 3, 89 gives 6 and 90 gives
// 7. Here y is the top row of a head 8 rows high, so an arc above peaks at y - height and one
// below at y + 7 + height.
TEST_F(ChordRender, TieArcHeightGrowsWithLengthUpToSeven) {
    struct Case {
        int32_t length, d;
    } const cases[] = {{10, 1}, {14, 1}, {15, 2}, {44, 3}, {89, 6}, {90, 7}, {200, 7}};
    const int32_t x1 = 40, y = 100;
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        DrawTie(dc, x1, x1 + c.length, y, 1);
        auto [top, bottom] = InkRows(image);
        EXPECT_EQ(top, y - c.d) << "over " << c.length;
        EXPECT_LT(bottom, y + 4) << "over " << c.length;
        image.fill(kWhitePixel);
        DrawTie(dc, x1, x1 + c.length, y, 0);
        std::tie(top, bottom) = InkRows(image);
        EXPECT_GT(top, y + 4) << "under " << c.length;
        EXPECT_EQ(bottom, y + c.d + 7) << "under " << c.length;
    }
}

// A single head's tie goes on the side away from the stem; without a stem it goes over above the
// middle line and under from position 4 down. In a chord the first count / 2 heads, the lowest,
// tie under and the others over, so of three heads one goes under. The four-note chord gives the
// same result for both stem directions.
TEST_F(ChordRender, TiesGoOverOrUnderByStemAndPlaceInChord) {
    struct Case {
        std::initializer_list<int32_t> positions;  // lowest note first
        int32_t stem;
        std::vector<int> over;
        // clang-format off
    } const cases[] = {
        {{4}, -1, {0}}, {{4}, 1, {1}}, {{3}, 0, {1}}, {{4}, 0, {0}},
        {{12, 6, 0, -6}, -1, {0, 0, 1, 1}}, {{12, 6, 0, -6}, 1, {0, 0, 1, 1}},
        {{12, 6}, 0, {0, 1}}, {{12, 6, 0}, -1, {0, 1, 1}},
    };
    // clang-format on
    const int32_t x = 200, tieIn = x - 45;  // arc height 4, its middle at tieIn + 27
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        ChordLayout lay = Layout(x, c.positions, c.stem);
        lay.tieInX = tieIn;
        ASSERT_TRUE(Draw(lay, kCodeBlack, 0, -1));
        for (int32_t i = 0; i < lay.count; ++i) {
            // With arc height 4 the peak is at y - 4 above or y + 11 below. Heads 24 rows apart
            // keep one head's arc off the row tested for the next.
            const int32_t y = kTop + 4 * lay.heads[i].position - 4;
            EXPECT_EQ(At(tieIn + 27, y - 4) == kBlackPixel, c.over[i] == 1) << i;
            EXPECT_EQ(At(tieIn + 27, y + 11) == kBlackPixel, c.over[i] == 0) << i;
        }
    }
}

TEST_F(ChordRender, TieOutNeedsAPositiveEnd) {
    Draw(Layout(100, {4}), kCodeBlack, 0, 1, 0);
    // The head fills rows 72 to 79, so ink in row 83 can only come from the tie.
    EXPECT_EQ(Runs(kTop + 4 * 4 + 7), "");
    Draw(Layout(100, {4}), kCodeBlack, 0, 1, 160);
    EXPECT_NE(Runs(kTop + 4 * 4 + 7).find("-"), std::string::npos);
}

// With kShowMarks, mark bit 1 turns the head green and wins over bit 2, which turns it red; both
// override the drawing code. Without the flag the marks change nothing.
TEST_F(ChordRender, DrawingCodesAndMarksColourTheHead) {
    struct Case {
        int32_t code;
        uint16_t marks, flags;
        QRgb head;
        // clang-format off
    } const cases[] = {
        {kCodeBlack, 0, 0, kBlackPixel},        {kCodeGreen, 0, 0, kGreenPixel},
        {kCodeRed, 0, 0, kRedPixel},            {kCodeBlack, 1, kShowMarks, kGreenPixel},
        {kCodeBlack, 2, kShowMarks, kRedPixel}, {kCodeBlack, 1, 0, kBlackPixel},
        {kCodeRed, 3, kShowMarks, kGreenPixel},
    };
    // clang-format on
    const int32_t x = 100, y = kTop + 4 * 4 - 4;
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        ChordLayout lay = Layout(x, {4});
        lay.heads[0].marks = c.marks;
        lay.heads[0].accidental = kSharp;
        lay.heads[0].accidentalOffset = 8;
        ASSERT_TRUE(Draw(lay, c.code, c.flags | kShowAccidentals));
        EXPECT_EQ(At(x + 4, y + 4), c.head) << c.code << "/" << c.marks;
        // The sign keeps the chord's code: row 9 of the sharp is its lower bar.
        const QRgb sign = c.code == kCodeRed ? kRedPixel : c.code == kCodeGreen ? kGreenPixel : kBlackPixel;
        EXPECT_EQ(At(x - 8, kTop + 4 * 4 - 12 + 9), sign) << c.code << "/" << c.marks;
    }
}

// Code 4 picks the cell at column 4 * 9 = 36 of the strip. The layout asks for a sign and a stem,
// and its height would need ledger lines, so the test shows that this code leaves them all out.
TEST_F(ChordRender, ExplosionFrameDrawsOnlyTheHeadCells) {
    ChordLayout lay = Layout(100, {-3, -4});
    lay.heads[0].accidental = kFlat;
    lay.heads[0].accidentalOffset = 8;
    // Heads on neighbouring positions would overlap, so the second one moves right by a head's
    // width.
    lay.heads[1].headOffset = 9;
    ASSERT_TRUE(Draw(lay, 4, kShowAccidentals | kShowStems));
    const QImage& strip = HeadStrip(e, 2).Image();
    EXPECT_TRUE(image.copy(100, kTop - 16, 9, 8) == strip.copy(36, 0, 9, 8));
    EXPECT_TRUE(image.copy(109, kTop - 20, 9, 8) == strip.copy(36, 0, 9, 8));
    // No sign, ledger line or stem beside them.
    DrawContext(&image).FillRect(100, kTop - 20, 118, kTop - 8, WhiteBrush());
    // The white rectangle covered just the two heads, columns 100 to 117 and rows 40 to 51. A
    // ledger line would still show at columns 97 to 99, and a stem above row 40.
    EXPECT_TRUE(Blank());
}

TEST_F(ChordRender, ErasingAChordRepairsTheStaffUnderIt) {
    // A coloured background, as the views set it.
    const Colour background = Rgb(239, 235, 231);
    image.fill(ToQRgb(background));
    // Must be the colour the image was filled with, or the erased patches would differ from the
    // background.
    SetEraseColour(e, background);
    DrawStaves();
    const QImage staffOnly = image;

    ChordLayout lay = Layout(150, {12, 5, -3});
    lay.dotted = 1;
    lay.heads[0].accidental = kSharp;
    lay.heads[0].accidentalOffset = 8;
    lay.heads[1].accidental = kDoubleFlat;
    lay.heads[1].accidentalOffset = 14;
    lay.heads[1].marks = 1;
    lay.tieInX = 90;
    const uint16_t flags = kShowAccidentals | kShowStems | kShowMarks;
    ASSERT_TRUE(Draw(lay, kCodeBlack, flags, 2, 220));
    // Without this check, a chord that drew nothing would pass the comparison after erasing.
    ASSERT_FALSE(image == staffOnly);
    // Erasing takes the same layout, flags and tie ends as drawing, so that it reaches every part
    // that was drawn, including the ledger lines and arcs outside the staff.
    ASSERT_TRUE(Draw(lay, kCodeErase, flags, 2, 220));
    EXPECT_TRUE(image == staffOnly);
}

TEST_F(ChordRender, ChordsOutsideTheStaffEndsAreNotDrawn) {
    // The staff's right end, 300, is excluded. A head at 292 would cover column 300 and is
    // refused, while one at 291 ends at 299 and is drawn.
    EXPECT_FALSE(Draw(Layout(kRight - 8, {4})));
    EXPECT_FALSE(Draw(Layout(kLeft - 1, {4})));
    EXPECT_FALSE(Draw(ChordLayout{}));
    EXPECT_TRUE(Blank());
    EXPECT_TRUE(Draw(Layout(kRight - 9, {4})));
}

TEST_F(ChordRender, LoneChordDrawsEverySpelledSignAndRepairs) {
    DrawStaves();
    const QImage staffOnly = image;
    NotationChord chord;
    chord.AddNote(NoteEntry{66, 120, 0, 0});  // F sharp 4, position 7
    chord.AddNote(NoteEntry{78, 120, 0, 0});  // F sharp 5, position 0
    chord.stem = -1;
    const int32_t x = 150;
    ASSERT_TRUE(DrawLoneChord(e, dc, kTreble, chord, 2, x, kCodeBlack, kShowAccidentals | kShowStems));
    // The 8 columns of the sharp and the 9 of the head.
    EXPECT_EQ(chord.layout.width, 17);
    EXPECT_EQ(chord.layout.x, x);
    const QImage sharp = LoadBitmapResource(kBmpSharp).Image();
    for (int32_t p : {7, 0}) {
        // The two signs share columns x - 8 to x - 1, as their rows, 76 to 99 and 48 to 71, do not
        // meet.
        const QImage area = image.copy(x - 8, kTop + 4 * p - 12, 8, 24);
        for (int32_t yy = 0; yy < 24; ++yy)
            for (int32_t xx = 0; xx < 8; ++xx)
                if (sharp.pixel(xx, yy) == kBlackPixel) {
                    // Only the sign's black pixels are compared, since staff lines show through
                    // the rest of the area.
                    EXPECT_EQ(area.pixel(xx, yy), kBlackPixel) << p;
                }
    }
    ASSERT_TRUE(DrawLoneChord(e, dc, kTreble, chord, 2, x, kCodeErase, kShowAccidentals | kShowStems));
    EXPECT_TRUE(image == staffOnly);

    // Repairs cover the chord's glyph group and 27 pixels right of its x.
    image.fill(kWhitePixel);
    RepairStaffLines(e, dc, kTreble, chord);
    // The left reach is the layout width worked out by DrawLoneChord above, so that call must come
    // first: 150 - 17 = 133 to 150 + 26 = 176.
    EXPECT_EQ(Runs(kTop), std::to_string(x - 17) + "-" + std::to_string(x + 26));

    image.fill(kWhitePixel);
    // The right limit here follows the staff's width: 300 - 10 - 8 = 282 is refused, although
    // DrawChord takes a chord as far right as 291.
    EXPECT_FALSE(DrawLoneChord(e, dc, kTreble, chord, 2, kRight - kLeft - 8, kCodeBlack, 0));
    EXPECT_FALSE(DrawLoneChord(e, dc, kTreble, chord, 2, -1, kCodeBlack, 0));
    EXPECT_TRUE(Blank());
}

}  // namespace
}  // namespace vexa::test
