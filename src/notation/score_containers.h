// The per-pass records of the notation: the chords of one measure of one
// track, the notated measure built from them, and its beam groups.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "notation/score_items.h"

namespace vexa {

constexpr int32_t kMaxMeasureChords = 128;
constexpr int32_t kMaxGroupItems = 32;

// The raw chords of one measure of one track, starts relative to the measure.
struct MeasureChordList {
    std::vector<std::unique_ptr<NotationChord>> chords;
    uint32_t start = 0;  // absolute start tick of the measure
    int32_t length = 0;  // measure length in ticks
    int32_t measure = 0;

    NotationChord* AppendChord();
    bool DropLastChord();
    int32_t Count() const { return int32_t(chords.size()); }
    const NotationChord& At(int32_t i) const { return *chords[size_t(i)]; }
};

// A run of items under one beam (items are not owned).
struct BeamGroup {
    int32_t count = 0;
    ScoreItem* items[kMaxGroupItems] = {};
    int32_t stem = 1;
    int32_t position = 0;  // staff position of the group's average note
    int32_t highest = 0;
    int32_t lowest = 0;
    int32_t average = 0;
    int32_t smallestValue = 0;
    // The beam unit the group lies in (a beat, or a group of eighths in a
    // simple x/8 metre), ticks from the measure start.
    int32_t unitStart = 0;
    int32_t unitLength = 0;
    // Beam geometry, filled by the beam drawing.
    int32_t highPosition = 0;
    int32_t lowPosition = 0;
    int32_t beamY = 0;
};

// The notation of one measure on one staff.
struct NotatedMeasure {
    std::vector<std::unique_ptr<ScoreItem>> items;
    std::vector<std::unique_ptr<BeamGroup>> groups = std::vector<std::unique_ptr<BeamGroup>>(8);
    int32_t length = 0;
    int32_t groupCount = 0;
    int32_t shortest = 480;
    int32_t minItemWidth = 16;

    NotationChord* AppendChordItem();
    RestItem* AppendRestItem();
    void ClearItems();
    int SetGroupItem(int32_t g, int32_t i, ScoreItem* item);
    int SetGroupCount(int32_t g, int32_t n);
    ScoreItem* GroupItem(int32_t g, int32_t i) const;
    BeamGroup* Group(int32_t g) const;
};

}  // namespace vexa
