// The devices chosen for a user who has none: on a first start (no
// RITMO32.INI) or when the remembered output is gone, an output list whose
// only real entries are "Midi Through" ports (or that has none) makes the
// synthesizer the output, and an input list without a real entry makes the
// Computer Keyboard the input. Vexa's own devices are not real entries.
#pragma once

#include <string>
#include <vector>

#include "platform/device_dialog.h"

namespace vexa::mm {

// Whether the name is a port that a user plays or hears on: not Midi
// Through, not one of Vexa's own devices or ports.
bool IsRealMidiDevice(const std::string& name);

// Marks the default in a list that has no mark and no real entry: the
// synthesizer among the outputs, the Computer Keyboard among the inputs.
// Returns whether it marked anything.
bool PreselectDefaultDevices(DeviceList* inputs, DeviceList* outputs);

}  // namespace vexa::mm
