// Chord extraction: the next group of notes of a track that sound together,
// snapped to the practice grid. Serves the evaluation, the Note Mode targets
// and the chord lists of the notation.
#pragma once

#include <cstdint>

#include "notation/score_containers.h"
#include "notation/source/notation_source.h"
#include "ritmo32/song.h"

namespace vexa {

// Snaps a start to the grid g (half a step and more rounds up).
uint32_t SnapTick(uint32_t x, int32_t g);
// Snaps an end to the grid with the two rounding flags.
uint32_t SnapEndTick(uint32_t x, int32_t g, int roundUp, int roundDown);

// Where reading must begin so that a note played a little before `tick`,
// which snaps onto it, is read with the notes at `tick`: half a grid step
// earlier. The score of a measure and the judging of a section both start
// there, so that what is drawn on a downbeat is what is judged there.
uint32_t EarlyReadTick(uint32_t tick, const SnapSettings& snap);

// Both read from the track's ReadIndex and leave it on the first event not
// taken. They return the number of notes; `start` gets the snapped start and
// `advanced` whether the read index moved.
int ExtractChord(TrackList* song, int32_t track, const SnapSettings& snap, JudgingChord* chord, uint32_t* start,
                 int* advanced);
// Note starts (and the chord's start) are made relative to `base`.
int ExtractChord(TrackList* song, int32_t track, const SnapSettings& snap, NotationChord* chord, uint32_t base,
                 uint32_t* start, int* advanced);

// The chords of a measure of a track, starts relative to the measure start.
int MeasureChords(TrackList* song, int32_t track, int32_t measure, const SnapSettings& snap, MeasureChordList* list);
int MeasureChords(NotationSource& src, int32_t track, int32_t measure, MeasureChordList* list);

// The notes held into a measure from before it, as a carry: start 0,
// duration from the measure start to the chord's end. Returns their count.
int HeldIntoMeasure(TrackList* song, int32_t track, int32_t measure, const SnapSettings& snap, NotationChord* chord);
int HeldIntoMeasure(NotationSource& src, int32_t track, int32_t measure, NotationChord* chord);

}  // namespace vexa
