// MIDI and audio ports of the one JACK client (midi_jack_client.h): ports
// that link to a port of the system, our own two that a patchbay links,
// and the synthesizer's audio outputs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/midi_jack_audio.h"

namespace vexa::mm {

// The server's MIDI ports that we can take input from (`input`) or send
// to, by their full names, without ours.
std::vector<std::string> JackSystemMidiPorts(bool input);
// Whether the system port `peer` is still linked to one of our ports (a
// peer that stopped and started again comes back without its links).
bool JackPeerLinked(const std::string& peer);

// A port of ours named `name` (a number is added when taken), linked to
// `peer` when one is given. Null with `error` set when no server runs or
// the link fails.
std::unique_ptr<MidiInputConnection> OpenJackMidiInput(const std::string& name, const std::string& peer,
                                                       MidiInDevice* device, MMRESULT* error);
std::unique_ptr<MidiOutputConnection> OpenJackMidiOutput(const std::string& name, const std::string& peer,
                                                         MMRESULT* error);

// The synthesizer's two audio ports.
std::unique_ptr<JackAudio> OpenJackAudioPorts(bool autoConnect);

}  // namespace vexa::mm
