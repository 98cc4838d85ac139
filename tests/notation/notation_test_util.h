// Helpers shared by the notation tests.
#pragma once

#include <string>

#include "notation/measure_notation.h"
#include "notation/score_items.h"

namespace vexa::test {

// "0+240, 240+120"
inline std::string Pieces(const SplitList& s) {
    std::string out;
    // Only the first count entries are read; an empty list gives an empty string.
    for (int32_t i = 0; i < s.count; ++i) {
        if (i) out += ", ";
        out += std::to_string(s.start[i]) + "+" + std::to_string(s.duration[i]);
    }
    return out;
}

// Items of a notated measure: "r0+120" for rests, "c120+60/1" for chords
// with their tie code.
inline std::string Items(const NotatedMeasure& nm) {
    std::string out;
    for (const auto& item : nm.items) {
        if (!out.empty()) out += " ";
        // Whatever is not a rest prints as "c", but the tie is added only after a check for
        // kChordItem, which the cast needs.
        out += item->Kind() == kRestItem ? "r" : "c";
        out += std::to_string(item->start) + "+" + std::to_string(item->duration);
        if (item->Kind() == kChordItem) out += "/" + std::to_string(static_cast<const NotationChord&>(*item).tie);
    }
    return out;
}

// Per-note ties of the chords of a notated measure: "48/1 | 48/2 60/0".
inline std::string NoteTies(const NotatedMeasure& nm) {
    std::string out;
    for (const auto& item : nm.items) {
        // Rests are skipped before the separator is written, so " | " stands only between chords.
        if (item->Kind() != kChordItem) continue;
        const auto& c = static_cast<const NotationChord&>(*item);
        if (!out.empty()) out += " | ";
        for (int32_t i = 0; i < c.count; ++i)
            out += (i ? " " : "") + std::to_string(c.notes[i].note) + "/" + std::to_string(c.notes[i].tie);
    }
    return out;
}

// Appends a chord to the list and fills it in place; the returned pointer refers to the list's own
// chord.
inline NotationChord* AddChord(MeasureChordList& list, int32_t start, int32_t duration,
                               std::initializer_list<int> notes = {60}) {
    NotationChord* c = list.AppendChord();
    c->start = start;
    c->duration = uint16_t(duration);
    // Each note gets the chord's own duration and start, as if nothing had been moved by snapping.
    for (int n : notes) c->AddNote(NoteEntry{uint8_t(n), duration, start, 0});
    // Called last so that it sees the complete set of notes.
    c->AverageNote();
    return c;
}

}  // namespace vexa::test
