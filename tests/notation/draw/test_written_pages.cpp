// Pages where the score once showed a wrong picture: a held note missing
// under moving ones, a quarter's stem stretched to its neighbour's, the dot
// of a dotted second on the wrong head, seven notes as two chords.
#include <gtest/gtest.h>

#include "notation/draw/page_render.h"
#include "notation/layout/score_layout.h"
#include "test_line_draw_fixture.h"

namespace vexa::test {
namespace {

class WrittenPage : public LinePage {
protected:
    // Lays the page out and draws it, keeping the lines for the measures' x.
    QImage Draw(uint32_t measureLength = kBar) {
        TrackListSource doc(&s.song, 2);
        PageRequest r;
        r.width = 600;
        r.height = 160;
        r.screenHeight = 600;
        r.flags = kShowAccidentals;
        r.range.sectionLast = 32766;
        QImage out(r.width, r.height, QImage::Format_RGB32);
        out.fill(0xFFFFFFFFu);
        PageGeometry g;
        EXPECT_TRUE(LayoutPage(e, doc, r, &g, &lines));
        DrawContext dc(&out);
        EXPECT_TRUE(DrawPage(e, dc, doc, r, lines));
        length = int32_t(measureLength);
        return out;
    }
    // The x of an item starting at `start` in measure m of the first line.
    int32_t X(size_t m, int32_t start) const {
        const MeasureHeader& h = lines.LineAt(0)->headers.at(m);
        return ItemX(h.x, h.contentWidth, length, start);
    }
    static int32_t HeadTopY(int32_t staffTop, int32_t position) { return staffTop + 4 * position - 4; }
    static bool Black(const QImage& im, int32_t x, int32_t y) { return (im.pixel(x, y) & 0xFFFFFF) == 0; }
    // Whether a head's rows hold black between x1 and x2 (hollow heads too).
    static bool HeadInk(const QImage& im, int32_t x1, int32_t x2, int32_t top) {
        for (int32_t y = top + 1; y < top + 4; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                if (Black(im, x, y)) return true;
        return false;
    }

    LineList lines;
    int32_t length = int32_t(kBar);
};

TEST_F(WrittenPage, AHeldBassNoteHasAHeadUnderEveryQuarterOfBothMeasures) {
    s.Note(s.lower, 0, 43, 2 * kBar);  // G on the bass staff's bottom line
    const uint8_t moving[] = {48, 50, 52, 53};
    for (uint32_t i = 0; i < 8; ++i) s.Note(s.lower, i * kQ, moving[i % 4], kQ);
    const QImage page = Draw();
    const int32_t y = HeadTopY(kBassTop, 8) + 2;  // inside the head, above the line
    for (size_t m = 0; m < 2; ++m)
        for (int32_t q = 0; q < 4; ++q) {
            const int32_t x = X(m, q * int32_t(kQ));
            EXPECT_TRUE(Black(page, x + 4, y)) << "measure " << m + 1 << " quarter " << q + 1;
        }
}

TEST_F(WrittenPage, QuartersSharingAHalfNoteBeatKeepTheirOwnStems) {
    s.Metre(0, 2, 1);
    s.Note(s.upper, 0, 96, kQ);   // far above the staff: stem down to the middle line
    s.Note(s.upper, kQ, 76, kQ);  // in the top space
    s.Note(s.upper, 2 * kQ, 72, 2 * kQ);
    const QImage page = Draw(4 * kQ);
    const int32_t x = X(0, 0);
    // The high C's stem reaches the middle line (y 49) and stops there; a
    // common end with the E would run it on to y 61.
    EXPECT_TRUE(Black(page, x, 45));
    for (int32_t y : {52, 54, 56, 59, 60}) EXPECT_FALSE(Black(page, x, y)) << y;
    // The E's stem has its own 28 pixels, from y 38 to 66.
    const int32_t xe = X(0, int32_t(kQ));
    EXPECT_TRUE(Black(page, xe, 63));
    EXPECT_FALSE(Black(page, xe, 68));
}

TEST_F(WrittenPage, TheDotsOfADottedSecondStandRightOfTheShiftedHead) {
    s.Note(s.upper, 0, 67, 3 * kQ / 2);  // G and A a second apart, stem up:
    s.Note(s.upper, 0, 69, 3 * kQ / 2);  // the A goes to the right of the stem
    s.Note(s.upper, 3 * kQ / 2, 72, 5 * kQ / 2);
    const QImage page = Draw();
    const int32_t x = X(0, 0);
    for (int32_t p : {6, 5}) {
        const int32_t y = HeadTopY(kTrebleTop, p) + 2;
        // Both dots in one column right of the shifted head (x + 9 .. x + 18).
        EXPECT_TRUE(Black(page, x + 25, y)) << "position " << p;
        EXPECT_FALSE(Black(page, x + 21, y)) << "position " << p;
    }
    // Nothing of the G's dot on the A's head: the head's right part at the
    // G's dot row keeps the head's own pixels only where the head is.
    const int32_t gDotY = HeadTopY(kTrebleTop, 6) + 2;
    EXPECT_FALSE(Black(page, x + 20, gDotY));
}

TEST_F(WrittenPage, SevenNotesAtOnceAreLaidOutAsOneChord) {
    // Six notes a third or more apart, then D next to C and E: the seventh
    // note read at that moment. As one chord (a whole note, laid out from the
    // lowest note up) the D is moved right of the C; as a chord of its own it
    // would sit on the C and E.
    for (uint8_t n : {48, 52, 55, 60, 64, 67, 50}) s.Note(s.lower, 0, n, kBar);
    const QImage page = Draw();
    const int32_t x = X(0, 0);
    const int32_t top = HeadTopY(kBassTop, 4);  // D on the middle line
    EXPECT_TRUE(HeadInk(page, x + 10, x + 17, top));
}

}  // namespace
}  // namespace vexa::test
