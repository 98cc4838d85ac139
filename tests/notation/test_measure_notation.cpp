/*
 * Checks how the chords of one measure become written items: rests and chord pieces, with ties
 * between them and across the bar line. A test fills the chord list, calls Notate and compares the
 * items as text, such as "c360+120/2" for a chord at 360 lasting 120 with tie 2. Tie 1 leads on,
 * -1 comes in, 2 does both and 0 is untied. What sounds past the bar line is left in carry, which
 * the next call reads and replaces, so measures must be notated in playing order. Later tests
 * cover beam groups and stem directions.
 */
#include <gtest/gtest.h>

#include "notation/measure_notation.h"
#include "notation/pitch_notation.h"
#include "notation_test_util.h"

namespace vexa {
namespace {

using test::AddChord;
using test::Items;

// The members live through a whole test, and gtest builds a new fixture for the next one. The
// carry in particular is kept between calls to Notate, which is how a test plays several measures
// in a row.
class MeasureNotationTest : public ::testing::Test {
protected:
    // The signature word, the engine's metre table and the list length must agree, so they change
    // together here. The length is read after SetTimeSignature has rebuilt the table.
    void SetMetre(int n, int d) {
        word = TimeSigWord(n, d);
        SetTimeSignature(engine, word);
        list.length = engine.metre.measure;
    }
    std::string Notate() {
        NotateMeasure(engine, list, word, &carry, &nm);
        return Items(nm);
    }
    // Only the chords go; the carry stays, so a note held over the bar line still reaches the next
    // Notate.
    void NextMeasure() { list.chords.clear(); }

