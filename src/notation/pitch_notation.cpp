#include "notation/pitch_notation.h"

#include <cstdlib>

#include "notation/score_lines.h"

namespace vexa {

namespace {

int32_t KeyRow(int32_t key) { return WrittenKey(key); }

// Letter and accidental per key (-7..+7) and pitch class. Letters C..B are
// 0..6; '-' is the key's own alteration (code 5), 'n' natural, '#' sharp,
// 'b' flat, 'x' double sharp, 'B' double flat.
const char* const kSpelling[15] = {
    "DB D- EB E- F- Fn G- Gn A- BB B- C-",  // -7
    "Cn D- Dn E- Fb F- G- AB A- BB B- C-",  // -6
    "C- D- EB E- Fb F- G- Gn A- An B- Cb",  // -5
    "C- D- Dn E- En F- Gb G- A- BB B- Cb",  // -4
    "C- Db D- E- Fb F- Gb G- A- An B- Bn",  // -3
    "C- Db D- E- En F- F# G- Ab A- B- Cb",  // -2
    "C- C# D- Eb E- F- Gb G- Ab A- B- Bn",  // -1
    "C- Db D- Eb E- F- F# G- G# A- Bb B-",  //  0
    "C- C# D- D# E- Fn F- G- Ab A- Bb B-",  // +1
    "Cn C- D- Eb E- Fn F- G- G# A- A# B-",  // +2
    "Cn C- D- D# E- E# F- Gn G- A- Bb B-",  // +3
    "B# C- Dn D- E- Fn F- Gn G- A- A# B-",  // +4
    "Cn C- Dn D- E- E# F- Fx G- An A- B-",  // +5
    "B# C- Cx D- En E- F- Gn G- An A- B-",  // +6
    "B- C- Dn D- En E- F- Fx G- Gx A- Bn",  // +7
};

int32_t LetterIndex(char c) {
    switch (c) {
    case 'C': return 0;
    case 'D': return 1;
    case 'E': return 2;
    case 'F': return 3;
    case 'G': return 4;
    case 'A': return 5;
    default: return 6;
    }
}

int32_t AccidentalIndex(char c) {
    switch (c) {
    case 'n': return kNatural;
    case '#': return kSharp;
    case 'b': return kFlat;
    case 'x': return kDoubleSharp;
    case 'B': return kDoubleFlat;
    default: return kNoSign;
    }
}

// Sharps are added F C G D A E B, flats B E A D G C F.
constexpr int32_t kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
constexpr int32_t kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};

// clang-format off
constexpr int32_t kSignPositions[2][2][7] = {
    {{0, 3, -1, 2, 5, 1, 4}, {4, 1, 5, 2, 6, 3, 7}},  // treble: sharps, flats
    {{2, 5, 1, 4, 7, 3, 6}, {6, 3, 7, 4, 8, 5, 9}},   // bass
};
// clang-format on

}  // namespace

// The first |key| letters of the order are altered: key 2 sharpens F and C, key 0 nothing.
int32_t KeyAlteration(int32_t key, int32_t letter) {
    key = KeyRow(key);
    const int32_t n = std::abs(key);
    const int32_t* order = key > 0 ? kSharpOrder : kFlatOrder;
    for (int32_t i = 0; i < n; ++i)
        if (order[i] == letter) return key > 0 ? kSharp : kFlat;
    return kNatural;
}

SpelledPitch SpellNote(uint8_t note, int32_t key) {
    const int32_t pc = note % 12;
    // Cells are three characters wide, and adding 7 maps keys -7..+7 to rows 0..14.
    const char* cell = kSpelling[KeyRow(key) + 7] + pc * 3;
    SpelledPitch s;
    s.letter = LetterIndex(cell[0]);
    s.accidental = AccidentalIndex(cell[1]);
    s.octave = note / 12;
    // B sharp belongs to the octave below, C flat to the one above.
    if (pc == 0 && s.letter == 6 && s.octave > 0) s.octave -= 1;
    if (pc == 11 && s.letter == 0) s.octave += 1;
    return s;
}

// Counts letter steps, not semitones, and is positive when b is higher: B of octave 4 to C of
// octave 5 is 7 + 0 - 6 = 1.
int32_t StepsBetween(const SpelledPitch& a, const SpelledPitch& b) {
    return (b.octave - a.octave) * 7 + b.letter - a.letter;
}

int32_t NotePosition(const Staff& staff, uint8_t note, SpelledPitch* spelled) {
    const SpelledPitch s = SpellNote(note, staff.key);
    if (spelled) *spelled = s;
    return StepsBetween(s, staff.topLine);
}

int32_t PositionLetter(const Staff& staff, int32_t position) {
    // The second modulo lifts a negative remainder: top line F (3) at position 4 gives -1, then 6,
    // a B.
    return (((staff.topLine.letter - position) % 7) + 7) % 7;
}

// The state is held per position, so a sign in one octave leaves the same letter in another octave
// alone.
void ResetAccidentals(Staff& staff) {
    for (int32_t i = 0; i < kStateSize; ++i)
        staff.accidentals[i] = KeyAlteration(staff.key, PositionLetter(staff, i + kStateLowPosition));
}

// With one sharp, a first F natural is drawn and stored, a second needs no sign, and an F sharp
// after it draws the sharp and restores the key's state.
void ApplyAccidentalState(Staff& staff, SpelledPitch& pitch, int32_t position) {
    const int32_t i = position - kStateLowPosition;
    // Outside the tracked range the spelled sign stays as it is and is not remembered.
    if (i < 0 || i >= kStateSize) return;
    const int32_t s = staff.accidentals[i];
    const int32_t k = KeyAlteration(staff.key, pitch.letter);
    if (s == pitch.accidental) {
        pitch.accidental = kNoSign;
    } else if (s == k) {
        if (pitch.accidental != kNoSign) staff.accidentals[i] = pitch.accidental;
    } else {
        // An earlier sign of this measure is in force: write the key's own back.
        pitch.accidental = k;
        staff.accidentals[i] = k;
    }
}

KeySigns KeySignatureSigns(const Staff& staff, int32_t key, int32_t previousKey) {
    KeySigns signs;
    if (staff.clef != kClefTreble && staff.clef != kClefBass) return signs;
    int32_t used = KeyRow(key);
    // A change to key 0 draws naturals where the previous key had its signs: after key 2, two of
    // them.
    if (used == 0 && previousKey != kNoKey) {
        used = KeyRow(previousKey);
        signs.code = kNatural;
    } else {
        signs.code = used > 0 ? kSharp : kFlat;
    }
    signs.count = std::abs(used);
    if (signs.count == 0) signs.code = kNoSign;
    const int32_t* list = kSignPositions[staff.clef][used > 0 ? 0 : 1];
    for (int32_t i = 0; i < signs.count; ++i) signs.positions[i] = list[i];
    return signs;
}

}  // namespace vexa
