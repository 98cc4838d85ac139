#include "shell/devices/device_supervisor.h"

#include "lesson/app_settings.h"
#include "midi/midi_reconnect.h"
#include "ritmo32/ritmo32.h"
#include "shell/devices/midi_lamp.h"

namespace vexa {

DeviceSupervisor::DeviceSupervisor(AppSettings& settings, DeviceWindow& window) : settings_(settings), window_(window) {
    handle_ = RegisterWindow(this);
    SetTimer(this, kCheckTimer, kCheckPeriodMs);
}

DeviceSupervisor::~DeviceSupervisor() {
    KillTimer(this, kCheckTimer);
    UnregisterWindow(handle_);
    if (started_) SeqCloseMidi();
}

bool DeviceSupervisor::Start() {
    if (!SeqInitMidi(0)) return false;
    if (!SeqInit()) {
        SeqCloseMidi();
        return false;
    }
    started_ = true;
    SeqClearTimers();
    settings_.ReadMetronome();
    SeqSetMetronome(&settings_.Metronome);
    settings_.ReadMidi();
    // The toolbar's Target and Results boxes start checked.
    settings_.Midi.TargetOn = settings_.Midi.ResultsOn = 1;
    // Remembered devices that are not there yet are waited for.
    lostDevices_ = mm::ReconnectMidiDevices();
    SeqGetMidiDevices(&settings_.Midi.Devices);
    CheckPorts();
    UpdateLampAs(false);
    return true;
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
    if (msg != kMsgReacquireMidi || wParam != 0) return;
    window_.ShowBusy(true);
    SeqSuspendMidi(0, &settings_.Midi.Devices);
    released_ = false;
    SeqClearTimers();
    UpdateLampAs(false);
    window_.ShowBusy(false);
}

void DeviceSupervisor::SelectMidiDevices() {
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
