// Measures from ticks and back, and the tempo, metre, marker and key in
// force, from the special tracks of the song. Measures count from 0.
// Lookups that search a track move its ReadIndex (callers that need it
// reposition with SeekAllTracks). Lookups on a song without the needed
// track, or with an empty one, fail silently.
#pragma once

#include <cstdint>

#include "ritmo32/song.h"

namespace vexa {

// Length in ticks of a measure of nn / 2^dd: ((nn * 32) / 2^dd) * tpq / 8,
// truncating for denominators above 32. 0 (no usable metre) for an
// exponent of 8 or more.
uint32_t MetreMeasureLength(uint32_t numerator, uint32_t exponent, uint32_t ticksPerQuarter);
// 60,000,000 / microseconds per quarter (integer division); 120 for 0.
uint32_t TempoToBpm(uint32_t usecPerQuarter);
// The tempo in force at a tick in beats per minute; 120 without a tempo.
float TempoBpmAt(TrackList* song, uint32_t tick);

// Stores in every time signature the measure where it takes effect; inserts
// 4/4 at tick 0 into an empty metre track. Shows "Metre Map Error" for a
// time signature of length 0 or with an exponent of 8 or more.
bool BuildMetreMap(TrackList* song);
// Stores in every marker the measure that holds its tick; returns the
// number of markers (0 when there are none or no metre is usable).
uint32_t ComputeMarkerMeasures(TrackList* song);

struct MeasurePos {
    int32_t measure;
    uint32_t length;
    int32_t start;   // measure start tick (may lie after tick before the first metre)
    int32_t offset;  // offset of the tick inside the measure (negative before the first metre)
};
bool TickToMeasure(TrackList* song, uint32_t tick, MeasurePos* out);
// Fails with *start 0 when there is no usable metre or the measure would
// start before tick 0.
bool MeasureToTick(TrackList* song, int32_t measure, uint32_t* start, uint32_t* length);

bool MetreAt(TrackList* song, uint32_t tick, Event* out);
bool FindMetreForMeasure(TrackList* song, int32_t measure, Event* out);
bool TempoAt(TrackList* song, uint32_t tick, Event* out);
bool KeyAt(TrackList* song, uint32_t tick, Event* out);
// The time signature in force at a measure as numerator and denominator (a
// plain number), and the key (sharps positive, flats negative) and mode at
// a measure's start.
bool MetreOfMeasure(TrackList* song, int32_t measure, int32_t* numerator, int32_t* denominator);
bool KeyOfMeasure(TrackList* song, int32_t measure, int32_t* key, int32_t* mode);
bool FindMarkerForMeasure(TrackList* song, int32_t measure, Event* out);
// Measure of marker `index` and of the next marker (its own for the last).
bool MarkerMeasureRange(TrackList* song, uint32_t index, uint32_t* first, uint32_t* next);
bool FirstEventMeasure(TrackList* song, int32_t track, int32_t* measure, uint32_t* tick);
// The track's end: its last event's tick, or with byNoteEnds the last tick
// a note sounds. The track's ReadIndex is left unchanged.
bool LastMeasure(TrackList* song, int32_t track, int byNoteEnds, int32_t* measure, uint32_t* tick);

struct NoteAcross {
    int32_t noteMeasure;        // measure where the held note starts
    uint32_t noteMeasureStart;  // that measure's start tick
    uint32_t measureStart;      // start tick of measure M
    uint32_t length;            // length of the note's measure
};
// Finds the note of a music track that sounds across the start of measure
// `measure`, searching from measure `from`. The track's ReadIndex is left
// unchanged.
bool NoteAcrossMeasure(TrackList* song, int32_t track, int32_t measure, int32_t from, NoteAcross* out);

}  // namespace vexa
