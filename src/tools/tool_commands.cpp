/*
 * Keeps the command list in a function-local static, so registrars may run in any initialization
 * order.
 */
#include "tools/tool_commands.h"

namespace vexa::tool {

static std::vector<ToolCommand>& Registry() {
    static std::vector<ToolCommand> commands;
    return commands;
}

void RegisterToolCommand(const ToolCommand& command) { Registry().push_back(command); }

const std::vector<ToolCommand>& ToolCommands() { return Registry(); }

}  // namespace vexa::tool
