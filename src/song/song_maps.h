// Measures from ticks and back, and the tempo, metre, marker and key in
// force, from the special tracks of the song. Measures count from 0.
// Lookups that search a track move its ReadIndex.
#pragma once

#include <cstdint>

#include "song/song.h"

// Length in ticks of a measure of nn / 2^dd: ((nn * 32) / 2^dd) * tpq / 8.
uint32_t MetreMeasureLength(uint32_t numerator, uint32_t exponent, uint32_t ticksPerQuarter);
// 60,000,000 / microseconds per quarter (integer division); 120 for 0.
uint32_t TempoToBpm(uint32_t usecPerQuarter);

int BuildMetreMap(TrackList* song);
uint32_t ComputeMarkerMeasures(TrackList* song);

struct MeasurePos {
    int32_t measure;
    uint32_t length;
    int32_t start;   // measure start tick (negative before the first metre)
    int32_t offset;  // offset of the tick inside the measure
};
int TickToMeasure(TrackList* song, uint32_t tick, MeasurePos* out);
int MeasureToTick(TrackList* song, int32_t measure, uint32_t* start, uint32_t* length);

int MetreAt(TrackList* song, uint32_t tick, Event* out);
int FindMetreForMeasure(TrackList* song, int32_t measure, Event* out);
int TempoAt(TrackList* song, uint32_t tick, Event* out);
int KeyAt(TrackList* song, uint32_t tick, Event* out);
int FindMarkerForMeasure(TrackList* song, int32_t measure, Event* out);
int MarkerMeasureRange(TrackList* song, uint32_t index, uint32_t* first, uint32_t* next);
int FirstEventMeasure(TrackList* song, int32_t track, int32_t* measure, uint32_t* tick);
int LastMeasure(TrackList* song, int32_t track, int byNoteEnds, int32_t* measure, uint32_t* tick);

struct NoteAcross {
    int32_t noteMeasure;       // measure where the held note starts
    uint32_t noteMeasureStart; // that measure's start tick
    uint32_t measureStart;     // start tick of measure M
    uint32_t length;           // measure length
};
int NoteAcrossMeasure(TrackList* song, int32_t track, int32_t measure, int32_t from,
                      NoteAcross* out);
