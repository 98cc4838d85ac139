#include "shell/devices/device_supervisor.h"

#include <sys/stat.h>

#include <algorithm>

#include "lesson/app_settings.h"
#include "lesson/command_ids.h"
#include "midi/midi_builtin.h"
#include "midi/midi_reconnect.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/settings_path.h"
#include "shell/devices/midi_lamp.h"

namespace vexa {

DeviceSupervisor::DeviceSupervisor(AppSettings& settings, DeviceWindow& window) : settings_(settings), window_(window) {
    handle_ = RegisterWindow(this);
    SetTimer(this, kCheckTimer, kCheckPeriodMs);
    // The window's first paint shows the devices coming.
    if (ChoiceRemembered()) lamp_ = kLampOpening;
}

void DeviceSupervisor::ReadSettings() {
    settings_.ReadMetronome();
    settings_.ReadMidi();
    // The toolbar's Target and Results boxes start checked.
    settings_.Midi.TargetOn = settings_.Midi.ResultsOn = 1;
}

DeviceSupervisor::~DeviceSupervisor() {
    KillTimer(this, kCheckTimer);
    UnregisterWindow(handle_);
    // A window closed while the devices open: they close once open.
    const bool opened = opener_.joinable();
    if (opened) opener_.join();
    if (started_ || opened) SeqCloseMidi();
    // Keys kept for devices that never came are dropped.
    if (opening_) mm::HoldComputerKeyboard(false);
}

namespace {

// The commands that play, record or change the devices.
bool NeedsDevices(uint32_t id) {
    switch (id) {
    case cmd::Pause:
    case cmd::Stop:
    case cmd::Listen:
    case cmd::StartStop:
    case cmd::Rewind:
    case cmd::SelectMidiDevices:
    case cmd::MidiSettings:
    case cmd::Metronome: return true;
    default: return false;
    }
}

}  // namespace

// The library opens a remembered choice without asking anyone.
bool DeviceSupervisor::ChoiceRemembered() {
    struct stat st {};
    return stat(seq::SeqSettingsPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeviceSupervisor::Start() {
    if (!SeqInitMidi(0)) return false;
    if (!SeqInit()) {
        SeqCloseMidi();
        return false;
    }
    ReadSettings();
    FinishStart();
    return true;
}

void DeviceSupervisor::BeginStart() {
    if (started_ || opening_) return;
    if (!ChoiceRemembered()) {
        if (!Start()) window_.EndProgram();
        return;
    }
    opening_ = true;
    // Keys played meanwhile reach the keyboard's input once it is open.
    mm::HoldComputerKeyboard(true);
    lamp_ = kLampOpening;
    window_.ShowMidiLamp(lamp_);
    // The library's messages raised there (a device in use) wait for this
    // thread's loop, which shows them over the window.
    const WindowHandle self = handle_;
    opener_ = std::thread([self] {
        const bool ok = SeqInitMidi(0) && SeqInit();
        PostWindowMessage(self, kMsgDevicesOpened, ok ? 1 : 0, 0);
    });
}

bool DeviceSupervisor::HoldCommand(uint32_t id) {
    if (!opening_ || !NeedsDevices(id)) return false;
    // A key pressed twice while waiting (Space to start, Space to stop)
    // would leave nothing to do: a held command is kept once.
    if (std::find(held_.begin(), held_.end(), id) == held_.end()) held_.push_back(id);
    return true;
}

void DeviceSupervisor::OnDevicesOpened() {
    if (!opening_) return;
    opener_.join();
    opening_ = false;
    // What the library opened is seen here only after the join.
    FinishStart();
    // The lesson opened before its devices: its routing reaches them now.
    window_.ApplyDeviceRouting();
    if (!active_) OnActivateApp(false);
    std::vector<uint32_t> held;
    held.swap(held_);
    for (uint32_t id : held) window_.RunHeldCommand(id);
    // The keys after the commands: a game or a try started by a held
    // command hears them.
    mm::HoldComputerKeyboard(false);
}

void DeviceSupervisor::FinishStart() {
    started_ = true;
    SeqClearTimers();
    SeqSetMetronome(&settings_.Metronome);
    // Remembered devices that are not there yet are waited for.
    lostDevices_ = mm::ReconnectMidiDevices();
    SeqGetMidiDevices(&settings_.Midi.Devices);
    CheckPorts();
    UpdateLampAs(false);
}

void DeviceSupervisor::CheckPorts() {
    const uint8_t port = settings_.Metronome.Port;
    settings_.CheckPorts(settings_.Midi.Devices.outputCount);
    // The library clicks on the port it was given: a corrected one reaches
    // it too, or the metronome would stay silent on a device that is gone.
    if (settings_.Metronome.Port != port) SeqSetMetronome(&settings_.Metronome);
}

void DeviceSupervisor::OnTimer(uint32_t id) {
    if (id == kCheckTimer) CheckDevices();
}

void DeviceSupervisor::CheckDevices() {
    if (!started_) return;
    const int lost = mm::ReconnectMidiDevices();
    if (lost == lostDevices_) return;
    lostDevices_ = lost;
    // A device lost or found again: the table the lamp reads, fetched anew.
    SeqGetMidiDevices(&settings_.Midi.Devices);
    UpdateLampAs(released_);
}

void DeviceSupervisor::OnActivateApp(bool active) {
    if (!started_) {
        active_ = active;
        return;
    }
    if (!active) {
        if (settings_.Midi.ShareMidiDevs == 1) {
            SeqSuspendMidi(1, &settings_.Midi.Devices);
            released_ = true;
            UpdateLampAs(true);
        } else {
            UpdateLampAs(false);
        }
        return;
    }
    if (settings_.Midi.ShareMidiDevs == 1) PostWindowMessage(handle_, kMsgReacquireMidi, 0, 0);
    else UpdateLampAs(false);
}

void DeviceSupervisor::OnMessage(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg == kMsgDevicesOpened) {
        if (wParam) return OnDevicesOpened();
        opener_.join();
        opening_ = false;
        mm::HoldComputerKeyboard(false);
        held_.clear();
        SeqCloseMidi();
        window_.EndProgram();
        return;
    }
    if (msg != kMsgReacquireMidi || wParam != 0) return;
    window_.ShowBusy(true);
    SeqSuspendMidi(0, &settings_.Midi.Devices);
    released_ = false;
    SeqClearTimers();
    UpdateLampAs(false);
    window_.ShowBusy(false);
}

void DeviceSupervisor::SelectMidiDevices() {
    if (!started_) return;
    SeqInitMidi(1);
    SeqInitMidi(0);
    SeqGetMidiDevices(&settings_.Midi.Devices);
    CheckPorts();
    window_.ApplyDeviceRouting();
    if (settings_.Midi.ShareMidiDevs == 0) UpdateLampAs(false);
}

void DeviceSupervisor::UpdateLampAs(bool released) {
    lamp_ = MidiLampValue(settings_.Midi.Devices, released);
    // A device unplugged while open: some devices are not there.
    if (!released && lostDevices_ > 0 && lamp_ == 2) lamp_ = 4;
    window_.ShowMidiLamp(lamp_);
}

}  // namespace vexa
