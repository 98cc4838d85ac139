// The game's arithmetic: the level table and its derived times, the
// single-precision factors taken in double precision, the adaptation of the
// fall time, the points of an answer, the wrong-note staff and the shapes.
#include <gtest/gtest.h>

#include "notemode/note_game.h"
#include "notemode/note_levels.h"

namespace {

using namespace vexa;

TEST(NoteLevels, TableGivesBaseFallAndTimeText) {
    struct Case {
        int32_t level, base, fall;
        const char* time;
    } cases[] = {{0, 250, 500, "Time: 20.00"}, {1, 125, 250, "Time: 10.00"}, {2, 50, 100, "Time: 4.00"},
                 {3, 20, 40, "Time: 1.60"},    {4, 10, 20, "Time: 0.80"},    {5, 5, 10, "Time: 0.40"}};
    for (const Case& c : cases) {
        const LevelTimes t = LevelTimesFor(c.level);
        EXPECT_EQ(t.base, c.base) << c.level;
        EXPECT_EQ(t.initialFall, c.fall) << c.level;
        EXPECT_EQ(t.fallLimit, 500) << c.level;
        EXPECT_EQ(FallTimeText(t.initialFall), c.time) << c.level;
    }
}

TEST(NoteLevels, FactorsAreSinglePrecisionTruncated) {
    EXPECT_EQ(TimesFactor(250, kFactorNearSlow), 474);  // 1.9f is 1.89999998
    EXPECT_EQ(TimesFactor(500, kFactorStretch), 800);   // a missed target
    EXPECT_EQ(TimesFactor(10, kFactorStretchLittle), 12);
    EXPECT_EQ(OverFactor(550, kFactorShrink), 499);  // 1.1f is 1.10000002
}

TEST(NoteLevels, AdaptationFollowsTheAverage) {
    const LevelTimes l1 = LevelTimesFor(0);  // base 250, slow from 500, near slow from 474
    struct Case {
        int32_t fall, average, previous, expected;
        // clang-format off
    } cases[] = {
        {500, 500, 500, 500},  // slow and not better: 1.6 × 500 capped at the limit
        {300, 480, 475, 500},  // near slow, rising: trunc(480 × 1.3f) = 623, capped
        {200, 300, 290, 200},  // rising below near slow: unchanged
        {500, 474, 474, 500},  // exactly near slow: 616 capped
        {500, 473, 400, 500},  // just below near slow: unchanged
        {500, 520, 600, 500},  // falling above slow: max(472, 500)
        {500, 499, 600, 500},  // falling below slow: unchanged
        {500, 700, 800, 636},  // falling after misses: trunc(700 / 1.1f), not capped
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(AdaptFallTime(c.fall, c.average, c.previous, l1), c.expected)
            << c.fall << " " << c.average << " " << c.previous;
    const LevelTimes l6 = LevelTimesFor(5);  // base 5: slow from 10
    EXPECT_EQ(AdaptFallTime(10, 20, 15, l6), 32);
    EXPECT_EQ(AdaptFallTime(32, 22, 30, l6), 19);  // 22 / 1.1f is 19.99999...
}

TEST(NoteLevels, PointsOfAnAnswer) {
    EXPECT_EQ(HitPoints(1, 1, 500), 63);
    EXPECT_EQ(HitPoints(1, 10, 500), 11);
    EXPECT_EQ(HitPoints(3, 1, 500), 190);  // trunc(3 × 63.5)
    EXPECT_EQ(HitPoints(2, 0, 500), HitPoints(2, 1, 500));
}

NotationChord ChordOf(std::initializer_list<uint8_t> notes) {
    NotationChord c;
    for (uint8_t n : notes) c.AddNote(NoteEntry{n});
    return c;
}

TEST(NoteLevels, WrongNoteStaff) {
    struct Case {
        uint8_t note;
        NotationChord treble, bass;
        int32_t staff;
        // clang-format off
    } cases[] = {
        {40, ChordOf({72}), {}, 0},                 // no bass target: treble
        {80, {}, ChordOf({48}), 1},                 // no treble target: bass
        {50, ChordOf({60, 64}), ChordOf({55, 62}), 0},  // ranges overlap: treble
        {55, ChordOf({72}), ChordOf({48}), 1},      // nearer the bass
        {60, ChordOf({72}), ChordOf({48}), 0},      // as near to both: treble
        {66, ChordOf({72}), ChordOf({48}), 0},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(WrongNoteStaff(c.note, c.treble, c.bass), c.staff) << int(c.note);
}

TEST(NoteLevels, ShapesFromTheRandomNumber) {
    const int32_t expected[12] = {0, 1, 1, 1, 2, 2, 0, 1, 1, 1, 2, 2};
    for (uint32_t r = 0; r < 12; ++r) EXPECT_EQ(NoteShapeOf(r), expected[r]) << r;
}

}  // namespace
