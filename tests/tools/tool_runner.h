// Runs vexa-lesson as the build made it, with its output captured in files
// of the current test.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vexa::tool {

struct ToolRun {
    int status = -1;  // exit status, 128 + signal, -1 not started or timed out
    std::string out, err;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class ToolTest : public ::testing::Test {
protected:
    // A file of this test in the temporary folder.
    std::string Path(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return ::testing::TempDir() + "vexa_" + info->name() + "_" + std::to_string(getpid()) + "_" + name;
    }

    // Runs the tool with `args`; standard input is empty, so that nothing can
    // wait for an answer. A run that outlives `timeoutMs` is killed and fails.
    ToolRun Run(const std::vector<std::string>& args, int timeoutMs = 30000) {
        std::string out = Path("stdout"), err = Path("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv{const_cast<char*>(VEXA_TOOL_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ToolRun run;
        pid_t pid;
        if (posix_spawn(&pid, VEXA_TOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
            if (!WaitExit(pid, timeoutMs)) {
                kill(pid, SIGKILL);
                ADD_FAILURE() << "vexa-lesson " << (args.empty() ? "" : args[0]) << " ran over " << timeoutMs << " ms";
            }
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

private:
    // Whether `pid` ended within `timeoutMs` (it is not reaped).
    static bool WaitExit(pid_t pid, int timeoutMs) {
        int fd = int(syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) return true;  // no process descriptors: waitpid waits without a limit
        pollfd p{fd, POLLIN, 0};
        int ready;
        do {
            ready = poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        close(fd);
        return ready > 0;
    }
};

}  // namespace vexa::tool
