// The note releases a run owes: kept in the note-off tracks, one per output
// device, in time order, and sent when due or when the run stops.
#pragma once

#include <cstdint>

namespace vexa::seq {

// Releases of one device due by `tick` are sent and dropped; returns the
// tick of the first one left, kNever when none.
uint32_t ReleaseDue(uint32_t device, uint32_t tick);
void ScheduleRelease(uint32_t device, uint32_t releaseMessage, uint32_t tick, uint32_t duration);
// Sends every release waiting in the note-off tracks (the timer stopped).
void SendWaitingReleases();

}  // namespace vexa::seq
