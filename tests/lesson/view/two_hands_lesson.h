// The Phrase Mode tests' lesson: two hands in 4/4, of a chosen length.
#pragma once

#include <vector>

#include "song/smf_builder.h"

namespace vexa::test {

// A note of a lesson track: start tick, key, length.
using TNote = smf::TrackNote;

// A two-hand lesson in 4/4 at 480 ticks per quarter and 120 beats per
// minute: the upper hand `perMeasure` notes per measure stepping up and
// down, the lower hand whole notes, `measures` long.
inline smf::Bytes TwoHands(int measures, int perMeasure = 4) {
    std::vector<TNote> upper, lower;
    const uint32_t bar = 1920, step = bar / uint32_t(perMeasure);
    for (int m = 0; m < measures; ++m) {
        for (int k = 0; k < perMeasure; ++k)
            upper.push_back({uint32_t(m) * bar + uint32_t(k) * step, uint8_t(k % 2 ? 74 : 72), step});
        lower.push_back({uint32_t(m) * bar, 48, bar});
    }
    smf::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).EndOfTrack();
    smf::File file(1, 480);
    file.Add(conductor).Add(smf::NamedNoteTrack("RH", upper)).Add(smf::NamedNoteTrack("LH", lower));
    return file.Build();
}

}  // namespace vexa::test
