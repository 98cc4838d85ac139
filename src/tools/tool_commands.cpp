/*
 * Keeps the one list of commands, which registrars fill during static initialisation, and the
 * option handling a command starts with.
 */
#include "tools/tool_commands.h"

#include <cstdio>
#include <string>

#include "tools/tool_devices.h"

namespace vexa::tool {

static std::vector<ToolCommand>& Registry() {
    // Built on first use, so a registrar in another source file finds the list ready whatever
    // order the files' statics are initialised in.
    static std::vector<ToolCommand> commands;
    return commands;
}

void RegisterToolCommand(const ToolCommand& command) { Registry().push_back(command); }

const std::vector<ToolCommand>& ToolCommands() { return Registry(); }

std::optional<int> StartCommand(int argc, char** argv, const char* usage, std::initializer_list<OptionRule> rules,
                                const char* about, ToolArgs* args, bool midi) {
    std::string error;
    if (!ParseToolArgs(argc, argv, rules, args, &error)) return UsageError(usage, error);
    if (args->help) {
        std::printf("usage: vexa-lesson %s\n%s", usage, about);
        return 0;
    }
    if (midi && !SelectMidiBackendOption(*args, &error)) return UsageError(usage, error);
    return std::nullopt;
}

}  // namespace vexa::tool
