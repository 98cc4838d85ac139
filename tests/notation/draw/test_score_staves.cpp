/*
 * Checks staff lines, clefs, time signatures and key signatures, either by single pixels or by
 * comparing the whole image with a reference. WithGlyphs builds the reference by copying bitmap
 * cells straight onto a saved start image, so the expected picture does not depend on the drawing
 * functions under test. Keys and visibility are set on the engine's staves before each draw,
 * because the functions read them from there.
 */
#include "notation/draw/score_render_staves.h"

#include "draw/draw_bitmaps.h"
#include "notation/score_lines.h"
#include "render_fixture.h"

namespace vexa::test {
namespace {

using StaffRender = RenderTest;

TEST_F(StaffRender, FreshEngineHasResourcesAndHiddenStaves) {
    DrawingScoreEngine fresh;
    ASSERT_NE(fresh.drawing, nullptr);
    for (const Staff& s : fresh.staves) EXPECT_EQ(s.visible, 0);
    DrawAllStaves(fresh, dc);
    EXPECT_TRUE(Blank());
}

TEST_F(StaffRender, FiveLinesEightApartFromLeftToRightEnd) {
    // With the bass staff hidden, the rows scanned below can only hold treble lines.
    e.staves[kBass].visible = 0;
    ASSERT_TRUE(DrawAllStaves(e, dc));
    for (int32_t y = kTop - 2; y <= kTop + 34; ++y) {
        const bool line = y >= kTop && y <= kTop + 32 && (y - kTop) % 8 == 0;
        EXPECT_EQ(At(100, y), line ? kStaffPixel : kWhitePixel) << "row " << y;
    }
    EXPECT_EQ(At(kLeft, kTop + 32), kStaffPixel);
    // The left end is included and the right end is not: the last staff pixel is at kRight - 1.
    EXPECT_EQ(At(kRight - 1, kTop), kStaffPixel);
    EXPECT_EQ(At(kRight, kTop), kWhitePixel);
    EXPECT_EQ(At(kLeft - 1, kTop), kWhitePixel);
    // The clef stands at left x + 8, from 16 above the top line.
    bool clef = false;
    for (int32_t y = kTop - 16; y < kTop + 48; ++y)
        for (int32_t x = kLeft + 8; x < kLeft + 28; ++x) clef |= At(x, y) == kBlackPixel;
    EXPECT_TRUE(clef);
}

// The glyph copied at (x, y) of a reference image, as the expected pixels.
QImage WithGlyphs(QImage base, const std::vector<std::tuple<int, int, int, int, int, int>>& cells) {
    // The image came in by value, so drawing through ref leaves the caller's copy unchanged.
    DrawContext ref(&base);
    for (auto [id, sx, w, h, x, y] : cells)
        TransparentBlitCell(ref, LoadBitmapResource(id), sx, 0, w, h, x, y, 0xFFFFFF);
    return base;
}

TEST_F(StaffRender, TimeSignatureDigitsCentredOrSymbol) {
    const QImage white = image;
    const int32_t x = kLeft + 40;
    struct Case {
        uint16_t word;
        int32_t common;
        std::vector<std::tuple<int, int, int, int, int, int>> cells;
    };
    // Digit d starts at column 10 * d of the strip. The wider number sets the width and the other
    // is centred on it: in 12/8 the 12 takes 20 pixels, so the 8 moves right by (20 - 10) / 2 = 5.
    // With common set to 1, 3/4 still gets digits, while kCommonTime and 2/2 get their symbols.
    const Case cases[] = {
        {TimeSigWord(12, 8),
         0,
         {{kBmpTimeDigits, 10, 10, 15, x, kTop + 1},
          {kBmpTimeDigits, 20, 10, 15, x + 10, kTop + 1},
          {kBmpTimeDigits, 80, 10, 15, x + 5, kTop + 17}}},
        {TimeSigWord(3, 16),
         0,
         {{kBmpTimeDigits, 30, 10, 15, x + 5, kTop + 1},
          {kBmpTimeDigits, 10, 10, 15, x, kTop + 17},
          {kBmpTimeDigits, 60, 10, 15, x + 10, kTop + 17}}},
        {TimeSigWord(3, 4), 1, {{kBmpTimeDigits, 30, 10, 15, x, kTop + 1}, {kBmpTimeDigits, 40, 10, 15, x, kTop + 17}}},
        {kCommonTime, 1, {{kBmpCommonTime, 0, 12, 16, x, kTop + 8}}},
        {TimeSigWord(2, 2), 1, {{kBmpCutTime, 0, 13, 23, x, kTop + 5}}},
    };
    for (const Case& c : cases) {
        // Start from white again, or the glyphs of the case before would remain in the comparison.
        image = white;
        EXPECT_TRUE(DrawTimeSignature(dc, treble(), c.word, 40, kCodeBlack, c.common));
        EXPECT_TRUE(image == WithGlyphs(white, c.cells))
            << TimeSigNumerator(c.word) << "/" << TimeSigDenominator(c.word);
    }
    image = white;
    EXPECT_FALSE(DrawTimeSignature(dc, treble(), kCommonTime, 40, kCodeErase, 0));
    EXPECT_TRUE(Blank());
}

TEST_F(StaffRender, KeyChangeToNoKeyCancelsWithNaturals) {
    const QImage white = image;
    // The new key must be on the staff before the call; the old one is passed as the last
    // argument, here three flats.
    treble().SetKey(0);
    ASSERT_TRUE(DrawKeyChange(e, dc, kTreble, 30, kCodeBlack, -3));
    // Naturals where B, E and A flat stood in the treble clef (positions 4, 1, 5).
    const int32_t x = kLeft + 30;
    // Positions are 4 pixels apart, and half of the sign's 24 rows is taken off to centre it:
    // position 4 gives kTop + 4.
    auto top = [](int p) { return kTop + 4 * p - 12; };
    EXPECT_TRUE(image == WithGlyphs(white, {{kBmpNatural, 0, 8, 24, x, top(4)},
                                            {kBmpNatural, 0, 8, 24, x + 8, top(1)},
                                            {kBmpNatural, 0, 8, 24, x + 16, top(5)}}));

    // A key change to a key with signs shows that key's own signs.
    image = white;
    // The three old flats get no naturals this time; only the two sharps are expected.
    treble().SetKey(2);
    ASSERT_TRUE(DrawKeyChange(e, dc, kTreble, 30, kCodeRed, -3));
    EXPECT_TRUE(image ==
                WithGlyphs(white, {{kBmpSharpRed, 0, 8, 24, x, top(0)}, {kBmpSharpRed, 0, 8, 24, x + 8, top(3)}}));
}

TEST_F(StaffRender, ErasingAKeySignatureLeavesOnlyTheStaff) {
    // Seven flats on the bass staff reach 48 below its top line.
    Staff& bass = e.staves[kBass];
    bass.SetKey(-7);
    {
        SelectionScope keep(dc);
        dc.SelectPen(&e.drawing->staffPen);
        DrawStaff(dc, bass);
    }
    // Taken with the lines already drawn, so the last comparison also proves that erasing restores
    // the line pixels the flats covered.
    const QImage staffOnly = image;
    ASSERT_TRUE(DrawKeySignature(e, dc, kBass, 30, kCodeBlack));
    ASSERT_FALSE(image == staffOnly);
    ASSERT_TRUE(DrawKeySignature(e, dc, kBass, 30, kCodeErase));
    EXPECT_TRUE(image == staffOnly);
}

TEST_F(StaffRender, NothingIsDrawnOnAHiddenStaff) {
    treble().visible = 0;
    // Three sharps give the key signature something to draw, so the false result below comes from
    // the hidden staff and not from an empty key.
    treble().SetKey(3);
    EXPECT_FALSE(DrawClef(dc, treble(), 8, kCodeBlack));
    EXPECT_FALSE(DrawTimeSignature(dc, treble(), kCommonTime, 30, kCodeBlack, 0));
    EXPECT_FALSE(DrawKeySignature(e, dc, kTreble, 30, kCodeBlack));
    EXPECT_FALSE(DrawStaffLines(dc, treble(), 0, 100));
    EXPECT_TRUE(Blank());
}

}  // namespace
}  // namespace vexa::test
