/*
 * Passes a request for device choices to the service held in one global pointer, which does not
 * own it and so must be cleared before that service dies, and supplies a service that answers from
 * a queue.
 */
#include "platform/device_dialog.h"

#include <algorithm>
#include <atomic>

namespace vexa {
namespace {

std::atomic<DeviceDialogService*> g_service{nullptr};

// Devices that share a chosen name are all marked.
void Mark(DeviceList* list, const std::vector<std::string>& chosen) {
    list->selected.assign(list->names.size(), false);
    for (size_t i = 0; i < list->names.size(); ++i) {
        const std::string& n = list->names[i];
        list->selected[i] = !n.empty() && std::find(chosen.begin(), chosen.end(), n) != chosen.end();
    }
}

}  // namespace

void SetDeviceDialogService(DeviceDialogService* service) { g_service.store(service); }

bool RunDeviceDialog(DeviceList* inputs, DeviceList* outputs) {
    DeviceDialogService* s = g_service.load();
    return s && inputs && outputs && s->Choose(inputs, outputs);
}

bool ScriptedDeviceDialog::Choose(DeviceList* inputs, DeviceList* outputs) {
    // Recorded before the script is consulted, so a cancelled showing is kept too.
    shown.push_back({*inputs, *outputs});
    if (answers.empty()) return false;
    Answer a = std::move(answers.front());
    answers.pop_front();
    if (!a.ok) return false;
    Mark(inputs, a.inputs);
    Mark(outputs, a.outputs);
    return true;
}

}  // namespace vexa
