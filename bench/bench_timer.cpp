// Lateness of the periodic timer at a 1 ms period (how long after its
// deadline each callback starts), beside a bare loop of absolute-deadline
// sleeps on the same clock, the floor of this machine; each idle and with
// every other processor kept busy by spinning threads.
// The default run lasts 1 s per case; VEXA_BENCH_LONG=1 adds the 10 s runs.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/mm_timer.h"

using namespace vexa::mm;

namespace {

int64_t Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Samples {
    std::vector<int64_t> late;  // nanoseconds, preallocated
    std::atomic<size_t> n{0};
    void Add(int64_t ns) {
        size_t i = n.fetch_add(1);
        if (i < late.size()) late[i] = ns;
    }
};

void Report(benchmark::State& state, Samples& s) {
    size_t n = std::min(s.n.load(), s.late.size());
    std::vector<int64_t> v(s.late.begin(), s.late.begin() + n);
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return double(v[std::min(n - 1, size_t(q * n))]) / 1000.0; };
    state.counters["calls"] = double(n);
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = double(v.back()) / 1000.0;
}

// Keeps every processor but one busy while it lives.
class Load {
public:
    explicit Load(bool on) {
        if (!on) return;
        unsigned n = std::max(1u, std::thread::hardware_concurrency()) - 1;
        for (unsigned i = 0; i < n; ++i)
            spinners_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~Load() {
        stop_ = true;
        for (auto& t : spinners_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

void TimerProcBench(uint32_t, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    reinterpret_cast<Samples*>(user)->Add(Now() - TimerDeadlineNanos());
}

void BM_TimerLateness(benchmark::State& state) {
    int64_t seconds = state.range(0);
    Load load(state.range(1) != 0);
    Samples s;
    s.late.resize(size_t(seconds) * 1000 + 100);
    for (auto _ : state) {
        uint32_t id = timeSetEvent(1, 1, TimerProcBench, uintptr_t(&s), TIME_PERIODIC);
        if (!id) {
            state.SkipWithError("no timer");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        timeKillEvent(id);
    }
    Report(state, s);
}

// The same wait as the timer thread's, without anything around it.
void BM_SleepLoopLateness(benchmark::State& state) {
    int64_t seconds = state.range(0);
    Load load(state.range(1) != 0);
    Samples s;
    s.late.resize(size_t(seconds) * 1000 + 100);
    for (auto _ : state) {
        std::thread t([&] {
            sched_param sp{};
            sp.sched_priority = std::min(40, sched_get_priority_max(SCHED_FIFO));
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
            int64_t start = Now(), period = 1000000;
            for (int64_t k = 1; k <= seconds * 1000; ++k) {
                int64_t deadline = start + k * period;
                timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
                while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
                }
                s.Add(Now() - deadline);
            }
        });
        t.join();
    }
    Report(state, s);
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"seconds", "busy"});
    std::vector<int64_t> lengths = {1};
    if (std::getenv("VEXA_BENCH_LONG")) lengths.push_back(10);
    for (int64_t secs : lengths)
        for (int64_t busy : {0, 1}) b->Args({secs, busy});
    b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_TimerLateness)->Apply(Cases);
BENCHMARK(BM_SleepLoopLateness)->Apply(Cases);
