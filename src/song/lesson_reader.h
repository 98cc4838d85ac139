// Reads a lesson (a Standard MIDI File, format 0 or 1, metrical division)
// into the song: chunk i becomes MidiTrack firstNumber + i, the meta events
// fill the special tracks 257-260 and the lesson texts. Chunks of other
// types are skipped, with one warning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ritmo32/song.h"

namespace vexa {

// At most this many track chunks: more would collide with the special tracks.
constexpr uint32_t kMaxTrackChunks = 254;

bool ReadLessonFile(const char* path, TrackList* song, int32_t firstNumber);
// The same reader over bytes already in memory (tests, benchmarks).
bool ReadLessonBytes(const uint8_t* data, std::size_t size, TrackList* song, int32_t firstNumber);

}  // namespace vexa
