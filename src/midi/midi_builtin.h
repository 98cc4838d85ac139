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

// While the devices are being opened at start the keyboard's input is not
// open yet: held, what it plays is kept (and ComputerKeyboardSend answers
// true), and letting go delivers it in order to the input now open, or
// drops it when the keyboard was not chosen. Up to kHeldKeyboardMessages
// are kept.
void HoldComputerKeyboard(bool hold);
constexpr unsigned kHeldKeyboardMessages = 256;

// Whether the device lists show the built-in devices. Until set: yes,
// except for a virtual device set that a test replaced (virt::SetDevices),
// which lists exactly what it was given.
void SetBuiltInMidiDevices(bool on);

}  // namespace vexa::mm
