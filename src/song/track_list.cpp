// The song: tracks linked in ascending number, and the operations on all of
// them or on one found by number.
#include "platform/memory.h"
#include "platform/message_service.h"
#include "song/track_store.h"

namespace vexa {

namespace {
// Keeps a song's tracks in a doubly linked list sorted by Number, where TrackList_Add and
// TrackList_Remove hold the links, Head, Tail and TrackCount in step. The list owns what is linked
// into it: TrackList_Clear frees the tracks and NewTrack frees the one it replaces, while
// TrackList_Remove only unlinks and leaves the track to its caller. The remaining functions look
// up one track by number or walk the whole list. PlayState, Channel, Port and SeqIndex are
// accessed as relaxed atomics, which promise nothing about the order in which another thread sees
// other fields change.
bool IsLinked(const TrackList* list, const Track* t) {
    for (const Track* p = list->Head; p; p = p->Next)
        if (p == t) return true;
    return false;
}

void FreeText(char*& text) {
    vexa::MemFree(text);
    text = nullptr;
}
}  // namespace

// Overwrites the pointers without freeing anything, so it is for a list that holds nothing yet;
// TrackList_Clear is the one that empties a filled list. TicksPerQuarter and MusicTrackCount are
// not set here.
void TrackList_Init(TrackList* list) {
    if (!list) return;
    list->Head = list->Tail = nullptr;
    list->TrackCount = 0;
    list->Title = list->SubTitle = list->Copyright = list->Text = nullptr;
}

Track* TrackList_Add(TrackList* list, Track* t) {
    if (!list) return nullptr;
    if (!t) return list->Head;
    // Stops at the first equal or higher number. Adding another 3 to 1, 3, 5 puts it before the
    // existing 3, and FindTrack then returns the newer one.
    Track* at = list->Head;
    while (at && at->Number < t->Number) at = at->Next;
    if (at) {  // link before the first track numbered at least as high
        t->Next = at;
        t->Prev = at->Prev;
        if (at->Prev) at->Prev->Next = t;
        else list->Head = t;
        at->Prev = t;
    } else {  // append (this also covers the empty list)
        t->Next = nullptr;
        t->Prev = list->Tail;
        if (list->Tail) list->Tail->Next = t;
        else list->Head = t;
        list->Tail = t;
    }
    list->TrackCount++;
    return list->Head;
}

Track* TrackList_Remove(TrackList* list, Track* t) {
    if (!list) return nullptr;
    // Unlinking a track that is not in this list would corrupt both lists.
    if (!t || !IsLinked(list, t)) return list->Head;
    // Lowered before the head check below, which expects a count of 0 once a head without a
    // successor is gone.
    list->TrackCount--;
    if (t->Prev) t->Prev->Next = t->Next;
    if (t->Next) t->Next->Prev = t->Prev;
    if (list->Head == t) {
        list->Head = t->Next;
        if (!t->Next && list->TrackCount != 0) vexa::ShowMessage("Track count error", "Error", vexa::MsgIcon::Error);
    }
    if (list->Tail == t) list->Tail = t->Prev;
    t->Next = t->Prev = nullptr;
    return list->Head;
}

void TrackList_Clear(TrackList* list) {
    if (!list) return;
    Track* t = list->Head;
    while (t) {
        // The link must be read before Track_Free releases the track that holds it.
        Track* next = t->Next;
        Track_Lock(t);
        Track_Free(t);
        t = next;
    }
    list->Head = list->Tail = nullptr;
    list->TrackCount = 0;
    FreeText(list->Title);
    FreeText(list->SubTitle);
    FreeText(list->Copyright);
    FreeText(list->Text);
}

Track* FindTrack(TrackList* list, int32_t number) {
    if (!list) return nullptr;
    for (Track* t = list->Head; t; t = t->Next)
        if (t->Number == number) return t;
    return nullptr;
}

Track* NewTrack(TrackList* list, int32_t number, int32_t type) {
    if (!list) return nullptr;
    // A track already using this number is unlinked and freed, so pointers to it become invalid.
    // This comes before the allocation: after a null return from a failed allocation, the old
    // track is gone too.
    if (Track* old = FindTrack(list, number)) {
        Track_Lock(old);
        TrackList_Remove(list, old);
        Track_Free(old);
    }
    Track* t = Track_Alloc(32);
    if (!t) return nullptr;
    Track_Lock(t);
    t->Type = type;
    // The number has to be set before TrackList_Add, which sorts by it.
    t->Number = number;
    TrackList_Add(list, t);
    return t;
}

bool MergeTrack(TrackList* list, int32_t number, Track* source) {
    if (!list || !source) return false;
    const uint32_t n = source->Count;
    Track* dest = FindTrack(list, number);
    if (dest) {
        // Makes room once, so that the inserts below need not grow the array step by step. With
        // Capacity 40, Count 30 and n = 20, only 10 places are free and the array grows to 92.
        if (dest->Capacity - dest->Count < n && !Track_Grow(dest, dest->Capacity + n + 32)) return false;
    } else {
        dest = Track_Alloc(n + 32);
        if (!dest) return false;
        Track_Lock(dest);
        dest->Number = number;
        TrackList_Add(list, dest);
    }
    // Walk by index over the events present at the start, copying each one:
    // the same result as a first/next walk, and safe when dest is source.
    for (uint32_t i = 0; i < n; ++i) {
        Event e = source->Events[i];
        if (!InsertEvent(dest, e)) return false;
    }
    // Leaves the source's read position on the last event merged, where a first/next walk would
    // have ended.
    if (n) source->ReadIndex = n - 1;
    return true;
}

bool CountTracks(TrackList* list, uint32_t* ticksPerQuarter, uint32_t* musicTracks, int recount) {
    if (!list) return false;
    // Without recount the caller gets the stored MusicTrackCount, which adding or removing tracks
    // here does not update. Tracks numbered 0 or below are left out of the count.
    if (recount) {
        uint32_t count = 0;
        for (const Track* t = list->Head; t; t = t->Next)
            if (t->Type == MidiTrack && t->Number > 0) ++count;
        list->MusicTrackCount = count;
    }
    if (ticksPerQuarter) *ticksPerQuarter = list->TicksPerQuarter;
    if (musicTracks) *musicTracks = list->MusicTrackCount;
    return true;
}

bool SetPlayState(TrackList* list, int32_t number, int mute) {
    Track* t = FindTrack(list, number);
    if (!t) return false;
    // State 2 is kept whatever mute says, and the call still returns true.
    if (t->PlayState.load(std::memory_order_relaxed) != 2) t->PlayState.store(mute ? 1 : 0, std::memory_order_relaxed);
    return true;
}

bool SetTrackChannel(TrackList* list, int32_t number, uint32_t channel) {
    Track* t = FindTrack(list, number);
    if (!t) return false;
    // The cap comes before the narrowing to eight bits; otherwise 256 would turn into 0. A channel
    // of 0 passes through unchanged.
    t->Channel.store(uint8_t(channel > 16 ? 16 : channel), std::memory_order_relaxed);
    return true;
}

bool SetTrackPort(TrackList* list, int32_t number, uint32_t port) {
    Track* t = FindTrack(list, number);
    if (!t) return false;
    t->Port.store(uint8_t(port), std::memory_order_relaxed);
    return true;
}

void MuteMusicTracks(TrackList* list) {
    if (!list) return;
    for (Track* t = list->Head; t; t = t->Next)
        if (t->Type == MidiTrack && t->PlayState.load(std::memory_order_relaxed) != 2)
            t->PlayState.store(1, std::memory_order_relaxed);
}

void SeekAllTracks(TrackList* list, uint32_t tick) {
    if (!list) return;
    for (Track* t = list->Head; t; t = t->Next) SeekFirstEvent(t, tick, nullptr);
}

void SavePlayPositions(TrackList* list) {
    if (!list) return;
    // Hands the application's position to the sequencer's index, so calling SeekAllTracks first
    // sets both to the same event.
    for (Track* t = list->Head; t; t = t->Next) t->SeqIndex.store(t->ReadIndex, std::memory_order_relaxed);
}

void DetectChannels(TrackList* list) {
    if (!list) return;
    for (Track* t = list->Head; t; t = t->Next) {
        if (t->Type != MidiTrack) continue;
        int channel = -1;  // none seen yet
        bool mixed = false;
        for (uint32_t i = 0; i < t->Count && !mixed; ++i) {
            uint8_t status = EventStatus(t->Events[i]);
            // Note-offs (0x80 to 0x8F) and statuses from 0xF0 up have no say in the channel.
            if (status < 0x90 || status > 0xEF) continue;
            int c = status & 0x0F;
            if (channel < 0) channel = c;
            else if (c != channel) mixed = true;
        }
        // A track that uses several channels keeps the Channel it already had.
        if (mixed) continue;
        // The status nibble counts from 0 but Channel counts from 1: status 0x93 gives 4. A track
        // without any channel message seen gets 1.
        t->Channel.store(uint8_t(channel < 0 ? 1 : channel + 1), std::memory_order_relaxed);
    }
}

void DetectPrograms(TrackList* list) {
    if (!list) return;
    for (Track* t = list->Head; t; t = t->Next) {
        if (t->Type != MidiTrack) continue;
        // Events are in time order: tick 0 is a prefix of the array.
        for (uint32_t i = 0; i < t->Count && EventTime(t->Events[i]) == 0; ++i) {
            const Event& e = t->Events[i];
            if ((EventStatus(e) & 0xF0) != 0xC0) continue;
            // The first program change at tick 0 wins. Program is stored from 1, so data byte 0
            // becomes 1; a track without such an event keeps its old values.
            t->ProgramEvent = e;
            t->Program = uint8_t(EventData1(e) + 1);
            break;
        }
    }
}

}  // namespace vexa
