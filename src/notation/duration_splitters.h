// The duration splitters: cut a rest or a note of a measure into pieces of
// note values that show the metre (beats, sub-beats, half measures).
#pragma once

#include <cstdint>

#include "notation/metre_table.h"
#include "notation/score_items.h"

namespace vexa {

// Both write the pieces of [a, a + t) into `out` (at most 16; a span that
// would need more ends in one longer piece). Pieces never overlap and never
// leave [a, a + t).
void SplitRest(const MetreTable& m, uint16_t timeSignature, int32_t a, int32_t t, SplitList* out);
void SplitNote(const MetreTable& m, uint16_t timeSignature, int32_t a, int32_t t, SplitList* out);

}  // namespace vexa
