// Devices of Vexa's own that every backend lists after its ports: the
// synthesizer output (midi_synth.h) and the "Computer Keyboard" input, which
// the on-screen piano and the computer keys play. What the keyboard sends
// takes the input path of any MIDI input: thru, capture, recording.
#pragma once

#include <cstdint>

namespace vexa::mm {

constexpr const char* kKeyboardDeviceName = "Computer Keyboard";

// Delivers a short message (status | data 1 << 8 | data 2 << 16) as the
// Computer Keyboard input received it, on the caller's thread under the
// input lock. True when the input is open and its callback took it (opened
// but not started: false, as for a MIDI input).
bool ComputerKeyboardSend(uint32_t message);

// Whether the device lists show the built-in devices. Until set: yes,
// except for a virtual device set that a test replaced (virt::SetDevices),
// which lists exactly what it was given.
void SetBuiltInMidiDevices(bool on);

}  // namespace vexa::mm
