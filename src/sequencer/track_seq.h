// The sequencer's track operations: the same walks as the application's,
// on SeqIndex. Compiled into the sequencer library.
#pragma once

#include "ritmo32/song.h"

namespace vexa {

bool SeqGetFirstEvent(Track* t, Event* out, int* isLast);
bool SeqGetNextEvent(Track* t, Event* out, int* isLast);
bool SeqGetCurrentEvent(Track* t, Event* out, int* isLast);
bool Track_SeqGetPrevEvent(Track* t, Event* out);
bool SeqInsertEvent(Track* t, const Event& e);
bool SeqDeleteEvent(Track* t);

}  // namespace vexa
