// Cost of one playback step in the worst tick of a dense 16-track song:
// every track has an 8-note chord due at once (128 notes sent, their
// releases scheduled, and with duration 1 also released in the same step).
// The goal is well under 50 us per step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mm_timer.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "song/track_store.h"

namespace vexa {

namespace {

constexpr int kTracks = 16;
constexpr int kChordNotes = 8;
constexpr int kChords = 200;
constexpr uint32_t kChordSpacing = 120;

class DenseSong {
public:
    explicit DenseSong(uint16_t duration) {
        TrackList_Init(&song_);
        song_.TicksPerQuarter = 480;
        for (int n = 0; n < kTracks; ++n) {
            Track* t = NewTrack(&song_, n, MidiTrack);
            for (int c = 0; c < kChords; ++c)
                for (int k = 0; k < kChordNotes; ++k)
                    InsertEvent(t,
                                MakeEvent(c * kChordSpacing, MakeMessage(0x90 | n, 40 + 4 * k + n % 4, 80), duration));
        }
        Track* metre = NewTrack(&song_, TrackNo::Metre, MetreTrack);
        InsertEvent(metre, MakeEvent(0, MakeMessage(4, 2, 24, 8)));
    }
    ~DenseSong() { TrackList_Clear(&song_); }
    TrackList* get() { return &song_; }

private:
    TrackList song_;
};

// The library's device choice, in a settings file of the benchmark's own, so
// that the output opens without a question and the real file is untouched.
void ChooseBenchDevices() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "vexa-bench-RITMO32.INI").string();
        std::ofstream(p) << "[MIDI Input Devices]\n[MIDI Output Devices]\n0=Bench Out\n";
        return p;
    }();
    setenv("VEXA_RITMO32_INI", path.c_str(), 1);
}

void SetUpSequencer() {
    vexa::mm::SelectMidiBackend(vexa::mm::MidiBackend::Virtual);
    vexa::mm::SetManualTimers(true);
    vexa::mm::virt::SetDevices({}, {"Bench Out"});
    ChooseBenchDevices();
    SeqInitMidi(0);
    SeqInit();
    SeqMetronome m{1, 1, 0, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
    SeqSetMetronome(&m);
    SeqSetTicksPerQ(480.0f);
    SeqSetTempo(120.0f);
}

void Restart(TrackList* song) {
    SeqStopPlay();
    vexa::mm::virt::ClearSent(0);
    SeekAllTracks(song, 0);
    SavePlayPositions(song);
    SeqRegisterTrackList(song);
    SeqStartPlay(0, UINT32_MAX, 0);
}

// Range: the notes' duration (1: released within the same step).
void BM_WorstTickStep(benchmark::State& state) {
    SetUpSequencer();
    DenseSong song(uint16_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Restart(song.get());
        state.ResumeTiming();
        vexa::mm::StepManualTimers(1);
    }
    // A step that sent nothing measured nothing.
    if (vexa::mm::virt::Sent(0).size() < kTracks * kChordNotes)
        state.SkipWithError("the chords were not sent: no output device open");
    SeqStopPlay();
    SeqCloseMidi();
}
BENCHMARK(BM_WorstTickStep)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

// The step at which 128 held notes end at once.
void BM_ReleaseTickStep(benchmark::State& state) {
    SetUpSequencer();
    SeqSetTempo(125.0f);  // 1 tick per step at 480 per quarter
    DenseSong song(60);
    for (auto _ : state) {
        state.PauseTiming();
        Restart(song.get());
        while (SeqGetTime() < 59) vexa::mm::StepManualTimers(1);
        state.ResumeTiming();
        vexa::mm::StepManualTimers(1);  // releases at tick 59
    }
    SeqStopPlay();
    SeqCloseMidi();
}
BENCHMARK(BM_ReleaseTickStep)->Unit(benchmark::kMicrosecond);

// A step with nothing due: the common case between events.
void BM_IdleStep(benchmark::State& state) {
    SetUpSequencer();
    DenseSong song(1);
    Restart(song.get());
    vexa::mm::StepManualTimers(1);
    for (auto _ : state) {
        if (SeqGetTime() + 2 >= kChordSpacing) {
            state.PauseTiming();
            Restart(song.get());
            vexa::mm::StepManualTimers(1);
            state.ResumeTiming();
        }
        vexa::mm::StepManualTimers(1);
    }
    SeqStopPlay();
    SeqCloseMidi();
}
BENCHMARK(BM_IdleStep);

}  // namespace

}  // namespace vexa
