/*
 * Marks one of the program's own devices in a device list, but only if nothing is marked yet and
 * no name in the list counts as real.
 */
#include "midi/midi_default_devices.h"

#include <algorithm>

#include "midi/midi_builtin.h"
#include "midi/midi_port_names.h"
#include "midi/midi_synth.h"

namespace vexa::mm {
namespace {

bool Preselect(DeviceList* list, const char* builtIn) {
    if (!list || std::find(list->selected.begin(), list->selected.end(), true) != list->selected.end()) return false;
    if (std::any_of(list->names.begin(), list->names.end(), IsRealMidiDevice)) return false;
    for (size_t i = 0; i < list->names.size() && i < list->selected.size(); ++i)
        if (list->names[i] == builtIn) {
            list->selected[i] = true;
            return true;
        }
    return false;
}

}  // namespace

bool IsRealMidiDevice(const std::string& name) {
    // Tested as a prefix, so that "Midi Through Port-0" counts too.
    if (name.empty() || name.rfind("Midi Through", 0) == 0) return false;
    for (const char* own : {kSynthDeviceName, kKeyboardDeviceName, kOwnInputName, kOwnOutputName})
        if (name == own) return false;
    return true;
}

bool PreselectDefaultDevices(DeviceList* inputs, DeviceList* outputs) {
    // Both calls stand before the ||, which would skip the outputs once an input was marked.
    bool in = Preselect(inputs, kKeyboardDeviceName);
    bool out = Preselect(outputs, kSynthDeviceName);
    return in || out;
}

}  // namespace vexa::mm
