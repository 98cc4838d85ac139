// Sections of a stage: the whole extent, the stretches between markers of
// the lesson file, or slices of a fixed number of measures.
#pragma once

#include <cstdint>
#include <string>

#include "lesson/random_source.h"
#include "ritmo32/song.h"

namespace vexa {

struct SectionResult {
    int32_t first = 0;  // measures, counted from 0
    int32_t last = 32766;
    int32_t index = 32766;
    int32_t wholeFirst = 0, wholeLast = 0;  // the whole extent of the stage
    // Set only by a random choice among the markers; otherwise the previous
    // flags stay.
    bool flagsSet = false;
    int32_t exampleSectionsExist = 0;
    int32_t normalSectionsExist = 0;
    // Always set: whether the section is an example marker's section. Any
    // other section (whole extent, a slice, none) is no example.
    int32_t sectionIsExample = 0;
};

// The section of the stage with target tracks A and B for the mode (0 whole
// extent, 1 file markers, 2 fixed length) and the request. Returns false when
// nothing was computed (request 32766, or neither track has events); the
// result then holds the presets.
bool ComputeStageSection(TrackList* song, int32_t trackA, int32_t trackB, int32_t mode, int32_t request, int32_t length,
                         RandomSource* random, SectionResult* out);

// The indexes a request may name in modes 1 and 2 for that stage: marker
// indexes in mode 1, slice numbers (slice k is measures k*L to k*L+L-1) in
// mode 2. Fails in mode 0, when there are no such sections, or when the
// targets have no events.
bool SectionIndexRange(TrackList* song, int32_t trackA, int32_t trackB, int32_t mode, int32_t length, int32_t* low,
                       int32_t* high);

// The caption of a section starting at `first`: the marker text in force
// there without its brace commands, replaced in mode 0 and mode 2 by the
// measure range; empty in any other mode.
std::string SectionCaption(TrackList* song, int32_t mode, int32_t length, int32_t first, int32_t last);

// Whether marker `index` of the marker track carries an "Example" command.
bool MarkerIsExample(TrackList* song, uint32_t index);

// The tick range of measures `first` to `last`: the start of the first and
// the end of the last, 0 for a measure the song cannot place.
void SectionTicks(TrackList* song, int32_t first, int32_t last, uint32_t* start, uint32_t* end);
}  // namespace vexa
