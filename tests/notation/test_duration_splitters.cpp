/*
 * Checks how a span of ticks inside a measure is cut into pieces that can each be written as one
 * rest or one note. The helpers build a metre table, run one splitter and turn the resulting
 * SplitList into text, where "120+240" means a piece starting at 120 and lasting 240. Rests and
 * notes are checked from the same start and length, because notes may join across beats where
 * rests stay cut. Further tests vary the two options, lengths without a single note value, and a
 * grid that does not divide the beat.
 */
#include <gtest/gtest.h>

#include "notation/duration_splitters.h"
#include "notation/score_lines.h"
#include "notation_test_util.h"

namespace vexa {
namespace {

using test::Pieces;

struct SplitCase {
    int n, d, grid;
    int32_t a, t;
    const char* rests;
    const char* notes;
};

// The quarter is fixed at 120 ticks, so grids and positions in the cases are on that scale. The
// options are stored before the build, and the tests rely on the build keeping them.
MetreTable Table(int n, int d, int grid, int soften = 1, int multi = 1) {
    MetreTable m;
    m.softenSyncopation = soften;
    m.multiBeatRests = multi;
    BuildMetreTable(m, 120, TimeSigWord(n, d), grid);
    return m;
}

std::string SplitR(const MetreTable& m, int n, int d, int32_t a, int32_t t) {
    SplitList s;
    SplitRest(m, TimeSigWord(n, d), a, t, &s);
    return Pieces(s);
}

std::string SplitN(const MetreTable& m, int n, int d, int32_t a, int32_t t) {
    SplitList s;
    SplitNote(m, TimeSigWord(n, d), a, t, &s);
    return Pieces(s);
}

// In 4/4, a span of 270 from 90 first gets a 30 to reach the beat at 120. The rest then stops at
// the half, 240, giving 120+120 and 240+120, while the note joins both into 120+240.
TEST(SplittersTest, PublishedResults) {
    // clang-format off
    const SplitCase cases[] = {
        {4, 4, 30, 0, 360, "0+240, 240+120", "0+360"},
        {4, 4, 30, 120, 360, "120+120, 240+240", "120+360"},
        {4, 4, 30, 60, 120, "60+60, 120+60", "60+120"},
        {4, 4, 30, 90, 270, "90+30, 120+120, 240+120", "90+30, 120+240"},
        {3, 4, 30, 0, 240, "0+120, 120+120", "0+240"},
        {6, 8, 30, 0, 240, "0+180, 180+60", "0+180, 180+60"},
        {6, 8, 30, 60, 120, "60+120", "60+120"},
        {6, 8, 15, 15, 45, "15+15, 30+30", "15+15, 30+30"},
        {4, 4, 30, 0, 480, "0+480", "0+480"},
        {4, 4, 30, 0, 180, "0+120, 120+60", "0+180"},      // dotted quarter on the beat
        {4, 4, 30, 120, 180, "120+120, 240+60", "120+120, 240+60"},  // not across the half
        {4, 4, 30, 240, 240, "240+240", "240+240"},
        {4, 4, 30, 30, 90, "30+30, 60+60", "30+90"},
        {3, 4, 30, 0, 360, "0+360", "0+360"},
        {2, 2, 30, 0, 240, "0+240", "0+240"},
    };
    // clang-format on
    for (const SplitCase& c : cases) {
        const MetreTable m = Table(c.n, c.d, c.grid);
        EXPECT_EQ(SplitR(m, c.n, c.d, c.a, c.t), c.rests) << c.n << "/" << c.d << " " << c.a << "," << c.t;
        EXPECT_EQ(SplitN(m, c.n, c.d, c.a, c.t), c.notes) << c.n << "/" << c.d << " " << c.a << "," << c.t;
    }
}

TEST(SplittersTest, OptionsChangeJoins) {
    // With softening off, the note from 60 to 180 is cut at the beat at 120; the same span stays
    // whole in the table above, where softening is on.
    const MetreTable hard = Table(4, 4, 30, 0, 1);
    EXPECT_EQ(SplitN(hard, 4, 4, 60, 120), "60+60, 120+60");
    EXPECT_EQ(SplitN(hard, 4, 4, 0, 360), "0+360");  // beat joins do not depend on the option
    const MetreTable compoundOn = Table(6, 8, 30, 1, 1), compoundOff = Table(6, 8, 30, 1, 0);
    EXPECT_EQ(SplitR(compoundOn, 6, 8, 0, 120), "0+120");
    // Only the second option differs between the two tables. Without it, a rest covering two
    // thirds of the 180 beat falls apart into eighths of 60.
    EXPECT_EQ(SplitR(compoundOff, 6, 8, 0, 120), "0+60, 60+60");
    EXPECT_EQ(SplitR(compoundOff, 6, 8, 60, 120), "60+60, 120+60");
}

TEST(SplittersTest, LengthsThatAreNoNoteValueAreNeverOnePiece) {
    struct Case {
        int n, d, grid;
        int32_t a, t;
        const char* notes;
    };
    // clang-format off
    const Case cases[] = {
        {5, 4, 30, 0, 600, "0+480, 480+120"},            // five beats: no single value
        {12, 8, 30, 0, 540, "0+180, 180+180, 360+180"},  // nine eighths
        {7, 8, 30, 0, 420, "0+240, 240+180"},
        {4, 4, 15, 180, 135, "180+60, 240+60, 300+15"},  // 75 ticks after the beat
    };
    // clang-format on
    for (const Case& c : cases) {
        const MetreTable m = Table(c.n, c.d, c.grid);
        EXPECT_EQ(SplitN(m, c.n, c.d, c.a, c.t), c.notes) << c.n << "/" << c.d << " " << c.a << "," << c.t;
    }
}

TEST(SplittersTest, AGridThatDoesNotDivideTheBeatNeverOverlaps) {
    MetreTable m;
    BuildMetreTable(m, 90, TimeSigWord(4, 4), 22);  // beat 90, grid 22
    SplitList s;
    SplitNote(m, TimeSigWord(4, 4), 66, 46, &s);
    int32_t p = 66;
    // Each piece must start where the previous one ended, so both a gap and an overlap fail. The
    // final sum 112 is 66 + 46, which proves that the whole span was covered.
    for (int32_t i = 0; i < s.count; ++i) {
        EXPECT_EQ(s.start[i], p);
        p += s.duration[i];
    }
    EXPECT_EQ(p, 112);
}

}  // namespace
}  // namespace vexa
