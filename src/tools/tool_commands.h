// The commands of vexa-lesson. Each command lives in its own cmd_*.cpp and
// registers itself with VEXA_TOOL_COMMAND, so adding one touches no other file.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "tools/tool_options.h"

namespace vexa::tool {

struct ToolCommand {
    const char* name;
    const char* usage;                  // one line, without the program name
    int (*run)(int argc, char** argv);  // argv[0] is the command name
};

void RegisterToolCommand(const ToolCommand& command);
const std::vector<ToolCommand>& ToolCommands();

// The start every command shares: parses its options (a wrong one is a
// usage error), answers --help with the usage line and `about`, and, when
// `midi`, selects the backend --midi names. Empty when the command goes on
// with `args`, else the exit status to return.
std::optional<int> StartCommand(int argc, char** argv, const char* usage, std::initializer_list<OptionRule> rules,
                                const char* about, ToolArgs* args, bool midi = false);

struct ToolCommandRegistrar {
    explicit ToolCommandRegistrar(const ToolCommand& command) { RegisterToolCommand(command); }
};

}  // namespace vexa::tool

#define VEXA_TOOL_COMMAND(id, name, usage, fn)                               \
    static const ::vexa::tool::ToolCommandRegistrar vexa_tool_command_##id { \
        { name, usage, fn }                                                  \
    }
