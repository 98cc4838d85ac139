/*
 * Checks the bitmap resources against what the drawing code expects of them: size, pixel format,
 * colours and the position of the ink. The tests load a resource by id and mostly look at it
 * through Inks, which reduces a rectangle to its set of non-white colours, so an empty set means
 * blank paper. A missing resource is tested as well, since it has to pass through the blit without
 * effect.
 */
#include <gtest/gtest.h>

#include <set>

#include "draw/draw_bitmaps.h"
#include "draw/draw_context.h"
#include "test_draw_picture.h"

using namespace vexa;

namespace {

// A resource id with the width and height in pixels that its bitmap must have.
struct Size {
    int id, width, height;
};
// clang-format off
constexpr Size kGlyphSizes[] = {
    {228, 135, 8}, {226, 135, 8}, {227, 135, 8},
    {243, 8, 28}, {244, 8, 28}, {245, 8, 28}, {246, 8, 28}, {247, 8, 36}, {248, 8, 36},
    {230, 4, 4}, {222, 4, 4}, {223, 4, 4},
    {242, 8, 24}, {224, 8, 24}, {225, 8, 24}, {241, 8, 24}, {216, 8, 24}, {217, 8, 24},
    {240, 8, 24}, {214, 8, 24}, {215, 8, 24}, {203, 8, 24}, {220, 8, 24}, {221, 8, 24},
    {202, 12, 24}, {218, 12, 24}, {219, 12, 24},
    {235, 10, 9}, {236, 10, 9}, {231, 12, 24}, {232, 12, 24}, {233, 12, 24}, {234, 12, 32},
    {238, 20, 64}, {239, 20, 64}, {211, 100, 15}, {212, 12, 16}, {213, 13, 23},
    {250, 24, 8}, {251, 24, 8},
};
// clang-format on

// The colours of a rectangle of a bitmap other than white.
std::set<Colour> Inks(const Bitmap& b, int x0, int y0, int w, int h) {
    // Pixels are read straight from the image, so the rectangle has to lie inside the bitmap.
    std::set<Colour> inks;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (Colour c = FromQRgb(b.Image().pixel(x, y)); c != 0xFFFFFF) inks.insert(c);
    return inks;
}

TEST(GlyphBitmaps, LoadAtTheirSizes) {
    for (const Size& s : kGlyphSizes) {
        const Bitmap b = LoadBitmapResource(s.id);
        // ASSERT ends the test here, because the size and format of a null bitmap would tell
        // nothing more.
        ASSERT_FALSE(b.IsNull()) << s.id;
        EXPECT_EQ(b.Width(), s.width) << s.id;
        EXPECT_EQ(b.Height(), s.height) << s.id;
        EXPECT_EQ(b.Image().format(), QImage::Format_RGB32) << s.id;
    }
}

TEST(GlyphBitmaps, AMissingResourceIsEmptyAndDrawsNothing) {
    const Bitmap none = LoadBitmapResource(9999);
    EXPECT_TRUE(none.IsNull());
    QImage image = drawtest::WhiteImage(2, 2);
    DrawContext dc(&image);
    // The return value 0 reports that nothing was drawn, and the pixel read next confirms it.
    EXPECT_EQ(TransparentBlit(dc, none, 0, 0, 0xFFFFFF), 0);
    EXPECT_EQ(dc.GetPixel(0, 0), 0xFFFFFFu);
}

TEST(GlyphBitmaps, HeadStripsHoldBlackGreenRedAndAnEmptyCell) {
    for (int id : {kBmpHeadsWhole, kBmpHeadsHalf, kBmpHeadsFilled}) {
        SCOPED_TRACE(id);
        const Bitmap strip = LoadBitmapResource(id);
        // The offsets below count in cells of 9 pixels: cell 14 covers columns 126 to 134. A strip
        // of another width would put them on the wrong cells.
        ASSERT_EQ(strip.Width(), kHeadCells * kHeadCellWidth);
        EXPECT_TRUE(Inks(strip, 14 * 9, 0, 9, 8).empty());
        EXPECT_EQ(Inks(strip, 11 * 9, 0, 9, 8), std::set<Colour>{0x000000});
        const std::set<Colour> green = Inks(strip, 12 * 9, 0, 9, 8), red = Inks(strip, 13 * 9, 0, 9, 8);
        ASSERT_EQ(green.size(), 1u);
        ASSERT_EQ(red.size(), 1u);
        // The tint may vary, but its main channel must exceed twice the sum of the other two.
        // Green 92 with red and blue at 16 passes, since 92 > 64.
        EXPECT_GT(GreenOf(*green.begin()), 2 * (RedOf(*green.begin()) + BlueOf(*green.begin())));
        EXPECT_GT(RedOf(*red.begin()), 2 * (GreenOf(*red.begin()) + BlueOf(*red.begin())));
        for (int frame = 1; frame <= 10; ++frame) EXPECT_FALSE(Inks(strip, frame * 9, 0, 9, 8).empty()) << frame;
        // A head is centred on row 4, its line or the middle of its space:
        // rows 1 to 7 are inked and row 0 is not.
        const Bitmap head = CutCell(strip, 11 * 9, 0, 9, 8);
        EXPECT_TRUE(Inks(head, 0, 0, 9, 1).empty());
        EXPECT_FALSE(Inks(head, 0, 1, 9, 1).empty());
        EXPECT_FALSE(Inks(head, 0, 7, 9, 1).empty());
    }
}

// The first id of a triple is the black sign, the other two its coloured forms. Pixels are
// compared by being white or not, so the colours may differ while the outline may not.
TEST(GlyphBitmaps, ColouredSignsHaveTheShapeOfTheBlackOnes) {
    const int triples[][3] = {{242, 224, 225}, {241, 216, 217}, {240, 214, 215},
                              {203, 220, 221}, {202, 218, 219}, {230, 222, 223}};
    for (const auto& t : triples) {
        const Bitmap black = LoadBitmapResource(t[0]);
        for (int i : {1, 2}) {
            const Bitmap coloured = LoadBitmapResource(t[i]);
            ASSERT_EQ(coloured.Width(), black.Width());
            for (int y = 0; y < black.Height(); ++y)
                for (int x = 0; x < black.Width(); ++x)
                    EXPECT_EQ(black.Image().pixel(x, y) == 0xFFFFFFFFu, coloured.Image().pixel(x, y) == 0xFFFFFFFFu)
                        << t[i] << " at " << x << "," << y;
        }
    }
}

TEST(GlyphBitmaps, SharpsAndNaturalsAreCentredOnTheNote) {
    // Drawn with their top 12 above the note's line, the ink's middle row is 12.
    for (int id : {kBmpSharp, kBmpNatural, kBmpDoubleSharp}) {
        const Bitmap sign = LoadBitmapResource(id);
        int top = -1, bottom = -1;
        // Finds the first and last inked rows. Rows 4 and 20 give a middle of 12, and rows 4 and
        // 19 give 11.5, which the tolerance of 0.5 still accepts for an even number of rows.
        for (int y = 0; y < sign.Height(); ++y)
            if (!Inks(sign, 0, y, sign.Width(), 1).empty()) {
                if (top < 0) top = y;
                bottom = y;
            }
        EXPECT_NEAR((top + bottom) / 2.0, 12.0, 0.5) << id;
        EXPECT_TRUE(Inks(sign, 7, 0, 1, 24).empty()) << id << ": a pixel of air before the head";
    }
}

}  // namespace
