// vexa-lesson: reads, checks and plays lessons from the command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/tool_commands.h"

namespace {

void PrintUsage(std::FILE* out) {
    using vexa::tool::ToolCommand;
    std::vector<ToolCommand> commands = vexa::tool::ToolCommands();
    // Registration order follows link order; list them alphabetically.
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage:\n");
    for (const auto& c : commands) std::fprintf(out, "  vexa-lesson %s\n", c.usage);
    std::fprintf(out, "  vexa-lesson COMMAND --help\n");
    std::fprintf(out, "  vexa-lesson --version\n");
}

}  // namespace

int main(int argc, char** argv) {
    // JACK is used when its server runs; no client of this process (the
    // synthesizer's audio driver included) starts one behind the user's back.
    setenv("JACK_NO_START_SERVER", "1", 0);
    if (argc >= 2) {
        const char* name = argv[1];
        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        if (std::strcmp(name, "--version") == 0) {
            std::printf("vexa-lesson %s\n", VEXA_VERSION);
            return 0;
        }
        for (const auto& c : vexa::tool::ToolCommands())
            if (std::strcmp(name, c.name) == 0) return c.run(argc - 1, argv + 1);
        std::fprintf(stderr, "vexa-lesson: unknown %s '%s'\n", name[0] == '-' ? "option" : "command", name);
    }
    PrintUsage(stderr);
    return 2;
}
