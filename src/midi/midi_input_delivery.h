// The input devices and the one delivery lock that every input's messages,
// its open and close notices and its start and stop run under: the inputs
// behave as one driver thread. Every backend and the built-in input hand
// what they receive here (DeliverMidiInput, midi_backend.h); the device
// layer opens and closes the devices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "midi/midi_backend.h"

namespace vexa::mm {

struct MidiInDevice {
    std::string key;
    std::string name;   // found again by it when the port comes back
    bool lost = false;  // the port went away; conn is null
    MidiInProc proc = nullptr;
    uintptr_t instance = 0;
    bool started = false;  // guarded by the delivery lock
    bool closed = false;
    int64_t startNanos = 0;
    std::unique_ptr<MidiInputConnection> conn;
};

// Each of these runs under the delivery lock, which is recursive, so that a
// callback may stop its own input.
// The MIM_OPEN notice to the device's callback.
void NotifyMidiInputOpened(MidiInDevice* device);
// Times from now; a started device stays as it is.
void StartMidiInput(MidiInDevice* device);
void StopMidiInput(MidiInDevice* device);
// Stops the device and sends MIM_CLOSE; nothing is delivered to it after.
void CloseMidiInput(MidiInDevice* device);

}  // namespace vexa::mm
