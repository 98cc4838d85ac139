// A drop-down list of the MIDI output devices with the port number beside
// it, as the MIDI and Metronome Settings dialogs show them: the port picks
// its entry when the dialog opens, and picking another entry changes the
// port at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ritmo32/seq_shared.h"

class QComboBox;
class QLabel;
class QWidget;

namespace vexa::dialogs {

class DeviceField {
public:
    // `port` is the dialog's working value; `changed` runs after the user
    // picked an entry.
    DeviceField(const std::vector<std::string>& names, uint8_t& port, bool zeroMeansNone, const char* name,
                std::function<void()> changed);

    QComboBox* List() const { return list_; }
    QLabel* Number() const { return number_; }

private:
    void ShowNumber();

    uint8_t& port_;
    bool zeroMeansNone_;
    QComboBox* list_;
    QLabel* number_;
};

// The names of the output devices of a device table, at most 8, in device
// order.
std::vector<std::string> OutputNames(const SeqDeviceTable& table);

}  // namespace vexa::dialogs
