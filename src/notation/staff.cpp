/*
 * Sets a staff's clef and key with the values derived from them; an unknown clef leaves the staff
 * as it was.
 */
#include "notation/staff.h"

#include <cstdlib>

#include "notation/written_key.h"

namespace vexa {

bool Staff::SetClef(int32_t c) {
    if (c == kClefTreble) {
        middleNote = 71;
        topLine = SpelledPitch{3, kNoSign, 6};  // F of octave 6, note 77
    } else if (c == kClefBass) {
        middleNote = 50;
        topLine = SpelledPitch{5, kNoSign, 4};  // A of octave 4, note 57
    } else {
        return false;
    }
    clef = c;
    return true;
}

void Staff::SetKey(int32_t k) {
    key = WrittenKey(k);
    // Key -3 gives 24; key 9 is written as 0 and takes no width.
    keyWidth = std::abs(key) * 8;
}

}  // namespace vexa
