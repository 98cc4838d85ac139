// Vexa's own ports "Vexa input" and "Vexa output", both of one client named
// kMidiClientName on the ALSA sequencer or the JACK server (there the one
// client of every port of ours), so that patchbays find them under the
// same names in every run. Part of the RtMidi module (the system's MIDI
// libraries are loaded with it).
#pragma once

#include <memory>

#include "midi/midi_backend.h"

namespace vexa::mm {

// On ALSA the client is made with the first of the two ports and ends with
// the last. Null with `error` set when the server is not there.
std::unique_ptr<MidiInputConnection> OpenOwnInput(MidiBackend backend, MidiInDevice* device, MMRESULT* error);
std::unique_ptr<MidiOutputConnection> OpenOwnOutput(MidiBackend backend, MMRESULT* error);

}  // namespace vexa::mm
