// vexa-lesson compile: turns a lesson's text source into a lesson file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/compiler/lesson_source.h"
#include "tools/tool_commands.h"
#include "tools/tool_options.h"

namespace vexa::tool {
namespace {

// Compiles in memory and touches the output path only at the end. RunCompile reads the whole
// source, has CompileLessonSource turn it into bytes, and passes these to WriteFileAtomically; a
// failure at any step prints its reason and ends with status 1. The two file helpers return 0 on
// failure, and errno then supplies the reason.
constexpr char kUsage[] = "compile SRC OUT.vex";

int ReadWholeFile(const char* path, std::string* out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    int ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Writes beside the target and renames, so that a failed run never leaves a
// half-written lesson where the program would find it.
int WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary name shares the target's directory because rename cannot cross file systems.
    // mkstemp replaces the six X's.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data, so each round continues from done.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    int saved = errno;
    // mkstemp creates the file readable by its owner alone; this opens it to other readers before
    // it takes the final name.
    bool ok = done == bytes.size() && fchmod(fd, 0644) == 0;
    // Some write errors surface only at close, so they must stop the rename too.
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return 1;
    // Keeps the cause, since the cleanup below can change errno.
    saved = errno ? errno : saved;
    std::remove(temp.c_str());
    errno = saved;
    return 0;
}

constexpr char kHelp[] =
    "Compiles a lesson source (see lessons/FORMAT.md) into a lesson file.\n"
    "Exit status: 0 written, 1 error (nothing written), 2 usage error.\n";

int RunCompile(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(argc, argv, kUsage, {}, kHelp, &args)) return *status;
    if (args.positional.size() != 2) return UsageError(kUsage, "compile needs SRC and OUT.vex");
    const std::string& src = args.positional[0];
    const std::string& out = args.positional[1];

    std::string text;
    if (!ReadWholeFile(src.c_str(), &text)) {
        std::fprintf(stderr, "vexa-lesson: cannot read %s: %s\n", src.c_str(), std::strerror(errno));
        return 1;
    }
    std::vector<uint8_t> smf;
    SourceError where;
    if (!CompileLessonSource(text, &smf, &where)) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", src.c_str(), where.line, where.col, where.message.c_str());
        return 1;
    }
    if (!WriteFileAtomically(out, smf)) {
        std::fprintf(stderr, "vexa-lesson: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

VEXA_TOOL_COMMAND(compile, "compile", kUsage, RunCompile);

}  // namespace vexa::tool
