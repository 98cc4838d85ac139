#include "shell/shell_start.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/framework/post_bridge.h"
#include "platform/framework/qt_message_service.h"
#include "platform/framework/system_colours.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"
#include "shell/vex_app.h"

namespace vexa {

bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::string ProgramPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "vexa";
    return std::string(buf, std::size_t(n));
}

int RunVexa(QApplication& app, const std::vector<std::string>& files) {
    QApplication::setApplicationName(QStringLiteral("Vexa"));
    QApplication::setApplicationVersion(QStringLiteral("1.00.0"));
    QApplication::setDesktopFileName(QStringLiteral("vexa"));
    QtMessageService messages;
    SetMessageService(&messages);
    InstallPostBridge();
    InstallPaletteColours();
    int status = 0;
    {
        CVexApp vex(ProgramPath());
        ShellHooks hooks(vex);
        vex.SetHooks(&hooks);
        if (!vex.InitInstance(files)) {
            status = 1;
        } else {
            status = app.exec();
            vex.ExitInstance();
        }
    }
    RemovePaletteColours();
    RemovePostBridge();
    SetMessageService(nullptr);
    return status;
}

}  // namespace vexa
