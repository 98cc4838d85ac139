// The sequencer's MIDI devices as the main window keeps them: the library
// started with the metronome and MIDI settings, the port check, the devices
// released while another program is active when sharing is on (and taken
// back through a message posted to itself), the two-second look for devices
// unplugged or come back, and the MIDI lamp. No widgets: the window hears
// of it through DeviceWindow, time passes through the window timers and the
// message comes through the posted window messages, so a test runs both by
// hand.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "framework/window_timers.h"
#include "ritmo32/window_post.h"

namespace vexa {

class AppSettings;

constexpr uint32_t kMsgReacquireMidi = WM_USER + 8;
// The opening thread is done: the devices are open (or awaited).
constexpr uint32_t kMsgDevicesOpened = WM_USER + 9;

// What the supervisor asks of the window that shows the devices.
class DeviceWindow {
public:
    virtual ~DeviceWindow() = default;
    // The lamp's value was worked out anew: its pane is drawn again.
    virtual void ShowMidiLamp(int32_t lamp) = 0;
    // The devices were chosen anew: the active lesson routes to them.
    virtual void ApplyDeviceRouting() = 0;
    // The wait cursor while the released devices are taken back.
    virtual void ShowBusy(bool busy) = 0;
    // A command held while the devices opened, given now that they are.
    virtual void RunHeldCommand(uint32_t /*id*/) {}
    // The devices could not be started after the window was shown: the
    // library has said why, and the program ends.
    virtual void EndProgram() {}
};

class DeviceSupervisor final : public TimerClient, public WindowMessageSink {
public:
    static constexpr uint32_t kCheckTimer = 1;
    static constexpr uint32_t kCheckPeriodMs = 2000;

    // Registers for its message and starts the device check (which waits
    // for Start).
    DeviceSupervisor(AppSettings& settings, DeviceWindow& window);
    // The devices close with it once the library was started.
    ~DeviceSupervisor() override;
    DeviceSupervisor(const DeviceSupervisor&) = delete;
    DeviceSupervisor& operator=(const DeviceSupervisor&) = delete;

    // The sequencer library, the metronome and MIDI settings, the device
    // table and the port check. False ends the program (the library has
    // said why).
    bool Start();
    // Start without keeping the user-interface thread waiting: with a
    // remembered device choice the library opens the devices on a thread
    // of its own and the rest of Start follows on kMsgDevicesOpened; the
    // first start asks for the devices here and now, as Start does. The
    // lamp shows the devices coming up meanwhile.
    void BeginStart();
    // The metronome and MIDI settings, as Start reads them: before the
    // lesson opens when the devices come after it.
    void ReadSettings();
    bool Started() const { return started_; }
    // Whether the library remembers a device choice (no first start).
    static bool ChoiceRemembered();
    bool Opening() const { return opening_; }
    // While the devices open, a command that needs them (a try, Listen,
    // the device and MIDI settings) is kept, and given in order once they
    // are open; true when `id` was kept.
    bool HoldCommand(uint32_t id);

    // Sharing on: the devices are given up while another program is
    // active, and taken back on return through the message.
    void OnActivateApp(bool active);
    // Select MIDI Devices: the library's device choice, then the table, the
    // port check and the lesson's routing.
    void SelectMidiDevices();
    // Devices unplugged while open come back by their names; a change
    // fetches the table anew for the lamp.
    void CheckDevices();

    // The lamp value (see midi_lamp.h; 4 also while devices are lost).
    int32_t Lamp() const { return lamp_; }
    // The devices lost or still awaited at the last check.
    int LostDevices() const { return lostDevices_; }
    bool Released() const { return released_; }
    WindowHandle Handle() const { return handle_; }

    void OnTimer(uint32_t id) override;
    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override;

private:
    // The port check of the settings, with the library told of a corrected
    // metronome port.
    void CheckPorts();
    void UpdateLampAs(bool released);
    // What Start does once the library has opened the devices and the
    // settings are read.
    void FinishStart();
    void OnDevicesOpened();

    AppSettings& settings_;
    DeviceWindow& window_;
    WindowHandle handle_ = 0;
    bool started_ = false;
    bool released_ = false;
    bool opening_ = false;
    bool active_ = true;  // the application, as last heard while opening
    std::thread opener_;
    std::vector<uint32_t> held_;
    int lostDevices_ = 0;
    int32_t lamp_ = 0;
};

}  // namespace vexa
