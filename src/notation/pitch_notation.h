// How a note number is written on a staff: spelling in the key, staff
// position, the accidentals in force within a measure, and the key
// signature signs. Keys outside -7..+7 are treated as key 0 throughout.
#pragma once

#include <cstdint>

#include "notation/staff.h"
#include "notation/written_key.h"

namespace vexa {

// The alteration (0 natural, 1 sharp, 2 flat) the key gives a letter.
int32_t KeyAlteration(int32_t key, int32_t letter);

SpelledPitch SpellNote(uint8_t note, int32_t key);
int32_t StepsBetween(const SpelledPitch& a, const SpelledPitch& b);
// Position of the note on the staff, spelled in the staff's key.
int32_t NotePosition(const Staff& staff, uint8_t note, SpelledPitch* spelled = nullptr);
// The letter written at a staff position.
int32_t PositionLetter(const Staff& staff, int32_t position);

void ResetAccidentals(Staff& staff);
// Turns the spelled accidental into the one to draw (5: none) and updates
// the staff's state at the position.
void ApplyAccidentalState(Staff& staff, SpelledPitch& pitch, int32_t position);

struct KeySigns {
    int32_t code = kNoSign;  // kNatural, kSharp or kFlat
    int32_t count = 0;
    int32_t positions[7] = {};
};
KeySigns KeySignatureSigns(const Staff& staff, int32_t key, int32_t previousKey);

}  // namespace vexa
