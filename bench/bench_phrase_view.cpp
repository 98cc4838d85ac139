// The Phrase Mode view's work on the user-interface thread during a try, on
// a dense two-hand section (sixteenth-note chords with accidentals over
// eighths, 24 measures) in a 1280 x 960 window: timer 1 when the clock has
// reached the next measure (marker, page composition, the lines that
// changed: none within a line, one at the move to the next line), the same
// when it turns the page (layout of the following page
// and the lines drawn again), and the whole-page draw. The sequencer plays
// on manual timers, so the clock is stepped between the timed calls. Each
// case reports its p50, p99 and maximum in microseconds.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "framework/window_timers.h"
#include "lesson/app_settings.h"
#include "lesson/document/vex_doc.h"
#include "lesson/random_source.h"
#include "lesson/view/phrase_view.h"
#include "platform/mm_timer.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "song/smf_builder.h"

namespace vexa {
namespace {

constexpr int kMeasures = 24;

smf::Bytes DenseLesson() {
    smf::Track conductor;
    conductor.Tempo(0, 250000).Meta(0, 0x58, {4, 2, 24, 8}).EndOfTrack();
    smf::Track upper, lower;
    upper.Meta(0, 0x03, "RH");
    lower.Meta(0, 0x03, "LH");
    for (int step = 0; step < kMeasures * 16; ++step) {
        const uint8_t k = uint8_t(64 + (step * 5) % 13);  // chromatic: many accidentals
        upper.On(0, 0, k).On(0, 0, uint8_t(k + 4)).Off(120, 0, k).Off(0, 0, uint8_t(k + 4));
    }
    for (int step = 0; step < kMeasures * 8; ++step) {
        const uint8_t k = uint8_t(40 + (step * 3) % 11);
        lower.On(0, 0, k).Off(240, 0, k);
    }
    upper.EndOfTrack();
    lower.EndOfTrack();
    smf::File file(1, 480);
    file.Add(conductor).Add(upper).Add(lower);
    return file.Build();
}

struct Samples {
    std::vector<double> us;
    void Report(benchmark::State& state, const char* name) const {
        if (us.empty()) return;
        std::vector<double> s = us;
        std::sort(s.begin(), s.end());
        auto at = [&](double q) { return s[std::min(s.size() - 1, size_t(q * double(s.size())))]; };
        state.counters[std::string(name) + "_p50_us"] = at(0.50);
        state.counters[std::string(name) + "_p99_us"] = at(0.99);
        state.counters[std::string(name) + "_max_us"] = s.back();
        state.counters[std::string(name) + "_n"] = double(s.size());
    }
};

// The program around the view: an application, the library on virtual
// devices with manual timers, the lesson open, the view shown and active.
class Stage {
public:
    Stage() {
        static int argc = 1;
        static char name[] = "bench_phrase_view";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qApp) new QApplication(argc, argv);
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        mm::SetManualTimers(true);
        dir_ = std::filesystem::temp_directory_path() / ("bench_phrase_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        {
            std::ofstream(dir_ / "RITMO32.INI") << "[MIDI Input Devices]\n0=Virtual In\n"
                                                   "[MIDI Output Devices]\n0=Virtual Out\n";
        }
        setenv("VEXA_RITMO32_INI", (dir_ / "RITMO32.INI").c_str(), 1);
        SeqInitMidi(0);
        SeqInit();
        settings_ = std::make_unique<AppSettings>((dir_ / "vexa.INI").string(), (dir_ / "user.inu").string());
        doc_ = std::make_unique<CVexDoc>(*settings_, random_);
        const smf::Bytes bytes = DenseLesson();
        const std::string path = (dir_ / "dense.vex").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        doc_->OnOpenDocument(path.c_str(), nullptr);
        view_ = std::make_unique<CPhraseVw>(doc_.get(), random_);
        view_->SetScreenHeight(1024);
        view_->OnInitialUpdate();
        view_->resize(1280, 960);
        view_->show();
        view_->OnActivateView(true);
        doc_->SetTempoFactor(250);
    }
    ~Stage() {
        SeqStopPlay();
        view_.reset();
        doc_.reset();
        SeqCloseMidi();
        mm::SetManualTimers(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    CPhraseVw& View() { return *view_; }
    CVexDoc& Doc() { return *doc_; }

private:
    ScopedManualTimers timers_;
    ScopedMessageRecorder messages_;
    std::filesystem::path dir_;
    ScriptedRandom random_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<CVexDoc> doc_;
    std::unique_ptr<CPhraseVw> view_;
};

double TimeUs(auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Timer 1 once the clock has entered the next measure: a measure change
// within a line or to the next line, or a page turn.
void BM_Timer1AtMeasureChange(benchmark::State& state) {
    Stage stage;
    CPhraseVw& view = stage.View();
    CVexDoc& doc = stage.Doc();
    Samples measure, line, turn;
    auto restart = [&] {
        if (SeqGetState() & kSeqPlaying) view.OnListen();
        view.OnRewind();
        view.OnListen();
    };
    restart();
    for (auto _ : state) {
        const int32_t next = view.Cursor() + 1;
        if (next > doc.State().SectionLastMeasure) {
            restart();
            continue;
        }
        const uint32_t tick = uint32_t(next) * 1920 + 10;
        for (int guard = 0; SeqGetTime() < tick && guard < 100000; ++guard) mm::StepManualTimers();
        const int buffer = view.CurrentBuffer();
        const int32_t lineBefore = view.CurrentLine();
        const double us = TimeUs([&] { view.OnTimer(kPhraseTimerPosition); });
        state.SetIterationTime(us / 1e6);
        (view.CurrentBuffer() != buffer ? turn : view.CurrentLine() != lineBefore ? line : measure).us.push_back(us);
    }
    measure.Report(state, "measure");
    line.Report(state, "next_line");
    turn.Report(state, "page_turn");
}
BENCHMARK(BM_Timer1AtMeasureChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_WholePageDraw(benchmark::State& state) {
    Stage stage;
    CPhraseVw& view = stage.View();
    Samples page;
    for (auto _ : state) {
        const double us = TimeUs([&] { view.OnUpdate(&view, PhraseHint::WholePage, stage.Doc().State()); });
        state.SetIterationTime(us / 1e6);
        page.us.push_back(us);
    }
    page.Report(state, "page");
}
BENCHMARK(BM_WholePageDraw)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace vexa
