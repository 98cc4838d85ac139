// What the notation needs to know of a lesson: its song, the metre and key
// of a measure, and the practice grid with its rounding. The lesson
// document implements it; TrackListSource serves a plain song.
#pragma once

#include <cstdint>

#include "ritmo32/song.h"

namespace vexa {

// Snapping of starts (q) and ends (d) to the practice grid.
struct SnapSettings {
    int32_t q = 30;
    int32_t d = 30;
    int roundUp = 1;
    int roundDown = 1;
};

class NotationSource {
public:
    virtual ~NotationSource() = default;
    virtual TrackList* Song() = 0;
    // Numerator and denominator (a plain number) in force at a measure.
    virtual bool MetreAtMeasure(int32_t measure, int32_t* numerator, int32_t* denominator) = 0;
    // Sharps (positive) or flats (negative) and the mode at a measure's start.
    virtual bool KeyAtMeasure(int32_t measure, int32_t* key, int32_t* mode) = 0;
    virtual SnapSettings Snap() const = 0;
};

// Grid ticks of a grid index: ticks per quarter / 2^index.
int32_t GridTicks(uint32_t ticksPerQuarter, int32_t gridIndex);

class TrackListSource : public NotationSource {
public:
    TrackListSource(TrackList* song, int32_t gridIndex);
    TrackList* Song() override { return song_; }
    bool MetreAtMeasure(int32_t measure, int32_t* numerator, int32_t* denominator) override;
    bool KeyAtMeasure(int32_t measure, int32_t* key, int32_t* mode) override;
    SnapSettings Snap() const override { return snap_; }

private:
    TrackList* song_;
    SnapSettings snap_;
};

}  // namespace vexa
