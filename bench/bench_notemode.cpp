// Speed of the Note Mode window, with both views offscreen on a lesson of
// chords for both hands and the sequencer on virtual devices:
// - a game frame: one 40 ms step of the window timers with what the two
//   views draw (the ball's move, launches, answers, explosions) and the
//   painting of what changed; a simulated player answers most targets
//   after a few frames and lets some explode;
// - a played note: one captured note-on from its delivery on the
//   user-interface thread to the completed target drawn green and painted
//   (and its note-off, back to black).
// Each reports the mean and, as counters, the 50th and 99th percentile in
// microseconds. The goal is under 1 ms at the 99th percentile for both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/window_timers.h"
#include "lesson/document/vex_doc.h"
#include "lesson/random_source.h"
#include "notemode/view/bomb_view.h"
#include "notemode/view/chord_view.h"
#include "platform/mm_timer.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "song/smf_builder.h"

namespace {

using namespace vexa;
using Clock = std::chrono::steady_clock;

smf::Bytes Lesson() {
    constexpr uint32_t kBar = 1920;
    smf::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {2, 0}).EndOfTrack();
    smf::File file(1, 480);
    file.Add(conductor);
    const char* names[2] = {"{/NewStage}Right Hand", "Left Hand"};
    for (int p = 0; p < 2; ++p) {
        smf::Track t;
        t.Meta(0, 0x03, names[p]);
        for (int m = 0; m < 24; ++m) {
            const uint8_t root = uint8_t(p == 0 ? 67 + (m * 5) % 12 : 43 + (m * 7) % 12);
            const std::vector<uint8_t> notes = p == 0 ? std::vector<uint8_t>{root, uint8_t(root + 4)}
                                                      : std::vector<uint8_t>{root};
            for (size_t i = 0; i < notes.size(); ++i) t.On(i == 0 && m > 0 ? 1 : 0, 0, notes[i]);
            for (size_t i = 0; i < notes.size(); ++i) t.Off(i == 0 ? kBar - 1 : 0, 0, notes[i]);
        }
        t.EndOfTrack();
        file.Add(t);
    }
    return file.Build();
}

uint32_t On(uint8_t key) { return 0x90u | (uint32_t(key) << 8) | (64u << 16); }
uint32_t Off(uint8_t key) { return 0x80u | (uint32_t(key) << 8) | (64u << 16); }

void Flush() {
    while (DeliverPosted()) {
    }
}

// The Note Mode window on an open lesson.
struct Window {
    std::string dir = "/tmp/vexa-bench-notemode-" + std::to_string(getpid());
    RecordingMessageService quiet;
    ScopedManualTimers timers;
    SeededRandom docRandom{7};
    SeededRandom viewRandom{11};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<CVexDoc> doc;
    std::unique_ptr<KBombVw> bomb;
    std::unique_ptr<CChordVw> chord;
    bool ok = false;

    Window() {
        std::filesystem::create_directories(dir);
        const std::string ini = dir + "/RITMO32.INI";
        std::ofstream(ini) << "[MIDI Input Devices]\n0=Bench In\n[MIDI Output Devices]\n0=Bench Out\n";
        setenv("VEXA_RITMO32_INI", ini.c_str(), 1);
        SetMessageService(&quiet);
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        mm::SetManualTimers(true);
        mm::virt::SetDevices({"Bench In"}, {"Bench Out"});
        if (!SeqInitMidi(0)) return;
        SeqInit();
        const std::string path = dir + "/bench.vex";
        const smf::Bytes bytes = Lesson();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        settings = std::make_unique<AppSettings>(dir + "/vexa.INI", dir + "/user.inu");
        settings->Midi.ThruOn = 0;
        settings->NotePassLevel = 3;  // fall time 40 frames
        doc = std::make_unique<CVexDoc>(*settings, docRandom);
        if (!doc->OnOpenDocument(path.c_str(), nullptr)) return;
        bomb = std::make_unique<KBombVw>(doc.get());
        chord = std::make_unique<CChordVw>(doc.get(), viewRandom);
        chord->SetAnimationWindow(bomb->Handle());
        bomb->SetGameWindow(chord->Handle());
        bomb->resize(1000, 120);
        chord->resize(1000, 272);
        bomb->show();
        chord->show();
        QApplication::processEvents();
        chord->OnInitialUpdate();
        chord->OnActivateView(true);
        Flush();
        ok = true;
    }
    ~Window() {
        chord.reset();
        bomb.reset();
        doc.reset();
        Flush();
        SeqCloseMidi();
        SetMessageService(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A fresh game whenever the last one ended.
    void EnsureRunning() {
        const int32_t s = chord->Game().State();
        if (s == kGameIdle || s == kGamePaused) {
            chord->OnCommand(kCmdRestart);
            chord->OnCommand(kCmdStartStop);
            Flush();
        }
    }
    void Play(uint32_t message) { mm::virt::FeedInput(0, message); }
};

void Report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}

void BM_GameFrame(benchmark::State& state) {
    Window w;
    if (!w.ok) {
        state.SkipWithError("window not made");
        return;
    }
    std::vector<double> us;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.EnsureRunning();
        const NoteGame& g = w.chord->Game();
        // The player answers after 3 to 7 frames; every fifth target explodes.
        if (g.State() == kGameFalling && g.Countdown() == g.FallTime() - 3 - frame % 5 && g.Targets() % 5 != 0) {
            for (int i = 0; i < 2; ++i)
                for (int32_t n = 0; n < g.Play(i).target.count; ++n) w.Play(On(g.Play(i).target.notes[n].note));
            Flush();
            for (int i = 0; i < 2; ++i)
                for (int32_t n = 0; n < g.Play(i).target.count; ++n) w.Play(Off(g.Play(i).target.notes[n].note));
            Flush();
        }
        ++frame;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        w.timers.Advance(40);
        Flush();
        QApplication::processEvents();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    Report(state, us);
}
BENCHMARK(BM_GameFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_PlayedNoteToGreen(benchmark::State& state) {
    Window w;
    if (!w.ok) {
        state.SkipWithError("window not made");
        return;
    }
    w.EnsureRunning();
    while (w.chord->Game().State() != kGameFalling) {
        w.timers.Advance(40);
        Flush();
    }
    const NoteGame& g = w.chord->Game();
    std::vector<uint8_t> notes;
    for (int i = 0; i < 2; ++i)
        for (int32_t n = 0; n < g.Play(i).target.count; ++n) notes.push_back(g.Play(i).target.notes[n].note);
    const uint8_t last = notes.back();
    notes.pop_back();
    for (uint8_t n : notes) w.Play(On(n));
    Flush();
    QApplication::processEvents();
    std::vector<double> us;
    bool green = true;
    for (auto _ : state) {
        state.PauseTiming();
        w.Play(us.size() % 2 == 0 ? On(last) : Off(last));  // posted by the input callback
        state.ResumeTiming();
        const auto t0 = Clock::now();
        DeliverPosted();
        if (getenv("NOPAINT") == nullptr) QApplication::processEvents();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        state.PauseTiming();
        green = green && (g.Play(0).complete && g.Play(1).complete) == (us.size() % 2 == 1);
        state.ResumeTiming();
    }
    if (!green) state.SkipWithError("the target did not follow the note");
    Report(state, us);
}
BENCHMARK(BM_PlayedNoteToGreen)->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
