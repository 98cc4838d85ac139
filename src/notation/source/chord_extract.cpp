/*
 * Reads a track's note events and gathers them into chords snapped to a grid. Extract is the
 * shared walk: it starts at the track's ReadIndex and leaves it at the first event not taken, so
 * repeated calls deliver successive chords. MeasureChords and HeldIntoMeasure first seek the song,
 * then call it until the measure or the notes run out. Both therefore move the song's read
 * positions, and nothing else may move them during a walk.
 */
#include "notation/source/chord_extract.h"

#include <algorithm>
#include <cstdlib>

#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {

uint32_t SnapTick(uint32_t x, int32_t g) {
    if (g <= 1) return x;
    const uint32_t r = x % uint32_t(g);
    if (r == 0) return x;
    // The exact half goes up: on a grid of 30, 44 becomes 30 and 45 becomes 60.
    return r < uint32_t(g / 2) ? x - r : x - r + uint32_t(g);
}

// Each direction has its own switch, and an end whose direction is off stays unsnapped: on a grid
// of 30 with only roundUp set, 170 becomes 180 but 160 stays 160.
uint32_t SnapEndTick(uint32_t x, int32_t g, int roundUp, int roundDown) {
    if (g <= 1) return x;
    const uint32_t r = x % uint32_t(g);
    if (r == 0) return x;
    if (r >= uint32_t(g / 2) && roundUp) return x - r + uint32_t(g);
    if (r < uint32_t(g / 2) && roundDown) return x - r;
    return x;
}

uint32_t EarlyReadTick(uint32_t tick, const SnapSettings& snap) {
    const int32_t q = std::max(snap.q, 1);
    // Subtracting the half this way gives the earliest tick that SnapTick still moves up to the
    // given one, for odd grids too: 15 ticks for q = 30, 8 for q = 15.
    const uint32_t early = uint32_t(q - q / 2);
    return tick > early ? tick - early : 0;
}

namespace {

// The extraction walk shared by both chord kinds; `add` takes each note.
template <class Chord, class Add>
int Extract(TrackList* song, int32_t track, const SnapSettings& snap, Chord* chord, uint32_t* start, int* advanced,
            Add add) {
    chord->ClearNotes();
    chord->duration = 0;
    int moved = 0;
    uint32_t s = 0;
    Track* t = FindTrack(song, track);
    const int64_t q = std::max(snap.q, 1), d = std::max(snap.d, 1);
    while (t && t->ReadIndex < t->Count && chord->count < kMaxChordNotes) {
        const Event& e = t->Events[t->ReadIndex];
        if (!IsNoteOn(e)) {
            ++t->ReadIndex;
            moved = 1;
            continue;
        }
        const uint32_t tick = EventTime(e);
        // A shorter note counts as one grid step here, so a chord does not collapse to nothing;
        // the entry passed to add keeps the event's own duration.
        const uint32_t length = std::max<uint32_t>(e.duration, uint32_t(d));
        if (chord->count == 0) {
            s = SnapTick(tick, int32_t(q));
            // The first note sets the chord's start and duration. With q = d = 30 and both
            // roundings on, a note at 118 lasting 50 starts at 120 and ends at 180, so the
            // duration is 60.
            const uint32_t end = SnapEndTick(s + length, int32_t(d), snap.roundUp, snap.roundDown);
            chord->duration = uint16_t(end - s);
        } else {
            const int64_t end = SnapEndTick(tick + length, int32_t(d), snap.roundUp, snap.roundDown);
            // A later note joins only if it starts and lasts nearly the same. After that first
            // note, one at 125 lasting 50 ends at 180: it is 5 ticks from the start and its 55
            // ticks differ by 5, both under 15. ReadIndex is not advanced on the break, so the
            // next call begins with this note.
            if (std::llabs(int64_t(tick) - int64_t(s)) >= q / 2 ||
                std::llabs(int64_t(chord->duration) - (end - int64_t(tick))) >= d / 2)
                break;  // this note starts the next chord
        }
        add(e, t->ReadIndex);
        ++t->ReadIndex;
        moved = 1;
    }
    if (start) *start = s;
    if (advanced) *advanced = moved;
    return chord->count;
}

}  // namespace

int ExtractChord(TrackList* song, int32_t track, const SnapSettings& snap, JudgingChord* chord, uint32_t* start,
                 int* advanced) {
    if (!chord) return 0;
    return Extract(song, track, snap, chord, start, advanced, [&](const Event& e, uint32_t index) {
        chord->AddNote(JudgingEntry{EventData1(e), e.duration, int32_t(index)});
    });
}

