/*
 * Pins down how pixels are copied between surfaces: raster operations, monochrome conversion,
 * overlap, clipping, keyed transparency and pattern fills. Sources are drawn as text by Drawn and
 * results are read back as text by Picture, so most tests compare two small drawings. The two
 * alphabets differ: Picture shows red, blue and near-white alike as 'o', and where the exact
 * colour matters the tests use GetPixel.
 */
#include <gtest/gtest.h>

#include "draw/draw_context.h"
#include "test_draw_picture.h"

using namespace vexa;
using drawtest::Picture;
using Rows = std::vector<std::string>;

namespace {

// A bitmap drawn from text rows: '.' white, '#' black, 'r' pure red,
// 'n' near-white 0xFEFFFF, 'b' blue.
Bitmap Drawn(const Rows& rows) {
    // The first row sets the width, so the rows must not be empty and the others must be at least
    // as long. A Colour holds blue, green and red from the high byte down, hence 0x0000FF for red,
    // and ToQRgb converts it to Qt's order. Any character not listed becomes blue.
    Bitmap b = Bitmap::Create(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const char c = rows[y][x];
            const Colour colour = c == '.'   ? 0xFFFFFF
                                  : c == '#' ? 0
                                  : c == 'r' ? 0x0000FF
                                  : c == 'n' ? 0xFFFFFE
                                             : 0xFF0000;
            b.Image().setPixel(x, y, ToQRgb(colour));
        }
    return b;
}

// With these values AND gives 0x030609, OR 0x3F6F9F, XOR 0x3C6996 and the inverted copy 0xCC9966.
// The mask on ~S drops the high byte, which is not part of a colour.
TEST(DrawBlit, RasterOperationsAreBitwiseOnTheColour) {
    const Colour S = 0x336699, D = 0x0F0F0F;
    struct Case {
        uint32_t rop;
        Colour expected;
    };
    for (const Case& c : {Case{SRCCOPY, S}, Case{SRCAND, S & D}, Case{SRCPAINT, S | D}, Case{SRCINVERT, S ^ D},
                          Case{NOTSRCCOPY, ~S & 0xFFFFFF}}) {
        SCOPED_TRACE(c.rop);
        QImage image(2, 1, QImage::Format_RGB32);
        // The target has two pixels and the blit covers the right one, so the left one shows
        // whether anything spilled over.
        image.fill(ToQRgb(D));
        DrawContext dc(&image);
        Bitmap source = Bitmap::Create(1, 1);
        source.Image().setPixel(0, 0, ToQRgb(S));
        DrawContext mem = DrawContext::CreateCompatible(dc);
        // Selecting returns the bitmap selected before, and a new memory context has none.
        EXPECT_EQ(mem.SelectBitmap(&source), nullptr);
        EXPECT_EQ(BitBlt(dc, 1, 0, 1, 1, mem, 0, 0, c.rop), 1);
        EXPECT_EQ(dc.GetPixel(1, 0), c.expected);
        EXPECT_EQ(dc.GetPixel(0, 0), D);
        EXPECT_EQ(image.pixel(1, 0) >> 24, 0xFFu) << "pixels stay opaque";
    }
    QImage image = drawtest::WhiteImage(1, 1);
    DrawContext dc(&image), mem;
    Bitmap source = Bitmap::Create(1, 1);
    mem.SelectBitmap(&source);
    EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, mem, 0, 0, 0x00BB0226), 0) << "an operation we do not know";
    DrawContext empty;
    EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, empty, 0, 0, SRCCOPY), 0) << "a memory context without a bitmap";
}

