// The application's walks over a track, on ReadIndex.
#include "song/track_store.h"
#include "song/track_walk.h"

namespace vexa {

using vexa::walk::ReadIx;

// Gives the application its view of one track, through the shared walk templates and a few direct
// scans, with ReadIndex as the position that successive calls share. Inserting, stepping and
// seeking leave ReadIndex on the event they reached, so a following GetCurrentEvent or DeleteEvent
// acts on that event. A ReadIndex equal to Count means past the end. GetEventAt, SetMarks and
// ClearMarks leave it alone, and GetRange puts it back.
bool InsertEvent(Track* t, const Event& e) { return vexa::walk::Insert<ReadIx>(t, e); }

bool DeleteEvent(Track* t) {
    return vexa::walk::Delete<ReadIx>(t, "Track index error 0 in DeleteEvent", "Track index error in DeleteEvent");
}

bool GetFirstEvent(Track* t, Event* out, int* isLast) { return vexa::walk::First<ReadIx>(t, out, isLast); }
bool GetNextEvent(Track* t, Event* out, int* isLast) { return vexa::walk::Next<ReadIx>(t, out, isLast); }

bool GetCurrentEvent(Track* t, Event* out, uint32_t* index) {
    if (!t || t->Count == 0) return false;
    if (t->ReadIndex > t->Count - 1) {
        t->ReadIndex = t->Count;
        return false;
    }
    vexa::walk::CopyOut(t, t->ReadIndex, out);
    if (index) *index = t->ReadIndex;
    return true;
}

bool GetEventAt(Track* t, uint32_t i, Event* out) {
    if (!t || t->Count == 0 || i >= t->Count) return false;
    vexa::walk::CopyOut(t, i, out);
    return true;
}

bool AdvanceReadIndex(Track* t) {
    if (!t || t->Count == 0 || t->ReadIndex >= t->Count) return false;
    // Stepping from the last event to Count still returns true; the next call then fails.
    t->ReadIndex++;
    return true;
}

bool NextSoundingNoteOn(Track* t) {
    if (!t || t->Count == 0 || t->ReadIndex >= t->Count) return false;
    uint32_t i = t->ReadIndex + 1;
    while (i < t->Count && !IsNoteOn(t->Events[i])) ++i;
    t->ReadIndex = i;
    return i < t->Count;
}

bool SeekFirstEvent(Track* t, uint32_t tick, Event* out) { return vexa::walk::SeekFirst<ReadIx>(t, tick, out); }
bool SeekLastEvent(Track* t, uint32_t tick, Event* out) { return vexa::walk::SeekLast<ReadIx>(t, tick, out); }

bool GetRange(Track* t, uint32_t t1, uint32_t t2, uint32_t* i1, uint32_t* i2) {
    if (i1) *i1 = 0;
    if (i2) *i2 = 0;
    if (!t || t->Count == 0) return false;
    // The seeks below answer through ReadIndex, so the caller's position is kept here and
    // restored. With times 0, 10, 10, 20, a range of 10 to 15 gives i1 = 2 and i2 = 3.
    uint32_t saved = t->ReadIndex;
    SeekLastEvent(t, t1, nullptr);
    if (i1) *i1 = t->ReadIndex;
    SeekFirstEvent(t, t2, nullptr);
    if (i2) *i2 = t->ReadIndex;
    t->ReadIndex = saved;
    return true;
}

bool FindNoteOn(Track* t, uint8_t status, uint8_t key) {
    if (!t) return false;
    for (uint32_t i = 0; i < t->Count; ++i) {
        const Event& e = t->Events[i];
        if (EventStatus(e) == status && EventData1(e) == key) {
            t->ReadIndex = i;
            return true;
        }
    }
    // A miss still moves ReadIndex, to the last event, so only the return value tells it from a
    // match.
    t->ReadIndex = t->Count ? t->Count - 1 : 0;
    return false;
}

bool SetMarks(Track* t, uint32_t i, uint16_t bits) {
    if (!t || i >= t->Count) return false;
    t->Events[i].marks |= bits;
    return true;
}

bool ClearMarks(Track* t, uint16_t value) {
    if (!t) return false;
    for (uint32_t i = 0; i < t->Count; ++i) t->Events[i].marks = value;
    return true;
}

}  // namespace vexa
