// The device side of the library: its three device tables, the settings
// file, the device selection, opening and closing. User-interface thread
// only; playback and the input callback see the opened handles through
// the engine state.
#pragma once

#include <cstdint>
#include <string>

#include "ritmo32/ritmo32.h"

namespace vexa::seq {

constexpr char kSeqCaption[] = "Vexa Sequencer";

// Entry states.
constexpr uint32_t kClosed = 0;
constexpr uint32_t kOpen = 1;
constexpr uint32_t kFailed = 3;

// The active table: the chosen devices in file order; an entry's index is
// the device index of tracks, metronome and through-routing.
extern SeqDeviceTable gActive;

// Names keep at most 31 characters, as the table's entries hold them.
void SetEntryName(SeqDeviceEntry* entry, const std::string& name);
void SetEntryState(SeqDeviceEntry* entry, uint32_t state, uint32_t error, const std::string& status);

// The settings file: RITMO32.INI beside the library (VEXA_RITMO32_INI, when
// set, names another one).
std::string SettingsPath();
bool SettingsExist(const std::string& path);
void ReadSaved(const std::string& path, SeqDeviceTable* saved);
bool WriteSelection(const std::string& path, const SeqDeviceTable& available);

// The device number of an entry whose device the system does not offer.
constexpr uint16_t kNoDevice = 0xFFFF;

// The devices the system offers now (the first 8 of each kind).
void ListAvailable(SeqDeviceTable* available);
// Counts the devices afresh and gives every entry of the active table the
// number of the device its name finds now (kNoDevice when none): a count
// changes the numbers, and devices are opened by them.
void RenumberActive();
// Runs the device dialog over the available devices; true on OK.
bool ShowDeviceDialog(SeqDeviceTable* available);

// The whole selection; fills the active table on success. `dialogShown`
// tells whether the user was asked.
bool SelectDevices(uint32_t showDialog, bool* dialogShown);

// Opening with fresh callback data, closing with it freed; suspending keeps it.
// A chosen device that the system does not offer is not opened but awaited:
// it keeps its index (state "failed to open", no message) and is opened by
// its name when it comes, by the device layer's reconnection check (while
// the devices are not suspended) or on resuming.
void OpenInputs();
void OpenOutputs();
void CloseDevices();
void SuspendDevices(SeqDeviceTable* caller);
void ResumeDevices(SeqDeviceTable* caller);
bool OutputAwaited(uint32_t index);
// Registers the awaited devices with the reconnection check while the
// library is initialised.
void WatchAwaitedDevices(bool watch);

}  // namespace vexa::seq
