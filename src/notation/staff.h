// A staff of the score engine: clef, key and the accidentals in force at
// each line and space within the current measure.
#pragma once

#include <cstdint>

namespace vexa {

// Accidental codes.
enum Accidental : int32_t {
    kNatural = 0,
    kSharp = 1,
    kFlat = 2,
    kDoubleSharp = 3,
    kDoubleFlat = 4,
    kNoSign = 5,
};

struct SpelledPitch {
    int32_t letter = 0;      // 0-6 for C, D, E, F, G, A, B
    int32_t accidental = 5;  // accidental code
    int32_t octave = 0;      // note number / 12: middle C (60) is in octave 5
};

constexpr int32_t kClefTreble = 0;
constexpr int32_t kClefBass = 1;
constexpr int32_t kClefUnset = -1;

// Positions tracked by the accidental state: 18 above the top line to 29 below.
constexpr int32_t kStateLowPosition = -18;
constexpr int32_t kStateSize = 48;

struct Staff {
    int32_t visible = 0;
    int32_t leftX = 0;
    int32_t rightX = 0;
    int32_t topY = 0;  // the five lines lie 8 pixels apart from here
    int32_t key = 0;
    int32_t keyWidth = 0;
    int32_t clef = kClefUnset;
    int32_t middleNote = 0;
    SpelledPitch topLine;
    int32_t accidentals[kStateSize] = {};

    bool SetClef(int32_t c);
    void SetKey(int32_t k);
};

}  // namespace vexa
