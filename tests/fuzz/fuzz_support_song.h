// Song helpers of the fuzz targets: the store's own rules checked after a
// read, and two reads of one input compared.
#pragma once

#include <cstring>

#include "fuzz_support.h"
#include "ritmo32/song.h"
#include "song/track_store.h"

namespace vexa::fuzz {

inline bool SameText(const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); }

// What every reader's result must keep: counts within the arrays, events in
// time order, marker texts that exist.
inline void CheckStore(TrackList* song) {
    uint32_t tracks = 0;
    for (Track* t = song->Head; t; t = t->Next, ++tracks) {
        FUZZ_CHECK(t->Count <= t->Capacity);
        FUZZ_CHECK(t->Count == 0 || t->Events);
        for (uint32_t i = 1; i < t->Count; ++i) FUZZ_CHECK(EventTime(t->Events[i - 1]) <= EventTime(t->Events[i]));
        if (t->Type == MarkerTrack)
            for (uint32_t i = 0; i < t->Count; ++i) {
                const uint32_t ref = t->Events[i].message;
                FUZZ_CHECK(ref >= 1 && ref <= t->TextCount && t->Texts[ref - 1]);
            }
        FUZZ_CHECK(!t->Next || t->Next->Prev == t);
    }
    FUZZ_CHECK(tracks == song->TrackCount);
}

// Two songs read from the same bytes hold the same tracks, events and texts.
inline void CheckSameSong(TrackList* a, TrackList* b) {
    FUZZ_CHECK(a->TrackCount == b->TrackCount);
    FUZZ_CHECK(a->TicksPerQuarter == b->TicksPerQuarter);
    FUZZ_CHECK(SameText(a->Title, b->Title) && SameText(a->SubTitle, b->SubTitle));
    FUZZ_CHECK(SameText(a->Copyright, b->Copyright) && SameText(a->Text, b->Text));
    for (Track *s = a->Head, *t = b->Head; s && t; s = s->Next, t = t->Next) {
        FUZZ_CHECK(s->Number == t->Number && s->Type == t->Type && s->Count == t->Count);
        FUZZ_CHECK(SameText(s->TrackName, t->TrackName) && SameText(s->InstrName, t->InstrName));
        FUZZ_CHECK(s->Channel.load() == t->Channel.load());
        for (uint32_t i = 0; i < s->Count; ++i) {
            const Event &x = s->Events[i], &y = t->Events[i];
            FUZZ_CHECK(x.time == y.time && x.duration == y.duration && x.marks == y.marks);
            if (s->Type == MarkerTrack) FUZZ_CHECK(SameText(s->Texts[x.message - 1], t->Texts[y.message - 1]));
            else FUZZ_CHECK(x.message == y.message);
        }
    }
}

}  // namespace vexa::fuzz
