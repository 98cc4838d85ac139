// The processes of a JACK test: a server of its own with a unique name, the
// example clients, and polling for what they make (ports, connections,
// output), each with a deadline instead of a fixed wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A child process, stopped by its pid when the object goes (even when the
// test failed halfway). Its standard output and error go to `log`.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& log);
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const;
    // SIGTERM, then SIGKILL when it has not ended within two seconds.
    void Stop();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Calls `done` until it holds or the deadline passes.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Runs a command and returns its standard output ("" when it failed).
std::string CommandOutput(const std::string& command, int* status = nullptr);
std::string ReadFile(const std::string& path);
