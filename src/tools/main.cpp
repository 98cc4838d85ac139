// vexa-lesson: reads, checks and plays lessons from the command line.
#include <cstdio>
#include <cstring>

#include "tools/tool_commands.h"

int main(int argc, char** argv) {
    using vexa::tool::ToolCommands;
    if (argc >= 2) {
        for (const auto& c : ToolCommands())
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "usage:\n");
    for (const auto& c : ToolCommands()) std::fprintf(stderr, "  vexa-lesson %s\n", c.usage);
    return 2;
}
