// Lesson reading speed on a large file, from memory, from a file and beside
// a plain read() of the same file; over a corpus of real MIDI files when it
// is installed; and seeks in a long track.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../tests/song/smf_builder.h"
#include "platform/message_service.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"

namespace vexa {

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

// The large lesson written once to a file, removed at exit.
class LessonOnDisk {
public:
    LessonOnDisk() : bytes_(LargeLesson()) {
        path_ = "/tmp/vexa_bench_lesson_" + std::to_string(getpid()) + ".mid";
        if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
            ok_ = std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
            ok_ = std::fclose(f) == 0 && ok_;
        }
    }
    ~LessonOnDisk() { std::remove(path_.c_str()); }
    const char* path() const { return ok_ ? path_.c_str() : nullptr; }
    std::size_t size() const { return bytes_.size(); }

private:
    smf::Bytes bytes_;
    std::string path_;
    bool ok_ = false;
};

const LessonOnDisk& LargeLessonFile() {
    static const LessonOnDisk file;
    return file;
}

// What the reader's file access is measured against: open, read, close.
void BM_PlainRead(benchmark::State& state) {
    const LessonOnDisk& file = LargeLessonFile();
    if (!file.path()) {
        state.SkipWithError("cannot write the lesson to /tmp");
        return;
    }
    std::vector<uint8_t> buffer(file.size());
    for (auto _ : state) {
        int fd = open(file.path(), O_RDONLY);
        ssize_t got = fd < 0 ? -1 : read(fd, buffer.data(), buffer.size());
        if (fd >= 0) close(fd);
        if (got != ssize_t(buffer.size())) {
            state.SkipWithError("the file was not read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Reads every file named in `paths` into a fresh song; false if none was read.
bool ReadAll(const std::vector<std::string>& paths, TrackList& song) {
    bool any = false;
    for (const std::string& path : paths) {
        any |= ReadLessonFile(path.c_str(), &song, 0);
        TrackList_Clear(&song);
    }
    return any;
}

void RunReadFiles(benchmark::State& state, const std::vector<std::string>& paths, int64_t bytes) {
    Silent silent;
    vexa::SetMessageService(&silent);
    TrackList song;
    TrackList_Init(&song);
    for (auto _ : state) {
        if (!ReadAll(paths, song)) {
            state.SkipWithError("no file was read");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    vexa::SetMessageService(nullptr);
}

void BM_ReadLessonFile(benchmark::State& state) {
    const LessonOnDisk& file = LargeLessonFile();
    if (!file.path()) {
        state.SkipWithError("cannot write the lesson to /tmp");
        return;
    }
    RunReadFiles(state, {file.path()}, int64_t(file.size()));
}
BENCHMARK(BM_ReadLessonFile)->Unit(benchmark::kMillisecond);

// Real files of many tracks and chords: Debian's planetblupi-music-midi.
// Two of them hold a chunk over the reader's limit and fail part way; they
// are read all the same, as the program would try them.
constexpr char kCorpusDir[] = "/usr/share/planetblupi/music";

void BM_ReadCorpus(benchmark::State& state) {
    std::vector<std::string> paths;
    int64_t bytes = 0;
    if (DIR* dir = opendir(kCorpusDir)) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mid") != 0) continue;
            std::string path = std::string(kCorpusDir) + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0) continue;
            paths.push_back(path);
            bytes += int64_t(st.st_size);
        }
        closedir(dir);
    }
    if (paths.empty()) {
        state.SkipWithError("corpus not installed (planetblupi-music-midi)");
        return;
    }
    std::sort(paths.begin(), paths.end());
    state.counters["files"] = double(paths.size());
    RunReadFiles(state, paths, bytes);
}
BENCHMARK(BM_ReadCorpus)->Unit(benchmark::kMillisecond);

Track* LongTrack() {
    Track* t = Track_Alloc(100000);
    for (uint32_t i = 0; i < 100000; ++i) InsertEvent(t, MakeEvent(i * 3, MakeMessage(0x90, 60, 64), 10));
    return t;
}

template <bool (*Seek)(Track*, uint32_t, Event*)>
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

}  // namespace vexa
