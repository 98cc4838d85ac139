// The MIDI device dialog: two multi-selection lists (inputs and outputs),
// OK and Cancel. The sequencer library asks through this service and never
// knows which one is in place: the program registers a window dialog, tests
// and the command-line tool a scripted one. Until one is registered, the
// dialog cancels (there is nobody to ask).
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace vexa {

// One list of the dialog. A device with an empty name gets no row but keeps
// its place, so that each mark stays with its own device.
struct DeviceList {
    std::vector<std::string> names;
    std::vector<bool> selected;  // same length as names
    bool operator==(const DeviceList&) const = default;
};

class DeviceDialogService {
public:
    virtual ~DeviceDialogService() = default;
    // Shows the lists with their marks. OK: the marks are replaced by the
    // user's choice and true is returned. Cancel: false, marks unchanged.
    virtual bool Choose(DeviceList* inputs, DeviceList* outputs) = 0;
};

// Registering null restores the default (cancel).
void SetDeviceDialogService(DeviceDialogService* service);
bool RunDeviceDialog(DeviceList* inputs, DeviceList* outputs);

// Answers from a script, one per showing: choose devices by name, or cancel.
// Names that are not offered are ignored. An exhausted script cancels.
// Records what each showing offered.
class ScriptedDeviceDialog : public DeviceDialogService {
public:
    struct Answer {
        bool ok;
        std::vector<std::string> inputs, outputs;
    };
    struct Shown {
        DeviceList inputs, outputs;
    };

    void ChooseNames(std::vector<std::string> inputs, std::vector<std::string> outputs) {
        answers.push_back({true, std::move(inputs), std::move(outputs)});
    }
    void Cancel() { answers.push_back({false, {}, {}}); }
    bool Choose(DeviceList* inputs, DeviceList* outputs) override;

    std::deque<Answer> answers;
    std::vector<Shown> shown;
};

// Registers a scripted dialog for the life of a scope.
class ScopedDeviceDialog : public ScriptedDeviceDialog {
public:
    ScopedDeviceDialog() { SetDeviceDialogService(this); }
    ~ScopedDeviceDialog() override { SetDeviceDialogService(nullptr); }
    ScopedDeviceDialog(const ScopedDeviceDialog&) = delete;
    ScopedDeviceDialog& operator=(const ScopedDeviceDialog&) = delete;
};

}  // namespace vexa
