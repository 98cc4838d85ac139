// The sequencer's track operations: the same walks as the application's,
// on SeqIndex. Compiled into the sequencer library.
#pragma once

#include "ritmo32/song.h"

int SeqGetFirstEvent(Track* t, Event* out, int* isLast);
int SeqGetNextEvent(Track* t, Event* out, int* isLast);
int SeqGetCurrentEvent(Track* t, Event* out, int* isLast);
int Track_SeqGetPrevEvent(Track* t, Event* out);
int SeqInsertEvent(Track* t, const Event& e);
int SeqDeleteEvent(Track* t);
