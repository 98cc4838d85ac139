// Judging a Phrase Mode try: the performance track against the two target
// tracks on the practice grid. Matched target notes get mark bit 0; wrong
// played notes are copied, with marks 2, into the staff's marking track.
#pragma once

#include <cstdint>
#include <string>

#include "notation/source/notation_source.h"
#include "ritmo32/song.h"

namespace vexa {

constexpr uint16_t kMarkWrong = 2;

struct JudgeTracks {
    int32_t performance = TrackNo::Performance;
    int32_t targetA = 1;                   // upper staff
    int32_t targetB = 2;                   // lower staff
    int32_t wrongA = TrackNo::WrongUpper;  // wrong notes drawn with A
    int32_t wrongB = TrackNo::WrongLower;  // wrong notes drawn with B
};

struct JudgeParams {
    JudgeTracks tracks;
    SnapSettings snap;           // q, d and the rounding flags
    int32_t startWindow = 0;     // W_s, ticks
    int32_t durationWindow = 0;  // W_d, ticks
    uint32_t begin = 0;          // section start: chords that snap before it are not asked for
    uint32_t end = 0;            // E: target chords from here on are not asked for
};

// Judges the section from `begin` to `end`. The tracks are read from half a
// grid step before `begin` (where the score of the first measure reads), so
// a note that snaps onto the downbeat is judged as it is drawn. The targets
// are the stage's tracks that exist: a final stage of one track is judged on
// that track. Every chord of a start is asked for, also when notes of one
// start were split into several chords by their lengths. Fails (counts 0)
// when neither target exists or a marking track is missing; fails with the
// target count and none correct when the performance track is missing or
// nothing was played. A target note counts as correct at most
// once per judgement, however often it is played.
bool JudgeTry(TrackList* song, const JudgeParams& params, long* targetCount, long* correctCount);

// Clears the marks of both targets and empties the performance and both
// marking tracks.
bool ClearJudgement(TrackList* song, const JudgeTracks& tracks);

// correct * 100 / target, truncated; 0 when there were no target notes.
int PercentCorrect(long correct, long target);
// "19 out of 20 = 95% correct."
std::string ResultsText(long correct, long target);

}  // namespace vexa
