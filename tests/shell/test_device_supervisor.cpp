// The main window's MIDI devices without the window: a recording window, the
// virtual devices named in a device file of its own, and the window timers
// and posted messages run by hand.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/window_timers.h"
#include "lesson/app_settings.h"
#include "platform/device_dialog.h"
#include "platform/ini_profile.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/window_post.h"
#include "shell/devices/device_supervisor.h"

namespace vexa::test {
namespace {

namespace fs = std::filesystem;
namespace virt = mm::virt;

class RecordingDeviceWindow : public DeviceWindow {
public:
    void ShowMidiLamp(int32_t lamp) override { lamps.push_back(lamp); }
    void ApplyDeviceRouting() override { ++routings; }
    void ShowBusy(bool on) override { busy.push_back(on); }

    std::vector<int32_t> lamps;
    int routings = 0;
    std::vector<bool> busy;
};

std::string MakeFolder() {
    std::string tmpl = (fs::temp_directory_path() / "vexa-devices-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

class DeviceSupervisorTest : public ::testing::Test {
protected:
    DeviceSupervisorTest() {
        fs::create_directories(root_ + "/user");
        setenv("VEXA_RITMO32_INI", DeviceFile().c_str(), 1);
        RememberDevices({"Virtual In"}, {"Virtual Out"});
    }
    ~DeviceSupervisorTest() override {
        supervisor_.reset();
        unsetenv("VEXA_RITMO32_INI");
        virt::SetDevices({"Virtual In"}, {"Virtual Out"});
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string DeviceFile() const { return root_ + "/RITMO32.INI"; }
    std::string ProgramIni() const { return root_ + "/vexa.INI"; }
    // The devices the library opens at start.
    void RememberDevices(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
        std::ofstream f(DeviceFile());
        f << "[MIDI Input Devices]\n";
        for (std::size_t i = 0; i < inputs.size(); ++i) f << i << '=' << inputs[i] << '\n';
        f << "[MIDI Output Devices]\n";
        for (std::size_t i = 0; i < outputs.size(); ++i) f << i << '=' << outputs[i] << '\n';
    }
    DeviceSupervisor& Start() {
        supervisor_ = std::make_unique<DeviceSupervisor>(settings_, window_);
        EXPECT_TRUE(supervisor_->Start());
        return *supervisor_;
    }

    // The timers go last: the supervisor's check is killed in them.
    ScopedManualTimers timers_;
    ScopedMessageRecorder messages_;
    ScopedDeviceDialog dialog_;
    std::string root_ = MakeFolder();
    AppSettings settings_{ProgramIni(), root_ + "/user/user.inu"};
    RecordingDeviceWindow window_;
    std::unique_ptr<DeviceSupervisor> supervisor_;
};

TEST_F(DeviceSupervisorTest, StartOpensTheRememberedDevicesUntilTheSupervisorGoes) {
    DeviceSupervisor& devices = Start();
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(dialog_.shown.empty());
    EXPECT_EQ(devices.Lamp(), 2);
    EXPECT_EQ(window_.lamps, std::vector<int32_t>{2});
    // The toolbar's boxes start checked, whatever the file says.
    EXPECT_EQ(settings_.Midi.TargetOn, 1u);
    EXPECT_EQ(settings_.Midi.ResultsOn, 1u);
    // The virtual set cannot be replaced while one of its devices is open.
    EXPECT_FALSE(virt::SetDevices({"Virtual In"}, {"Virtual Out"}));
    supervisor_.reset();
    EXPECT_TRUE(virt::SetDevices({"Virtual In"}, {"Virtual Out"}));
}

// A remembered output that is not there at start shows in the lamp, and the
// two-second check takes it into use when it comes, without a dialog.
TEST_F(DeviceSupervisorTest, ADeviceMissingAtStartShowsInTheLampUntilTheCheckFindsIt) {
    RememberDevices({"Virtual In"}, {"Virtual Out", "Late Out"});
    DeviceSupervisor& devices = Start();
    EXPECT_EQ(devices.Lamp(), 4);
    EXPECT_EQ(devices.LostDevices(), 1);
    virt::AddDevices({}, {"Late Out"});
    timers_.Advance(DeviceSupervisor::kCheckPeriodMs - 1);
    EXPECT_EQ(devices.Lamp(), 4);
    timers_.Advance(1);
    EXPECT_EQ(devices.LostDevices(), 0);
    EXPECT_EQ(devices.Lamp(), 2);
    EXPECT_EQ(window_.lamps.back(), 2);
    // The table the lamp reads was fetched anew.
    ASSERT_EQ(settings_.Midi.Devices.outputCount, 2);
    EXPECT_EQ(settings_.Midi.Devices.outputs[1].state, 1u);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(dialog_.shown.empty());
}

// Shared devices are given up while another program is active and come
// back only through the posted message, under the wait cursor; unshared
// ones stay open and nothing is posted.
TEST_F(DeviceSupervisorTest, LeavingAndComingBackReleasesOnlySharedDevices) {
    struct Case {
        uint32_t share;
        int32_t away, backBeforeMessage, backAfterMessage;
        std::vector<bool> busy;
    } cases[] = {
        {1, 1, 1, 2, {true, false}},
        {0, 2, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        window_ = {};
        DeviceSupervisor& devices = Start();
        settings_.Midi.ShareMidiDevs = c.share;
        devices.OnActivateApp(false);
        EXPECT_EQ(devices.Lamp(), c.away);
        EXPECT_EQ(devices.Released(), c.share == 1);
        EXPECT_EQ(settings_.Midi.Devices.outputs[0].state, c.share == 1 ? 0u : 1u);
        devices.OnActivateApp(true);
        EXPECT_EQ(devices.Lamp(), c.backBeforeMessage);
        EXPECT_TRUE(window_.busy.empty());
        DeliverPosted();
        EXPECT_EQ(devices.Lamp(), c.backAfterMessage);
        EXPECT_FALSE(devices.Released());
        EXPECT_EQ(window_.busy, c.busy);
        EXPECT_EQ(window_.lamps.back(), c.backAfterMessage);
        supervisor_.reset();
    }
}

// Select MIDI Devices: the library's dialog, the new table, ports that
// point past it corrected, the lesson routed anew; the lamp is drawn again
// only when the devices are not shared.
TEST_F(DeviceSupervisorTest, SelectingDevicesFetchesTheTableAndCorrectsThePorts) {
    ASSERT_TRUE(virt::SetDevices({"Virtual In"}, {"Virtual Out", "Second Out"}));
    ProfileWriteInt(ProgramIni(), "Metronome", "Port", 2);
    for (uint32_t share : {0u, 1u}) {
        SCOPED_TRACE(share);
        window_ = {};
        dialog_.shown.clear();
        // The choice of the last round was written to the device file.
        RememberDevices({"Virtual In"}, {"Virtual Out", "Second Out"});
        DeviceSupervisor& devices = Start();
        ASSERT_EQ(settings_.Metronome.Port, 2u);
        settings_.Midi.ShareMidiDevs = share;
        dialog_.ChooseNames({"Virtual In"}, {"Second Out"});
        devices.SelectMidiDevices();
        EXPECT_EQ(dialog_.shown.size(), 1u);
        ASSERT_EQ(settings_.Midi.Devices.outputCount, 1);
        EXPECT_STREQ(settings_.Midi.Devices.outputs[0].name, "Second Out");
        EXPECT_EQ(settings_.Metronome.Port, 1u);
        EXPECT_EQ(window_.routings, 1);
        EXPECT_EQ(window_.lamps.size(), share == 0 ? 2u : 1u);
        supervisor_.reset();
        ProfileWriteInt(ProgramIni(), "Metronome", "Port", 2);
    }
}

}  // namespace
}  // namespace vexa::test
