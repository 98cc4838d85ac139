// A performance recorded elsewhere (a MIDI file) as the user's try.
#pragma once

#include <cstdint>

#include "ritmo32/song.h"

namespace vexa::tool {

// Scales a tick of one division to another, rounding.
uint32_t RescaleTick(uint32_t tick, uint32_t from, uint32_t to);

// The notes of the first track of the file that has any become track 256
// of the lesson's song, their ticks and durations rescaled to its division.
bool LoadPerformance(const char* path, TrackList* lesson);

}  // namespace vexa::tool
