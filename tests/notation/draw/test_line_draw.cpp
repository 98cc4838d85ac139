#include <gtest/gtest.h>

#include <QGuiApplication>

#include <string>

#include "gui_test_environment.h"
#include "notation/draw/line_draw.h"
#include "notation/draw/measure_draw.h"
#include "notation/draw/score_render_chords.h"
#include "notation/draw/score_render_staves.h"
#include "test_line_draw_fixture.h"

[[maybe_unused]] const bool kGuiApplication = vexa::test::UseEnvironment<vexa::test::GuiEnvironment>();

namespace vexa::test {
namespace {

// Two staves of a line on a white image, placed as on the one-line page.
class BarLineTest : public ::testing::Test {
protected:
    BarLineTest() : image(600, 160, QImage::Format_RGB32), dc(&image) {
        image.fill(0xFFFFFFFFu);
        for (int32_t i : {0, 1}) {
            e.staves[i].visible = 1;
            e.staves[i].leftX = 28;
            e.staves[i].rightX = 572;
        }
        e.staves[0].topY = 33;
        e.staves[1].topY = 97;
        e.page = PageRect{16, 2, 584, 158};
    }
    // Columns x..x + 6 at row y as '#' (ink) and '.'.
    std::string Columns(int32_t x, int32_t y) const {
        std::string out;
        for (int32_t i = x; i < x + 7; ++i) out += InkAt(image, i, y) ? '#' : '.';
        return out;
    }
    // First and last row with ink in column x.
    std::string Extent(int32_t x) const {
        int32_t first = -1, last = -1;
        for (int32_t y = 0; y < image.height(); ++y)
            if (InkAt(image, x, y)) (first < 0 ? first : last) = y, last = y;
        return std::to_string(first) + "-" + std::to_string(last);
    }

