// The floor of this machine for the song clock: a bare loop of 1 ms
// absolute-deadline sleeps, with the timer thread's scheduling request,
// run beside `vexa-lesson play --log` (bench/clock_goal.sh). Prints how late
// each wake-up came, in milliseconds: p50, p99, p99.9 and max, and how many
// came more than 2 ms late.
//   deadline_loop SECONDS
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    long seconds = argc > 1 ? std::atol(argv[1]) : 0;
    if (seconds < 1) {
        std::fprintf(stderr, "usage: deadline_loop SECONDS\n");
        return 2;
    }
    sched_param sp{};
    sp.sched_priority = std::min(40, sched_get_priority_max(SCHED_FIFO));
    bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
    const int64_t period = 1000000, calls = int64_t(seconds) * 1000;
    std::vector<int64_t> late;
    late.reserve(size_t(calls));
    int64_t start = Now();
    for (int64_t k = 1; k <= calls; ++k) {
        int64_t deadline = start + k * period;
        timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        }
        late.push_back(Now() - deadline);
    }
    std::sort(late.begin(), late.end());
    auto at = [&](double q) { return double(late[std::min(late.size() - 1, size_t(q * late.size()))]) / 1e6; };
    size_t over = size_t(late.end() - std::upper_bound(late.begin(), late.end(), int64_t(2000000)));
    std::printf("deadline loop%s: wakes %zu late_ms p50 %.3f p99 %.3f p99.9 %.3f max %.3f over_2ms %zu\n",
                realTime ? " (SCHED_FIFO)" : "", late.size(), at(0.5), at(0.99), at(0.999), double(late.back()) / 1e6,
                over);
    return 0;
}
