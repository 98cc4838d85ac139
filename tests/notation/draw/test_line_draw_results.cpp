#include <gtest/gtest.h>

#include <QImage>

#include "notation/draw/measure_draw.h"
#include "test_line_draw_fixture.h"

namespace vexa::test {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kStaffGrey = 0xFF5C5C5Cu;

TEST(RollBarTest, TintsWhatIsThereSoThatStaffLinesStayVisible) {
    struct Case {
        int32_t code;
        int32_t top, bottom;  // rows tinted
        QRgb white, grey;     // what white and staff-line pixels become
        QRgb mark;
    };
    const Case cases[] = {
        {kCodeBlack, 49, 50, 0xFFBFBFFFu, 0xFF45458Eu, 0xFF000080u},
        {kCodeRed, 48, 51, 0xFFFF3F3Fu, 0xFF5C1717u, 0xFF800000u},
    };
    for (const Case& c : cases) {
        QImage image(40, 80, QImage::Format_RGB32);
        image.fill(kWhite);
        for (int32_t x = 0; x < 40; ++x) image.setPixel(x, c.top, kStaffGrey);
        DrawContext dc(&image);
        RollBar(dc, 10, 20, 50, c.code, 2);
        for (int32_t y = c.top - 1; y <= c.bottom + 1; ++y) {
            const bool inside = y >= c.top && y <= c.bottom;
            const QRgb base = y == c.top ? kStaffGrey : kWhite;
            const QRgb tinted = y == c.top ? c.grey : c.white;
            EXPECT_EQ(image.pixel(9, y), base) << c.code << " row " << y;
            EXPECT_EQ(image.pixel(10, y), inside ? tinted : base) << c.code << " row " << y;
            EXPECT_EQ(image.pixel(19, y), inside ? tinted : base) << c.code << " row " << y;
            EXPECT_EQ(image.pixel(20, y), base) << c.code << " row " << y;
        }
        // Tie code 2: marks 3 and 6 pixels outside both ends.
        for (int32_t x : {4, 7, 23, 26}) EXPECT_EQ(image.pixel(x, 50), c.mark) << c.code << " x " << x;
        EXPECT_EQ(image.pixel(5, 50), kWhite);
        EXPECT_EQ(image.pixel(22, 50), kWhite);
    }
}

bool Reddish(QRgb p) { return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110; }
bool Greenish(QRgb p) { return qGreen(p) > 100 && qRed(p) < 100 && qBlue(p) < 100; }
bool Bluish(QRgb p) { return qBlue(p) > qRed(p) + 30; }

class ResultsTest : public LinePage {
protected:
    // The placed first header of a page of measures 0 to last.
    MeasureHeader Header(int32_t last, int32_t index) {
        TrackListSource doc(&s.song, 2);
        PageRequest r;
        r.width = 600, r.height = 160, r.screenHeight = 600, r.range.sectionLast = last;
        PageGeometry g;
        LineList lines;
        EXPECT_TRUE(LayoutPage(e, doc, r, &g, &lines));
        PlaceLineHeaders(*lines.lines[0], kLeft);
        return lines.lines[0]->headers[size_t(index)];
    }
    static int32_t Count(const QImage& im, int32_t x1, int32_t x2, int32_t y1, int32_t y2, bool (*test)(QRgb)) {
        int32_t n = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x) n += test(im.pixel(x, y));
        return n;
    }
};

// C5 lies on treble position 3: head top 41, bar rows around y 45.
constexpr int32_t kHeadTop = 41, kBarY = 45;

TEST_F(ResultsTest, MatchedHeadsAreGreenWithoutBarAndMissedOnesGetABar) {
    s.Note(s.upper, 0, 72, 2 * kQ, kMarkMatched);
    s.Note(s.upper, 2 * kQ, 72, 2 * kQ);
    const QImage page = Render(kShowAccidentals | kShowMarks | kShowMissedBars, 0, 0);
    const MeasureHeader h = Header(0, 0);
    const int32_t half = h.x + h.contentWidth / 2;
    EXPECT_GT(Count(page, h.x, h.x + 9, kHeadTop, kHeadTop + 8, Greenish), 0);
    EXPECT_EQ(Count(page, h.x + 12, half - 2, kBarY - 1, kBarY + 1, Bluish), 0);
    // The missed half note: black head, bar from 4 past its start to the
    // content end (its length would reach 2 further).
    EXPECT_EQ(Count(page, half, half + 9, kHeadTop, kHeadTop + 8, Greenish), 0);
    const int32_t x1 = half + 4, x2 = h.x + h.contentWidth;
    EXPECT_EQ(Count(page, x1, x2, kBarY - 1, kBarY + 1, Bluish), 2 * (x2 - x1));
    EXPECT_EQ(Count(page, x2, x2 + 4, kBarY - 1, kBarY + 1, Bluish), 0);
    EXPECT_EQ(Count(page, x1 - 1, x1, kBarY - 1, kBarY + 1, Bluish), 0);
    // Without the flag no bars at all.
    EXPECT_EQ(Count(Render(kShowAccidentals | kShowMarks, 0, 0), 0, 600, 0, 160, Bluish), 0);
}

TEST_F(ResultsTest, WrongHeadsAtTheirStartAndHeldWrongNotesAsBars) {
    // A wrong note on beat 4 held over the bar into measure 1.
    s.Note(s.wrongUpper, 3 * kQ, 72, 2 * kQ, 2);
    const MeasureHeader m0 = Header(1, 0), m1 = Header(1, 1);
    const int32_t beat4 = m0.x + m0.contentWidth * 3 / 4;
    const QImage heads = Render(kShowWrongHeads, 0, 1);
    EXPECT_GT(Count(heads, beat4, beat4 + 9, kHeadTop, kHeadTop + 8, Reddish), 0);
    // No bar in measure 0 with heads alone; the held part is a bar.
    EXPECT_EQ(Count(heads, beat4 + 10, m0.x + m0.contentWidth, kBarY - 2, kBarY + 2, Reddish), 0);
    const int32_t heldEnd = m1.x + 4 + m1.contentWidth / 4 - 2;
    EXPECT_EQ(Count(heads, m1.x + 4, heldEnd, kBarY - 2, kBarY + 2, Reddish), 4 * (heldEnd - m1.x - 4));

    const QImage bars = Render(kShowWrongBars, 0, 1);
    EXPECT_EQ(Count(bars, beat4, beat4 + 9, kHeadTop, kBarY - 2, Reddish), 0);
    EXPECT_GT(Count(bars, beat4 + 5, m0.x + m0.contentWidth, kBarY - 2, kBarY + 2, Reddish), 0);
    EXPECT_EQ(Count(Render(kShowAccidentals, 0, 1), 0, 600, 0, 160, Reddish), 0);
}

}  // namespace
}  // namespace vexa::test
