#include "notation/source/held_notes.h"

#include <algorithm>
#include <vector>

#include "notation/source/chord_extract.h"
#include "ritmo32/song.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {

int CarryIntoMeasure(NotationSource& src, int32_t track, int32_t measure, NotationChord* carry) {
    if (!carry) return 0;
    carry->Clear();
    TrackList* song = src.Song();
    uint32_t start = 0, length = 0;
    if (measure <= 0 || !MeasureToTick(song, measure, &start, &length)) return 0;
    const SnapSettings snap = src.Snap();
    // No note lasts longer than an event holds, so nothing struck earlier
    // than this still sounds at the measure.
    const uint32_t back = uint32_t(kLongestDuration) + uint32_t(std::max(snap.q, 1)) + uint32_t(std::max(snap.d, 1));
    SeekAllTracks(song, start > back ? start - back : 0);

    // The latest stroke of each note before the measure decides whether it
    // still sounds there (a note struck again ends the earlier one).
    struct Held {
        NoteEntry entry;
        uint32_t start, end;
    };
    std::vector<Held> held;
    NotationChord c;
    for (;;) {
        uint32_t s = 0;
        int moved = 0;
        // Offsets relative to the measure start make offset + length the
        // part of each note that still sounds there.
        if (ExtractChord(song, track, snap, &c, start, &s, &moved) == 0 || s >= start) break;
        for (int32_t i = 0; i < c.count; ++i) {
            const NoteEntry& n = c.notes[i];
            auto same = std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.entry.note == n.note; });
            uint32_t end = s + c.duration;
            if (same != held.end()) {
                // Struck twice at once, the note lasts as the longer stroke.
                if (same->start == s) end = std::max(end, same->end);
                held.erase(same);
            }
            held.push_back({n, s, end});
        }
    }
    int32_t longest = 0;
    for (const Held& h : held) {
        if (h.end <= start) continue;
        NoteEntry n = h.entry;
        n.length = std::max(1, n.offset + n.length);
        n.offset = 0;
        n.tie = 0;
        n.sounds = int32_t(h.end - start);
        carry->AddWrittenNote(n);
        longest = std::max(longest, n.sounds);
    }
    carry->duration = uint16_t(std::min(longest, 0xFFFF));
    if (carry->count) carry->AverageNote();
    return carry->count;
}

}  // namespace vexa
