// vexa: the trainer. Starts the application object on the lesson named on
// the command line or the most recent one, and runs until the main window
// closes.
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/shell_start.h"

namespace {

void Usage() {
    std::printf(
        "Usage: vexa [LESSON.vex]\n"
        "Vexa, a trainer for sight reading music at a MIDI keyboard.\n"
        "Opens the lesson given, else the most recent one, else the first lesson.\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return Usage(), 0;
        if (!std::strcmp(argv[i], "--version")) return std::printf("vexa 1.00.0\n"), 0;
        if (argv[i][0] == '-' && argv[i][1] == '-') continue;  // Qt's own options
        files.push_back(argv[i]);
    }
    if (!vexa::DisplayAvailable()) {
        std::fprintf(stderr,
                     "vexa: no display to open its windows on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Run it from a desktop session, or without one under a virtual X server:\n"
                     "  xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    return vexa::RunVexa(app, files);
}
