// The observer of what every MIDI input receives (the on-screen piano shows
// what is played on any input through it).
#pragma once

#include <cstdint>

namespace vexa::mm {

// Called for every short message any open input receives, started or not,
// on the input's thread (for showing what is played); null removes it.
using MidiInputObserver = void (*)(uint32_t message, void* user);
void SetMidiInputObserver(MidiInputObserver observer, void* user);

// Hands `message` to the observer; called by the input delivery under the
// input lock.
void ObserveMidiInput(uint32_t message);

}  // namespace vexa::mm
