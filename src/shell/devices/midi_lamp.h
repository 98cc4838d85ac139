// The value of the MIDI lamp in the status bar from the device table:
// 0 no devices, 1 all of the counted state, 2 (open) or 3 (released) none of
// them... as the rules below say; 4 a mixed state.
#pragma once

#include <cstdint>

#include "ritmo32/seq_shared.h"

namespace vexa {

// While the devices are being opened at start: the mixed state's lamp.
constexpr int32_t kLampOpening = 4;

// Released: counts the closed devices (none: 3, all: 1, some: 4).
// Open: counts the open devices (none: 3, all: 2, some: 4). Inputs and
// outputs are counted apart; results that differ, or a mixed input result,
// give 4. No device at all gives 0.
int32_t MidiLampValue(const SeqDeviceTable& table, bool released);

}  // namespace vexa
