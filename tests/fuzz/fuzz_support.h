// What the fuzz targets share: a message service that keeps the messages
// instead of showing them, the input as a file for the readers that take a
// path, and a check that aborts (so the fuzzer keeps the input) with a line
// of what did not hold.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/recording_message_service.h"

namespace vexa::fuzz {

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// Installed once: every message any input causes is recorded and answered
// with the default; each input starts with an empty record.
inline RecordingMessageService& Quiet() {
    static RecordingMessageService* service = [] {
        auto* s = new RecordingMessageService;
        SetMessageService(s);
        return s;
    }();
    service->Clear();
    return *service;
}

// An in-memory file holding the bytes, named by a path under /proc: the
// readers that open a path read exactly what the fuzzer gave.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) {
        fd_ = ::memfd_create("vexa-fuzz", MFD_CLOEXEC);
        FUZZ_CHECK(fd_ >= 0);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            FUZZ_CHECK(n > 0);
            done += size_t(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace vexa::fuzz
