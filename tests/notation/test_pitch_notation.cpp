/*
 * Checks how note numbers become letters, octaves and signs in a key, where they land on a staff,
 * and which signs are drawn as a measure goes on. MakeStaff supplies a staff whose accidental
 * state matches its clef and key. NotePosition then gives a note's spelling and position, and
 * ApplyAccidentalState turns the spelling into the sign to draw and updates the staff. That state
 * carries over from note to note, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/pitch_notation.h"
#include "notation/score_lines.h"

namespace vexa {
namespace {

// ResetAccidentals comes last because it fills the state from the clef and the key, which have to
// be set by then.
Staff MakeStaff(int32_t clef, int32_t key) {
    Staff s;
    s.SetClef(clef);
    s.SetKey(key);
    ResetAccidentals(s);
    return s;
}

// Semitones an accidental code adds to a letter in a key.
int32_t Alteration(int32_t code, int32_t key, int32_t letter) {
    // Indexed by sign code. kNoSign has no entry here, so it is first replaced by the code the key
    // gives the letter: an F without a sign in key 1 becomes kSharp and adds 1.
    static const int32_t kBy[5] = {0, 1, -1, 2, -2};
    if (code == kNoSign) code = KeyAlteration(key, letter);
    return kBy[code];
}

TEST(SpellNoteTest, EverySpellingSoundsItsNote) {
    static const int32_t kLetterPc[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int32_t key = -9; key <= 9; ++key) {
        for (int32_t n = 0; n < 128; ++n) {
            const SpelledPitch s = SpellNote(uint8_t(n), key);
            // Note 71 in key -7 is C flat in octave 6: 6 * 12 + 0 - 1 = 71. Keys outside -7..7 are
            // spelled as key 0, so the alteration is looked up there as well.
            const int32_t sounding = s.octave * 12 + kLetterPc[s.letter] +
                                     Alteration(s.accidental, (key < -7 || key > 7) ? 0 : key, s.letter);
            // Note 0 as B sharp cannot go below octave 0.
            if (n == 0 && s.letter == 6) EXPECT_EQ(s.octave, 0) << "key " << key;
            else EXPECT_EQ(sounding, n) << "key " << key << " note " << n;
        }
    }
}

TEST(SpellNoteTest, TableRows) {
    // Letter and sign as written: '-' no sign, n natural, # sharp, b flat, x, B double flat.
    struct Row {
        int32_t key;
        const char* cells;
    };
    // clang-format off
    const Row rows[] = {
        {-7, "DB D- EB E- F- Fn G- Gn A- BB B- C-"},
        {-4, "C- D- Dn E- En F- Gb G- A- BB B- Cb"},
        {0, "C- Db D- Eb E- F- F# G- G# A- Bb B-"},
        {3, "Cn C- D- D# E- E# F- Gn G- A- Bb B-"},
        {6, "B# C- Cx D- En E- F- Gn G- An A- B-"},
        {7, "B- C- Dn D- En E- F- Fx G- Gx A- Bn"},
        {12, "C- Db D- Eb E- F- F# G- G# A- Bb B-"},  // outside the keys: as key 0
    };
    // clang-format on
    const std::string letters = "CDEFGAB", signs = "n#bxB-";
    for (const Row& r : rows) {
        for (int32_t pc = 0; pc < 12; ++pc) {
            const SpelledPitch s = SpellNote(uint8_t(60 + pc), r.key);
            // Each cell takes three characters, two of text and a space, so pitch class 2 starts
            // at offset 6, which is "Cx" in key 6.
            std::string got{letters[size_t(s.letter)], signs[size_t(s.accidental)]};
            EXPECT_EQ(got, std::string(r.cells + pc * 3, 2)) << "key " << r.key << " pc " << pc;
        }
    }
}

TEST(SpellNoteTest, OctaveRuleAndStaffPositions) {
    SpelledPitch s = SpellNote(71, -7);  // C flat belongs to the octave above
    EXPECT_EQ(s.letter, 0);
    EXPECT_EQ(s.octave, 6);
    // Positions count downwards from the top line at 0, one for each line or space. As C flat the
    // note sits at 3, one step above the 4 it has as B in key 0.
    EXPECT_EQ(NotePosition(MakeStaff(kClefTreble, -7), 71), 3);
    EXPECT_EQ(SpellNote(72, 4).octave, 5);  // B sharp belongs to the octave below
    EXPECT_EQ(SpellNote(0, 4).octave, 0);
    EXPECT_EQ(SpellNote(0, 6).octave, 0);

    struct Pos {
        int32_t clef;
        uint8_t note;
        int32_t position;
    };
    for (const Pos& p : {Pos{kClefTreble, 64, 8}, Pos{kClefTreble, 71, 4}, Pos{kClefTreble, 60, 10},
                         Pos{kClefTreble, 77, 0}, Pos{kClefBass, 50, 4}, Pos{kClefBass, 57, 0}, Pos{kClefBass, 43, 8}})
        EXPECT_EQ(NotePosition(MakeStaff(p.clef, 0), p.note), p.position) << int(p.note);
    EXPECT_EQ(StepsBetween(SpellNote(60, 0), SpellNote(67, 0)), 4);
}

TEST(AccidentalStateTest, ResetGivesEachPositionTheKeysAlteration) {
    Staff s = MakeStaff(kClefTreble, 1);
    // Position p is stored at index p + 18, which leaves room for positions above the top line, up
    // to -18 at index 0.
    EXPECT_EQ(s.accidentals[0 + 18], kSharp);    // top line F
    EXPECT_EQ(s.accidentals[7 + 18], kSharp);    // F an octave below
    EXPECT_EQ(s.accidentals[1 + 18], kNatural);  // E
    EXPECT_EQ(s.accidentals[-18 + 18], KeyAlteration(1, PositionLetter(s, -18)));
}

TEST(AccidentalStateTest, SignsWithinAMeasure) {
    struct Case {
        const char* name;
        int32_t key;
        std::vector<int> notes;
        std::vector<int> drawn;
    };
    // In the first case C sharp leaves its position sharp, so the C on the same position needs a
    // natural. The C an octave higher has a position of its own, still as the key left it, and
    // gets no sign.
    const Case cases[] = {
        {"sharp then natural, other octave plain", 1, {61, 60, 72}, {kSharp, kNatural, kNoSign}},
        {"flat then natural", 0, {61, 62, 74}, {kFlat, kNatural, kNoSign}},
        {"a repeated flat is shown once", 0, {61, 61}, {kFlat, kNoSign}},
        {"natural against the key, then back", 1, {65, 65, 66}, {kNatural, kNoSign, kSharp}},
        {"B natural in F major, then B flat", -1, {71, 70}, {kNatural, kFlat}},
        {"notes of the key need nothing", 2, {61, 66, 62}, {kNoSign, kNoSign, kNoSign}},
    };
    for (const Case& c : cases) {
        Staff s = MakeStaff(kClefTreble, c.key);
        for (size_t i = 0; i < c.notes.size(); ++i) {
            SpelledPitch p;
            const int32_t pos = NotePosition(s, uint8_t(c.notes[i]), &p);
            ApplyAccidentalState(s, p, pos);
            EXPECT_EQ(p.accidental, c.drawn[i]) << c.name << ", note " << i;
        }
    }
}

TEST(AccidentalStateTest, MeasureStartForgetsSignsAndFarPositionsAreNotTracked) {
    Staff s = MakeStaff(kClefTreble, 0);
    SpelledPitch p;
    int32_t pos = NotePosition(s, 61, &p);
    ApplyAccidentalState(s, p, pos);
    ResetAccidentals(s);
    pos = NotePosition(s, 60, &p);
    ApplyAccidentalState(s, p, pos);
    EXPECT_EQ(p.accidental, kNoSign);

    Staff bass = MakeStaff(kClefBass, 0);
    // Note 121 lies 38 steps above the top line, at position -38. It comes twice because on a
    // tracked position the second flat would turn into kNoSign.
    for (int i = 0; i < 2; ++i) {  // D flat far above the bass staff: its sign every time
        pos = NotePosition(bass, 121, &p);
        ASSERT_LT(pos, kStateLowPosition);
        ApplyAccidentalState(bass, p, pos);
        EXPECT_EQ(p.accidental, kFlat);
    }
}

// A previous key of 8 is outside -7..7 and leaves nothing to cancel. Key 0 after -3 puts naturals
// where the three flats stood, at 4, 1 and 5 in treble.
TEST(KeySignatureSignsTest, SignsByClefAndKey) {
    struct Case {
        int32_t clef, key, previous, code;
        std::vector<int> positions;
    };
    // clang-format off
    const Case cases[] = {
        {kClefTreble, 3, 8, kSharp, {0, 3, -1}},
        {kClefTreble, -7, 0, kFlat, {4, 1, 5, 2, 6, 3, 7}},
        {kClefBass, 2, 8, kSharp, {2, 5}},
        {kClefBass, -2, 8, kFlat, {6, 3}},
        {kClefTreble, 0, -3, kNatural, {4, 1, 5}},
        {kClefBass, 0, 4, kNatural, {2, 5, 1, 4}},
        {kClefTreble, 0, 8, kNoSign, {}},
        {kClefTreble, 0, 0, kNoSign, {}},
        {kClefTreble, 2, -3, kSharp, {0, 3}},  // a new key with signs draws no naturals
    };
    // clang-format on
    for (const Case& c : cases) {
        const KeySigns k = KeySignatureSigns(MakeStaff(c.clef, c.key), c.key, c.previous);
        EXPECT_EQ(k.code, c.code) << c.key << " after " << c.previous;
        ASSERT_EQ(k.count, int32_t(c.positions.size())) << c.key << " after " << c.previous;
        for (int32_t i = 0; i < k.count; ++i) EXPECT_EQ(k.positions[i], c.positions[size_t(i)]);
    }
    // A staff without a clef gives the signs no positions, so even key 3 yields none.
    Staff unset;
    EXPECT_EQ(KeySignatureSigns(unset, 3, 8).count, 0);
    EXPECT_FALSE(unset.SetClef(2));
}

}  // namespace
}  // namespace vexa
