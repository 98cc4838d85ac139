// The rhythm configuration of a time signature: measure, beat and sub-beat
// lengths, the note values in ticks, and the unit functions the duration
// splitters use.
#pragma once

#include <cstdint>

namespace vexa {

// Indices into MetreTable::values.
enum NoteValueIndex : int32_t {
    kThirtySecond,
    kSixteenth,
    kDottedSixteenth,
    kEighth,
    kDottedEighth,
    kQuarter,
    kDottedQuarter,
    kHalf,
    kDottedHalf,
    kWhole,
    kDottedWhole,
    kDoubleWhole,
    kValueCount
};

struct MetreTable {
    int32_t compound = 0;
    int32_t measure = 0;
    int32_t beat = 0;
    int32_t subBeat = 0;
    int32_t grid = 0;
    uint16_t longest = 0;  // the longest single value: a dotted whole
    int32_t values[kValueCount] = {};
    int32_t smallestIndex = 1;
    int32_t softenSyncopation = 1;
    int32_t multiBeatRests = 1;
    int32_t restsInBeamGroups = 0;
    int32_t beamNumbers[9] = {};
};

// Rebuilds everything but the two option flags, which the table keeps.
void BuildMetreTable(MetreTable& m, int32_t ticksPerQuarter, uint16_t timeSignature, int32_t grid);

// Note value code (sixty-fourths of a whole) of a duration.
int32_t ValueCode(uint16_t duration, int32_t ticksPerQuarter);
// Whether a value code is a dotted value (written with one dot).
bool IsDottedValue(int32_t v);
// Whether a length is one of the single note values up to the longest.
bool IsNoteValue(const MetreTable& m, int32_t length);
int32_t FitValue(const MetreTable& m, int32_t a);
int32_t BeatUnit(int32_t p, int32_t u, int32_t g, int compound);
int32_t MetricUnit(const MetreTable& m, int32_t p);

}  // namespace vexa
