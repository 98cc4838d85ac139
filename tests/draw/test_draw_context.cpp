/*
 * Pins down the pixels that the drawing context sets at unit scale for rectangles, lines, arcs and
 * text, along with its colour order and its selections. Expected results are drawn as text rows
 * and compared through Picture. The shared rule is that right and bottom edges and the last point
 * of a thin line are left out, so adjoining shapes and connected lines do not overlap. Pen, brush,
 * colours and current position stay in the context between calls, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "draw/draw_context.h"
#include "gui_test_environment.h"
#include "test_draw_picture.h"

// Nothing reads the variable. Its initialiser calls UseEnvironment during start-up, before main
// runs the tests.
[[maybe_unused]] const bool kGuiApplication = vexa::test::UseEnvironment<vexa::test::GuiEnvironment>();

using namespace vexa;
using drawtest::Picture;
using Rows = std::vector<std::string>;

namespace {

// Gives each test a fresh white surface of 10 by 8 pixels with a context on it.
class DrawContextTest : public ::testing::Test {
protected:
    // Has to be declared before dc, which is given its address: members are initialised in the
    // order of declaration.
    QImage image = drawtest::WhiteImage(10, 8);
    DrawContext dc{&image};
};

TEST_F(DrawContextTest, RectangleLeavesOutItsRightAndBottomEdge) {
    const Brush grey = CreateSolidBrush(0x808080);
    dc.SelectBrush(&grey);
    // Covers columns 1 to 5 and rows 1 to 4. The default black pen takes the border, which leaves
    // 3 by 2 pixels for the brush.
    EXPECT_EQ(dc.Rectangle(1, 1, 6, 5), 1);
    EXPECT_EQ(Picture(image, 0, 0, 8, 6),
              (Rows{"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........"}));
}

TEST_F(DrawContextTest, RectangleWithTheNullPenFillsOnePixelLessEachWay) {
    const Brush black = CreateSolidBrush(0);
    dc.SelectPen(&NullPen());
    dc.SelectBrush(&black);
    // The same box as above with a black brush: 5 by 4 pixels with a pen become 4 by 3 without
    // one, columns 1 to 4 and rows 1 to 3.
    dc.Rectangle(6, 5, 1, 1);  // corners in either order
    EXPECT_EQ(Picture(image, 0, 0, 7, 6), (Rows{".......", ".####..", ".####..", ".####..", ".......", "......."}));
}

TEST_F(DrawContextTest, LinesLeaveOutTheirLastPixel) {
    dc.MoveTo(1, 1);
    dc.LineTo(5, 1);
    // Starts at (5, 1), the point the line before left out, so the corner is drawn once. This line
    // in turn leaves out (5, 4).
    dc.LineTo(5, 4);
    dc.MoveTo(9, 4);
    dc.LineTo(6, 4);  // leftward: 9, 8 and 7
    dc.MoveTo(8, 7);
    dc.LineTo(6, 5);
    EXPECT_EQ(dc.CurrentPosition(), (DrawPoint{6, 5}));
    EXPECT_EQ(Picture(image, 0, 0, 10, 8), (Rows{"..........", ".#####....", ".....#....", ".....#....", ".......###",
                                                 "..........", ".......#..", "........#."}));
}

TEST_F(DrawContextTest, DottedPenSetsEveryOtherPixelAcrossConnectedLines) {
    image.fill(ToQRgb(0x00FF00));
    const Pen dots = CreatePen(PenStyle::Dot, 1, 0x000000);
    dc.SelectPen(&dots);
    // The gaps keep what lies below, here the green that Picture shows as 'o'.
    dc.SetBkMode(BkMode::Transparent);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);  // 0, 2, 4
    dc.LineTo(5, 3);  // the pattern runs on: (5,0) is a gap, (5,1) ink
    dc.MoveTo(0, 2);
    dc.LineTo(3, 2);  // restarts: 0 and 2
    EXPECT_EQ(Picture(image, 0, 0, 6, 3), (Rows{"#o#o#o", "ooooo#", "#o#ooo"}));
    // In opaque mode the gaps take the background colour.
    dc.SetBkMode(BkMode::Opaque);
    // The gaps at columns 1 and 3 turn white, while column 4 is the left-out last point and stays
    // green.
    dc.SetBkColor(0xFFFFFF);
    dc.MoveTo(0, 4);
    dc.LineTo(4, 4);
    EXPECT_EQ(Picture(image, 0, 4, 5, 1), (Rows{"#.#.o"}));
}

// A wide pen reaches one pixel past both ends and to both sides: from 2 to 6 on row 3 it inks
// columns 1 to 7 of rows 2 to 4. The end point is therefore covered, unlike with a thin pen.
TEST_F(DrawContextTest, WidePenDrawsAThreePixelBarWithItsEnds) {
    const Pen beam = CreatePen(PenStyle::Solid, 3, 0);
    dc.SelectPen(&beam);
    dc.MoveTo(2, 3);
    dc.LineTo(6, 3);
    EXPECT_EQ(Picture(image, 0, 1, 9, 5), (Rows{".........", ".#######.", ".#######.", ".#######.", "........."}));
}

// 0xEFEBE7 means blue EF, green EB and red E7, so Qt's pixel is 0xFFE7EBEF. Greys and other
// symmetric values would not reveal swapped channels, which is why unsymmetric ones are among the
// cases.
TEST_F(DrawContextTest, PenAndPixelColoursAreBlueGreenRedValues) {
    struct Case {
        Colour colour;
        QRgb pixel;
    };
    for (const Case& c : {Case{0x0000FF, 0xFFFF0000}, Case{0x00FF00, 0xFF00FF00}, Case{0xFF0000, 0xFF0000FF},
                          Case{0x5C5C5C, 0xFF5C5C5C}, Case{0x105C10, 0xFF105C10}, Case{0xEFEBE7, 0xFFE7EBEF}}) {
        SCOPED_TRACE(c.colour);
        const Pen pen = CreatePen(PenStyle::Solid, 1, c.colour);
        dc.SelectPen(&pen);
        dc.MoveTo(0, 0);
        dc.LineTo(2, 0);
        EXPECT_EQ(image.pixel(1, 0), c.pixel);
        EXPECT_EQ(dc.GetPixel(1, 0), c.colour);
        EXPECT_EQ(dc.SetPixel(3, 3, c.colour), c.colour);
        EXPECT_EQ(image.pixel(3, 3), c.pixel);
    }
    // The surface is 10 pixels wide, so column 10 is the first one outside it.
    EXPECT_EQ(dc.GetPixel(10, 0), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(-1, 0, 0), CLR_INVALID);
}

TEST_F(DrawContextTest, SelectionsReturnWhatWasSelected) {
    const Pen red = CreatePen(PenStyle::Solid, 1, 0x0000FF);
    const Brush green = CreateSolidBrush(0x00FF00);
    // A selection returns the address of the previous object, so a caller can put it back. A new
    // context starts with the black pen and the white brush.
    EXPECT_EQ(dc.SelectPen(&red), &BlackPen());
    EXPECT_EQ(dc.SelectPen(&BlackPen()), &red);
    EXPECT_EQ(dc.SelectBrush(&green), &WhiteBrush());
    EXPECT_EQ(dc.SelectBitmap(nullptr), nullptr);  // a window context has no bitmap
}

// The two points give directions from the centre (4, 4) and need not lie on the ellipse: (8, 4) is
// east and (4, 0) is north. Swapping them draws the remaining part of the outline.
TEST(DrawArc, RunsCounterclockwiseFromTheStartRayToTheEndRay) {
    const Rows full{"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.", "..####.."};
    struct Case {
        int xs, ys, xe, ye;
        Rows expected;
    };
    // clang-format off
    const Case cases[] = {
        // East to north: the upper right quarter.
        {8, 4, 4, 0, {"....##..", "......#.", ".......#", ".......#", "........", "........", "........", "........"}},
        // North to east: the other three quarters.
        {4, 0, 8, 4, {"..##....", ".#......", "#.......", "#.......", "#......#", "#......#", ".#....#.", "..####.."}},
        // West to east: the lower half (a tie under its heads).
        {0, 4, 9, 4, {"........", "........", "........", "........", "#......#", "#......#", ".#....#.", "..####.."}},
        {1, 1, 1, 1, full},  // the same ray: the whole ellipse
    };
    // clang-format on
    for (const Case& c : cases) {
        // One pixel larger than the box each way, so that column 8 and row 8 can show whether the
        // edges are left out.
        QImage image = drawtest::WhiteImage(9, 9);
        DrawContext dc(&image);
        EXPECT_EQ(dc.Arc(0, 0, 8, 8, c.xs, c.ys, c.xe, c.ye), 1);
        EXPECT_EQ(Picture(image, 0, 0, 8, 8), c.expected) << c.xs << "," << c.ys << " to " << c.xe << "," << c.ye;
        EXPECT_EQ(Picture(image, 8, 0, 1, 9), Rows(9, ".")) << "right edge left out";
        EXPECT_EQ(Picture(image, 0, 8, 9, 1), Rows{"........."}) << "bottom edge left out";
    }
}

TEST(DrawArc, FlatTieArcStaysInsideItsBox) {
    // A tie over heads 20 pixels apart: box (x1 + 7, y - d)-(x2 + 2, y + d + 8), d = 2.
    QImage image = drawtest::WhiteImage(40, 20);
    DrawContext dc(&image);
    const int x1 = 5, x2 = 25, y = 6, d = 2;
    // The box is (12, 4) to (27, 16) with its middle at row 10. Both rays point above that, the
    // first to the right at (27, 2) and the second to the left at (8, 2), so the counterclockwise
    // way between them runs over the top.
    dc.Arc(x1 + 7, y - d, x2 + 2, y + d + 8, x2 + 2, y - 4, x1 + 3, y - 4);
    for (int yy = 0; yy < 20; ++yy)
        for (int xx = 0; xx < 40; ++xx) {
            const bool ink = (image.pixel(xx, yy) & 0xFFFFFF) == 0;
            if (!ink) continue;
            EXPECT_GE(xx, x1 + 7);
            EXPECT_LT(xx, x2 + 2);
            EXPECT_GE(yy, y - d);
            EXPECT_LT(yy, y + 4) << "an arc over the heads keeps to the upper half";
        }
    // Column 19 is the middle of the box from 12 to 27, where the arc is highest. Without this
    // check an empty image would pass the loop.
    EXPECT_EQ(image.pixel(19, y - d) & 0xFFFFFF, 0u) << "the top of the arc is drawn";
}

TEST(DrawText, DrawsInTheTextColourOverItsBackgroundCell) {
    QImage image = drawtest::WhiteImage(60, 20);
    DrawContext dc(&image);
    dc.SetTextColor(0x0000FF);
    dc.SetBkColor(0x00FF00);
    const DrawSize size = dc.GetTextExtent("MM");
    ASSERT_GT(size.cx, 0);
    ASSERT_GT(size.cy, 0);
    ASSERT_EQ(dc.TextOut(2, 1, "MM"), 1);
    int ink = 0, back = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const Colour c = dc.GetPixel(x, y);
            const bool inCell = x >= 2 && x < 2 + size.cx && y >= 1 && y < 1 + size.cy;
            // Outside the cell nothing may change. Inside it a pixel is either text or background
            // colour, as text is not smoothed at unit scale.
            if (!inCell) EXPECT_EQ(c, 0xFFFFFFu) << x << "," << y;
            else if (c == 0x0000FF) ++ink;
            else if (c == 0x00FF00) ++back;
            else ADD_FAILURE() << "a blended pixel at " << x << "," << y;
        }
    // Low limits, because the exact counts depend on the font in use.
    EXPECT_GT(ink, 10);
    EXPECT_GT(back, 10);
}

}  // namespace