    DrawingScoreEngine e;
    QImage image;
    DrawContext dc;
};

TEST_F(BarLineTest, EachTypeDrawsItsLinesThroughBothStaves) {
    struct Case {
        int32_t type;
        const char* columns;
    };
    const Case cases[] = {
        {1, ".#....."}, {2, ".#....."}, {3, ".#..#.."}, {4, ".#..#.."}, {5, ".#..##."}, {6, ".##..#."},
    };
    for (const Case& c : cases) {
        image.fill(0xFFFFFFFFu);
        EXPECT_TRUE(DrawBarLine(e, dc, 100, 0, 1, c.type)) << c.type;
        // Between the staves: only the bar line is there.
        EXPECT_EQ(Columns(127, 80), c.columns) << "type " << c.type;
        EXPECT_EQ(Extent(128), "33-129") << "type " << c.type;
    }
    image.fill(0xFFFFFFFFu);
    EXPECT_FALSE(DrawBarLine(e, dc, 100, 0, 1, 0));
    EXPECT_EQ(Columns(127, 80), ".......");
}

TEST_F(BarLineTest, StopsAtThePageAndAtTheStaffEnd) {
    e.page.bottom = 100;
    EXPECT_TRUE(DrawBarLine(e, dc, 100, 0, 1, 1));
    EXPECT_EQ(Extent(128), "33-99");
    // The last staff pixel (right x − 1) still takes a bar; one further does not.
    EXPECT_TRUE(DrawBarLine(e, dc, 543, 0, 1, 2));
    EXPECT_TRUE(InkAt(image, 571, 80));
    image.fill(0xFFFFFFFFu);
    EXPECT_FALSE(DrawBarLine(e, dc, 544, 0, 1, 3));
    EXPECT_EQ(Columns(570, 60), ".......");
}

TEST_F(BarLineTest, GridLinesAreDottedAtEveryStepBeforeTheLimit) {
    MeasureChordList list;
    list.length = 480;
    DrawStaff(dc, e.staves[0]);
    struct Case {
        int32_t c, end;
        std::vector<int32_t> xs;
        std::vector<int32_t> none;
    };
    const Case cases[] = {
        {100, 300, {132, 182, 232, 282}, {157, 332}},
        // The staff's right end less 9 cuts the last step (582 would be past 562).
        {400, 600, {432, 482, 532}, {582}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DrawGridLines(e, dc, 0, 1, list, c.c, c.end, 120));
        for (int32_t x : c.xs) {
            int32_t dots = 0;
            for (int32_t y = 70; y < 90; ++y) dots += image.pixel(x, y) == 0xFFC0C0C0u;
            EXPECT_EQ(dots, 10) << "x " << x;
            // The gaps leave the staff lines as they were.
            EXPECT_NE(image.pixel(x, 33), 0xFFFFFFFFu) << "x " << x;
            EXPECT_NE(image.pixel(x, 41), 0xFFFFFFFFu) << "x " << x;
        }
        for (int32_t x : c.none) EXPECT_FALSE(InkAt(image, x, 80)) << "x " << x;
    }
}

class LineDrawTest : public LinePage {
protected:
    // A placed header of the first line of a page of measures first to last.
    MeasureHeader HeaderOf(int32_t first, int32_t last, int32_t index) {
        TrackListSource doc(&s.song, 2);
        PageRequest r;
        r.width = 600, r.height = 160, r.screenHeight = 600, r.range.sectionLast = last;
        r.first = r.range.sectionFirst = first;
        PageGeometry g;
        LineList lines;
        EXPECT_TRUE(LayoutPage(e, doc, r, &g, &lines));
        PlaceLineHeaders(*lines.lines[0], kLeft);
        return lines.lines[0]->headers[size_t(index)];
    }
};

constexpr uint16_t kPlain = kShowAccidentals;

TEST_F(LineDrawTest, MeasureNumberLabelOnlyWithItsFlag) {
    s.Note(s.upper, 3 * kBar, 72, kBar);
    auto inkAbove = [](const QImage& im) {
        int32_t n = 0;
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 29; x < 70; ++x) n += InkAt(im, x, y);
        return n;
    };
    EXPECT_GT(inkAbove(Render(kPlain | kShowMeasureNumber, 2)), 0);
    EXPECT_EQ(inkAbove(Render(kPlain, 2)), 0);
}

TEST_F(LineDrawTest, TimeSignatureStandsAfterTheClefRoom) {
    s.Metre(0, 12, 3);
    const QImage page = Render(kPlain, 0, 0);
    // Start bar (4) and clef room (29), then the 3-pixel inset.
    QImage expected(600, 160, QImage::Format_RGB32);
    expected.fill(0xFFFFFFFFu);
    DrawContext dc(&expected);
    RedrawStaffLines(e, dc, e.staves[0], kLeft, kRight);
    DrawTimeSignature(dc, e.staves[0], TimeSigWord(12, 8), 36, kCodeBlack, 0);
    EXPECT_TRUE(page.copy(62, 30, 28, 36) == expected.copy(62, 30, 28, 36));
}

std::string DiffColumns(const QImage& a, const QImage& b, int32_t top, int32_t bottom);

// First and last column of a tie drawn alone, as "first-last".
std::string TieColumns(int32_t x1, int32_t x2, int32_t y, int over) {
    QImage im(600, 160, QImage::Format_RGB32);
    im.fill(0xFFFFFFFFu);
    DrawContext dc(&im);
    const Pen pen = CreatePen(PenStyle::Solid, 1, 0);
    dc.SelectPen(&pen);
    DrawTie(dc, x1, x2, y, over);
    QImage blank(600, 160, QImage::Format_RGB32);
    blank.fill(0xFFFFFFFFu);
    return DiffColumns(im, blank, 0, 160);
}

std::string First(const std::string& range) { return range.substr(0, range.find('-')); }
std::string Last(const std::string& range) { return range.substr(range.find('-') + 1); }

// Columns where two drawings differ, as "first-last".
std::string DiffColumns(const QImage& a, const QImage& b, int32_t top, int32_t bottom) {
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < a.width(); ++x)
        for (int32_t y = top; y < bottom; ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return std::to_string(first) + "-" + std::to_string(last);
}

TEST_F(LineDrawTest, TieIntoTheLinesFirstMeasureStartsBeforeTheNotes) {
    // A note held over from the previous line against one struck there.
    s.Note(s.upper, kBar + 2 * kQ, 72, 2 * kBar - 2 * kQ);
    const QImage held = Render(kPlain, 2);
    s.upper->Count = 0;
    s.Note(s.upper, 2 * kBar, 72, kBar);
    const QImage struck = Render(kPlain, 2);
    // The tie starts at staff left + running x (4 + 29 + 15) − 3 = 73 and
    // runs over the head (top 41) to the chord. Only the tie differs.
    const int32_t chordX = HeaderOf(2, 32766, 0).x;
    EXPECT_EQ(DiffColumns(held, struck, 0, 160), TieColumns(73, chordX, 41, 1));
}

TEST_F(LineDrawTest, TiesOverBarLinesInsideAndAtTheEndOfTheLine) {
    // Beat 4 of measure 0 tied into measure 1, against a note that stops.
    s.Note(s.upper, 3 * kQ, 72, 2 * kQ);
    const QImage inside = Render(kPlain, 0, 1);
    const QImage atEnd = Render(kPlain, 0, 0);
    s.upper->Count = 0;
    s.Note(s.upper, 3 * kQ, 72, kQ);
    const QImage insideStops = Render(kPlain, 0, 1);
    const QImage atEndStops = Render(kPlain, 0, 0);

    // At the line's end the arc runs to 10 past the content end.
    const MeasureHeader end = HeaderOf(0, 0, 0);
    const int32_t lastX = end.x + end.contentWidth * 3 / 4;
    EXPECT_EQ(Last(DiffColumns(atEnd, atEndStops, 0, 160)),
              Last(TieColumns(lastX, end.x + end.contentWidth + 10, 41, 1)));
    // Inside the line the next measure's chord draws the arc from the note
    // before the bar.
    const MeasureHeader first = HeaderOf(0, 1, 0);
    const int32_t beat4 = first.x + first.contentWidth * 3 / 4;
    const MeasureHeader second = HeaderOf(0, 1, 1);
    EXPECT_EQ(First(DiffColumns(inside, insideStops, 0, 160)), First(TieColumns(beat4, second.x, 41, 1)));
}

}  // namespace
}  // namespace vexa::test
