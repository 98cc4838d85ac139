// Rhythm notation of one measure on one staff: rests and note values,
// ties over beats and bar lines, beam groups and stem directions.
#pragma once

#include <cstdint>

#include "notation/score_containers.h"
#include "notation/score_engine.h"

namespace vexa {

// Writes the carry (notes tied over from the previous measure) and the
// measure's chords as rests and tied chord pieces. On return the carry holds
// what the measure passes on over its bar line (empty when nothing crosses).
int NotateMeasure(ScoreEngine& e, const MeasureChordList& list, uint16_t timeSignature, NotationChord* carry,
                  NotatedMeasure* out);
// The carry the measure leaves, without notating it (for the first measure
// of a line).
int CarryOut(const MeasureChordList& list, NotationChord* carry);

int BuildBeamGroups(NotatedMeasure& nm, int32_t ticksPerQuarter, const MetreTable& m);
int GroupStems(ScoreEngine& e, int32_t staff, NotatedMeasure& nm);
int ChordStem(ScoreEngine& e, int32_t staff, const ScoreItem& item);

// The measure pass the width estimate and the drawing both run: reset the
// staff's accidentals, notate, group and set the stems.
int RunMeasurePass(ScoreEngine& e, int32_t staff, const MeasureChordList& list, uint16_t timeSignature,
                   NotationChord* carry, NotatedMeasure* out);
// Value code, head kind and head layout of every chord, in item order (this
// advances the staff's accidental state as the measure is read).
void LayoutMeasureChords(ScoreEngine& e, int32_t staff, NotatedMeasure& nm);

}  // namespace vexa
