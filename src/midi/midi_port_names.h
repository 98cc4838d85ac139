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

// The client of our connections to other ports (and of the device probes);
// kMidiClientName is the client of our own ports "Vexa input" and "Vexa output".
constexpr const char* kMidiLinkClientName = "Vexa link";
constexpr const char* kOwnInputName = "Vexa input";
constexpr const char* kOwnOutputName = "Vexa output";

// True for ports of our own clients (kMidiClientName, kMidiLinkClientName,
// or the "Vexa-NN" that JACK makes of a second client of such a name): never
// offered as the system's ports (our own ports are offered by their names).
bool IsOwnMidiPort(const std::string& portName);

}  // namespace vexa::mm
