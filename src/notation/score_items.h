// The items of a notated measure: chords and rests, the note entries they
// carry and the layout a chord gets for drawing; plus the judging chord of
// the evaluation. Plain records with value fields.
#pragma once

#include <cstdint>

#include "notation/staff.h"

namespace vexa {

// The chord extraction and the judging take at most six notes at once; a
// written chord gathers every note that sounds at its moment.
constexpr int32_t kMaxChordNotes = 6;
constexpr int32_t kMaxWrittenNotes = 32;
constexpr int32_t kMaxSplitPieces = 32;

// A note of a chord as taken from its event.
struct NoteEntry {
    uint8_t note = 0;
    int32_t length = 0;  // the note's own duration in ticks
    int32_t offset = 0;  // its own start relative to the measure (before snapping)
    uint16_t marks = 0;  // copied from the event
    // In a written chord: this note's own tie code (as the chord's tie).
    int32_t tie = 0;
    // In a carry: ticks the note still sounds after the bar line (0: the
    // carry's duration).
    int32_t sounds = 0;
};

// Scratch result of a duration splitter: the pieces in time order.
struct SplitList {
    int32_t count = 0;
    int32_t start[kMaxSplitPieces] = {};
    uint16_t duration[kMaxSplitPieces] = {};
};

enum ItemKind : int32_t { kChordItem = 0, kRestItem = 1 };

class ScoreItem {
public:
    virtual ~ScoreItem() = default;
    virtual int Kind() const = 0;

    int32_t kind;
    int32_t start = 0;      // ticks from the measure start
    uint16_t duration = 0;  // notated duration in ticks
    int32_t stem = -1;      // -1 up, +1 down, 0 none
    SplitList split;
    int32_t x = 0;  // drawing position in pixels

protected:
    explicit ScoreItem(int32_t k) : kind(k) {}
    ScoreItem(const ScoreItem&) = default;
    ScoreItem& operator=(const ScoreItem&) = default;
};

class RestItem : public ScoreItem {
public:
    RestItem() : ScoreItem(kRestItem) {}
    int Kind() const override { return kRestItem; }
};

struct HeadEntry {
    int32_t position = 0;          // half staff spaces below the top line
    int32_t headOffset = 0;        // 0, +9 or -9 pixels
    int32_t accidental = 5;        // drawn accidental code
    int32_t column = 1;            // accidental column 1-6
    int32_t accidentalOffset = 0;  // pixels left of the head
    uint16_t marks = 0;
    int32_t tie = 0;     // the note's own tie code
    SpelledPitch pitch;  // as spelled in the staff's key, before the measure's state
};

struct ChordLayout {
    int32_t count = 0;
    int32_t value = 0;     // note value code, set by the caller before laying out heads
    int32_t headKind = 2;  // 0 whole, 1 half, 2 filled
    int32_t stem = 0;
    int32_t dotted = 0;
    HeadEntry heads[kMaxWrittenNotes];
    int32_t x = 0;
    int32_t tieInX = 0;
    int32_t width = 0;     // glyph group width in pixels
    int32_t noteTies = 0;  // 1: the heads carry their own tie codes
    int32_t stemEnd = 0;   // y of the stem's far end, set with the stems
};

class NotationChord : public ScoreItem {
public:
    NotationChord() : ScoreItem(kChordItem) {}
    NotationChord(const NotationChord&) = default;
    NotationChord& operator=(const NotationChord&) = default;
    int Kind() const override { return kChordItem; }

    // Returns the free places left (6 - count); refuses a seventh note and
    // a note number already present.
    int AddNote(const NoteEntry& entry);
    // The same for a written chord, up to kMaxWrittenNotes notes; returns
    // the free places of that size.
    int AddWrittenNote(const NoteEntry& entry);
    bool RemoveNote(uint8_t note);
    bool HasNote(uint8_t note) const;
    void ClearNotes() { count = 0; }
    // Empties a carry: no notes, nothing held, no tie.
    void Clear() {
        ClearNotes();
        start = 0;
        duration = 0;
        tie = 0;
    }
    bool CopyNotes(const NotationChord& other);
    bool SamePitches(const NotationChord& other) const;
    int AverageNote();

    int32_t count = 0;
    NoteEntry notes[kMaxWrittenNotes];
    int32_t tie = 0;  // 0 none, 1 to the next, 2 from and to, -1 from the previous
    ChordLayout layout;
    int32_t average = 0;
};

// The chord kind of the evaluation.
struct JudgingEntry {
    uint8_t note = 0;
    int32_t length = 0;
    int32_t eventIndex = 0;  // the note's event in its track
};

class JudgingChord {
public:
    int AddNote(const JudgingEntry& entry);
    int AverageNote();
    void ClearNotes() { count = 0; }
    bool FindNote(uint8_t note, int32_t* eventIndex) const;

    uint16_t duration = 0;
    int32_t count = 0;
    JudgingEntry notes[kMaxChordNotes];
    int32_t average = 0;
};

}  // namespace vexa
