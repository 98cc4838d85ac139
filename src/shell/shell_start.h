// Starting and running the program, shared by main and the tests that run
// the whole program offscreen.
#pragma once

#include <QApplication>

#include <string>
#include <vector>

namespace vexa {

// Whether a window system can be reached (an offscreen platform counts).
bool DisplayAvailable();
// The program's folder from its own executable ("/proc/self/exe").
std::string ProgramPath();
class MessageService;
class DeviceDialogService;

// What a run may take instead of the program's own: tests put a recorder
// and a scripted device choice in place, and a program folder of their own.
struct ProgramServices {
    MessageService* messages = nullptr;      // null: Qt message boxes
    DeviceDialogService* devices = nullptr;  // null: the Qt device choice
    std::string programPath;                 // empty: the running executable
};

// Installs the program's services (message boxes, posted messages, the
// device choice), starts the application object and runs the event loop.
// 1 when start-up failed.
int RunVexa(QApplication& app, const std::vector<std::string>& files, const ProgramServices& services = {});

}  // namespace vexa
