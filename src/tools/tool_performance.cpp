/*
 * Reads a file into a temporary song and copies the note-ons of its first track with notes into a
 * new track of the lesson.
 */
#include "tools/tool_performance.h"

#include <algorithm>

#include "song/lesson_reader.h"
#include "song/track_store.h"

namespace vexa::tool {

uint32_t RescaleTick(uint32_t tick, uint32_t from, uint32_t to) {
    // Adding half the divisor rounds to nearest: tick 7 from 480 to 120 is 1.75 and gives 1080 /
    // 480 = 2. The product needs 64 bits.
    return from == to ? tick : uint32_t((uint64_t(tick) * to + from / 2) / from);
}

bool LoadPerformance(const char* path, TrackList* lesson) {
    TrackList perf{};
    TrackList_Init(&perf);
    bool ok = ReadLessonFile(path, &perf, 0);
    Track* source = nullptr;
    for (Track* t = perf.Head; ok && t && !source; t = t->Next) {
        if (t->Type != MidiTrack) continue;
        for (uint32_t i = 0; i < t->Count && !source; ++i)
            if (IsNoteOn(t->Events[i])) source = t;
    }
    // A readable file without notes still gets an empty track and succeeds.
    Track* dest = ok ? NewTrack(lesson, TrackNo::Performance, MidiTrack) : nullptr;
    ok = dest != nullptr;
    for (uint32_t i = 0; ok && source && i < source->Count; ++i) {
        Event e = source->Events[i];
        if (!IsNoteOn(e)) continue;
        const uint32_t start = RescaleTick(EventTime(e), perf.TicksPerQuarter, lesson->TicksPerQuarter);
        // Scaling the end rather than the duration keeps notes that touched in the file touching
        // after rounding.
        const uint32_t end = RescaleTick(EventTime(e) + e.duration, perf.TicksPerQuarter, lesson->TicksPerQuarter);
        e.duration = uint16_t(std::min<uint32_t>(end - start, 0xFFFF));
        e.marks = 0;
        SetEventTime(e, start);
        ok = InsertEvent(dest, e);
    }
    TrackList_Clear(&perf);
    return ok;
}

}  // namespace vexa::tool
