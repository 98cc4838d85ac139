// vexa-lesson record: a Phrase Mode try without windows. Opens the lesson as
// the program does, counts in, plays what the routing lets sound, records
// the input to the end of the section, judges the performance and reports
// it as judge does. With the virtual backend a performance file can be played into the
// input, so that a whole try runs headless on the sequencer's own timer.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lesson/document/lesson_flow.h"
#include "lesson/document/vex_doc.h"
#include "lesson/judge_try.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_devices.h"
#include "tools/tool_json.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_performance.h"
#include "tools/tool_try.h"

namespace vexa::tool {
namespace {

constexpr char kUsage[] =
    "record LESSON [--stage S] [--section K] [--midi alsa|jack|virtual] [--in NAME] [--out NAME] "
    "[--play PERFORMANCE.mid] [--json]";

using Clock = std::chrono::steady_clock;

// A folder of the run's own for the program and user settings files, so
// that a try starts from the defaults and leaves nothing behind.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexa-record-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const char* name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// One message of the performance: `tick` counts from the end of the count-in.
struct Cue {
    uint32_t tick;
    int order;  // at one tick: releases of earlier notes, then presses, then releases of notes just pressed
    uint32_t message;
};

bool LoadCues(const char* path, uint16_t ticksPerQuarter, std::vector<Cue>* cues) {
    TrackList perf{};
    TrackList_Init(&perf);
    perf.TicksPerQuarter = ticksPerQuarter;
    bool ok = LoadPerformance(path, &perf);
    Track* t = ok ? FindTrack(&perf, TrackNo::Performance) : nullptr;
    for (uint32_t i = 0; t && i < t->Count; ++i) {
        const Event& e = t->Events[i];
        const uint32_t start = EventTime(e), end = start + e.duration;
        const uint8_t channel = uint8_t(e.message & 0x0F), key = EventData1(e);
        cues->push_back({start, 1, e.message & 0xFFFFFF});
        cues->push_back({end, end == start ? 2 : 0, MakeMessage(uint8_t(0x80 | channel), key, 64)});
    }
    std::stable_sort(cues->begin(), cues->end(),
                     [](const Cue& a, const Cue& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    TrackList_Clear(&perf);
    return ok;
}

// Plays the cues into a virtual input as the user would after the count-in:
// each one when the song clock reaches its tick. The clock stands still at
// the start during the count-in, so the first cue waits for it to move.
class Player {
public:
    Player(std::vector<Cue> cues, uint32_t device, uint32_t start)
        : cues_(std::move(cues)), device_(device), start_(start) {}
    ~Player() { Stop(); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Start() {
        thread_ = std::thread([this] { Run(); });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Whether every cue up to the song tick `tick` has been played.
    bool PlayedUpTo(uint32_t tick) const {
        size_t n = next_.load();
        return n >= cues_.size() || uint64_t(start_) + cues_[n].tick > tick;
    }
    size_t Played() const { return next_.load(); }

private:
    void Run() {
        while (!stop_) {
            const uint32_t now = SeqGetTime();
            size_t n = next_.load();
            while (now > start_ && n < cues_.size() && uint64_t(start_) + cues_[n].tick <= now) {
                mm::virt::FeedInput(device_, cues_[n].message);
                next_.store(++n);
            }
            if (n >= cues_.size()) return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::vector<Cue> cues_;
    uint32_t device_;
    uint32_t start_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> next_{0};
};

// How long the try should take in real time, for a guard against a clock
// that does not move: the count-in and the section at the factored tempo.
double ExpectedSeconds(CVexDoc& doc, const SeqMetronome& metronome) {
    float bpm = 0;
    SeqGetFactoredTempo(&bpm);
    const LessonState& s = doc.State();
    MeasureAt first;
    doc.MeasureAtTick(s.SectionStartTick, &first);
    const double ticks = double(metronome.CountIn) * first.length + double(s.SectionEndTick - s.SectionStartTick);
    const double perSecond = double(bpm > 1 ? bpm : 1) * doc.Song()->TicksPerQuarter / 60.0;
    return perSecond > 0 ? ticks / perSecond : 0;
}

constexpr char kHelp[] =
    "Records a Phrase Mode try of section K of stage S (default stage 1 and the\n"
    "whole extent of the stage) as the program does: a count-in with the default\n"
    "metronome settings, the routed tracks played (the targets held mute), the\n"
    "input recorded until the section ends, then judged. Devices: the input and output named, else the sequencer's\n"
    "remembered ones. --play (virtual backend only) plays the notes of the first\n"
    "track of PERFORMANCE.mid that has notes into the input, their ticks counted\n"
    "from the end of the count-in (rescaled to the lesson's division). Prints the\n"
    "result as judge does. Exit status: 0 judged, 1 not recorded, 2 usage error.\n";

int RunRecord(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(argc, argv, kUsage,
                                   {{"stage", true},
                                    {"section", true},
                                    {"midi", true},
                                    {"in", true},
                                    {"out", true},
                                    {"play", true},
                                    {"json", false}},
                                   kHelp, &args))
        return *status;
    std::string error;
    if (args.positional.size() != 1)
        return UsageError(kUsage, args.positional.empty() ? "record needs a LESSON" : "record takes one LESSON");
    TryChoice choice;
    if (!ParseTryChoice(args, false, &choice, &error)) return UsageError(kUsage, error);
    // After the lesson and try checks, whose errors are reported first.
    if (!SelectMidiBackendOption(args, &error)) return UsageError(kUsage, error);
    const bool play = args.Has("play");
    if (play && mm::CurrentMidiBackend() != mm::MidiBackend::Virtual)
        return UsageError(kUsage, "--play needs the virtual MIDI backend (--midi virtual)");
    const bool json = args.Has("json");
    const char* lesson = args.positional[0].c_str();
    const std::string performance = args.Value("play");

    ToolMessageService messages(true);
    TempFolder folder;
    AppSettings settings(folder.File("vexa.INI"), folder.File("user.inu"));
    SeededRandom random;
    if (!OpenToolDevices(args) || !SeqInit()) {
        std::fprintf(stderr, "vexa-lesson: the MIDI devices could not be opened\n");
        SeqCloseMidi();
        return 1;
    }
    // What the main window does at start: the device table, the ports
    // checked against it, the metronome handed to the library.
    SeqGetMidiDevices(&settings.Midi.Devices);
    settings.CheckPorts(settings.Midi.Devices.outputCount);
    SeqSetMetronome(&settings.Metronome);
    int status = 1;
    {
        CVexDoc doc(settings, random);
        std::vector<Cue> cues;
        const SeqDeviceTable& devices = settings.Midi.Devices;
        const bool input = devices.inputCount > 0 && devices.inputs[0].state == 1;
        if (!doc.OnOpenDocument(lesson, nullptr)) {
            std::fprintf(stderr, "vexa-lesson: %s was not opened\n", lesson);
        } else if (play && !LoadCues(performance.c_str(), doc.Song()->TicksPerQuarter, &cues)) {
            std::fprintf(stderr, "vexa-lesson: %s was not read\n", performance.c_str());
        } else if (!input) {
            std::fprintf(stderr, "vexa-lesson: no MIDI input device is open\n");
        } else {
            SelectTry(doc, choice);
            LessonState& s = doc.State();
            doc.PositionAtMeasure(s.SectionFirstMeasure);  // as Rewind leaves it
            const uint32_t start = SeqGetTime();
            const double limit = 2 * ExpectedSeconds(doc, settings.Metronome) + 5;
            Player player(std::move(cues), devices.inputs[0].id, start);
            if (!doc.RecordToggle() || !(SeqGetState() & kSeqRecording)) {
                std::fprintf(stderr, "vexa-lesson: the recording did not start\n");
            } else {
                if (play) player.Start();
                const Clock::time_point began = Clock::now();
                bool stalled = false;
                // The view's timer: drain while the try runs, stop once the
                // clock has passed the section (and everything up to its end
                // has been played).
                while (SeqGetState() & kSeqPlaying) {
                    const uint32_t now = SeqGetTime();
                    if (now >= s.SectionEndTick && (!play || player.PlayedUpTo(s.SectionEndTick))) break;
                    if (std::chrono::duration<double>(Clock::now() - began).count() > limit) {
                        stalled = true;
                        break;
                    }
                    doc.DrainCapture(0, 0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                player.Stop();
                // Still recording unless the library stopped by itself.
                const bool recording = (SeqGetState() & kSeqRecording) != 0;
                const bool stopped = recording && doc.RecordToggle();
                if (stalled) {
                    std::fprintf(stderr, "vexa-lesson: the song clock did not reach the end of the section\n");
                } else if (!stopped) {
                    std::fprintf(stderr, recording ? "vexa-lesson: the performance could not be kept\n"
                                                   : "vexa-lesson: the recording stopped before the end\n");
                } else {
                    doc.PositionAtMeasure(s.SectionFirstMeasure);
                    long targets = 0, correct = 0;
                    doc.EvaluateTry(s.TargetTrackA, s.TargetTrackB, &targets, &correct);
                    doc.SetResults(int32_t(correct), int32_t(targets), PercentCorrect(correct, targets));
                    Track* recorded = FindTrack(doc.Song(), TrackNo::Performance);
                    Json out = {{"lesson", lesson}, {"performance", play ? Json(performance) : Json(nullptr)}};
                    AddTryResults(&out, doc, correct, targets);
                    out["count_in"] = settings.Metronome.RecordOn ? settings.Metronome.CountIn : 0;
                    out["played"] = play ? Json(player.Played()) : Json(nullptr);
                    out["recorded"] = recorded ? recorded->Count : 0;
                    out["lost"] = doc.LostInput();
                    out["messages"] = MessagesJson(messages.shown);
                    if (json) PrintJson(out);
                    else PrintTryResults(out);
                    if (doc.LostInput())
                        std::fprintf(json ? stderr : stdout, "%s\n", LostInputText(doc.LostInput()).c_str());
                    status = 0;
                }
            }
        }
    }
    SeqCloseMidi();
    return status;
}

}  // namespace

VEXA_TOOL_COMMAND(record, "record", kUsage, RunRecord);

}  // namespace vexa::tool