int ExtractChord(TrackList* song, int32_t track, const SnapSettings& snap, NotationChord* chord, uint32_t base,
                 uint32_t* start, int* advanced) {
    if (!chord) return 0;
    uint32_t s = 0;
    const int n = Extract(song, track, snap, chord, &s, advanced, [&](const Event& e, uint32_t) {
        // The offset is taken from the unsnapped time and becomes negative for a note played
        // before base.
        chord->AddNote(NoteEntry{EventData1(e), e.duration, int32_t(EventTime(e) - base), e.marks});
    });
    chord->start = int32_t(s - base);
    chord->tie = 0;
    if (n) chord->AverageNote();
    if (start) *start = s;
    return n;
}

int MeasureChords(TrackList* song, int32_t track, int32_t measure, const SnapSettings& snap, MeasureChordList* list) {
    if (!list) return 0;
    list->chords.clear();
    list->measure = measure;
    uint32_t start = 0, length = 0;
    if (!MeasureToTick(song, measure, &start, &length)) return 0;
    list->start = start;
    list->length = int32_t(length);
    // Begin where notes start that snap onto the measure start, so that a
    // note played a little early still belongs to this measure.
    SeekAllTracks(song, EarlyReadTick(start, snap));
    for (;;) {
        NotationChord* c = list->AppendChord();
        uint32_t s = 0;
        int moved = 0;
        const int n = ExtractChord(song, track, snap, c, start, &s, &moved);
        const int64_t rel = int64_t(s) - int64_t(start);
        // Tested before the end conditions so that early chords are skipped rather than ending the
        // walk. The loop still finishes, since each call that returns notes has consumed at least
        // one event.
        if (n > 0 && rel < 0) {
            list->DropLastChord();  // it snapped into the measure before
            continue;
        }
        // No notes means the track is missing or read to its end. A chord that snaps onto the next
        // bar line, such as 480 in a measure of 480 ticks, is left to the next measure. The count
        // includes the chord just appended, so at most kMaxMeasureChords remain.
        if (n == 0 || rel >= int64_t(length) - 1 || list->Count() > kMaxMeasureChords) {
            list->DropLastChord();
            break;
        }
    }
    return list->Count();
}

int MeasureChords(NotationSource& src, int32_t track, int32_t measure, MeasureChordList* list) {
    return MeasureChords(src.Song(), track, measure, src.Snap(), list);
}

// Finds the first chord that starts before the measure and sounds past its bar line, and reduces
// it to the part after the line. The chord is emptied first, so a return of 0 leaves an empty
// carry.
int HeldIntoMeasure(TrackList* song, int32_t track, int32_t measure, const SnapSettings& snap, NotationChord* chord) {
    if (!chord) return 0;
    chord->Clear();
    NoteAcross across;
    if (measure <= 0 || !NoteAcrossMeasure(song, track, measure, 0, &across)) return 0;
    const uint32_t m = across.measureStart;
    SeekAllTracks(song, across.noteMeasureStart);
    NotationChord c;
    for (;;) {
        uint32_t s = 0;
        int moved = 0;
        // Offsets relative to the measure start make offset + length the
        // part of each note that still sounds there.
        if (ExtractChord(song, track, snap, &c, m, &s, &moved) == 0 || s >= m) return 0;
        // A chord that ends exactly on the bar line is not held.
        if (s + c.duration <= m) continue;
        chord->CopyNotes(c);
        // Only the remainder counts: with the measure at 480, a chord at 420 lasting 120 leaves
        // 60. Clear has already set the start and tie to 0, and CopyNotes does not change them.
        chord->duration = uint16_t(s + c.duration - m);
        for (int32_t i = 0; i < chord->count; ++i) {
            NoteEntry& n = chord->notes[i];
            // Each note keeps its own remainder: offset -60 and length 120 give 60. A note that
            // ended earlier than the chord still gets 1 tick.
            n.length = std::max(1, n.offset + n.length);
            n.offset = 0;
        }
        return chord->count;
    }
}

int HeldIntoMeasure(NotationSource& src, int32_t track, int32_t measure, NotationChord* chord) {
    return HeldIntoMeasure(src.Song(), track, measure, src.Snap(), chord);
}

}  // namespace vexa
