/*
 * Sets up the process around a single CVexApp, runs the event loop and takes the setup down again.
 * RunVexa registers its services by address, and the default ones are its own locals, so they must
 * outlive the application object and be unregistered before the function returns. DisplayAvailable
 * and ProgramPath use only the environment and /proc, so they need no QApplication.
 */
#include "shell/shell_start.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "framework/post_bridge.h"
#include "framework/qt_message_service.h"
#include "framework/system_colours.h"
#include "midi/midi_default_devices.h"
#include "platform/settings_write_report.h"
#include "shell/dialogs/device_select_dialog.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"
#include "shell/vex_app.h"

namespace vexa {

// A non-empty QT_QPA_PLATFORM settles the answer; otherwise either display variable is enough. A
// variable that is set but empty counts as unset. No connection is tried, so true means only that
// a platform or display is named.
bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length. The
    // result is the path of the executable with its file name, or plain "vexa" when the link can't
    // be read.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "vexa";
    return std::string(buf, std::size_t(n));
}

namespace {

// The device choice of the sequencer library: a user without MIDI hardware
// finds the built-in synthesizer and the computer keyboard chosen already.
class ProgramDeviceDialog : public QtDeviceDialog {
public:
    bool Choose(DeviceList* inputs, DeviceList* outputs) override {
        // Must come before the base call, so that the dialog starts from lists in which the
        // defaults have already been chosen.
        mm::PreselectDefaultDevices(inputs, outputs);
        return QtDeviceDialog::Choose(inputs, outputs);
    }
};

}  // namespace

int RunVexa(QApplication& app, const std::vector<std::string>& files, const ProgramServices& services) {
    QApplication::setApplicationName(QStringLiteral("Vexa"));
    QApplication::setApplicationVersion(QStringLiteral(VEXA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vexa"));
    QtMessageService qtMessages;
    SetMessageService(services.messages ? services.messages : &qtMessages);
    SettingsWriteReport settingsReport;
    InstallPostBridge();
    InstallPaletteColours();
    ProgramDeviceDialog qtDevices;
    SetDeviceDialogService(services.devices ? services.devices : &qtDevices);
    int status = 0;
    {
        // The inner scope ends the application object while the message, device and palette
        // services are still installed. hooks holds a reference to vex, so it is declared second
        // and destroyed first.
        CVexApp vex(services.programPath.empty() ? ProgramPath() : services.programPath);
        ShellHooks hooks(vex);
        vex.SetHooks(&hooks);
        if (!vex.InitInstance(files)) {
            status = 1;
        } else {
            status = app.exec();
            // Reached only after a successful InitInstance; a failed start skips both the event
            // loop and this call and returns 1.
            vex.ExitInstance();
        }
    }
    SetDeviceDialogService(nullptr);
    RemovePaletteColours();
    RemovePostBridge();
    SetMessageService(nullptr);
    return status;
}

}  // namespace vexa