    ScoreEngine engine;
    uint16_t word = kCommonTime;
    MeasureChordList list;
    NotationChord carry;
    NotatedMeasure nm;
    void SetUp() override { SetMetre(4, 4); }
};

TEST_F(MeasureNotationTest, AnEmptyMeasureIsOneRestAtItsMiddle) {
    SetMetre(3, 4);
    // The lone rest starts at 180, the middle of the 360 ticks, yet keeps the full duration. Its
    // start plus duration therefore does not mark the end of the measure.
    EXPECT_EQ(Notate(), "r180+360");
    EXPECT_EQ(nm.shortest, 360);
    EXPECT_EQ(carry.count, 0);
}

TEST_F(MeasureNotationTest, ANoteOverTheBarLineIsTiedIntoTheNextMeasure) {
    NotationChord* c = AddChord(list, 0, 600, {60, 64});
    c->notes[0].length = 600;
    EXPECT_EQ(Notate(), "c0+480/1");
    ASSERT_EQ(carry.count, 2);
    EXPECT_EQ(carry.duration, 120);
    EXPECT_EQ(carry.notes[0].length, 120);  // what still sounds after the bar line
    EXPECT_EQ(carry.notes[0].offset, 0);
    NextMeasure();
    EXPECT_EQ(Notate(), "c0+120/-1 r120+120 r240+240");
    EXPECT_EQ(nm.shortest, 120);
    EXPECT_EQ(carry.count, 0);
}

TEST_F(MeasureNotationTest, ACarryLongerThanAMeasureIsTiedFromAndTo) {
    // The chord sounds for 240 ticks in the first measure, leaving 960. That fills two more
    // measures of 480, the first tied on both sides and the second only from before.
    AddChord(list, 240, 1200);
    EXPECT_EQ(Notate(), "r0+240 c240+240/1");
    NextMeasure();
    EXPECT_EQ(Notate(), "c0+480/2");
    EXPECT_EQ(carry.duration, 480);
    NextMeasure();
    EXPECT_EQ(Notate(), "c0+480/-1");
}

TEST_F(MeasureNotationTest, PiecesOfASplitNoteCarryTheirTies) {
    AddChord(list, 330, 300);  // over the bar: 16th tied to a quarter, tied on
    EXPECT_EQ(Notate(), "r0+240 r240+60 r300+30 c330+30/1 c360+120/2");
    NextMeasure();
    AddChord(list, 240, 240);
    // Of the 300 ticks, 150 were written before the bar line. The other 150 become 120 up to the
    // beat and 30 after it, and rests fill the space up to the chord at 240.
    EXPECT_EQ(Notate(), "c0+120/2 c120+30/-1 r150+30 r180+60 c240+240/0");
}

TEST_F(MeasureNotationTest, AChordShorterThanTheGridIsWrittenWithTheGridsValue) {
    AddChord(list, 0, 15);
    AddChord(list, 30, 450);
    EXPECT_EQ(Notate(), "c0+30/0 c30+90/1 c120+360/-1");
    // Only as far as the next chord allows.
    NextMeasure();
    // The grid is a plain field, so the metre table has to be rebuilt before the new value counts.
    // At 60, the 15-tick chord would be written as 60, but the next chord at 30 cuts it to 30.
    engine.grid = 60;
    RefreshMetre(engine);
    AddChord(list, 0, 15, {60});
    AddChord(list, 30, 450, {64});
    EXPECT_EQ(Notate(), "c0+30/0 c30+90/1 c120+360/-1");
}

TEST_F(MeasureNotationTest, SyncopationIsTiedAcrossTheBeatWhenNotSoftened) {
    engine.SetSoftenSyncopation(0);
    AddChord(list, 60, 120);
    EXPECT_EQ(Notate(), "r0+60 c60+60/1 c120+60/-1 r180+60 r240+240");
    // The option works at once, without RefreshMetre. The same list can be notated again because
    // nothing crossed the bar line and the carry is still empty.
    engine.SetSoftenSyncopation(1);
    EXPECT_EQ(Notate(), "r0+60 c60+120/0 r180+60 r240+240");
}

TEST_F(MeasureNotationTest, AHeldNoteIsTiedThroughTheChordsThatMoveOverIt) {
    // One voice: the long note is written in pieces tied through every chord
    // it sounds in, and carried on; the moving note has no tie.
    AddChord(list, 0, 600, {48});
    AddChord(list, 240, 120, {60});
    EXPECT_EQ(Notate(), "c0+240/1 c240+120/2 c360+120/2");
    EXPECT_EQ(test::NoteTies(nm), "48/1 | 48/2 60/0 | 48/2");
    EXPECT_EQ(carry.duration, 120);
    EXPECT_EQ(carry.count, 1);
    EXPECT_TRUE(carry.HasNote(48));
    // Next measure: the held note comes in tied, and a note that started with
    // another but lasts longer is tied from the chord they share.
    NextMeasure();
    AddChord(list, 0, 240, {64});
    AddChord(list, 0, 480, {67});
    // The tie of an item sums up its notes: the first chord has 2 because 48 comes in while 64 and
    // 67 go on, though no single note does both. New pieces begin at 120 and 240, where 48 and 64
    // end.
    EXPECT_EQ(Notate(), "c0+120/2 c120+120/2 c240+240/-1");
    EXPECT_EQ(test::NoteTies(nm), "48/-1 64/1 67/1 | 64/-1 67/2 | 67/-1");
    EXPECT_EQ(carry.count, 0);
}

TEST_F(MeasureNotationTest, EveryNoteOverTheBarLineIsCarriedWithItsOwnLength) {
    AddChord(list, 0, 960, {43});
    AddChord(list, 360, 180, {60});
    EXPECT_EQ(Notate(), "c0+360/1 c360+120/2");
    EXPECT_EQ(carry.count, 2);
    // The carry lasts as long as its longest note: 43 has 960 - 480 = 480 left, while 60 has 360 +
    // 180 - 480 = 60. The next measure is therefore cut at 60, where the shorter note stops.
    EXPECT_EQ(carry.duration, 480);
    EXPECT_EQ(carry.notes[0].note, 43);
    EXPECT_EQ(carry.notes[0].sounds, 480);
    EXPECT_EQ(carry.notes[1].sounds, 60);
    NextMeasure();
    EXPECT_EQ(Notate(), "c0+60/2 c60+180/2 c240+240/-1");
    EXPECT_EQ(test::NoteTies(nm), "43/2 60/-1 | 43/2 | 43/-1");
}

TEST_F(MeasureNotationTest, SevenNotesAtOnceAreOneWrittenChord) {
    // The extraction gives six and one at the same moment.
    AddChord(list, 0, 480, {48, 52, 55, 60, 64, 67});
    AddChord(list, 0, 480, {72});
    EXPECT_EQ(Notate(), "c0+480/0");
    EXPECT_EQ(static_cast<const NotationChord&>(*nm.items[0]).count, 7);
}

// CarryOut must leave the same carry as a full notation of the measure. For a carry of 600 and no
// chords, both give 600 - 480 = 120.
TEST_F(MeasureNotationTest, CarryOutMatchesWhatNotatingLeaves) {
    struct Case {
        std::vector<std::pair<int, int>> chords;
        int carryIn;
        int carryOut;
    };
    // clang-format off
    const Case cases[] = {
        {{}, 0, 0},
        {{}, 600, 120},
        {{{0, 240}, {240, 360}}, 0, 120},
        {{{0, 600}, {240, 120}}, 0, 0},  // the same note struck again ends the held one
        {{{0, 480}}, 300, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        NextMeasure();
        for (auto [s, d] : c.chords) AddChord(list, s, d);
        // Both functions change the carry they are given, so each gets its own, filled alike.
        NotationChord a, b;
        for (NotationChord* x : {&a, &b}) {
            if (!c.carryIn) continue;
            x->AddNote(NoteEntry{50, c.carryIn, 0, 0});
            x->duration = uint16_t(c.carryIn);
        }
        CarryOut(list, &a);
        NotateMeasure(engine, list, word, &b, &nm);
        EXPECT_EQ(a.duration, c.carryOut);
        EXPECT_EQ(a.count > 0, c.carryOut > 0);
        EXPECT_EQ(b.duration, a.duration);
        EXPECT_EQ(b.count, a.count);
        // An empty carry has no first note to compare.
        if (a.count) {
            EXPECT_EQ(a.notes[0].length, b.notes[0].length);
        }
    }
}

// A group ends at a beat, and also where the value class changes or a rest comes in. In the third
// case the first beat gives three groups and the long chord at 120 gives the fourth.
TEST_F(MeasureNotationTest, BeamGroupsFollowBeatsAndValueClasses) {
    struct Case {
        int n, d;
        std::vector<std::pair<int, int>> chords;
        int groups;
    };
    // clang-format off
    const Case cases[] = {
        {2, 2, {{0, 120}, {120, 120}, {240, 120}, {360, 120}}, 2},  // quarters share a half-note beat
        {4, 4, {{0, 60}, {60, 60}, {120, 60}, {180, 60}, {240, 60}, {300, 60}, {360, 60}, {420, 60}}, 4},
        {4, 4, {{0, 30}, {60, 60}, {120, 360}}, 4},  // 16th, rest, 8th in one beat: three groups
        {4, 4, {{0, 60}, {60, 60}, {120, 120}, {240, 240}}, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SetMetre(c.n, c.d);
        NextMeasure();
        for (auto [s, d] : c.chords) AddChord(list, s, d);
        NotateMeasure(engine, list, word, &carry, &nm);
        EXPECT_EQ(BuildBeamGroups(nm, 120, engine.metre), c.groups) << c.n << "/" << c.d;
        // The counts must add up to the number of items, so no item is lost or grouped twice.
        int32_t items = 0;
        for (int32_t g = 0; g < nm.groupCount; ++g) items += nm.Group(g)->count;
        EXPECT_EQ(items, int32_t(nm.items.size()));
    }
}

// The items are appended directly, without notating. All 40 end by tick 600, inside the first 6/1
// beat of 1440, so only the limit of 32 can split them, into 32 and 8.
TEST_F(MeasureNotationTest, ABeatOfMoreThanThirtyTwoItemsOpensANewGroup) {
    for (int i = 0; i < 40; ++i) {
        NotationChord* c = nm.AppendChordItem();
        c->start = i * 15;
        c->duration = 15;
    }
    MetreTable big;
    BuildMetreTable(big, 120, TimeSigWord(6, 1), 15);
    EXPECT_EQ(BuildBeamGroups(nm, 120, big), 2);
    EXPECT_EQ(nm.Group(0)->count, 32);
    EXPECT_EQ(nm.Group(1)->count, 8);
    // A length of 15 ticks has value code 15 * 16 / 120 = 2.
    EXPECT_EQ(nm.Group(0)->smallestValue, 2);
}

TEST_F(MeasureNotationTest, StemsPointAwayFromTheMiddleLine) {
    AddChord(list, 0, 60, {60});  // low: stem up
    AddChord(list, 60, 60, {62});
    AddChord(list, 120, 60, {79});  // high: stem down
    AddChord(list, 180, 60, {81});
    // Whole measure 2 below is a whole note: no stem.
    ASSERT_EQ(RunMeasurePass(engine, 1, list, word, &carry, &nm), 1);
    auto stem = [&](size_t i) { return nm.items[i]->stem; };
    EXPECT_EQ(stem(0), -1);
    EXPECT_EQ(stem(1), -1);
    EXPECT_EQ(stem(2), 1);
    EXPECT_EQ(stem(3), 1);
    EXPECT_EQ(stem(4), 0);  // the rest
    EXPECT_EQ(nm.Group(0)->lowest, 60);
    EXPECT_EQ(nm.Group(0)->highest, 62);
    // The group's position is taken at the mean of its lowest and highest notes, (60 + 62) / 2 =
    // 61.
    EXPECT_EQ(nm.Group(0)->position, NotePosition(engine.staves[1], 61));
    EXPECT_EQ(ChordStem(engine, 1, *nm.items[0]), -1);
    EXPECT_EQ(ChordStem(engine, 1, *nm.items[2]), 1);
    EXPECT_EQ(ChordStem(engine, 1, *nm.items[4]), 0);

    NextMeasure();
    AddChord(list, 0, 480, {60});
    RunMeasurePass(engine, 1, list, word, &carry, &nm);
    EXPECT_EQ(nm.items[0]->stem, 0);
}

}  // namespace
}  // namespace vexa
