// The run in progress (a recording or a playback), ended before its song
// is replaced or its devices close.
#pragma once

namespace vexa::seq {

// Ends a recording or playback in progress, with every release it owes
// sent: before its song is replaced or its devices close.
void StopRun();

}  // namespace vexa::seq
