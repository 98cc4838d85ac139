// The drawing context at a scale: what lies along rows and columns covers
// exactly the output pixels of its units (the unit picture enlarged), at
// whole and fractional scales; what is slanted or curved, text and glyphs
// are anti-aliased at the output resolution; tints work per output pixel.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "draw/draw_bitmaps.h"
#include "draw/draw_context.h"
#include "draw/glyph_art.h"
#include "draw/music_font.h"
#include "gui_test_environment.h"
#include "test_draw_picture.h"

[[maybe_unused]] const bool kGuiApplication = vexa::test::UseEnvironment<vexa::test::GuiEnvironment>();

using namespace vexa;

namespace {

// The unit picture enlarged: each output pixel takes its unit's colour.
QImage Enlarged(const QImage& unit, const DrawContext& scaled, int w, int h) {
    QImage out = drawtest::WhiteImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Finds the unit whose output range holds the pixel: at scale 2 pixel 5 belongs to
            // unit 2, as unit 3 starts at 6. Asking the context's own Out keeps the expectation in
            // step with its rounding. The size asked for must not exceed Out of the unit picture's
            // size, or the search would run past that picture.
            int ux = 0, uy = 0;
            while (scaled.Out(ux + 1) <= x) ++ux;
            while (scaled.Out(uy + 1) <= y) ++uy;
            out.setPixel(x, y, unit.pixel(ux, uy));
        }
    return out;
}

// Colours that are neither white nor the one ink: the anti-aliased edge.
int EdgeLevels(const QImage& image, QRgb ink) {
    // Counts different colours rather than pixels, so a long edge of one shade counts once. The
    // alpha byte is masked off on both sides of the comparison.
    std::set<QRgb> levels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p != 0xFFFFFF && p != (ink & 0xFFFFFF)) levels.insert(p);
        }
    return int(levels.size());
}

using Drawing = std::function<void(DrawContext&)>;

// A drawing in unit coordinates that is run twice, once on a unit surface and once on a scaled
// one.
struct AxisCase {
    const char* name;
    Drawing draw;
};

