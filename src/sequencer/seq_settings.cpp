// RITMO32.INI: the chosen devices by name, inputs and outputs under keys
// "0" to "7" in device-index order.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ini_profile.h"
#include "platform/message_service.h"
#include "ritmo32/settings_path.h"
#include "sequencer/seq_devices.h"

namespace vexa::seq {
namespace {

constexpr char kInputSection[] = "MIDI Input Devices";
constexpr char kOutputSection[] = "MIDI Output Devices";
constexpr size_t kNameChars = 31;

void ReadSection(const std::string& path, const char* section, SeqDeviceEntry* entries, uint16_t* count) {
    uint16_t n = 0;
    for (uint32_t k = 0; k < kSeqMaxDevices; ++k) {
        std::string name = ProfileGetString(path, section, std::to_string(k), "");
        if (name.empty()) continue;
        // Entries fill from 0, so a gap in the keys cannot leave an empty slot.
        SetEntryName(&entries[n], name);
        entries[n].selected = 1;
        ++n;
    }
    *count = n;
}

// The chosen devices of a table under keys "0", "1", ... in order.
ProfileSection Chosen(const char* section, const SeqDeviceEntry* entries, uint32_t count) {
    ProfileSection chosen{section, {}};
    for (uint32_t i = 0; i < std::min(count, kSeqMaxDevices); ++i) {
        if (!entries[i].selected || entries[i].name[0] == '\0') continue;
        chosen.entries.emplace_back(std::to_string(chosen.entries.size()), entries[i].name);
    }
    return chosen;
}

}  // namespace

void SetEntryName(SeqDeviceEntry* entry, const std::string& name) {
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, name.data(), std::min(name.size(), kNameChars));
}

void SetEntryState(SeqDeviceEntry* entry, uint32_t state, uint32_t error, const std::string& status) {
    entry->state = state;
    entry->error = error;
    std::memset(entry->status, 0, sizeof entry->status);
    std::memcpy(entry->status, status.data(), std::min(status.size(), sizeof entry->status - 1));
}

std::string SettingsPath() { return SeqSettingsPath(); }

bool SettingsExist(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ReadSaved(const std::string& path, SeqDeviceTable* saved) {
    ReadSection(path, kInputSection, saved->inputs, &saved->inputCount);
    ReadSection(path, kOutputSection, saved->outputs, &saved->outputCount);
}

bool WriteSelection(const std::string& path, const SeqDeviceTable& available) {
    // Both sections in one replacement of the file: a failure leaves the
    // remembered devices as they were, and the user's comments stay.
    if (ProfileWriteSections(path, {Chosen(kInputSection, available.inputs, available.inputCount),
                                    Chosen(kOutputSection, available.outputs, available.outputCount)}))
        return true;
    Beep();
    ShowMessage("Error writing to Sequencer .INI file", kSeqCaption, MsgIcon::None, MsgButtons::Ok);
    return false;
}

}  // namespace vexa::seq
