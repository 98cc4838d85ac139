// MIDI Settings: the output device and channel of the target tracks and of
// the results track, and the through-routing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lesson/seq_records.h"
#include "shell/dialogs/data_exchange.h"
#include "shell/dialogs/device_field.h"

class QCheckBox;

namespace vexa {
class AppSettings;
class CVexDoc;
}  // namespace vexa

namespace vexa::dialogs {

class MidiSettingsDialog : public ExchangeDialog {
public:
    // `outputs`: the device names the lists offer.
    MidiSettingsDialog(const MidiDeviceRecord& midi, const std::vector<std::string>& outputs,
                       QWidget* parent = nullptr);

    // After OK: the values into the MIDI device record, the "MIDI" section
    // written whole, and the active lesson routed again.
    void Apply(AppSettings& settings, CVexDoc* activeDoc) const;
    const MidiDeviceRecord& Values() const { return midi_; }

    DeviceField& Target() const { return *target_; }
    DeviceField& Result() const { return *result_; }
    DeviceField& Thru() const { return *thru_; }
    QLineEdit* TargetChannel() const { return chanTarget_; }
    QLineEdit* ResultChannel() const { return chanResult_; }
    QLineEdit* ThruChannel() const { return chanThru_; }
    QCheckBox* ThruOn() const { return thruOn_; }

protected:
    void Exchange(DataExchange& dx) override;

private:
    MidiDeviceRecord midi_;
    std::unique_ptr<DeviceField> target_, result_, thru_;
    QLineEdit* chanTarget_;
    QLineEdit* chanResult_;
    QLineEdit* chanThru_;
    QCheckBox* thruOn_;
};

}  // namespace vexa::dialogs
