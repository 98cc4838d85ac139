// The application's walks over a track, on ReadIndex.
#include "song/track_store.h"
#include "song/track_walk.h"

using vexa::walk::ReadIx;

int InsertEvent(Track* t, const Event& e) { return vexa::walk::Insert<ReadIx>(t, e); }

int DeleteEvent(Track* t) {
    return vexa::walk::Delete<ReadIx>(t, "Track index error 0 in DeleteEvent",
                                      "Track index error in DeleteEvent");
}

int GetFirstEvent(Track* t, Event* out, int* isLast) { return vexa::walk::First<ReadIx>(t, out, isLast); }
int GetNextEvent(Track* t, Event* out, int* isLast) { return vexa::walk::Next<ReadIx>(t, out, isLast); }

int GetCurrentEvent(Track* t, Event* out, uint32_t* index) {
    if (!t || t->Count == 0) return 0;
    // An index beyond the end is pulled back to exactly Count, the same past-the-end value that
    // AdvanceReadIndex and NextSoundingNoteOn can leave.
    if (t->ReadIndex > t->Count - 1) {
        t->ReadIndex = t->Count;
        return 0;
    }
    vexa::walk::CopyOut(t, t->ReadIndex, out);
    if (index) *index = t->ReadIndex;
    return 1;
}

// Reads by index without touching ReadIndex, so it can be used in the middle of another walk.
int GetEventAt(Track* t, uint32_t i, Event* out) {
    if (!t || t->Count == 0 || i >= t->Count) return 0;
    vexa::walk::CopyOut(t, i, out);
    return 1;
}

// Can step onto Count and still return 1, whereas GetNextEvent stays on the last event.
int AdvanceReadIndex(Track* t) {
    if (!t || t->Count == 0 || t->ReadIndex >= t->Count) return 0;
    t->ReadIndex++;
    return 1;
}

int NextSoundingNoteOn(Track* t) {
    if (!t || t->Count == 0 || t->ReadIndex >= t->Count) return 0;
    // The event at ReadIndex itself is skipped, so a walk from the start must test event 0
    // separately.
    uint32_t i = t->ReadIndex + 1;
    while (i < t->Count && !IsNoteOn(t->Events[i])) ++i;
    t->ReadIndex = i;
    return i < t->Count;
}

int SeekFirstEvent(Track* t, uint32_t tick, Event* out) { return vexa::walk::SeekFirst<ReadIx>(t, tick, out); }
int SeekLastEvent(Track* t, uint32_t tick, Event* out) { return vexa::walk::SeekLast<ReadIx>(t, tick, out); }

// The range encloses both ticks: with events at 0, 480, 960 and 1440, ticks 500 and 900 give
// indices 1 and 2. ReadIndex is only borrowed for the two seeks.
int GetRange(Track* t, uint32_t t1, uint32_t t2, uint32_t* i1, uint32_t* i2) {
    if (i1) *i1 = 0;
    if (i2) *i2 = 0;
    if (!t || t->Count == 0) return 0;
    uint32_t saved = t->ReadIndex;
    SeekLastEvent(t, t1, nullptr);
    if (i1) *i1 = t->ReadIndex;
    SeekFirstEvent(t, t2, nullptr);
    if (i2) *i2 = t->ReadIndex;
    t->ReadIndex = saved;
    return 1;
}

int FindNoteOn(Track* t, uint8_t status, uint8_t key) {
    if (!t) return 0;
    for (uint32_t i = 0; i < t->Count; ++i) {
        const Event& e = t->Events[i];
        if (EventStatus(e) == status && EventData1(e) == key) {
            t->ReadIndex = i;
            return 1;
        }
    }
    // A miss moves ReadIndex too, to the last event, so only the return value tells the two apart.
    t->ReadIndex = t->Count ? t->Count - 1 : 0;
    return 0;
}

int SetMarks(Track* t, uint32_t i, uint16_t bits) {
    if (!t || i >= t->Count) return 0;
    t->Events[i].marks |= bits;
    return 1;
}

// Overwrites the marks with value, where SetMarks adds bits; a nonzero value marks every event
// alike.
int ClearMarks(Track* t, uint16_t value) {
    if (!t) return 0;
    for (uint32_t i = 0; i < t->Count; ++i) t->Events[i].marks = value;
    return 1;
}
