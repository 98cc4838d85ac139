// The computer keyboard as an instrument, on the virtual backend with the
// built-in synthesizer offline:
//  - BM_KeyToSynthInput: from a key event reaching the program (sent to the
//    piano strip through the application) to its note-on handed to the
//    synthesizer's input by through-routing. Goal: p99 under 1 ms.
//  - BM_NoteOnToSound: from the note-on at the synthesizer's input to the
//    first rendered sample above the noise (the 16-bit dither), in frames.
//    Goal: within one audio period (PeriodFrames, 128 by default).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "midi/midi_builtin.h"
#include "midi/midi_synth.h"
#include "platform/mm_timer.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "shell/piano/piano_strip.h"
#include "song/track_store.h"

namespace {

std::atomic<int64_t> gNoteOnAt{0};

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The library calls it once thru has handed a message to the output.
extern "C" void VexaSeqThruHook(uint32_t, uint32_t message) {
    if ((message & 0xF0) == 0x90 && (message >> 16 & 0x7F)) gNoteOnAt.store(Now(), std::memory_order_relaxed);
}

namespace vexa {
namespace {

namespace mm = vexa::mm;

constexpr int kDither = 2;  // silence of the 16-bit output, a step or two

// The Computer Keyboard in, the synthesizer out (offline), thru on.
struct Instrument {
    Instrument() {
        ini = "/tmp/vexa-bench-keys-" + std::to_string(getpid()) + ".ini";
        if (std::FILE* f = std::fopen(ini.c_str(), "w")) {
            std::fputs("[MIDI Input Devices]\n0=Computer Keyboard\n[MIDI Output Devices]\n0=Vexa Synthesizer\n", f);
            std::fclose(f);
        }
        setenv("VEXA_RITMO32_INI", ini.c_str(), 1);
        SetMessageService(&quiet);
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        mm::SetBuiltInMidiDevices(true);
        mm::SetManualTimers(true);
        mm::SynthConfig synth;
        synth.offline = true;
        mm::SetSynthConfig(synth);
        SeqInit();
        TrackList_Init(&song);
        SeqRegisterTrackList(&song);
        SeqMetronome off{0, 0, 0, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
        SeqSetMetronome(&off);
        ok = SeqInitMidi(0) == 1 && SeqSetMidiThru(1, 1, 0) == 1;
        period = synth.periodFrames;
    }
    ~Instrument() {
        SeqCloseMidi();
        SetMessageService(nullptr);
        std::remove(ini.c_str());
    }
    std::vector<int16_t> Render(size_t frames) {
        std::vector<int16_t> s(2 * frames);
        mm::RenderSynth(s.data(), frames);
        return s;
    }

    std::string ini;
    RecordingMessageService quiet;
    TrackList song{};
    bool ok = false;
    int period = 128;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_KeyToSynthInput(benchmark::State& state) {
    Instrument instrument;
    if (!instrument.ok) {
        state.SkipWithError("devices not opened");
        return;
    }
    shell::PianoStrip strip;
    std::vector<double> us;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
        gNoteOnAt.store(0);
        const int64_t start = Now();
        QApplication::sendEvent(&strip, &press);
        const int64_t arrived = gNoteOnAt.load();
        state.PauseTiming();
        if (arrived == 0) {
            state.SkipWithError("no note-on reached the synthesizer");
            break;
        }
        us.push_back(double(arrived - start) / 1000.0);
        QApplication::sendEvent(&strip, &release);
        instrument.Render(64);              // the synthesizer takes its messages
        QCoreApplication::processEvents();  // the strip shows what it played
        state.ResumeTiming();
    }
    state.counters["p50_us"] = Percentile(us, 0.50);
    state.counters["p99_us"] = Percentile(us, 0.99);
    state.counters["max_us"] = Percentile(us, 1.0);
}
BENCHMARK(BM_KeyToSynthInput)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_NoteOnToSound(benchmark::State& state) {
    Instrument instrument;
    if (!instrument.ok) {
        state.SkipWithError("devices not opened");
        return;
    }
    instrument.Render(size_t(instrument.period) * 40);  // the reset's program changes
    std::vector<double> frames;
    for (auto _ : state) {
        mm::ComputerKeyboardSend(0x90 | 60 << 8 | 100 << 16);
        // Period by period, as the audio driver asks for them.
        long first = -1;
        for (long done = 0; first < 0 && done < 44100; done += instrument.period) {
            std::vector<int16_t> s = instrument.Render(size_t(instrument.period));
            for (size_t i = 0; i < s.size() && first < 0; ++i)
                if (std::abs(int(s[i])) > kDither) first = done + long(i / 2);
        }
        state.PauseTiming();
        frames.push_back(double(first));
        mm::ComputerKeyboardSend(0x80 | 60 << 8);
        // The release rings out, in whole periods as a driver renders.
        instrument.Render(size_t(instrument.period) * (88200 / instrument.period));
        state.ResumeTiming();
    }
    state.counters["period_frames"] = instrument.period;
    state.counters["max_frames"] = Percentile(frames, 1.0);
    state.counters["p50_frames"] = Percentile(frames, 0.5);
}
BENCHMARK(BM_NoteOnToSound)->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexa

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
