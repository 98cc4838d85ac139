// Device selection: the saved choice against the installed devices, and the
// dialog when there is no choice yet or the user asks for it. At start, a
// remembered device that is not installed is kept in the choice, awaited.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/device_dialog.h"
#include "platform/message_service.h"
#include "sequencer/seq_devices.h"

namespace vexa::seq {
namespace {

constexpr char kPleaseSelect[] = "Please select MIDI devices ...";
// The first sentence is the original's; the advice is Linux's (no Control
// Panel here: the kernel's sequencer module or a JACK server gives devices).
constexpr char kNoDrivers[] =
    "No MIDI device drivers were found. \n If you have MIDI devices installed, please check that the "
    "ALSA sequencer is loaded (the snd-seq module) or that a JACK server runs.";

std::string NoDriverText(const char* name) {
    char text[160];
    std::snprintf(text, sizeof text, "No driver is installed for device\n\"%s\".\nPlease check device selection..",
                  name);
    return text;
}

void ListKind(bool input, SeqDeviceEntry* entries, uint16_t* count) {
    uint32_t n = input ? mm::midiInGetNumDevs() : mm::midiOutGetNumDevs();
    *count = uint16_t(std::min(n, kSeqMaxDevices));
    for (uint32_t i = 0; i < *count; ++i) {
        std::string name;
        mm::MMRESULT r = input ? mm::midiInGetDevCaps(i, &name) : mm::midiOutGetDevCaps(i, &name);
        SetEntryName(&entries[i], r == mm::MMSYSERR_NOERROR ? name : "");
        entries[i].id = r == mm::MMSYSERR_NOERROR ? uint16_t(i) : kNoDevice;
    }
}

// Marks the available devices the saved ones name and gives the saved ones
// their device numbers. Returns whether a saved device is missing; the
// warning names the last one.
bool MatchKind(SeqDeviceEntry* saved, uint32_t savedCount, SeqDeviceEntry* available, uint32_t availableCount,
               std::string* warning) {
    bool missing = false;
    for (uint32_t s = 0; s < savedCount; ++s) {
        uint32_t a = 0;
        while (a < availableCount && std::strncmp(saved[s].name, available[a].name, sizeof saved[s].name) != 0) ++a;
        if (a < availableCount && available[a].name[0]) {
            available[a].selected = 1;
            saved[s].id = available[a].id;
        } else {
            saved[s].id = kNoDevice;
            missing = true;
            *warning = NoDriverText(saved[s].name);
        }
    }
    return missing;
}

bool Match(SeqDeviceTable* saved, SeqDeviceTable* available, std::string* warning) {
    bool in = MatchKind(saved->inputs, saved->inputCount, available->inputs, available->inputCount, warning);
    bool out = MatchKind(saved->outputs, saved->outputCount, available->outputs, available->outputCount, warning);
    return in || out;
}

DeviceList ToList(const SeqDeviceEntry* entries, uint32_t count) {
    DeviceList list;
    for (uint32_t i = 0; i < count; ++i) {
        list.names.emplace_back(entries[i].name);
        list.selected.push_back(entries[i].selected != 0);
    }
    return list;
}

void FromList(const DeviceList& list, SeqDeviceEntry* entries, uint32_t count) {
    for (uint32_t i = 0; i < count && i < list.selected.size(); ++i)
        entries[i].selected = list.selected[i] && entries[i].name[0] ? 1 : 0;
}

// The chosen devices as the saved file would give them back.
void ChosenKind(const SeqDeviceEntry* available, uint32_t availableCount, SeqDeviceEntry* saved, uint16_t* count) {
    uint16_t n = 0;
    for (uint32_t i = 0; i < availableCount && n < kSeqMaxDevices; ++i)
        if (available[i].selected && available[i].name[0]) {
            SetEntryName(&saved[n], available[i].name);
            saved[n++].selected = 1;
        }
    *count = n;
}

}  // namespace

SeqDeviceTable gActive{};

void ListAvailable(SeqDeviceTable* available) {
    ListKind(true, available->inputs, &available->inputCount);
    ListKind(false, available->outputs, &available->outputCount);
}

void RenumberActive() {
    auto available = std::make_unique<SeqDeviceTable>();
    ListAvailable(available.get());
    std::string unused;
    Match(&gActive, available.get(), &unused);
}

bool ShowDeviceDialog(SeqDeviceTable* available) {
    DeviceList ins = ToList(available->inputs, available->inputCount);
    DeviceList outs = ToList(available->outputs, available->outputCount);
    if (!RunDeviceDialog(&ins, &outs)) return false;
    FromList(ins, available->inputs, available->inputCount);
    FromList(outs, available->outputs, available->outputCount);
    return true;
}

bool SelectDevices(uint32_t showDialog, bool* dialogShown) {
    *dialogShown = false;
    // Two device tables are too big for the stack of every caller.
    auto saved = std::make_unique<SeqDeviceTable>();
    auto available = std::make_unique<SeqDeviceTable>();
    const std::string path = SettingsPath();
    ReadSaved(path, saved.get());
    const bool exists = SettingsExist(path);
    ListAvailable(available.get());
    // A failed selection keeps the active devices: they are opened by
    // today's numbers, and one that is gone is awaited.
    auto keepActive = [&] {
        std::string unused;
        Match(&gActive, available.get(), &unused);
        return false;
    };
    if (!exists) ShowMessage(kPleaseSelect, kSeqCaption, MsgIcon::Information);

    for (;;) {
        std::string warning;
        bool missing = Match(saved.get(), available.get(), &warning);
        // At start, a remembered device that is not there keeps its place
        // and its name, unopened, and is opened when it comes: the user is
        // asked only on request or at the first start.
        if (!showDialog && exists) break;
        if (missing && !showDialog) {
            Beep();
            ShowMessage(warning, kSeqCaption, MsgIcon::None, MsgButtons::Ok);
        }
        if (!missing && *dialogShown) break;
        if (available->inputCount == 0 && available->outputCount == 0)
            ShowMessage(kNoDrivers, kSeqCaption, MsgIcon::Information);
        if (!ShowDeviceDialog(available.get())) {
            // Cancelled at the first start: the program runs without devices
            // (the lamp says so) and the next start asks again.
            if (!exists) {
                *saved = SeqDeviceTable{};
                break;
            }
            if (missing) return keepActive();
            // Same names as before; the device numbers are today's.
            break;
        }
        *dialogShown = true;
        *saved = SeqDeviceTable{};
        if (WriteSelection(path, *available)) {
            ReadSaved(path, saved.get());
        } else {
            // Not remembered (the user was told), but chosen: this session
            // uses the devices.
            ChosenKind(available->inputs, available->inputCount, saved->inputs, &saved->inputCount);
            ChosenKind(available->outputs, available->outputCount, saved->outputs, &saved->outputCount);
        }
        for (uint32_t i = 0; i < available->inputCount; ++i) available->inputs[i].selected = 0;
        for (uint32_t i = 0; i < available->outputCount; ++i) available->outputs[i].selected = 0;
    }
    void* handle = gActive.handle;
    gActive = *saved;
    gActive.handle = handle;
    return true;
}

}  // namespace vexa::seq
