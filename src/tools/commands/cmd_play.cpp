// vexa-lesson play: plays a lesson (or some of its measures) through the
// sequencer library as the program would, and optionally logs every message
// that reached the output device with its time and the song clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_builtin.h"
#include "midi/midi_synth.h"
#include "platform/mm_timer.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/seq_send_hook.h"
#include "song/song_maps.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_devices.h"
#include "tools/tool_json.h"
#include "tools/tool_lesson.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"

namespace vexa::tool {
namespace {

constexpr char kUsage[] =
    "play FILE [--midi alsa|jack|virtual] [--out NAME] [--list-devices] [--from M] [--to N] "
    "[--tempo-factor P] [--metronome] [--log] [--wav OUT.wav]";

// What the library sent, filled on its timer thread: a fixed array and an
// atomic count, so the hook neither locks nor allocates.
struct SendRecord {
    int64_t nanos;
    uint32_t device;
    uint32_t tick;
    uint32_t message;
};
std::vector<SendRecord> gLog;
std::atomic<size_t> gLogCount{0};
std::atomic<size_t> gLogDropped{0};
std::atomic<bool> gLogging{false};
// While rendering to a file, the log's time is the rendered sound's time.
std::atomic<bool> gRendering{false};
std::atomic<int64_t> gRenderedNanos{0};

constexpr int kWavRate = 44100;

int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t LogNanos() { return gRendering.load() ? gRenderedNanos.load() : NowNanos(); }

// 16-bit stereo PCM in a RIFF WAVE file.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    uint32_t bytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(kWavRate);
    u32(kWavRate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (int16_t s : samples) u16(uint16_t(s));
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

// Plays on manual timers into the offline synthesizer: each timer period
// renders that period's sound, then runs the period's callback, as the
// real timer fires one period after it was set. After the end, the
// releases ring out until a fifth of a second is silent (five seconds at
// most).
void RenderPlayback(std::vector<int16_t>* samples) {
    double frameCarry = 0;
    auto render = [&](double ms) {
        frameCarry += ms * kWavRate / 1000.0;
        size_t frames = size_t(frameCarry);
        frameCarry -= double(frames);
        size_t at = samples->size();
        samples->resize(at + 2 * frames);
        mm::RenderSynth(samples->data() + at, frames);
        gRenderedNanos = int64_t(double(samples->size() / 2) * 1e9 / kWavRate);
    };
    while (SeqGetState() & kSeqPlaying) {
        std::vector<uint32_t> ids = mm::LiveTimerIds();
        uint32_t period = ids.empty() ? 1 : std::max(1u, mm::TimerPeriodMs(ids.back()));
        render(period);
        mm::StepManualTimers(1);
    }
    size_t quiet = 0, tail = 0;
    while (quiet < 20 && tail < 500) {
        size_t at = samples->size();
        render(10.0);
        bool silent = true;
        for (size_t i = at; i < samples->size(); ++i) silent = silent && std::abs(int((*samples)[i])) <= 2;
        quiet = silent ? quiet + 1 : 0;
        ++tail;
    }
}

void ListDevices() {
    for (uint32_t i = 0; i < mm::midiOutGetNumDevs(); ++i) {
        std::string name;
        mm::midiOutGetDevCaps(i, &name);
        std::printf("out %u %s\n", i, name.c_str());
    }
    for (uint32_t i = 0; i < mm::midiInGetNumDevs(); ++i) {
        std::string name;
        mm::midiInGetDevCaps(i, &name);
        std::printf("in %u %s\n", i, name.c_str());
    }
}

// Start and end tick of measures `from` to `to` (counted from 1; 0: open).
// The last measure in which a music track sounds, -1 without notes.
int32_t LastSoundingMeasure(TrackList* song) {
    int32_t last = -1;
    for (Track* t = song->Head; t; t = t->Next) {
        int32_t m = 0;
        uint32_t tick = 0;
        if (t->Type == MidiTrack && LastMeasure(song, t->Number, 1, &m, &tick)) last = std::max(last, m);
    }
    return last;
}

int PlayRange(TrackList* song, long from, long to, uint32_t* start, uint32_t* end) {
    *start = 0;
    *end = UINT32_MAX;  // never reached: the song ends by itself
    if (from > 0 && from - 1 > LastSoundingMeasure(song)) return 0;
    if (from > 0 && !MeasureToTick(song, int32_t(from - 1), start, nullptr)) return 0;
    if (to > 0 && !MeasureToTick(song, int32_t(to), end, nullptr)) return 0;
    return 1;
}

size_t LogRoom(TrackList* song) {
    size_t events = 0;
    for (Track* t = song->Head; t; t = t->Next) events += t->Count;
    return 2 * events + 65536;  // notes and their releases, clicks, program changes
}

void PrintLog(int64_t startNanos) {
    size_t n = std::min(gLogCount.load(), gLog.size());
    uint32_t notes = 0, releases = 0;
    for (size_t i = 0; i < n; ++i) {
        const SendRecord& r = gLog[i];
        uint8_t status = uint8_t(r.message), d1 = uint8_t(r.message >> 8), d2 = uint8_t(r.message >> 16);
        if ((status & 0xF0) == 0x90 && d2 > 0) ++notes;
        if ((status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && d2 == 0)) ++releases;
        Json line = {{"ms", double(r.nanos - startNanos) / 1e6}, {"tick", r.tick}, {"bytes", {status, d1, d2}}};
        std::printf("%s\n", JsonDump(line, -1).c_str());
    }
    Json end = {{"notes", notes}, {"releases", releases}};
    if (gLogDropped.load()) end["dropped"] = gLogDropped.load();
    std::printf("%s\n", JsonDump(end, -1).c_str());
}

constexpr char kHelp[] =
    "Plays the lesson, or measures M to N of it (counted from 1), through the\n"
    "sequencer library and returns when playback ends. --log prints every message\n"
    "sent as {\"ms\", \"tick\", \"bytes\"} per line, then the note and release counts.\n"
    "--wav renders the playback through the Vexa Synthesizer into a 16-bit stereo\n"
    "44.1 kHz WAV file instead, faster than real time (--log then gives the file's time).\n"
    "Exit status: 0 played, 1 not played, 2 usage error.\n";

int RunPlay(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(argc, argv, kUsage,
                                   {{"midi", true},
                                    {"out", true},
                                    {"list-devices", false},
                                    {"from", true},
                                    {"to", true},
                                    {"tempo-factor", true},
                                    {"metronome", false},
                                    {"log", false},
                                    {"wav", true}},
                                   kHelp, &args, true))
        return *status;
    const bool wav = args.Has("wav");
    if (wav && args.Value("wav").empty()) return UsageError(kUsage, "--wav needs a file name");
    if (wav) {
        // No live device: whatever MIDI or audio servers run, the rendering
        // needs the synthesizer alone, so the in-process backend serves.
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        // The library's own playback on a clock that the rendering drives.
        mm::SetManualTimers(true);
        mm::SetBuiltInMidiDevices(true);
        mm::SynthConfig synth = mm::CurrentSynthConfig();
        synth.offline = true;
        synth.sampleRate = kWavRate;
        mm::SetSynthConfig(synth);
        args.options.push_back({"out", mm::kSynthDeviceName});
        // An input spares the question whether to go on without one.
        args.options.push_back({"in", mm::kKeyboardDeviceName});
    }
    if (args.Has("list-devices")) {
        ListDevices();
        return 0;
    }
    if (args.positional.size() != 1)
        return UsageError(kUsage, args.positional.empty() ? "play needs a FILE" : "play takes one FILE");
    long from = 0, to = 0, factor = 100;
    if (args.Has("from") && !ParseLongValue(args.Value("from"), 1, 1000000, &from))
        return UsageError(kUsage, "--from needs a measure number from 1");
    if (args.Has("to") && !ParseLongValue(args.Value("to"), 1, 1000000, &to))
        return UsageError(kUsage, "--to needs a measure number from 1");
    if (from && to && to < from) return UsageError(kUsage, "--to lies before --from");
    if (args.Has("tempo-factor") && !ParseLongValue(args.Value("tempo-factor"), 1, 250, &factor))
        return UsageError(kUsage, "--tempo-factor needs a percentage from 1 to 250");
    // The music and the clicks go to the first output the library opened:
    // the one named by --out, else the remembered (or first) one.
    const uint32_t port = 0;

    ToolMessageService messages(true);
    TrackList song{};
    TrackList_Init(&song);
    const char* path = args.positional[0].c_str();
    uint32_t start = 0, end = 0;
    // Play reports a lesson not read in its own words.
    int ok = ReadToolLesson(path, &song, messages, false).ok();
    if (ok) {
        // As the program opens a lesson: after the marker measures, each
        // track's channel and its program change at tick 0.
        DetectChannels(&song);
        DetectPrograms(&song);
    }
    if (!ok) std::fprintf(stderr, "vexa-lesson: cannot read %s\n", path);
    if (ok && !(ok = PlayRange(&song, from, to, &start, &end)))
        std::fprintf(stderr, "vexa-lesson: the lesson has no such measures\n");
    if (ok && !(ok = OpenToolDevices(args) && SeqInit()))
        std::fprintf(stderr, "vexa-lesson: the MIDI devices could not be opened\n");
    if (ok) {
        SeqClearTimers();
        SeqMetronome metronome{
            args.Has("metronome") ? 1u : 0u, 0, 0, uint8_t(port + 1), 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
        SeqSetMetronome(&metronome);
        for (Track* t = song.Head; t; t = t->Next) {
            if (t->Type != MidiTrack) continue;
            SetPlayState(&song, t->Number, 0);
            t->Port = uint8_t(port);
        }
        SeqRegisterTrackList(&song);
        SeqSetTicksPerQ(float(song.TicksPerQuarter));
        SeqSetTime(start);
        SeqSetTempoFactor(uint32_t(factor));
        SeqSetTempo(TempoBpmAt(&song, start));
        SeekAllTracks(&song, start);
        SavePlayPositions(&song);

        const bool log = args.Has("log");
        if (log) gLog.resize(LogRoom(&song));
        gLogging = log;
        gRendering = wav;
        gRenderedNanos = 0;
        int64_t startNanos = wav ? 0 : NowNanos();
        ok = SeqStartPlay(start, end, 0);
        std::vector<int16_t> samples;
        if (ok && wav) RenderPlayback(&samples);
        while (ok && (SeqGetState() & kSeqPlaying)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        gLogging = false;
        SeqCloseMidi();
        if (ok && wav && !(ok = WriteWav(args.Value("wav"), samples)))
            std::fprintf(stderr, "vexa-lesson: cannot write %s\n", args.Value("wav").c_str());
        if (ok && log) PrintLog(startNanos);
    }
    TrackList_Clear(&song);
    return ok ? 0 : 1;
}

}  // namespace

VEXA_TOOL_COMMAND(play, "play", kUsage, RunPlay);

}  // namespace vexa::tool

void vexa::VexaSeqSendHook(uint32_t device, uint32_t tick, uint32_t message) {
    using namespace vexa::tool;
    if (!gLogging.load(std::memory_order_relaxed)) return;
    size_t i = gLogCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= gLog.size()) {
        gLogDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    gLog[i] = {LogNanos(), device, tick, message};
}
