// Paging while playing: the rolling page turn (lines above the cursor
// already show the following page), the page turn when the cursor leaves
// the last line, the lines after the section end left empty, and the edge
// bars that tell the lines of the two pages apart, checked in pixels.
#include <gtest/gtest.h>

#include "phrase_fixture.h"

namespace vexa::test {
namespace {

constexpr QRgb kNone = 0;  // an empty line: background, no staff

class PagingTest : public PhraseViewTest {
protected:
    // Three lines a page; the section of 16 measures (whole extent).
    void SetUp() override {
        PhraseViewTest::SetUp();
        OpenView(TwoHands(16), 560, 3 * 151 + 8);
        ASSERT_EQ(view->LinesPerPage(), 3);
        ASSERT_EQ(doc->State().SectionFirstMeasure, 0);
        ASSERT_EQ(doc->State().SectionLastMeasure, 15);
    }
    // The line states and, in pixels, each line's edge bar and staff.
    void ExpectLines(std::vector<int32_t> states, const char* where) {
        SCOPED_TRACE(where);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(view->LineState(i), states[size_t(i)]) << "line " << i;
            const QRgb bar = states[size_t(i)] == 1 ? Rgb(0x105C10) : states[size_t(i)] == 2 ? Rgb(0x5C105C) : kNone;
            EXPECT_EQ(EdgeBar(i), bar ? bar : Rgb(kPhraseBackground)) << "edge bar of line " << i;
            EXPECT_EQ(StaffDrawn(i), states[size_t(i)] != 0) << "staff of line " << i;
        }
    }
    // Measures of a page: first measure of each line of a buffer.
    int32_t LineFirst(int buffer, int32_t line) { return view->Buffer(buffer).LineFirstMeasure(line); }
    int32_t LineLast(int buffer, int32_t line) { return view->Buffer(buffer).LineLastMeasure(line); }
};

TEST_F(PagingTest, PagesTurnWhilePlaying) {
    const int cur = view->CurrentBuffer(), nxt = 1 - cur;
    // The layout this test relies on: four measures a line, so the first
    // page holds 0-11 and the next one the last line 12-15.
    ASSERT_EQ(LineLast(cur, 0), 3);
    ASSERT_EQ(LineLast(cur, 2), 11);
    ASSERT_EQ(LineFirst(nxt, 0), 12);
    ASSERT_EQ(view->Buffer(nxt).lines.size(), 1u);
    ExpectLines({1, 1, 1}, "at the start");
    SaveShot(view->Image(), "phrase_page_start.png");

    view->OnListen();
    ASSERT_NE(SeqGetState() & kSeqPlaying, 0u);
    std::vector<int32_t> seen;
    auto playTo = [&](int32_t measure) {
        StepTo(uint32_t(measure) * 1920 + 100);
        timers.Advance(40);
        EXPECT_EQ(view->Cursor(), measure);
    };
    playTo(2);
    EXPECT_EQ(view->CurrentLine(), 0);
    ExpectLines({1, 1, 1}, "on the first line");
    // The cursor on line 1: line 0 already shows the following page, whose
    // single line ends the section (page state 4).
    playTo(4);
    EXPECT_EQ(view->CurrentLine(), 1);
    EXPECT_EQ(view->PageState(), 4);
    ExpectLines({2, 1, 1}, "on the second line");
    // On line 2 the line between shows nothing: it would lie after the end.
    playTo(8);
    EXPECT_EQ(view->CurrentLine(), 2);
    ExpectLines({2, 0, 1}, "on the last line");
    SaveShot(view->Image(), "phrase_page_rolling.png");
    // Leaving the last line turns the page: the line in view is now played.
    playTo(12);
    EXPECT_EQ(view->CurrentBuffer(), nxt);
    EXPECT_EQ(view->CurrentLine(), 0);
    EXPECT_EQ(view->PageState(), 0);
    ExpectLines({1, 0, 0}, "after the page turn");
    SaveShot(view->Image(), "phrase_page_turned.png");
    playTo(15);
    RunOut();
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_FALSE(timers.IsSet(view.get(), kPhraseTimerPosition));
}

// Back over a page start: the previous page is found in the page list and
// shown with the cursor on its last line; from its first line the cursor
// moves up within the page.
TEST_F(PagingTest, PreviousBarGoesBackAPage) {
    for (int i = 0; i < 12; ++i) view->OnNextBar();
    ASSERT_EQ(view->Cursor(), 12);
    ASSERT_EQ(view->CurrentLine(), 0);
    ExpectLines({1, 0, 0}, "on the last page");
    view->OnPreviousBar();
    EXPECT_EQ(view->Cursor(), 11);
    EXPECT_EQ(view->CurrentLine(), 2);
    ExpectLines({2, 0, 1}, "back on the first page");
    for (int i = 0; i < 4; ++i) view->OnPreviousBar();
    EXPECT_EQ(view->Cursor(), 7);
    EXPECT_EQ(view->CurrentLine(), 1);
    ExpectLines({2, 1, 1}, "a line up");
    view->OnEndOfSection();
    EXPECT_EQ(view->Cursor(), 15);
    ExpectLines({1, 0, 0}, "at the end of the section");
}

// Only what changed is drawn while the cursor moves within a line.
TEST_F(PagingTest, AMoveWithinALineRedrawsOnlyTheMarker) {
    view->OnNextBar();
    const QImage before = view->Image().copy();
    view->OnNextBar();
    const QImage& after = view->Image();
    const PageGeometry& g = view->Geometry();
    for (int y = 0; y < before.height(); ++y) {
        const bool band = y >= MarkerBandY(g, 0) && y < MarkerBandY(g, 0) + 7;
        for (int x = 0; x < before.width(); ++x) {
            if (band || (x < 40 && y < 24)) continue;
            ASSERT_EQ(before.pixel(x, y), after.pixel(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace vexa::test
