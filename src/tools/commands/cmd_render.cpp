// `render` draws with Qt, which the other commands do without: it lives in
// its own program beside this one (vexa-lesson-render), so that reading,
// playing and judging lessons start without loading Qt.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/tool_commands.h"
#include "tools/tool_render_usage.h"

namespace vexa::tool {
namespace {

std::string SiblingProgram(const char* name) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    self[n] = '\0';
    std::string dir(self);
    auto slash = dir.rfind('/');
    return slash == std::string::npos ? name : dir.substr(0, slash + 1) + name;
}

int RunRender(int argc, char** argv) {
    const std::string program = SiblingProgram("vexa-lesson-render");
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
