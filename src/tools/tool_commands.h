// The commands of vexa-lesson. Each command lives in its own cmd_*.cpp and
// registers itself with VEXA_TOOL_COMMAND, so adding one touches no other file.
#pragma once

#include <vector>

namespace vexa::tool {

struct ToolCommand {
    const char* name;
    const char* usage;                   // one line, without the program name
    int (*run)(int argc, char** argv);   // argv[0] is the command name
};

void RegisterToolCommand(const ToolCommand& command);
const std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistrar {
    explicit ToolCommandRegistrar(const ToolCommand& command) { RegisterToolCommand(command); }
};

}  // namespace vexa::tool

#define VEXA_TOOL_COMMAND(id, name, usage, fn) \
    static const ::vexa::tool::ToolCommandRegistrar vexa_tool_command_##id{{name, usage, fn}}
