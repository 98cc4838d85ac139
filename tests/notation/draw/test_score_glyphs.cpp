/*
 * Draws note heads, rests and explosion cells into the fixture's image and reads the pixels back.
 * The erase tests make one call twice, first in a colour and then with kCodeErase, and expect a
 * blank image after the second. The table of rest choices needs no image, so it runs as a plain
 * TEST.
 */
#include "notation/draw/score_render_glyphs.h"

#include "notation/draw/score_render_staves.h"
#include "render_fixture.h"

namespace vexa::test {
namespace {

using GlyphRender = RenderTest;

TEST_F(GlyphRender, DotBesideAHeadOnALineKeepsTheLine) {
    RedrawStaffLines(e, dc, treble(), kLeft, kRight);
    const int32_t x = 100, y = HeadTop(treble(), 4);  // on the middle line
    ASSERT_TRUE(DrawHead(e, dc, HeadStrip(e, 2), x, y, 1, kCodeBlack));
    EXPECT_EQ(At(x + 16, y + 1), kBlackPixel);  // the dot's top row
    // The line must run unbroken past the dot's column at x + 16; a dot copied with its white
    // background would leave a gap here.
    for (int32_t dx = 15; dx < 19; ++dx) EXPECT_EQ(At(x + dx, kTop + 16), kStaffPixel) << dx;
}

TEST_F(GlyphRender, ErasedHeadTakesItsDotsAlong) {
    const int32_t x = 100, y = 80;
    DrawHead(e, dc, HeadStrip(e, 1), x, y, 2, kCodeRed);
    ASSERT_FALSE(Blank());
    DrawHead(e, dc, HeadStrip(e, 1), x, y, 2, kCodeErase);
    EXPECT_TRUE(Blank());
}

TEST_F(GlyphRender, ErasedRestLeavesNothingOfTheTallGlyphs) {
    // The image is not refilled between rests, so each turn relies on the erase before it.
    for (int32_t rest : {kRestQuarter, kRestThirtySecond, kRestWhole}) {
        DrawRest(e, dc, RestBitmap(e, rest), 100, 70, 1, 80, kCodeBlack);
        ASSERT_FALSE(Blank());
        DrawRest(e, dc, RestBitmap(e, rest), 100, 70, 1, 80, kCodeErase);
        EXPECT_TRUE(Blank()) << rest;
    }
}

// A dotted value is half as long again as its plain rest: 45 = 30 + 15 is a sixteenth with one
// dot. 960, twice a whole, still gives a plain whole rest.
TEST(RestGlyphChoice, ValueCodesPickTheRestAndDot) {
    struct Case {
        uint16_t ticks;
        int32_t rest, dots;
        // clang-format off
    } const cases[] = {
        {15, kRestThirtySecond, 0}, {30, kRestSixteenth, 0}, {45, kRestSixteenth, 1},
        {60, kRestEighth, 0},       {90, kRestEighth, 1},    {120, kRestQuarter, 0},
        {180, kRestQuarter, 1},     {240, kRestHalf, 0},     {360, kRestHalf, 1},
        {480, kRestWhole, 0},       {720, kRestWhole, 1},    {960, kRestWhole, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const RestGlyphInfo g = RestGlyph(c.ticks, 120);
        EXPECT_EQ(g.rest, c.rest) << c.ticks;
        EXPECT_EQ(g.dots, c.dots) << c.ticks;
    }
}

// The explosion lies over the staff without a white box: the cell's white
// leaves what was there, every other pixel is the frame's.
TEST_F(GlyphRender, ExplosionCellLeavesItsWhiteOut) {
    const Bitmap& strip = HeadStrip(e, 2);
    for (int32_t frame : {0, 5, 10}) {
        image.fill(0xFF123456u);
        ASSERT_TRUE(DrawCell(dc, strip, 40, 40, frame));
        int kept = 0, drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                // Frames lie side by side, 9 pixels wide, so frame 10 starts at column 90. The
                // mask drops alpha from the comparison.
                const QRgb cell = strip.Image().pixel(9 * frame + x, y) & 0xFFFFFF;
                const QRgb got = At(40 + x, 40 + y) & 0xFFFFFF;
                if (cell == 0xFFFFFF) kept += got == 0x123456;
                else drawn += got == cell;
                EXPECT_EQ(got, cell == 0xFFFFFF ? 0x123456u : cell) << frame << " at " << x << "," << y;
            }
        // A frame without white, or with nothing but white, would leave one of the two rules
        // untested.
        EXPECT_GT(kept, 0) << frame;
        EXPECT_GT(drawn, 0) << frame;
    }
    ASSERT_TRUE(DrawCell(dc, strip, 40, 40, kCodeErase));
    EXPECT_EQ(At(44, 44) & 0xFFFFFF, ToQRgb(GetSysColor(COLOR_WINDOW)) & 0xFFFFFF);
}

}  // namespace
}  // namespace vexa::test
