// vexa-lesson monitor: opens MIDI devices through the sequencer library,
// turns capture, recording and through-routing on, and prints every message
// played into the input with the song clock it was stamped with.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

#include "ritmo32/ritmo32.h"
#include "ritmo32/window_post.h"
#include "song/capture_queue.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_devices.h"
#include "tools/tool_json.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"

namespace {
// Atomic because the hook adds on the input thread while RunMonitor reads it on its own. Relaxed
// order is enough: it is a plain tally, and no other data is published through it.
std::atomic<uint32_t> gEchoed{0};
}

// Counts what the through-routing sent on; runs on the input thread.
extern "C" void VexaSeqThruHook(uint32_t, uint32_t) { gEchoed.fetch_add(1, std::memory_order_relaxed); }

namespace vexa::tool {
namespace {

constexpr char kUsage[] =
    "monitor [--midi alsa|jack|virtual] [--in NAME] [--out NAME] [--thru-channel C] [--seconds S] [--json]";
// Drained every millisecond; room for a burst of a quarter of a million
// messages (3 MB, touched only as far as input comes).
constexpr uint32_t kQueueRecords = 1u << 18;

using Clock = std::chrono::steady_clock;

// The message is packed with the status byte lowest. The milliseconds are taken when the sink
// handles the post, so they can lag behind the moment of playing; the tick comes from the matching
// record instead.
struct Captured {
    double ms;
    uint32_t message;
};

class CaptureSink : public WindowMessageSink {
public:
    explicit CaptureSink(Clock::time_point start) : start_(start) {}
    void OnMessage(uint32_t msg, uint32_t, int32_t lParam) override {
        // Other window messages are dropped; for this one lParam carries the packed MIDI bytes.
        if (msg != WM_USER) return;
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        pending.push_back({ms, uint32_t(lParam)});
    }
    // Kept in order of arrival. PrintPaired takes entries from the front, and only once they can
    // be printed.
    std::deque<Captured> pending;

private:
    Clock::time_point start_;
};

// Unpacks from the low byte up: 0x00643C90 prints as 90 3C 64. A null record means no song clock
// is known, shown as a null tick in JSON and as ? in text.
void PrintOne(bool json, const Captured& c, const SeqCaptureRecord* record) {
    uint8_t status = uint8_t(c.message), d1 = uint8_t(c.message >> 8), d2 = uint8_t(c.message >> 16);
    if (json) {
        Json line = {{"ms", c.ms}, {"tick", record ? Json(record->tick) : Json(nullptr)}, {"bytes", {status, d1, d2}}};
        std::printf("%s\n", JsonDump(line, -1).c_str());
    } else if (record) {
        std::printf("%10.3f ms  tick %8u  %02X %02X %02X\n", c.ms, record->tick, status, d1, d2);
    } else {
        std::printf("%10.3f ms  tick        ?  %02X %02X %02X\n", c.ms, status, d1, d2);
    }
    // Flushed per message so that a reader on a pipe sees each one as it is played, not when the
    // buffer fills.
    std::fflush(stdout);
}

// Pairs each captured message with its record: both come from the same
// callback, in the same order; a record whose post was lost is skipped.
uint32_t PrintPaired(bool json, CaptureSink& sink, std::deque<SeqCaptureRecord>& records, bool final) {
    uint32_t printed = 0;
    // Without final, a message whose record has not been read yet waits for a later call. With
    // final there is no later call, so it is printed without a tick. Example: with records A, B, C
    // and message B pending, A is dropped, B is printed with its own tick, and C stays for the
    // next message.
    while (!sink.pending.empty() && (!records.empty() || final)) {
        const Captured c = sink.pending.front();
        while (!records.empty() && records.front().message != c.message) records.pop_front();
        // Leaves before the pop, so the message is still pending next time.
        if (records.empty() && !final) break;
        sink.pending.pop_front();
        PrintOne(json, c, records.empty() ? nullptr : &records.front());
        // Removed only after printing, because PrintOne was given a pointer to this element.
        if (!records.empty()) records.pop_front();
        ++printed;
    }
    return printed;
}

constexpr char kHelp[] =
    "Opens the input and output named (else the sequencer's remembered devices),\n"
    "routes the input through to the output (on channel C, 1-16, when given) and\n"
    "prints every message received for S seconds (default 10) with the song clock\n"
    "it was recorded at, then the counts: messages captured, echoed and lost (input\n"
    "that came faster than the capture queue was emptied; also said on stderr).\n"
    "--json: {\"ms\", \"tick\", \"bytes\"} per line, then {\"captured\", \"echoed\", \"lost\"}.\n"
    "Exit status: 0 done, 1 devices not opened, 2 usage error.\n";

int RunMonitor(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(
            argc, argv, kUsage,
            {{"midi", true}, {"in", true}, {"out", true}, {"thru-channel", true}, {"seconds", true}, {"json", false}},
            kHelp, &args, true))
        return *status;
    long channel = 0;
    // 0 is accepted and equals leaving the option out: the through-routing then gets channel 0.
    if (args.Has("thru-channel") && !ParseLongValue(args.Value("thru-channel"), 0, 16, &channel))
        return UsageError(kUsage, "--thru-channel needs 0 to 16");
    double seconds = 10;
    // Written as !(seconds > 0) so that a NaN is refused too, since every comparison with NaN is
    // false. The upper limit is one day.
    if (args.Has("seconds") &&
        (!ParseDoubleValue(args.Value("seconds"), &seconds) || !(seconds > 0) || seconds > 86400))
        return UsageError(kUsage, "--seconds needs a positive number");
    if (!args.positional.empty()) return UsageError(kUsage, "monitor takes no FILE");
    const bool json = args.Has("json");

