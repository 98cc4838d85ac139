// Port names as the user sees and remembers them.
#pragma once

#include <string>

namespace vexa::mm {

// Drops what changes between sessions: the trailing " client:port" numbers
// of ALSA names ("Midi Through:Midi Through Port-0 14:0" becomes
// "Midi Through:Midi Through Port-0") and the bracketed ALSA client number
// that the JACK bridge puts into its names ("a2j:Keyboard [20] (capture):
// Keyboard MIDI 1" becomes "a2j:Keyboard (capture): Keyboard MIDI 1").
std::string StableMidiPortName(const std::string& portName);

// True for ports of our own client (kMidiClientName, or the "Vexa-NN" that
// JACK makes of a second client of that name): never offered as devices.
bool IsOwnMidiPort(const std::string& portName);

}  // namespace vexa::mm
