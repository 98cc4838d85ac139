// The key a key signature value is written in, shared by the staves, the
// spelling of notes and the widths of the measure headers.
#pragma once

#include <cstdint>

namespace vexa {

// Outside -7..+7 there is no signature, as in key 0. Everything that
// spells, draws or measures a key takes this value.
inline int32_t WrittenKey(int32_t key) { return (key < -7 || key > 7) ? 0 : key; }

}  // namespace vexa
