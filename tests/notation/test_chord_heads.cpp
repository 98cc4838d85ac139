/*
 * Checks the horizontal layout of a chord: which heads step aside, which column an accidental sign
 * takes, and the total width. ChordFixture runs the layout in its constructor, so the tests built
 * on it only read the results. Head offsets are signed, while sign offsets grow with the column
 * number. The last test stands apart and checks how a tick length becomes a head kind, a dot count
 * and a value code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "notation/chord_heads.h"
#include "notation/pitch_notation.h"

namespace vexa {
namespace {

// The clef, key, accidentals, notes, stem and value must all be set before LayoutChordHeads runs,
// because the results depend on them. Changing a field on a finished fixture leaves the old
// results standing.
struct ChordFixture {
    Staff staff;
    NotationChord chord;
    ChordFixture(int32_t key, std::vector<int> notes, int32_t stem, int32_t value = 16) {
        staff.SetClef(kClefTreble);
        staff.SetKey(key);
        ResetAccidentals(staff);
        for (int n : notes) chord.AddNote(NoteEntry{uint8_t(n), 120, 0, 0});
        chord.stem = stem;
        chord.layout.value = value;
        LayoutChordHeads(staff, chord, 1);
    }
    const HeadEntry& Head(int i) const { return chord.layout.heads[i]; }
};

// Offsets alternate along a run of seconds, starting from the bottom head for stem -1 or 0 and
// from the top head for stem 1. A wider gap leaves both heads at 0, as between 60 and 64.
TEST(ChordHeadsTest, SecondsMoveEveryOtherHeadToTheFarSide) {
    struct Case {
        std::vector<int> notes;
        int32_t stem;
        std::vector<int> offsets;
    };
    // clang-format off
    const Case cases[] = {
        {{60, 62, 64}, -1, {0, 9, 0}},
        {{60, 62, 64}, 1, {0, -9, 0}},  // counted from the top: E 0, D -9, C 0
        {{60, 62}, 1, {-9, 0}},
        {{60, 62}, 0, {0, 9}},
        {{60, 62, 64, 65}, -1, {0, 9, 0, 9}},
        {{60, 64, 67}, -1, {0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ChordFixture f(0, c.notes, c.stem);
        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_EQ(f.Head(int(i)).headOffset, c.offsets[i]) << "stem " << c.stem << " note " << i;
    }
}

TEST(ChordHeadsTest, CloseSignsStackLeftwardsAndFarOnesShareAColumn) {
    ChordFixture close(0, {61, 66}, -1);  // D flat and F sharp, 4 positions apart
    EXPECT_EQ(close.Head(0).column, 1);
    EXPECT_EQ(close.Head(0).accidentalOffset, 8);
    EXPECT_EQ(close.Head(1).column, 2);
    EXPECT_EQ(close.Head(1).accidentalOffset, 16);
    // Two signs of 8 put the outer one at 16, and an undisplaced head adds 10.
    EXPECT_EQ(close.chord.layout.width, 16 + 10);

    ChordFixture far(0, {61, 73}, -1);  // D flats an octave apart
    EXPECT_EQ(far.Head(0).column, 1);
    EXPECT_EQ(far.Head(1).column, 1);
    EXPECT_EQ(far.Head(1).accidentalOffset, 8);

    ChordFixture doubleFlat(-7, {60}, -1);  // D double flat
    EXPECT_EQ(doubleFlat.Head(0).accidental, kDoubleFlat);
    EXPECT_EQ(doubleFlat.Head(0).accidentalOffset, 14);
}

TEST(ChordHeadsTest, StemDownSecondsStartOneColumnFurtherAndNineToTheLeft) {
    ChordFixture f(0, {61, 62}, 1);  // D flat and D share a position
    EXPECT_EQ(f.Head(1).headOffset, 0);
    EXPECT_EQ(f.Head(0).headOffset, -9);
    EXPECT_EQ(f.Head(1).accidental, kNoSign);
    EXPECT_EQ(f.Head(1).column, 2);
    EXPECT_EQ(f.Head(0).accidental, kFlat);
    EXPECT_EQ(f.Head(0).column, 2);
    // The displaced head takes 9 and the flat 8, so the sign sits at 17. The width then adds 19, a
    // head of 10 plus the step of 9.
    EXPECT_EQ(f.Head(0).accidentalOffset, 17);
    EXPECT_EQ(f.chord.layout.width, 17 + 19);
}

// These notes need no sign in key 0, so the width is the glyph group alone: 10, plus 9 for
// seconds, plus 10 for a dot. Value 8 with stem -1 needs 18 without seconds, but seconds make it
// 19, not 27.
TEST(ChordHeadsTest, GlyphGroupWidth) {
    struct Case {
        int32_t value, stem;
        bool seconds;
        int32_t width;
    };
    // clang-format off
    const Case cases[] = {
        {8, -1, false, 18}, {8, -1, true, 19}, {12, -1, false, 20}, {12, -1, true, 29},
        {16, -1, false, 10}, {16, -1, true, 19}, {24, -1, false, 20}, {48, -1, true, 29},
        {64, 0, false, 10}, {8, 1, false, 10}, {8, 1, true, 19}, {24, 1, false, 20},
        {6, 1, true, 29}, {32, 1, false, 10},
    };
    // clang-format on
    for (const Case& c : cases) {
        ChordFixture f(0, c.seconds ? std::vector<int>{60, 62} : std::vector<int>{60}, c.stem, c.value);
        EXPECT_EQ(f.chord.layout.width, c.width) << "value " << c.value << " stem " << c.stem;
        EXPECT_EQ(f.chord.layout.dotted, (c.value == 6 || c.value == 12 || c.value == 24 || c.value == 48) ? 1 : 0);
    }
    NotationChord empty;
    Staff s;
    s.SetClef(kClefTreble);
    EXPECT_EQ(LayoutChordHeads(s, empty, 1), 0);
}

TEST(ChordHeadsTest, GlyphOfADuration) {
    struct Case {
        uint16_t ticks;
        int32_t value, head, dots;
    };
    // The value is ticks * 16 / 120, so 180 ticks give 24. Head kind 2 covers lengths below a half
    // note, 1 the half and 0 the whole, dotted or not.
    for (const Case& c : {Case{30, 4, 2, 0}, Case{180, 24, 2, 1}, Case{240, 32, 1, 0}, Case{360, 48, 1, 1},
                          Case{480, 64, 0, 0}, Case{720, 96, 0, 1}, Case{960, 128, 0, 0}}) {
        const ChordGlyphInfo g = ChordGlyph(c.ticks, 120);
        EXPECT_EQ(g.value, c.value) << c.ticks;
        EXPECT_EQ(g.headKind, c.head) << c.ticks;
        EXPECT_EQ(g.dots, c.dots) << c.ticks;
    }
}

}  // namespace
}  // namespace vexa
