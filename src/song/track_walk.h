// The walks shared by the application's operations (on ReadIndex) and the
// sequencer's (on SeqIndex). Written once as templates over the index so the
// two families cannot drift apart; each .cpp instantiates its own, which keeps
// the sequencer library free of the application's object files.
#pragma once

#include <cstring>

#include "platform/message_service.h"
#include "song/track_store.h"

namespace vexa::walk {

// Track_Grow without clearing the new space, for a writer that fills the
// array and clears whatever it leaves beyond Count before anyone else sees
// the track (the lesson reader).
bool GrowUncleared(Track* t, uint32_t n);
// Gives back the array's room beyond `n` events (n >= Count). Not a failure
// where it cannot: the array stays as it was.
void ShrinkTo(Track* t, uint32_t n);

// The application's index: a plain field, touched only by its own thread.
struct ReadIx {
    static uint32_t Get(const Track* t) { return t->ReadIndex; }
    static void Set(Track* t, uint32_t i) { t->ReadIndex = i; }
};

// The sequencer's index: one writer (the timer thread), so relaxed is enough.
struct SeqIx {
    static uint32_t Get(const Track* t) { return t->SeqIndex.load(std::memory_order_relaxed); }
    static void Set(Track* t, uint32_t i) { t->SeqIndex.store(i, std::memory_order_relaxed); }
};

inline void CopyOut(const Track* t, uint32_t i, Event* out) {
    if (out) *out = t->Events[i];
}

inline void SetLast(int* isLast, bool last) {
    if (isLast) *isLast = last ? 1 : 0;
}

// Index where an event of `tick` goes: after every event of the same tick, so
// equal ticks keep insertion order. Binary search over the 24-bit times.
inline uint32_t InsertPosition(const Track* t, uint32_t tick) {
    uint32_t lo = 0, hi = t->Count;
    // Reading a file appends in time order, and a note it stores late (one
    // that sounded across later notes) goes a few places from the end: look
    // there first.
    for (int step = 0; step < 8 && hi > 0; ++step, --hi)
        if (EventTime(t->Events[hi - 1]) <= tick) return hi;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (EventTime(t->Events[mid]) > tick) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

template <class Ix>
bool Insert(Track* t, const Event& e) {
    if (!t) return false;
    // Copy first: `e` may live in this very array, which growing can move.
    Event ev = e;
    ev.time &= kTickMask;
    if (t->Capacity <= t->Count && !Track_Grow(t, t->Capacity + 32)) return false;
    uint32_t i = InsertPosition(t, EventTime(ev));
    if (i < t->Count) std::memmove(&t->Events[i + 1], &t->Events[i], size_t(t->Count - i) * sizeof(Event));
    t->Events[i] = ev;
    t->Count++;
    t->Done.store(0, std::memory_order_relaxed);
    Ix::Set(t, i);
    return true;
}

template <class Ix>
bool Delete(Track* t, const char* emptyError, const char* pastEndError) {
    if (!t) return false;
    uint32_t i = Ix::Get(t);
    if (t->Count == 0) {
        if (i != 0) ShowMessage(emptyError, "Error", MsgIcon::Error);
        return false;
    }
    if (i > t->Count - 1) {
        ShowMessage(pastEndError, "Error", MsgIcon::Error);
        return false;
    }
    if (t->Count == 1) {
        t->Count = 0;
        t->Events[0] = Event{};
        Ix::Set(t, 0);
        return true;
    }
    std::memmove(&t->Events[i], &t->Events[i + 1], size_t(t->Count - 1 - i) * sizeof(Event));
    t->Count--;
    t->Events[t->Count] = Event{};
    Ix::Set(t, i < t->Count - 1 ? i : t->Count - 1);
    return true;
}

template <class Ix>
bool First(Track* t, Event* out, int* isLast) {
    if (!t) return false;
    Ix::Set(t, 0);
    if (t->Count == 0) {
        SetLast(isLast, true);  // nothing to walk: callers looping to is-last stop
        return false;
    }
    CopyOut(t, 0, out);
    SetLast(isLast, t->Count == 1);
    return true;
}

template <class Ix>
bool Next(Track* t, Event* out, int* isLast) {
    if (!t) return false;
    if (t->Count == 0) {
        SetLast(isLast, true);
        return false;
    }
    uint32_t i = Ix::Get(t);
    bool last;
    if (t->Count == 1) {
        i = 0;
        last = true;
    } else if (i < t->Count - 1) {
        ++i;
        last = i == t->Count - 1;
    } else {
        i = t->Count - 1;
        last = true;
    }
    Ix::Set(t, i);
    CopyOut(t, i, out);
    SetLast(isLast, last);
    return true;
}

// The binary search both seeks share; `exact` tells whether it stopped on an
// event of exactly `tick`. Requires Count > 0.
inline uint32_t SearchTick(const Track* t, uint32_t tick, bool* exact) {
    uint32_t lo = 0, hi = t->Count - 1, i = hi / 2;
    *exact = false;
    while (lo < hi) {
        i = lo + (hi - lo) / 2;
        uint32_t at = EventTime(t->Events[i]);
        if (tick < at) {
            hi = i;
        } else if (tick == at) {
            *exact = true;
            break;
        } else {
            lo = i + 1;
        }
    }
    return i;
}

template <class Ix>
bool SeekFirst(Track* t, uint32_t tick, Event* out) {
    if (!t || t->Count == 0) return false;
    tick &= kTickMask;
    bool exact;
    uint32_t i = SearchTick(t, tick, &exact);
    if (exact) {
        while (i > 0 && EventTime(t->Events[i - 1]) == tick) --i;
    } else {
        while (i < t->Count - 1 && EventTime(t->Events[i]) < tick) ++i;
    }
    Ix::Set(t, i);
    CopyOut(t, i, out);
    return true;
}

template <class Ix>
bool SeekLast(Track* t, uint32_t tick, Event* out) {
    if (!t || t->Count == 0) return false;
    tick &= kTickMask;
    bool exact;
    uint32_t i = SearchTick(t, tick, &exact);
    if (exact) {
        while (i < t->Count - 1 && EventTime(t->Events[i + 1]) == tick) ++i;
    } else if (tick < EventTime(t->Events[i]) && i > 0) {
        --i;
    } else if (tick >= EventTime(t->Events[t->Count - 1])) {
        i = t->Count - 1;
    }
    Ix::Set(t, i);
    CopyOut(t, i, out);
    return true;
}

}  // namespace vexa::walk
