// Operations on tracks and on the song. They return true for success and
// false for failure; failures the user must see go through the message service.
// Application-side operations move ReadIndex; the sequencer's own (in
// track_seq.h) move SeqIndex, so both can walk a track at once.
#pragma once

#include "ritmo32/song.h"

namespace vexa {

// Track life.
Track* Track_Alloc(uint32_t n);
bool Track_Lock(Track* t);
bool Track_Grow(Track* t, uint32_t n);
void Track_Free(Track* t);

// Marker texts owned by a marker track: stores a copy of `text` (at most
// `len` bytes, stopping at a NUL) and returns its reference for an event's
// message, 0 on failure (silently: the caller names what was lost). MarkerText resolves a
// reference (null if invalid). Texts stay until Track_Free, even when their
// event is deleted.
uint32_t Track_AddText(Track* t, const char* text, uint32_t len);
const char* MarkerText(const Track* t, const Event& e);

// Application side. Out-parameters may be null.
bool InsertEvent(Track* t, const Event& e);
bool DeleteEvent(Track* t);
bool GetFirstEvent(Track* t, Event* out, int* isLast);
bool GetNextEvent(Track* t, Event* out, int* isLast);
bool GetCurrentEvent(Track* t, Event* out, uint32_t* index = nullptr);
bool GetEventAt(Track* t, uint32_t i, Event* out);
bool AdvanceReadIndex(Track* t);
bool NextSoundingNoteOn(Track* t);  // the first one after ReadIndex; past the end: Count
bool SeekFirstEvent(Track* t, uint32_t tick, Event* out);
bool SeekLastEvent(Track* t, uint32_t tick, Event* out);
bool GetRange(Track* t, uint32_t t1, uint32_t t2, uint32_t* i1, uint32_t* i2);
bool FindNoteOn(Track* t, uint8_t status, uint8_t key);
bool SetMarks(Track* t, uint32_t i, uint16_t bits);
bool ClearMarks(Track* t, uint16_t value);

// List level.
void TrackList_Init(TrackList* list);
Track* TrackList_Add(TrackList* list, Track* t);
Track* TrackList_Remove(TrackList* list, Track* t);
void TrackList_Clear(TrackList* list);
Track* FindTrack(TrackList* list, int32_t number);
Track* NewTrack(TrackList* list, int32_t number, int32_t type);  // null on failure
bool MergeTrack(TrackList* list, int32_t number, Track* source);
bool CountTracks(TrackList* list, uint32_t* ticksPerQuarter, uint32_t* musicTracks, int recount);
bool SetPlayState(TrackList* list, int32_t number, int mute);
bool SetTrackChannel(TrackList* list, int32_t number, uint32_t channel);
bool SetTrackPort(TrackList* list, int32_t number, uint32_t port);
void MuteMusicTracks(TrackList* list);
void SeekAllTracks(TrackList* list, uint32_t tick);
void SavePlayPositions(TrackList* list);
void DetectChannels(TrackList* list);
void DetectPrograms(TrackList* list);

}  // namespace vexa
