/*
 * Checks the table of lengths that the notation code measures with: the measure, beat and sub-beat
 * of a time signature, its beam numbers and the note values it may use. BuildMetreTable derives
 * them from the ticks per quarter, the signature word and the grid, and the unit functions then
 * pick lengths from the result. The last test checks the defaults of a new ScoreEngine and how its
 * own table follows changes to its settings.
 */
#include <gtest/gtest.h>

#include <vector>

#include "notation/metre_table.h"
#include "notation/score_engine.h"

namespace vexa {
namespace {

MetreTable Table(int n, int d, int grid = 30, int q = 120) {
    MetreTable m;
    BuildMetreTable(m, q, TimeSigWord(n, d), grid);
    return m;
}

// The measure is the numerator times 480 over the denominator, so 6/8 gives 360. A compound beat
// groups three units, here 180, while 3/8 stays simple with beats of 60. The sub-beat keeps no
// fixed ratio to the beat: it is a third of it in 6/8 but a twelfth in 6/2.
TEST(MetreTableTest, LengthsAndBeamNumbersForEachCase) {
    struct Case {
        int n, d, compound, measure, beat, subBeat;
        std::vector<int> beams;
    };
    // clang-format off
    const Case cases[] = {
        {4, 32, 0, 60, 15, 15, {4, 2, 1, 1, 2, 1, 1, 1, 1}},
        {3, 16, 0, 90, 30, 30, {1, 2, 2, 1, 2, 2, 1, 1, 2}},
        {5, 8, 0, 300, 60, 60, {4, 4, 4, 1, 4, 4, 1, 1, 4}},
        {2, 2, 0, 480, 240, 60, {16, 16, 16, 1, 8, 4, 1, 1, 4}},
        {4, 4, 0, 480, 120, 60, {8, 8, 8, 1, 8, 4, 1, 1, 4}},
        {3, 4, 0, 360, 120, 60, {8, 8, 8, 1, 8, 4, 1, 1, 4}},
        {4, 1, 0, 1920, 480, 240, {8, 8, 8, 1, 8, 4, 1, 1, 4}},
        {3, 8, 0, 180, 60, 60, {4, 4, 4, 1, 4, 4, 1, 1, 4}},  // 3 is not compound
        {6, 32, 1, 90, 45, 45, {4, 2, 3, 1, 2, 3, 1, 1, 3}},
        {6, 16, 1, 180, 90, 30, {4, 6, 6, 1, 6, 6, 1, 1, 6}},
        {6, 8, 1, 360, 180, 60, {12, 12, 12, 1, 12, 4, 1, 1, 4}},
        {12, 8, 1, 720, 180, 60, {12, 12, 12, 1, 12, 4, 1, 1, 4}},
        {6, 4, 1, 720, 360, 120, {12, 12, 12, 1, 12, 4, 1, 1, 4}},
        {6, 2, 1, 1440, 720, 60, {12, 12, 12, 1, 12, 4, 1, 1, 4}},
        {6, 1, 1, 2880, 1440, 480, {6, 12, 12, 12, 1, 12, 4, 1, 4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const MetreTable m = Table(c.n, c.d);
        EXPECT_EQ(m.compound, c.compound) << c.n << "/" << c.d;
        EXPECT_EQ(m.measure, c.measure) << c.n << "/" << c.d;
        EXPECT_EQ(m.beat, c.beat) << c.n << "/" << c.d;
        EXPECT_EQ(m.subBeat, c.subBeat) << c.n << "/" << c.d;
        EXPECT_EQ(std::vector<int>(m.beamNumbers, m.beamNumbers + 9), c.beams) << c.n << "/" << c.d;
    }
}

TEST(MetreTableTest, ValuesAndSmallestAllowedValue) {
    const MetreTable m = Table(4, 4);
    const std::vector<int> values(m.values, m.values + kValueCount);
    EXPECT_EQ(values, (std::vector<int>{15, 30, 45, 60, 90, 120, 180, 240, 360, 480, 720, 960}));
    EXPECT_EQ(m.longest, 720);
    struct Case {
        int grid, index;
    };
    // The grid picks the largest value that does not exceed it: 40 lies between 30 and 45 and
    // gives the sixteenth.
    for (const Case& c :
         {Case{120, kQuarter}, Case{60, kEighth}, Case{30, kSixteenth}, Case{15, kThirtySecond}, Case{40, kSixteenth}})
        EXPECT_EQ(Table(4, 4, c.grid).smallestIndex, c.index) << c.grid;
}

// A zero in either half of the signature, or a very short unit, must still give positive lengths,
// since a measure cannot be stepped through or divided by zero.
TEST(MetreTableTest, DegenerateSignaturesStillGiveUsableUnits) {
    for (uint16_t word : {TimeSigWord(0, 4), TimeSigWord(4, 0), TimeSigWord(3, 128), TimeSigWord(1, 64)}) {
        MetreTable m;
        BuildMetreTable(m, 120, word, 30);
        EXPECT_GT(m.measure, 0);
        EXPECT_GT(m.beat, 0);
        EXPECT_GT(m.subBeat, 0);
    }
}

// One unit is 7.5 ticks here. 75 ticks give 10, which is no code, so the next one, 12, is used;
// 100 ticks give 13 after truncation and then 16. Truncation comes first, so 721 stays at 96, and
// 0 still gets the smallest code, 2.
TEST(ValueCodeTest, TruncatedSixtyFourthsThenTheNextCode) {
    struct Case {
        uint16_t ticks;
        int code;
    };
    for (const Case& c : {Case{20, 2}, Case{75, 12}, Case{100, 16}, Case{600, 96}, Case{0, 2}, Case{15, 2}, Case{45, 6},
                          Case{240, 32}, Case{721, 96}, Case{780, 128}, Case{960, 128}})
        EXPECT_EQ(ValueCode(c.ticks, 120), c.code) << c.ticks;
}

TEST(UnitFunctionsTest, FitBeatAndMetricUnits) {
    const MetreTable m = Table(4, 4);
    struct Fit {
        int a, v;
    };
    // The largest value that fits is chosen, so 700 gives 480 because 720 is too long. Below the
    // smallest allowed value the result is larger than the request: 10 gives 30.
    for (const Fit& f : {Fit{100, 90}, Fit{480, 480}, Fit{700, 480}, Fit{900, 720}, Fit{10, 30}, Fit{30, 30}})
        EXPECT_EQ(FitValue(m, f.a), f.v) << f.a;

    EXPECT_EQ(BeatUnit(240, 120, 30, 0), 120);
    EXPECT_EQ(BeatUnit(60, 120, 30, 0), 60);
    // The unit is halved until it divides 90: 120 and 60 fail, 30 fits.
    EXPECT_EQ(BeatUnit(90, 120, 30, 0), 30);
    EXPECT_EQ(BeatUnit(95, 120, 30, 0), 30);    // stops at the grid
    EXPECT_EQ(BeatUnit(120, 180, 30, 1), 120);  // compound: two thirds first
    EXPECT_EQ(BeatUnit(60, 180, 30, 1), 60);
    EXPECT_EQ(BeatUnit(45, 30, 30, 0), 30);

    const MetreTable c = Table(6, 8, 15);
    struct Metric {
        int p, unit;
    };
    // The unit is the largest that divides the position, but never less than the grid: 7 gives 15.
    for (const Metric& u :
         {Metric{0, 180}, Metric{180, 180}, Metric{60, 60}, Metric{30, 30}, Metric{15, 15}, Metric{7, 15}})
        EXPECT_EQ(MetricUnit(c, u.p), u.unit) << u.p;
}

TEST(ScoreEngineTest, FreshEngineNotatesFourFourAtOneTwentyWithSixteenths) {
    ScoreEngine e;
    EXPECT_EQ(e.ticksPerQuarter, 120);
    EXPECT_EQ(e.grid, 30);
    EXPECT_EQ(e.timeSignature, TimeSigWord(4, 4));
    EXPECT_EQ(e.metre.measure, 480);
    EXPECT_EQ(e.metre.smallestIndex, kSixteenth);
    EXPECT_EQ(e.metre.softenSyncopation, 1);
    EXPECT_EQ(e.metre.multiBeatRests, 1);
    EXPECT_EQ(e.staves[0].clef, kClefBass);
    EXPECT_EQ(e.staves[1].clef, kClefTreble);
    EXPECT_EQ(e.staves[1].middleNote, 71);
    EXPECT_EQ(e.staves[0].middleNote, 50);
    EXPECT_EQ(e.staves[3].visible, 0);
    // BoardWidth reads the grid directly, without RefreshMetre. The two widths fit 108 plus 144
    // for each grid step: 16 steps give 2412 and 4 give 684.
    EXPECT_EQ(BoardWidth(e), 2412);
    e.grid = 120;
    EXPECT_EQ(BoardWidth(e), 684);
    e.ticksPerQuarter = 480;
    RefreshMetre(e);
    EXPECT_EQ(e.metre.measure, 1920);
    // The grid is still 120, which is a quarter of the new 480-tick quarter note, so the smallest
    // value is again a sixteenth.
    EXPECT_EQ(e.metre.smallestIndex, kSixteenth);
    SetTimeSignature(e, TimeSigWord(6, 8));
    EXPECT_EQ(e.metre.beat, 720);
    EXPECT_EQ(e.metre.softenSyncopation, 1);  // options survive a rebuild
}

}  // namespace
}  // namespace vexa
