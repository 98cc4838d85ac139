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
        "  --version  show the version and exit\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n");
}

// Qt's own options, which QApplication takes off the command line; those of
// the first list take a value.
constexpr const char* kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "display", "geometry", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "style",         "stylesheet", "session", "name",     "title",
    "visual",      "qmljsdebugger"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// "-name", "--name" or "--name=value" without dashes and value.
std::string OptionName(const char* arg) {
    std::string name = arg + (arg[1] == '-' ? 2 : 1);
    return name.substr(0, name.find('='));
}

// How many arguments the option takes up (1 or 2); 0 when it is not one of
// Qt's.
int QtOptionLength(const char* arg) {
    const std::string name = OptionName(arg);
    const bool inlineValue = std::strchr(arg, '=') != nullptr;
    for (const char* o : kQtValueOptions)
        if (name == o) return inlineValue ? 1 : 2;
    for (const char* o : kQtFlagOptions)
        if (name == o && !inlineValue) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // JACK is used when its server runs; no client of this process (the
    // synthesizer's audio driver included) starts one behind the user's back.
    setenv("JACK_NO_START_SERVER", "1", 0);
    bool platformNamed = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) return Usage(), 0;
        if (!std::strcmp(arg, "--version")) return std::printf("vexa %s\n", VEXA_VERSION), 0;
        if (arg[0] != '-' || !arg[1]) continue;
        if (!std::strcmp(arg, "--")) break;
        const int length = QtOptionLength(arg);
        if (!length) {
            std::fprintf(stderr, "vexa: unknown option '%s'\nTry 'vexa --help'.\n", arg);
            return 2;
        }
        platformNamed = platformNamed || OptionName(arg) == "platform";
        i += length - 1;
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
