// MIDI input: capture, recording and through-routing.
//
// MINIMAL VERSIONS: input handling is not built yet; every call below
// returns its failure value and leaves the state as it was.
#include "sequencer/ritmo32.h"
#include "sequencer/seq_state.h"

void SeqMidiInHandler(vexa::mm::HMIDIIN, uint32_t, uintptr_t, uintptr_t, uintptr_t) {}

uint32_t SeqCaptureOn(vexa::WindowHandle) { return 0; }

uint32_t SeqCaptureOff() { return 0; }

uint32_t SeqStartRecord(uint32_t, SeqCaptureQueue*) { return 0; }

uint32_t SeqStopRecord() { return 0; }

uint32_t SeqSetMidiThru(uint32_t, uint32_t, uint32_t) { return 0; }
