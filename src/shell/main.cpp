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
    bool platformNamed = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return Usage(), 0;
        if (!std::strcmp(argv[i], "--version")) return std::printf("vexa 1.00.0\n"), 0;
        if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform")) platformNamed = true;
    }
    if (!platformNamed && !vexa::DisplayAvailable()) {
        std::fprintf(stderr,
                     "vexa: no display to open its windows on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Run it from a desktop session, or without one under a virtual X server:\n"
                     "  xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    // What Qt leaves of the command line once it has taken its own options
    // (-style fusion, -platform offscreen) names the lessons.
    std::vector<std::string> files;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        if (!args[i].startsWith(QLatin1Char('-'))) files.push_back(args[i].toStdString());
    return vexa::RunVexa(app, files);
}
