// The sequencer library's device choice: every installed MIDI input and
// output device in a list of its own, several rows selectable, a button for
// no input at all, a line of help for each of Vexa's own devices offered,
// OK and Cancel. Registered as the library's device dialog service.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/device_dialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vexa::dialogs {

class DeviceSelectDialog : public QDialog {
public:
    DeviceSelectDialog(const DeviceList& inputs, const DeviceList& outputs, QWidget* parent = nullptr);

    // The rows' selection as marks of the lists' devices.
    void Result(DeviceList* inputs, DeviceList* outputs) const;

    QListWidget* Inputs() const { return inputs_; }
    QListWidget* Outputs() const { return outputs_; }
    QPushButton* NoInput() const { return noInput_; }
    QLabel* Help() const { return help_; }

private:
    QListWidget* inputs_;
    QListWidget* outputs_;
    QPushButton* noInput_ = nullptr;
    QLabel* help_ = nullptr;
    // The device of each row: a device without a name has no row.
    std::vector<std::size_t> inputRows_, outputRows_;
};

}  // namespace vexa::dialogs

namespace vexa {

class QtDeviceDialog : public DeviceDialogService {
public:
    explicit QtDeviceDialog(QWidget* parent = nullptr) : parent_(parent) {}
    bool Choose(DeviceList* inputs, DeviceList* outputs) override;
    void SetParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* parent_;
};

}  // namespace vexa
