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
// Installs the program's services (message boxes, posted messages),
// starts the application object and runs the event loop. 1 when start-up
// failed.
int RunVexa(QApplication& app, const std::vector<std::string>& files);

}  // namespace vexa