    ToolMessageService messages(true);
    // SeqInit runs only if the devices opened; a failure of either closes MIDI again.
    if (!OpenToolDevices(args) || !SeqInit()) {
        std::fprintf(stderr, "vexa-lesson: the MIDI devices could not be opened\n");
        SeqCloseMidi();
        return 1;
    }
    SeqClearTimers();
    SeqMetronome quiet{0, 0, 0, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
    SeqSetMetronome(&quiet);
    // An empty song: the clock runs while recording, nothing plays.
    TrackList song{};
    TrackList_Init(&song);
    SeqRegisterTrackList(&song);
    SeqSetTicksPerQ(480.0f);
    // 480 ticks per quarter at 120 quarters a minute give 960 ticks a second, or 0.96 per
    // millisecond.
    SeqSetTempo(120.0f);  // about a tick per millisecond
    SeqSetTime(0);
    SeqDeviceTable devices{};
    SeqGetMidiDevices(&devices);
    // Through-routing is turned on only if the first output is in state 1; without it, input is
    // still captured and printed.
    bool output = devices.outputCount > 0 && devices.outputs[0].state == 1;
    SeqSetMidiThru(output ? 1 : 0, 1, uint32_t(channel));

    // Both the printed milliseconds and the end of the run count from this one instant.
    const Clock::time_point start = Clock::now();
    CaptureSink sink(start);
    WindowHandle window = RegisterWindow(&sink);
    SeqCaptureQueue* queue = CaptureQueue_Create(kQueueRecords);
    std::deque<SeqCaptureRecord> records;
    uint32_t captured = 0;
    // Each step runs only if the one before succeeded. A failure skips the loop and the counts but
    // still goes through the whole shutdown below.
    int ok = window && queue && SeqCaptureOn(window) && SeqStartRecord(0, queue);
    if (!ok) std::fprintf(stderr, "vexa-lesson: capture could not be started\n");
    auto drain = [&] {
        DeliverPosted();
        SeqCaptureRecord r;
        while (CaptureQueue_Read(queue, &r)) records.push_back(r);
    };
    const auto until = start + std::chrono::duration<double>(seconds);
    while (ok && Clock::now() < until) {
        drain();
        captured += PrintPaired(json, sink, records, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Recording, capture and routing stop before the last drain, which then picks up what arrived
    // since the loop's final pass.
    SeqStopRecord();
    SeqCaptureOff();
    SeqSetMidiThru(0, 1, 0);
    if (ok) {
        drain();
        captured += PrintPaired(json, sink, records, true);
        const uint32_t lost = CaptureQueue_Lost(queue);
        if (lost) std::fprintf(stderr, "vexa-lesson: %u MIDI messages were lost: the capture queue was full\n", lost);
        if (json)
            std::printf("%s\n",
                        JsonDump(Json{{"captured", captured}, {"echoed", gEchoed.load()}, {"lost", lost}}, -1).c_str());
        else std::printf("captured %u, echoed %u, lost %u\n", captured, gEchoed.load(), lost);
    }
    // The sequencer was given the sink's window, the queue and the song, so it is detached and
    // closed before the queue is freed and the song cleared.
    UnregisterWindow(window);
    SeqCloseMidi();
    CaptureQueue_Free(queue);
    TrackList_Clear(&song);
    return ok ? 0 : 1;
}

}  // namespace

VEXA_TOOL_COMMAND(monitor, "monitor", kUsage, RunMonitor);

}  // namespace vexa::tool
