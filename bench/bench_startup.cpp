// Start-up of the trainer, offscreen, with Begin01.vex: the application
// object starts the sequencer, builds the main window, opens the lesson in
// Note Mode, and the lesson's window paints for the first time. Qt's own
// start-up (the QApplication) happens once per process: it is timed apart
// and reported as a counter, so that the two add up to "from main to the
// first paint".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <chrono>
#include <filesystem>

#include "framework/post_bridge.h"
#include "lesson/view/score_view.h"
#include "shell/shell_fixture.h"

namespace {

double g_qtStartMs = 0;

// Notes the first paint of any lesson view.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && dynamic_cast<vexa::KScoreVw*>(watched)) painted = true;
        return false;
    }
};

void BM_StartToFirstPaint(benchmark::State& state) {
    vexa::test::ProgramFolder folder;
    vexa::ScopedMessageRecorder messages;
    const auto cwd = std::filesystem::current_path();
    double firstMs = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FirstPaint paint;
        qApp->installEventFilter(&paint);
        auto app = std::make_unique<vexa::CVexApp>(folder.Program());
        vexa::ShellHooks hooks(*app);
        app->SetHooks(&hooks);
        if (!app->InitInstance({})) state.SkipWithError("start-up failed");
        while (!paint.painted) QCoreApplication::processEvents();
        if (firstMs < 0)
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        qApp->removeEventFilter(&paint);
        app->MainFrame()->close();
        app->ExitInstance();
        app.reset();
        std::filesystem::current_path(cwd);
        std::filesystem::remove(folder.ProgramIni());
        std::filesystem::remove(folder.UserIni());
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!messages.shown.empty()) state.SkipWithError(messages.shown.front().text.c_str());
    // The first start of the process is the one a user waits for: fonts,
    // glyphs and the MIDI backend are loaded then.
    state.counters["qt_start_ms"] = g_qtStartMs;
    state.counters["first_start_ms"] = firstMs;
    state.counters["main_to_first_paint_ms"] = g_qtStartMs + firstMs;
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VEXA_MIDI")) qputenv("VEXA_MIDI", "virtual");
    const auto t0 = std::chrono::steady_clock::now();
    QApplication qt(argc, argv);
    vexa::InstallPostBridge();
    g_qtStartMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vexa::RemovePostBridge();
    return 0;
}
