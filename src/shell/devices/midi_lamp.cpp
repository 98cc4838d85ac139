/*
 * Reduces the device table to one lamp number, grading inputs and outputs apart and then comparing
 * the two grades.
 */
#include "shell/devices/midi_lamp.h"

namespace vexa {
namespace {

int32_t Count(const SeqDeviceEntry* devices, uint32_t n, uint32_t state, int32_t all) {
    uint32_t matching = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (devices[i].state == state) ++matching;
    // Tested before the full match: an empty side has 0 of 0 matching and must give 3, not `all`.
    if (matching == 0) return 3;
    return matching == n ? all : 4;
}

}  // namespace

int32_t MidiLampValue(const SeqDeviceTable& table, bool released) {
    const uint32_t ni = table.inputCount > kSeqMaxDevices ? kSeqMaxDevices : table.inputCount;
    const uint32_t no = table.outputCount > kSeqMaxDevices ? kSeqMaxDevices : table.outputCount;
    if (ni == 0 && no == 0) return 0;
    const uint32_t state = released ? 0 : 1;
    const int32_t all = released ? 1 : 2;
    const int32_t in = Count(table.inputs, ni, state, all);
    const int32_t out = Count(table.outputs, no, state, all);
    // Two open inputs without any output grade 2 and 3, so the lamp is 4.
    if (in != out || in == 4) return 4;
    return in;
}

}  // namespace vexa
