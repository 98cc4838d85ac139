/*
 * Appends the monotonic time in nanoseconds as one line per call to the file that
 * VEXA_FIRST_PAINT_FILE names, and does nothing if the variable is unset or empty or the file
 * can't be opened.
 */
#include "shell/start_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace vexa {

void MarkFirstPaint() {
    const char* path = std::getenv("VEXA_FIRST_PAINT_FILE");
    if (!path || !*path) return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (FILE* f = std::fopen(path, "a")) {
        // Seconds are widened before the multiplication: 3 s and 5 ns give 3000000005, which is
        // past the signed 32-bit range.
        std::fprintf(f, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
        std::fclose(f);
    }
}

}  // namespace vexa