TEST(DrawBlit, MonochromeCopiesUseTheBackgroundColourBothWays) {
    // Colour to monochrome: the source's background colour becomes 1 (white).
    Bitmap glyph = Drawn({"r#.r"});
    Bitmap mask = Bitmap::CreateMonochrome(4, 1);
    DrawContext src, dst;
    src.SelectBitmap(&glyph);
    dst.SelectBitmap(&mask);
    // The background colour is set on the source here. Both red pixels match it and turn white,
    // while the white one does not match and turns black like the black one, giving ".##.".
    src.SetBkColor(0x0000FF);
    BitBlt(dst, 0, 0, 4, 1, src, 0, 0, SRCCOPY);
    EXPECT_EQ(Picture(mask.Image(), 0, 0, 4, 1), (Rows{".##."}));
    // Monochrome to colour: 0 takes the text colour, 1 the background colour.
    QImage image = drawtest::WhiteImage(4, 1);
    DrawContext screen(&image);
    // In this direction the colours come from the target context. Mask pixel 0 is white and takes
    // the black background colour, and mask pixel 1 is black and takes the blue text colour.
    screen.SetTextColor(0xFF0000);
    screen.SetBkColor(0x000000);
    BitBlt(screen, 0, 0, 4, 1, dst, 0, 0, SRCCOPY);
    EXPECT_EQ(screen.GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(screen.GetPixel(1, 0), 0xFF0000u);
}

TEST(DrawBlit, CopyWithinOneSurfaceReadsTheSourceBeforeWriting) {
    QImage image = drawtest::WhiteImage(6, 1);
    DrawContext dc(&image);
    dc.SetPixel(0, 0, 0);
    dc.SetPixel(2, 0, 0);
    // Source "#.#." moves one pixel right over itself. Copying left to right without reading first
    // would carry the first black pixel along and give "#####." instead.
    EXPECT_EQ(BitBlt(dc, 1, 0, 4, 1, dc, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(Picture(image, 0, 0, 6, 1), (Rows{"##.#.."}));
}

TEST(DrawBlit, PartsOutsideEitherSurfaceAreLeftOut) {
    QImage image = drawtest::WhiteImage(3, 3);
    DrawContext dc(&image), mem;
    Bitmap black = Bitmap::Create(4, 4);  // black as created
    mem.SelectBitmap(&black);
    // The block would cover columns -2 to 1 and rows 1 to 4, so columns 0 and 1 of rows 1 and 2
    // remain.
    EXPECT_EQ(BitBlt(dc, -2, 1, 4, 4, mem, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(BitBlt(dc, 2, 0, 4, 1, mem, 3, 0, SRCCOPY), 1);  // one source column left
    EXPECT_EQ(Picture(image, 0, 0, 3, 3), (Rows{"..#", "##.", "##."}));
}

// The key is compared exactly. With a white key the 0xFFFFFE pixel is still drawn, and with a red
// key the white pixels are drawn too, so only the red one shows the target's green.
TEST(DrawTransparentBlit, LeavesOutExactlyTheKeyColour) {
    const Bitmap glyph = Drawn({".#n", "r.b"});
    const Colour G = 0x00FF00;  // the target's colour
    struct Case {
        Colour key;
        Colour expected[2][3];
    };
    // clang-format off
    const Case cases[] = {
        {0xFFFFFF, {{G, 0x000000, 0xFFFFFE}, {0x0000FF, G, 0xFF0000}}},  // glyphs: near-white is ink
        {0x0000FF, {{0xFFFFFF, 0x000000, 0xFFFFFE}, {G, 0xFFFFFF, 0xFF0000}}},  // balls and lamps
    };
    // clang-format on
    for (const Case& c : cases) {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(ToQRgb(G));
        DrawContext dc(&image);
        ASSERT_EQ(TransparentBlit(dc, glyph, 0, 0, c.key), 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(dc.GetPixel(x, y), c.expected[y][x]) << c.key << " at " << x << "," << y;
    }
}

TEST(DrawTransparentBlit, ClipsAndCopiesOneCellOfAStrip) {
    const Bitmap strip = Drawn({"#..#", "####"});  // two cells of 2 x 2
    QImage image = drawtest::WhiteImage(3, 3);
    DrawContext dc(&image);
    const Pen grey = CreatePen(PenStyle::Solid, 1, 0x808080);
    dc.SelectPen(&grey);
    dc.MoveTo(0, 1);
    dc.LineTo(3, 1);
    // The right cell is ".#" over "##" and its second column falls off the surface. Its white
    // pixel leaves the grey line visible, and its black one lands at (2, 2). The left cell at (-1,
    // -1) contributes just its lower right pixel, at (0, 0).
    EXPECT_EQ(TransparentBlitCell(dc, strip, 2, 0, 2, 2, 2, 1, 0xFFFFFF), 1);
    EXPECT_EQ(TransparentBlitCell(dc, strip, 0, 0, 2, 2, -1, -1, 0xFFFFFF), 1);
    EXPECT_EQ(Picture(image, 0, 0, 3, 3), (Rows{"#..", "ooo", "..#"}));
}

TEST(DrawTransparentBlit, MaskFollowsChangesToTheBitmap) {
    Bitmap glyph = Drawn({"#.", ".."});
    QImage image = drawtest::WhiteImage(2, 2);
    DrawContext dc(&image);
    TransparentBlit(dc, glyph, 0, 0, 0xFFFFFF);
    DrawContext mem;
    mem.SelectBitmap(&glyph);
    // Changes the glyph through a context after it has been blitted once. A mask kept from the
    // first blit would still treat (1, 1) as white and leave it out.
    mem.SetPixel(1, 1, 0xFF0000);
    TransparentBlit(dc, glyph, 0, 0, 0xFFFFFF);
    EXPECT_EQ(dc.GetPixel(1, 1), 0xFF0000u);
    EXPECT_EQ(dc.GetPixel(1, 0), 0xFFFFFFu);
}

TEST(DrawTransparentBlit, SaveKeepsTheBackgroundUnderTheGlyph) {
    const Bitmap ball = Drawn({"rb", "br"});
    Bitmap save = Bitmap::Create(2, 2);
    QImage image = drawtest::WhiteImage(4, 4);
    DrawContext dc(&image);
    dc.SetPixel(1, 1, 0x000000);
    // The area under the ball has to be saved before the ball is drawn, or the copy back below
    // would restore the ball. Red is the key, so the black pixel at (1, 1) also stays visible
    // through it.
    ASSERT_EQ(TransparentBlitSave(dc, ball, save, 1, 1, 0x0000FF), 1);
    EXPECT_EQ(Picture(save.Image(), 0, 0, 2, 2), (Rows{"#.", ".."}));
    EXPECT_EQ(Picture(image, 1, 1, 2, 2), (Rows{"#o", "o."}));
    EXPECT_EQ(BlitBitmap(dc, save, 1, 1, SRCCOPY), 1);
    EXPECT_EQ(Picture(image, 0, 0, 4, 4), (Rows{"....", ".#..", "....", "...."}));
}

TEST(DrawBrush, PatternTilesFromTheSurfaceOrigin) {
    const Bitmap checker = Drawn({"#.", ".#"});
    const Brush brush = CreatePatternBrush(checker);
    QImage image = drawtest::WhiteImage(5, 3);
    DrawContext dc(&image);
    // The last two numbers are the far corner, not a size, so columns 1 to 4 are filled. Column 1
    // takes column 1 of the pattern, which is white in row 0; tiling from the rectangle's own
    // corner would make it black.
    EXPECT_EQ(dc.FillRect(1, 0, 5, 3, brush), 1);
    EXPECT_EQ(Picture(image, 0, 0, 5, 3), (Rows{"..#.#", ".#.#.", "..#.#"}));
}

}  // namespace
