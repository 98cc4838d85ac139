// The Phrase Mode view zoomed, as a real window offscreen: at 200 % the
// page of a view twice as large is the 100 % page laid out the same (the
// same measures on every line) and drawn twice as large, its ink where the
// 100 % ink is, its glyphs from vectors with anti-aliased edges; back at
// 100 % every pixel is what it was.
#include <gtest/gtest.h>

#include <QApplication>

#include <set>

#include "gui_test_environment.h"
#include "lesson/view/view_zoom.h"
#include "phrase_fixture.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa::test {
namespace {

constexpr QRgb kStaff = 0xFF5C5C5C;

class ZoomTest : public PhraseViewTest {
protected:
    void TearDown() override {
        SetViewZoom(100);
        PhraseViewTest::TearDown();
    }
    QImage Shown() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    struct LineMeasures {
        int32_t first, last;
        bool operator==(const LineMeasures&) const = default;
    };
    std::vector<LineMeasures> Lines() const {
        std::vector<LineMeasures> lines;
        for (const auto& l : view->Buffer(view->CurrentBuffer()).lines) lines.push_back({l->first, l->last});
        return lines;
    }
    bool Ink(QRgb p) const { return (p & 0xFFFFFF) != (Rgb(kPhraseBackground) & 0xFFFFFF); }
    // The colours of an area that are neither the page, the staff lines nor
    // black: the grey levels of anti-aliased edges.
    static int EdgeLevels(const QImage& image, const QRect& area) {
        std::set<QRgb> levels;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p != Rgb(kPhraseBackground) && p != kStaff && p != 0xFF000000u) levels.insert(p);
            }
        return int(levels.size());
    }
};

TEST_F(ZoomTest, APageAtTwiceTheZoomIsTheSamePageTwiceAsLarge) {
    OpenView(TwoHands(12, 8), 700, 500, 500);
    const std::vector<LineMeasures> lines = Lines();
    const PageGeometry geometry = view->Geometry();
    const QImage unit = Shown();
    ASSERT_GE(lines.size(), 2u);

    // Twice the window at twice the zoom leaves the same units.
    view->SetScreenHeight(1000);
    SetViewZoom(200);
    view->resize(1400, 1000);
    QApplication::processEvents();
    EXPECT_EQ(view->UnitWidth(), 700);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(view->Geometry().linesPerPage, geometry.linesPerPage);
    EXPECT_EQ(view->Geometry().page.right, geometry.page.right);
    const QImage twice = Shown();
    ASSERT_EQ(twice.size(), QSize(1400, 1000));
    SaveShot(twice, "phrase_zoom_200.png");

    // Every staff line lies on the doubled rows of its unit row.
    for (int32_t i = 0; i < int32_t(lines.size()); ++i)
        for (int k = 0; k < 5; ++k) {
            const int y = TrebleTopY(geometry, i) + 8 * k, x = (geometry.staffLeft + geometry.staffRight) / 2 - 3;
            ASSERT_EQ(unit.pixel(x, y), kStaff) << i << "/" << k;
            EXPECT_EQ(twice.pixel(2 * x, 2 * y), kStaff) << i << "/" << k;
            EXPECT_EQ(twice.pixel(2 * x + 1, 2 * y + 1), kStaff) << i << "/" << k;
            EXPECT_FALSE(Ink(twice.pixel(2 * x, 2 * y + 2))) << i << "/" << k;
        }
    // The ink of each page is within two units of the other's; the font's
    // clefs are drawn to another design than the bitmaps' (other glyphs
    // keep within that).
    auto clef = [&](int x) { return x >= geometry.staffLeft + 8 && x < geometry.staffLeft + 28; };
    auto inkNear = [&](const QImage& image, int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && Ink(image.pixel(px, py)))
                    return true;
            }
        return false;
    };
    int inked = 0, strayTwice = 0, lostTwice = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1400; ++x)
            if (!clef(x / 2) && Ink(twice.pixel(x, y)) && !inkNear(unit, x / 2, y / 2, 2)) ++strayTwice;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            if (!clef(x) && Ink(unit.pixel(x, y))) ++inked, lostTwice += !inkNear(twice, 2 * x, 2 * y, 2);
    EXPECT_GT(inked, 5000);
    EXPECT_EQ(strayTwice, 0);
    EXPECT_EQ(lostTwice, 0);

    // The treble clef of the first line: bitmap pixels at 100 %, a smooth
    // outline at 200 %.
    const int clefX = geometry.staffLeft + 8, clefY = TrebleTopY(geometry, 0) - 16;
    EXPECT_EQ(EdgeLevels(unit, QRect(clefX, clefY, 20, 64)), 0);
    EXPECT_GT(EdgeLevels(twice, QRect(2 * clefX, 2 * clefY, 40, 128)), 2);

    // Back at 100 %: the page as it was, pixel for pixel.
    SetViewZoom(100);
    view->resize(700, 500);
    view->SetScreenHeight(500);
    view->OnZoomChanged();
    QApplication::processEvents();
    const QImage again = Shown();
    ASSERT_EQ(again.size(), unit.size());
    int differ = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) differ += again.pixel(x, y) != unit.pixel(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(ViewZoomSteps, StepsDefaultsAndRememberedValues) {
    const struct {
        int32_t from, in, out, nearest;
    } steps[] = {{100, 125, 100, 100}, {125, 150, 100, 125}, {175, 200, 150, 175}, {200, 250, 175, 200},
                 {300, 300, 250, 300}, {160, 175, 150, 150}, {0, 100, 100, 100},   {900, 300, 300, 300}};
    for (const auto& s : steps) {
        EXPECT_EQ(ZoomInFrom(s.from), s.in) << s.from;
        EXPECT_EQ(ZoomOutFrom(s.from), s.out) << s.from;
        EXPECT_EQ(NearestZoomStep(s.from), s.nearest) << s.from;
    }
    const struct {
        int32_t width;
        double ratio;
        int32_t zoom;
    } screens[] = {{1280, 1.0, 100}, {1599, 1.0, 100}, {1600, 1.0, 150}, {1920, 1.0, 150},
                   {2559, 1.0, 150}, {2560, 1.0, 200}, {1920, 2.0, 200}, {3840, 1.5, 200}};
    for (const auto& s : screens) EXPECT_EQ(DefaultZoomFor(s.width, s.ratio), s.zoom) << s.width << " " << s.ratio;
}

}  // namespace
}  // namespace vexa::test
