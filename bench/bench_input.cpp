// Cost of one received message in the library's input callback with every
// way on: through-routing with a forced channel, a post to the capture
// window and a record appended to the capture queue. Fed by the virtual
// input, so the figure includes the platform's delivery lock and the
// virtual output's send. The goal is under 2 us per message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/device_dialog.h"
#include "platform/mm_timer.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/window_post.h"
#include "song/capture_queue.h"
#include "song/track_store.h"

namespace vexa {

namespace {

namespace virt = vexa::mm::virt;

class Drop : public vexa::WindowMessageSink {
public:
    void OnMessage(uint32_t, uint32_t, int32_t) override {}
};

constexpr int64_t kBatch = 1000;  // below the post queue's capacity

void BM_InputCallback(benchmark::State& state) {
    std::string ini = "/tmp/vexa-bench-input-" + std::to_string(getpid()) + ".ini";
    if (std::FILE* f = std::fopen(ini.c_str(), "w")) {
        std::fputs("[MIDI Input Devices]\n0=Bench In\n[MIDI Output Devices]\n0=Bench Out\n", f);
        std::fclose(f);
    }
    setenv("VEXA_RITMO32_INI", ini.c_str(), 1);
    vexa::RecordingMessageService quiet;
    vexa::SetMessageService(&quiet);
    vexa::mm::SelectMidiBackend(vexa::mm::MidiBackend::Virtual);
    vexa::mm::SetManualTimers(true);
    virt::SetDevices({"Bench In"}, {"Bench Out"});
    if (!SeqInitMidi(0)) {
        state.SkipWithError("devices not opened");
        return;
    }
    TrackList song{};
    TrackList_Init(&song);
    SeqRegisterTrackList(&song);
    SeqMetronome off{0, 0, 0, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
    SeqSetMetronome(&off);
    SeqSetMidiThru(1, 1, 5);
    Drop sink;
    vexa::WindowHandle window = vexa::RegisterWindow(&sink);
    SeqCaptureQueue* queue = CaptureQueue_Create(uint32_t(kBatch));
    SeqCaptureOn(window);
    SeqStartRecord(0, queue);

    int64_t n = 0;
    for (auto _ : state) {
        virt::FeedInput(0, 0x403C90u | uint32_t(n & 0x3F) << 8);
        if (++n % kBatch == 0) {
            state.PauseTiming();
            vexa::DeliverPosted();
            SeqCaptureRecord r;
            while (CaptureQueue_Read(queue, &r)) {
            }
            virt::ClearSent(0);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(n);
    SeqStopRecord();
    SeqCaptureOff();
    vexa::DeliverPosted();
    vexa::UnregisterWindow(window);
    SeqCloseMidi();
    CaptureQueue_Free(queue);
    TrackList_Clear(&song);
    vexa::mm::SetManualTimers(false);
    vexa::SetMessageService(nullptr);
    unsetenv("VEXA_RITMO32_INI");
    std::remove(ini.c_str());
}
BENCHMARK(BM_InputCallback);

}  // namespace

}  // namespace vexa