TEST(ScaledDrawing, RowsAndColumnsCoverTheOutputPixelsOfTheirUnits) {
    const Pen grey = CreatePen(PenStyle::Solid, 1, 0x5C5C5C);
    const Pen dotted = CreatePen(PenStyle::Dot, 1, 0);
    const Brush blue = CreateSolidBrush(0xC00000);
    const AxisCase cases[] = {
        {"staff line", [&](DrawContext& dc) { dc.SelectPen(&grey), dc.MoveTo(1, 3), dc.LineTo(11, 3); }},
        {"line leftward", [&](DrawContext& dc) { dc.MoveTo(11, 2), dc.LineTo(2, 2); }},
        {"stem upward", [&](DrawContext& dc) { dc.MoveTo(5, 9), dc.LineTo(5, 1); }},
        {"dotted", [&](DrawContext& dc) { dc.SelectPen(&dotted), dc.MoveTo(0, 4), dc.LineTo(9, 4); }},
        {"rectangle", [&](DrawContext& dc) { dc.SelectBrush(&blue), dc.Rectangle(2, 1, 9, 7); }},
        {"fill", [&](DrawContext& dc) { dc.FillRect(3, 2, 7, 8, blue); }},
        {"pixels", [&](DrawContext& dc) { dc.SetPixel(0, 0, 0x000080), dc.SetPixel(11, 9, 0x008000); }},
        {"tint",
         [&](DrawContext& dc) {
             // Tint changes the colours already on the surface, so the fill has to come first.
             // Blue C0 is divided by 4 and becomes 30, while red and green are 0 and stay so.
             dc.FillRect(0, 0, 12, 10, blue);
             dc.Tint(2, 3, 8, 5, [](Colour c) { return Rgb(RedOf(c), GreenOf(c) / 4, BlueOf(c) / 4); });
         }},
    };
    // At 1.25 the 12 units share 15 pixels and cannot all be equally wide, so the fractional
    // scales test how the rounding is spread along a row.
    for (double scale : {2.0, 1.5, 1.25}) {
        for (const AxisCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
            QImage unit = drawtest::WhiteImage(12, 10);
            DrawContext one(&unit);
            c.draw(one);
            // A context without an image, used just to turn units into pixels: the size of the
            // output image must be known before the real context can be made on it.
            DrawContext probe(nullptr, scale);
            const int w = probe.Out(12), h = probe.Out(10);
            QImage out = drawtest::WhiteImage(w, h);
            DrawContext dc(&out, scale);
            // The width is reported in units, not in output pixels, so drawing code sees the same
            // surface at any scale.
            EXPECT_EQ(dc.Width(), 12);
            c.draw(dc);
            const QImage want = Enlarged(unit, dc, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(out.pixel(x, y), want.pixel(x, y)) << x << "," << y;
            // Reading back gives the unit's colour.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x) ASSERT_EQ(dc.GetPixel(x, y), one.GetPixel(x, y)) << x << "," << y;
        }
    }
}

// The exact enlargement cannot be expected here. The test asks instead for intermediate shades at
// scale 3, none at unit scale, and full ink close to where the unit drawing has it.
TEST(ScaledDrawing, SlantedLinesArcsAndTextAreSmoothWhereUnitsAreNot) {
    const Pen beam = CreatePen(PenStyle::Solid, 3, 0);
    const struct {
        const char* name;
        Drawing draw;
    } cases[] = {
        {"beam", [&](DrawContext& dc) { dc.SelectPen(&beam), dc.MoveTo(2, 12), dc.LineTo(26, 4); }},
        {"thin slant", [&](DrawContext& dc) { dc.MoveTo(1, 1), dc.LineTo(20, 14); }},
        {"tie", [&](DrawContext& dc) { dc.Arc(2, 2, 28, 14, 28, 8, 2, 8); }},
        {"text", [&](DrawContext& dc) { dc.SetBkMode(BkMode::Transparent), dc.TextOut(2, 2, "Meas 12"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage unit = drawtest::WhiteImage(32, 16);
        DrawContext one(&unit);
        c.draw(one);
        EXPECT_EQ(EdgeLevels(unit, 0), 0) << "unit pixels are black or white";
        QImage out = drawtest::WhiteImage(96, 48);
        DrawContext dc(&out, 3.0);
        c.draw(dc);
        // Black and white do not count, so more than two further shades have to appear along the
        // edges.
        EXPECT_GT(EdgeLevels(out, 0), 2);
        // The ink lies where the unit drawing's does, give or take a unit.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 96; ++x) {
                // Only fully black pixels are checked for position; the shades along the edges are
                // passed over.
                if ((out.pixel(x, y) & 0xFFFFFF) != 0) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        // Dividing by 3 gives the unit of the pixel, and the loops add its eight
                        // neighbours: pixel 20 is in unit 6, so units 5 to 7 are searched.
                        const int ux = x / 3 + dx, uy = y / 3 + dy;
                        near = ux >= 0 && uy >= 0 && ux < 32 && uy < 16 && (unit.pixel(ux, uy) & 0xFFFFFF) != 0xFFFFFF;
                    }
                ASSERT_TRUE(near) << x << "," << y;
            }
    }
}

TEST(ScaledDrawing, GlyphsComeFromTheMusicFontInTheirBitmapsBox) {
    // The result depends on an installed font, so a machine without it skips the test rather than
    // failing it.
    if (MusicFontPath().isEmpty()) GTEST_SKIP() << "the music font (lilypond-fonts) is not installed";
    for (int id : {kBmpTrebleClef, kBmpBassClef, kBmpSharpRed, kBmpRestQuarter, kBmpFlagEighthUp}) {
        SCOPED_TRACE(id);
        const Bitmap glyph = LoadBitmapResource(id);
        ASSERT_TRUE(HasGlyphArt(glyph));
        // The box of the bitmap's ink, at unit scale.
        QImage unit = drawtest::WhiteImage(glyph.Width() + 4, glyph.Height() + 4);
        DrawContext one(&unit);
        TransparentBlit(one, glyph, 2, 2, 0xFFFFFF);
        // Starts as a null rectangle, and uniting it with a pixel gives that pixel, so no first
        // case is needed. The box grows to the smallest one that holds all the ink.
        QRect box;
        for (int y = 0; y < unit.height(); ++y)
            for (int x = 0; x < unit.width(); ++x)
                if ((unit.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
        // The ink is taken to be the most frequent colour other than white. One of the signs is
        // red, so black cannot be assumed.
        std::map<QRgb, int> counts;
        for (int y = 0; y < unit.height(); ++y)
            for (int x = 0; x < unit.width(); ++x) ++counts[unit.pixel(x, y) & 0xFFFFFF];
        counts.erase(0xFFFFFF);
        ASSERT_FALSE(counts.empty());
        const QRgb ink = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                         })->first;
        const double scale = 4.0;
        QImage out = drawtest::WhiteImage(int(unit.width() * scale), int(unit.height() * scale));
        DrawContext dc(&out, scale);
        TransparentBlit(dc, glyph, 2, 2, 0xFFFFFF);
        QRect drawn;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if ((out.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) drawn |= QRect(x, y, 1, 1);
        // Edge to edge in the unit box, and smooth along its edges.
        const QRect want(box.x() * 4, box.y() * 4, box.width() * 4, box.height() * 4);
        // A box from unit 3 with width 5 becomes pixels 12 to 31 at scale 4, as QRect's right() is
        // the last column inside. One output pixel, a quarter of a unit, is allowed at each side.
        EXPECT_LE(std::abs(drawn.left() - want.left()), 1);
        EXPECT_LE(std::abs(drawn.right() - want.right()), 1);
        EXPECT_LE(std::abs(drawn.top() - want.top()), 1);
        EXPECT_LE(std::abs(drawn.bottom() - want.bottom()), 1);
        // The glyph's own ink colour is left out of the count, so the shades found come from
        // smoothing.
        EXPECT_GT(EdgeLevels(out, ink), 2);
    }
}

TEST(ScaledDrawing, BitmapsWithoutVectorsAreDrawnSmoothOverTheirUnits) {
    // A strip of the explosion frames and a plain picture: their pixels,
    // enlarged and smoothed, keyed colour left out.
    Bitmap plain = Bitmap::Create(4, 4);
    plain.Image().fill(0xFFFFFFFFu);
    // Written as a Qt pixel, so this is dark blue, not the red that the same digits mean as a
    // Colour.
    plain.Image().setPixel(1, 1, 0xFF000080u);
    plain.Image().setPixel(2, 2, 0xFF000080u);
    QImage out = drawtest::WhiteImage(20, 20);
    // A green ground shows up any white of the bitmap that is drawn by mistake; on white paper it
    // would go unnoticed.
    out.fill(0xFF00FF00u);
    DrawContext dc(&out, 2.0);
    // Position 3 and size 4 in units cover output pixels 6 to 13, so pixels 5 and 15 checked below
    // lie outside.
    TransparentBlit(dc, plain, 3, 3, 0xFFFFFF);
    EXPECT_EQ(out.pixel(6, 6), 0xFF00FF00u) << "the key stays transparent";
    EXPECT_EQ(out.pixel(5, 5), 0xFF00FF00u) << "nothing left of the bitmap";
    // Tests just that something was drawn, since smoothing mixes the colour with its surroundings.
    // Pixel 9 is the second of the two that unit 4 covers, 8 and 9.
    EXPECT_NE(out.pixel(9, 9), 0xFF00FF00u) << "unit (1, 1) at (3 + 1) × 2";
    EXPECT_EQ(out.pixel(15, 15), 0xFF00FF00u) << "nothing right of it";
}

}  // namespace
