#include "song/song_maps.h"

#include <algorithm>
#include <cstdint>

#include "platform/message_service.h"
#include "song/track_store.h"

namespace vexa {

namespace {

// Folds a missing song, a missing track and an empty track into null, so callers can use Count - 1
// without wrapping.
Track* NonEmptyTrack(TrackList* song, int32_t number) {
    if (!song) return nullptr;
    Track* t = FindTrack(song, number);
    return t && t->Count > 0 ? t : nullptr;
}

uint32_t Numerator(const Event& metre) { return EventStatus(metre); }
uint32_t Exponent(const Event& metre) { return EventData1(metre); }

uint32_t LengthOf(const TrackList* song, const Event& metre) {
    return MetreMeasureLength(Numerator(metre), Exponent(metre), song->TicksPerQuarter);
}

// The last event at or before the tick, the first when all are later.
bool EventAt(TrackList* song, int32_t number, uint32_t tick, Event* out) {
    Track* t = NonEmptyTrack(song, number);
    Event e;
    if (!t || !SeekLastEvent(t, tick, &e)) return false;
    if (out) *out = e;
    return true;
}

// The event of a metre or marker track in force at a measure number. With
// `lastAtTick`, of several events at the found event's tick the last one
// is taken, as the lookups by tick take it: two time signatures at one tick
// (one in each of two tracks) must give one metre to every lookup.
bool EventForMeasure(TrackList* song, int32_t number, int32_t measure, bool lastAtTick, Event* out) {
    Track* t = NonEmptyTrack(song, number);
    if (!t) return false;
    uint32_t i = 0;
    Event e;
    while (i < t->Count && GetEventAt(t, i, &e) && int64_t(EventMeasure(e)) < measure) ++i;
    if (i == t->Count) {
        i = t->Count - 1;  // every event lies before the measure
    } else if (int64_t(EventMeasure(e)) > measure && i > 0) {
        --i;
    }
    if (!GetEventAt(t, i, &e)) return false;
    while (lastAtTick && i + 1 < t->Count && EventTime(t->Events[i + 1]) == EventTime(e)) e = t->Events[++i];
    t->ReadIndex = i;
    if (out) *out = e;
    return true;
}

}  // namespace

// At 480 ticks per quarter, 6/8 gives 6 * 32 = 192, shifted by 3 to 24, times 480 / 8 = 1440. The
// result can also be 0 below exponent 8: 1/64 gives 32 >> 6 = 0. Callers must test the length
// before dividing by it.
uint32_t MetreMeasureLength(uint32_t numerator, uint32_t exponent, uint32_t ticksPerQuarter) {
    if (exponent >= 8) return 0;
    return ((numerator * 32) >> exponent) * ticksPerQuarter / 8;
}

uint32_t TempoToBpm(uint32_t usecPerQuarter) { return usecPerQuarter ? 60000000u / usecPerQuarter : 120; }

float TempoBpmAt(TrackList* song, uint32_t tick) {
    Event e;
    if (!TempoAt(song, tick, &e)) return 120.0f;
    // The tempo is the part of the message under kTickMask. The division has already dropped the
    // fraction: 700000 microseconds give 85.0, not 85.7.
    return float(TempoToBpm(e.message & kTickMask));
}

bool BuildMetreMap(TrackList* song) {
    Track* t = song ? FindTrack(song, TrackNo::Metre) : nullptr;
    if (!t) return false;
    if (t->Count == 0) {
        Event def = MakeEvent(0, MakeMessage(4, 2, 24, 8));
        SetEventMeasure(def, 0);
        if (!InsertEvent(t, def)) return false;
    }
    // Every signature is checked, the last one too: a later lookup divides by
    // its length.
    for (uint32_t i = 0; i < t->Count; ++i) {
        const Event& e = t->Events[i];
        if (LengthOf(song, e) == 0) {
            vexa::ShowMessage("Metre Map Error", "Vexa: Error", vexa::MsgIcon::Error);
            return false;
        }
    }
    uint32_t measure = 0;
    uint32_t previous = EventTime(t->Events[0]);
    for (uint32_t i = 0; i < t->Count; ++i) {
        Event& e = t->Events[i];
        // Whole measures of the signature in force before this one; a part
        // measure before a change is not counted.
        uint32_t length = LengthOf(song, t->Events[i > 0 ? i - 1 : 0]);
        measure += (EventTime(e) - previous) / length;
        SetEventMeasure(e, measure);
        previous = EventTime(e);
    }
    return true;
}

// Needs the numbers BuildMetreMap stored, since TickToMeasure counts on from them. Markers whose
// ticks change have to be numbered again.
uint32_t ComputeMarkerMeasures(TrackList* song) {
    Track* t = NonEmptyTrack(song, TrackNo::Marker);
    if (!t) return 0;
    for (uint32_t i = 0; i < t->Count; ++i) {
        MeasurePos pos;
        if (!TickToMeasure(song, EventTime(t->Events[i]), &pos)) return 0;
        // A marker before the first signature belongs to measure 0: a stored
        // negative number would read as a huge one.
        SetEventMeasure(t->Events[i], pos.measure > 0 ? uint32_t(pos.measure) : 0);
    }
    return t->Count;
}

bool TickToMeasure(TrackList* song, uint32_t tick, MeasurePos* out) {
    Event m;
    if (!MetreAt(song, tick, &m)) return false;
    uint32_t length = LengthOf(song, m);
    if (length == 0) return false;
    int32_t diff = int32_t(tick & kTickMask) - int32_t(EventTime(m));
    int32_t q = diff / int32_t(length);
    int32_t r = diff % int32_t(length);
    if (out) {
        out->measure = int32_t(EventMeasure(m)) + q;
        out->length = length;
        // Measures step by the same length that numbered them, so that
        // start + offset is always the tick (odd metres like 3/16 included).
        out->start = int32_t(int64_t(EventTime(m)) + int64_t(q) * length);
        out->offset = r;
    }
    return true;
}

bool MeasureToTick(TrackList* song, int32_t measure, uint32_t* start, uint32_t* length) {
    if (start) *start = 0;
    Event s;
    if (!FindMetreForMeasure(song, measure, &s)) return false;
    uint32_t len = LengthOf(song, s);
    if (len == 0) return false;
    int64_t delta = int64_t(measure) - int64_t(EventMeasure(s));
    int64_t tick = int64_t(EventTime(s)) + delta * int64_t(len);
    if (tick < 0 || tick > int64_t(UINT32_MAX)) return false;
    if (start) *start = uint32_t(tick);
    if (length) *length = len;
    return true;
}

bool MetreAt(TrackList* song, uint32_t tick, Event* out) { return EventAt(song, TrackNo::Metre, tick, out); }

bool TempoAt(TrackList* song, uint32_t tick, Event* out) { return EventAt(song, TrackNo::Tempo, tick, out); }

bool KeyAt(TrackList* song, uint32_t tick, Event* out) { return EventAt(song, TrackNo::KeySig, tick, out); }

bool MetreOfMeasure(TrackList* song, int32_t measure, int32_t* numerator, int32_t* denominator) {
    Event e;
    if (!song || !FindMetreForMeasure(song, measure, &e)) return false;
    const uint32_t exponent = EventData1(e);
    if (exponent >= 8) return false;
    if (numerator) *numerator = EventStatus(e);
    if (denominator) *denominator = int32_t(1u << exponent);
    return true;
}

bool KeyOfMeasure(TrackList* song, int32_t measure, int32_t* key, int32_t* mode) {
    if (key) *key = 0;
    if (mode) *mode = 0;
    uint32_t start = 0, length = 0;
    Event e;
    if (!song || !MeasureToTick(song, measure, &start, &length) || !KeyAt(song, start, &e)) return false;
    if (key) *key = int8_t(EventStatus(e));
    if (mode) *mode = EventData1(e);
    return true;
}

bool FindMetreForMeasure(TrackList* song, int32_t measure, Event* out) {
    return EventForMeasure(song, TrackNo::Metre, measure, true, out);
}

bool FindMarkerForMeasure(TrackList* song, int32_t measure, Event* out) {
    return EventForMeasure(song, TrackNo::Marker, measure, false, out);
}

bool MarkerMeasureRange(TrackList* song, uint32_t index, uint32_t* first, uint32_t* next) {
    Track* t = NonEmptyTrack(song, TrackNo::Marker);
    Event e;
    if (!t || !GetEventAt(t, index, &e)) return false;
    uint32_t m = EventMeasure(e);
    uint32_t n = m;
    if (index + 1 < t->Count && GetEventAt(t, index + 1, &e)) n = EventMeasure(e);
    if (first) *first = m;
    if (next) *next = n;
    return true;
}

bool FirstEventMeasure(TrackList* song, int32_t track, int32_t* measure, uint32_t* tick) {
    Track* t = NonEmptyTrack(song, track);
    Event e;
    MeasurePos pos;
    if (!t || !GetEventAt(t, 0, &e) || !TickToMeasure(song, EventTime(e), &pos)) return false;
    if (measure) *measure = pos.measure;
    if (tick) *tick = EventTime(e);
    return true;
}

bool LastMeasure(TrackList* song, int32_t track, int byNoteEnds, int32_t* measure, uint32_t* tick) {
    Track* t = NonEmptyTrack(song, track);
    if (!t) return false;
    Event e;
    uint32_t end = 0;
    if (!byNoteEnds) {
        if (!GetEventAt(t, t->Count - 1, &e)) return false;
        end = EventTime(e);
    } else {
        for (uint32_t i = 0; i < t->Count; ++i) {
            if (GetEventAt(t, i, &e) && IsNoteOn(e) && EventTime(e) + e.duration > end) end = EventTime(e) + e.duration;
        }
        // A note sounding past the last tick the song can count ends there:
        // taken modulo 2^24 it would end the track in its first measures.
        end = std::min(end, kTickMask + 1);
        if (end > 1) --end;  // the last tick the notes sound
    }
    MeasurePos pos;
    if (!TickToMeasure(song, end, &pos)) return false;
    if (measure) *measure = pos.measure;
    if (tick) *tick = end;
    return true;
}

bool NoteAcrossMeasure(TrackList* song, int32_t track, int32_t measure, int32_t from, NoteAcross* out) {
    Track* t = NonEmptyTrack(song, track);
    if (!t || t->Type != MidiTrack || from > measure) return false;
    int32_t firstMeasure;
    uint32_t firstTick;
    if (!FirstEventMeasure(song, track, &firstMeasure, &firstTick) || firstMeasure >= measure) return false;
    uint32_t m, s, length;
    if (!MeasureToTick(song, measure, &m, &length)) return false;
    if (!MeasureToTick(song, from, &s, &length)) s = 0;
    if (s < firstTick) s = firstTick;

    const uint32_t saved = t->ReadIndex;
    Event e;
    SeekFirstEvent(t, s, &e);
    uint32_t end = s;
    uint32_t last = s;
    for (uint32_t i = t->ReadIndex; i < t->Count && end < m; ++i) {
        if (!GetEventAt(t, i, &e)) break;
        last = EventTime(e);
        if (IsNoteOn(e)) end = last + e.duration;
    }
    t->ReadIndex = saved;

    MeasurePos pos;
    if (end < m || last >= m || !TickToMeasure(song, last, &pos) || pos.start < 0) return false;
    if (out) {
        out->noteMeasure = pos.measure;
        out->noteMeasureStart = uint32_t(pos.start);
        out->measureStart = m;
        out->length = pos.length;
    }
    return true;
}

}  // namespace vexa
