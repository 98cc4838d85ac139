// Sending to the opened output devices.
#include "ritmo32/seq_send_hook.h"
#include "sequencer/seq_devices.h"
#include "sequencer/seq_state.h"

namespace vexa {

// Only referred to: resolved to a program's definition, else null.
extern "C" __attribute__((weak, visibility("default"))) void VexaSeqSendHook(uint32_t device, uint32_t tick,
                                                                             uint32_t message);

}  // namespace vexa

namespace vexa::seq {

// Gives null for an index past the opened count or the array, and for a device without a handle.
mm::HMIDIOUT Output(uint32_t device) {
    if (device >= g.outputCount.load() || device >= kSeqMaxDevices) return nullptr;
    return g.outputs[device].load();
}

// True means that a handle was found, not that the driver took the message. SendClick and
// SeqMidiInHandler note a release only after true.
bool Send(uint32_t device, uint32_t message) {
    mm::HMIDIOUT out = Output(device);
    if (!out) return false;
    mm::midiOutShortMsg(out, message);
    if (VexaSeqSendHook) VexaSeqSendHook(device, g.time.load(), message);
    return true;
}

// Counts from index 0 up to the first gap: open, awaited, failed gives 2.
uint32_t OpenOutputCount() {
    uint32_t n = 0;
    while (n < g.outputCount.load() && n < kSeqMaxDevices && (g.outputs[n].load() || OutputAwaited(n))) ++n;
    return n;
}

}  // namespace vexa::seq
