// Lesson reading speed on a large file, and seeks in a long track.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../tests/song/smf_builder.h"
#include "platform/message_service.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"

namespace {

// Swallows any message so a benchmark run prints nothing.
class Silent final : public vexa::MessageService {
public:
    vexa::MsgResult Show(std::string_view, std::string_view, vexa::MsgIcon, vexa::MsgButtons) override {
        return vexa::MsgResult::Ok;
    }
};

// About 1 MB: 16 chunks just under the 65534-byte limit, each a stream of
// running-status note pairs on a few keys with a controller now and then.
smf::Bytes LargeLesson() {
    smf::File file(1, 480);
    for (int chunk = 0; chunk < 16; ++chunk) {
        smf::Track t;
        t.RunningStatus(true).Meta(0, 0x03, "Track").Tempo(0, 500000);
        for (int i = 0; t.Size() < 65500; ++i) {
            uint8_t key = uint8_t(48 + (i * 7) % 36);
            t.On(uint32_t(i % 4 == 0 ? 120 : 0), uint8_t(chunk % 16), key, 80);
            t.On(60, uint8_t(chunk % 16), key, 0);  // note-off as velocity 0
            if (i % 16 == 0) t.Channel(0, uint8_t(0xB0 | (chunk % 16)), 64, uint8_t(i & 0x7F));
        }
        file.Add(t);
    }
    return file.Build();
}

void BM_ReadLessonBytes(benchmark::State& state) {
    Silent silent;
    vexa::SetMessageService(&silent);
    const smf::Bytes file = LargeLesson();
    TrackList song;
    TrackList_Init(&song);
    for (auto _ : state) {
        if (!ReadLessonBytes(file.data(), file.size(), &song, 0)) {
            state.SkipWithError("the lesson was not read");
            break;
        }
        TrackList_Clear(&song);
    }
    state.counters["file_bytes"] = double(file.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    vexa::SetMessageService(nullptr);
}
BENCHMARK(BM_ReadLessonBytes)->Unit(benchmark::kMillisecond);

Track* LongTrack() {
    Track* t = Track_Alloc(100000);
    for (uint32_t i = 0; i < 100000; ++i) InsertEvent(t, MakeEvent(i * 3, MakeMessage(0x90, 60, 64), 10));
    return t;
}

template <int (*Seek)(Track*, uint32_t, Event*)>
void BM_Seek(benchmark::State& state) {
    Track* t = LongTrack();
    std::mt19937 rng(7);
    std::vector<uint32_t> ticks(4096);
    for (uint32_t& tick : ticks) tick = rng() % 300000;
    Event e;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Seek(t, ticks[i++ & 4095], &e));
        benchmark::DoNotOptimize(e);
    }
    Track_Free(t);
}
BENCHMARK(BM_Seek<SeekFirstEvent>)->Name("BM_SeekFirstEvent");
BENCHMARK(BM_Seek<SeekLastEvent>)->Name("BM_SeekLastEvent");

}  // namespace
