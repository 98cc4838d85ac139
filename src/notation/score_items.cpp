/*
 * Keeps the notes of a chord in ascending order without duplicates, for written and judging chords
 * alike. Adding, removing and comparing rely on that order. The stored average is refreshed only
 * by AverageNote, so it must be called again after the notes change.
 */
#include "notation/score_items.h"

namespace vexa {

namespace {

// Inserts `entry` into the sorted entries; shared by both chord kinds.
template <class Entry>
int InsertSorted(Entry* notes, int32_t& count, const Entry& entry, int32_t limit = kMaxChordNotes) {
    // A refused note returns the same free count as before, so the result does not tell whether
    // the note went in: 0 can mean the last place was just filled or that the chord was already
    // full.
    if (count >= limit) return limit - count;
    int32_t i = 0;
    while (i < count && notes[i].note < entry.note) ++i;
    if (i < count && notes[i].note == entry.note) return limit - count;
    // Shift from the top down so no entry is overwritten before it is moved: adding 64 to 60, 67
    // moves 67 to index 2 and puts 64 at index 1.
    for (int32_t j = count; j > i; --j) notes[j] = notes[j - 1];
    notes[i] = entry;
    ++count;
    return limit - count;
}

template <class Entry>
int Average(const Entry* notes, int32_t count, int32_t& stored) {
    // An empty chord returns 0 but keeps its stored average. Otherwise the division drops the
    // fraction: 60, 64, 67 give 191 / 3 = 63.
    if (count <= 0) return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += notes[i].note;
    stored = sum / count;
    return stored;
}

}  // namespace

int NotationChord::AddNote(const NoteEntry& entry) { return InsertSorted(notes, count, entry); }

int NotationChord::AddWrittenNote(const NoteEntry& entry) {
    return InsertSorted(notes, count, entry, kMaxWrittenNotes);
}

bool NotationChord::RemoveNote(uint8_t note) {
    for (int32_t i = 0; i < count; ++i) {
        if (notes[i].note != note) continue;
        // Whole entries move up, so offsets and marks stay with their notes.
        for (int32_t j = i; j + 1 < count; ++j) notes[j] = notes[j + 1];
        --count;
        return true;
    }
    return false;
}

bool NotationChord::HasNote(uint8_t note) const {
    for (int32_t i = 0; i < count; ++i)
        if (notes[i].note == note) return true;
    return false;
}

// Start, duration, tie and layout are not copied; the caller sets those it needs.
bool NotationChord::CopyNotes(const NotationChord& other) {
    count = other.count;
    for (int32_t i = 0; i < kMaxWrittenNotes; ++i) notes[i] = other.notes[i];
    stem = other.stem;
    average = other.average;
    return true;
}

bool NotationChord::SamePitches(const NotationChord& other) const {
    if (count != other.count) return false;
    // Comparing index by index is enough because both lists are sorted and hold each note once.
    for (int32_t i = 0; i < count; ++i)
        if (notes[i].note != other.notes[i].note) return false;
    return true;
}

int NotationChord::AverageNote() { return Average(notes, count, average); }

int JudgingChord::AddNote(const JudgingEntry& entry) { return InsertSorted(notes, count, entry); }

int JudgingChord::AverageNote() { return Average(notes, count, average); }

bool JudgingChord::FindNote(uint8_t note, int32_t* eventIndex) const {
    for (int32_t i = 0; i < count; ++i) {
        if (notes[i].note != note) continue;
        if (eventIndex) *eventIndex = notes[i].eventIndex;
        return true;
    }
    return false;
}

}  // namespace vexa
