// `render` draws with Qt, which the other commands do without: it lives in
// its own program (vexa-lesson-render, beside this one in the build and in
// the private library folder when installed), so that reading,
// playing and judging lessons start without loading Qt.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ritmo32/settings_path.h"
#include "tools/tool_commands.h"
#include "tools/tool_render_usage.h"

namespace vexa::tool {
namespace {

int RunRender(int argc, char** argv) {
    const std::string program = VexaPath(VexaFile::RenderHelper);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(program.c_str()));
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);  // argv[0] is "render"
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    std::fprintf(stderr, "vexa-lesson: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

VEXA_TOOL_COMMAND(render, "render", kRenderUsage, RunRender);

}  // namespace vexa::tool
