/*
 * Draws whole one-line pages from a song in memory and compares them with stored images, then
 * checks how many lines a page gets and which staves stay visible. The image tests fill the
 * fixture's song and pass it through Render to MatchesGolden, so a wanted change in the drawing
 * needs the stored images written again.
 */
#include <gtest/gtest.h>

#include "notation/draw/measure_draw.h"
#include "notation/draw/page_render.h"
#include "test_line_draw_fixture.h"

namespace vexa::test {
namespace {

constexpr uint16_t kNotes = kShowAccidentals;

using PageRenderTest = LinePage;

TEST_F(PageRenderTest, DenseLineWithBeamsAccidentalsAndTies) {
    // Chromatic sixteenths over a tie on the upper staff, eighth chords and
    // rests below, two measures.
    for (uint32_t t = 0; t < 2 * kBar - 60; t += 30) s.Note(s.upper, t, uint8_t(72 + (t / 30) % 7), 30);
    s.Note(s.upper, 2 * kBar - 60, 79, 120);  // over the bar of measure 1
    // Each chord sounds for 60 of its 120 ticks, which leaves an eighth rest before the next one.
    for (uint32_t t = 0; t < 2 * kBar; t += 120) {
        s.Note(s.lower, t, 48, 60);
        s.Note(s.lower, t, 55, 60);
    }
    EXPECT_TRUE(MatchesGolden(Render(kNotes, 0, 1, 1100), "line_dense"));
}

TEST_F(PageRenderTest, ResultsOfAJudgedTryWithGridLines) {
    s.Note(s.upper, 0, 76, kQ, kMarkMatched);
    s.Note(s.upper, kQ, 77, kQ);
    s.Note(s.upper, 2 * kQ, 79, 2 * kQ, kMarkMatched);
    s.Note(s.lower, 0, 48, kBar);
    s.Note(s.lower, kBar, 43, kBar, kMarkMatched);
    s.Note(s.upper, kBar, 72, kBar / 2);
    s.Note(s.wrongUpper, kQ, 78, kQ, 2);
    // Starts at tick 420 and ends at 600, so it crosses the bar at 480 and is held for 120 ticks
    // of measure 1.
    s.Note(s.wrongUpper, kBar - 60, 81, 180, 2);
    s.Note(s.wrongLower, kBar + kQ, 46, kQ, 2);
    const uint16_t flags = kNotes | kShowMarks | kShowMissedBars | kShowWrongHeads | kShowWrongBars | kShowGridLines;
    EXPECT_TRUE(MatchesGolden(Render(flags, 0, 1), "line_results"));
}

TEST_F(PageRenderTest, KeyAndMetreChangeInsideALine) {
    s.Key(0, 2);
    s.Key(kBar, -3);
    // The exponent 2 means quarters: measure 1 is 3/4 and lasts 360 ticks, which the lower note
    // fills exactly.
    s.Metre(kBar, 3, 2);
    s.Note(s.upper, 0, 74, kQ + kQ / 2);
    s.Note(s.upper, kQ + kQ / 2, 78, kQ / 2);
    s.Note(s.upper, 2 * kQ, 73, 2 * kQ);
    s.Note(s.upper, kBar + kQ, 75, 2 * kQ);
    s.Note(s.lower, kBar, 39, 3 * kQ);
    EXPECT_TRUE(MatchesGolden(Render(kNotes, 0, 1), "line_key_metre"));
}

TEST(PageLayoutTest, SixLinesOnALowScreenAndHiddenStavesBelowFewerLines) {
    struct Case {
        int32_t h, screen, lines;
    };
    const Case cases[] = {{960, 960, 6}, {960, 1080, 5}, {400, 960, 2}, {100, 960, 0}};
    for (const Case& c : cases) {
        LessonSong s;
        for (uint32_t m = 0; m < 100; ++m) s.Note(s.upper, m * kBar, 72, kBar);
        TrackListSource doc(&s.song, 2);
        // A new engine for each case keeps staves shown by a taller page from counting as visible
        // here.
        DrawingScoreEngine e;
        PageRequest r;
        r.width = 1280, r.height = c.h, r.screenHeight = c.screen, r.range.sectionLast = 99;
        PageGeometry g;
        LineList lines;
        EXPECT_EQ(LayoutPage(e, doc, r, &g, &lines), c.lines > 0) << c.h;
        EXPECT_EQ(int32_t(lines.lines.size()), c.lines) << c.h;
        for (int32_t i = 0; i < kStaffCount; ++i) {
            // A line takes two staves, treble on the even index and bass on the odd one. With 2
            // lines, staves 0 to 3 are visible; the hidden ones still get their clef.
            EXPECT_EQ(e.staves[i].visible, i < 2 * c.lines ? 1 : 0) << c.h << " staff " << i;
            EXPECT_EQ(e.staves[i].clef, i % 2 ? kClefBass : kClefTreble);
        }
    }
}

}  // namespace
}  // namespace vexa::test
