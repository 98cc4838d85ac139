// MIDI input: through-routing, capture for a window and recording into the
// application's capture queue. The callback runs on the driver's thread: it
// neither allocates nor waits.
#include "platform/message_service.h"
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_devices.h"
#include "sequencer/seq_state.h"
#include "song/capture_queue.h"

// Only referred to: resolved to a program's definition, else null. Called
// for every message sent on by the through-routing.
extern "C" __attribute__((weak, visibility("default"))) void VexaSeqThruHook(uint32_t device, uint32_t message);

namespace vexa::seq {
namespace {

constexpr uint32_t kActiveSensing = 0xFE;

// Every input gets the queue before the recording bit is set, so that no
// message of the new recording goes into an earlier (maybe freed) queue,
// whichever inputs start.
void GiveQueue(SeqCaptureQueue* queue) {
    for (uint32_t i = 0; i < kSeqMaxDevices; ++i)
        if (g.inputData[i]) g.inputData[i]->queue.store(queue, std::memory_order_release);
}

}  // namespace
}  // namespace vexa::seq

using vexa::seq::g;
namespace mm = vexa::mm;
using vexa::kSeqCapturing;
using vexa::kSeqMaxDevices;
using vexa::kSeqRecording;
using vexa::SeqCaptureQueue;
using vexa::SeqCaptureRecord;

void SeqMidiInHandler(mm::HMIDIIN, uint32_t kind, uintptr_t instance, uintptr_t param1, uintptr_t) {
    if (kind != mm::MIM_DATA && kind != mm::MIM_ERROR) return;
    const uint32_t message = uint32_t(param1);
    if ((message & 0xFF) == vexa::seq::kActiveSensing) return;
    if (g.thruOn.load(std::memory_order_relaxed)) {
        // System messages keep their status: only channel messages take
        // the forced channel.
        uint32_t device = g.thruDevice.load(std::memory_order_relaxed);
        uint32_t out = vexa::seq::ApplyChannel(message, g.thruChannel.load(std::memory_order_relaxed));
        if (vexa::seq::Send(device, out)) {
            vexa::seq::NoteThru(device, out);
            if (VexaSeqThruHook) VexaSeqThruHook(device, out);
        }
    }
    const uint8_t state = g.state.load();
    if (state & kSeqCapturing) {
        if (vexa::WindowHandle w = g.captureWindow.load())
            vexa::PostWindowMessage(w, vexa::WM_USER, 0, int32_t(message));
    }
    if (state & kSeqRecording) {
        auto* data = reinterpret_cast<vexa::seq::InputData*>(instance);
        if (!data) return;
        SeqCaptureRecord record{data->id, 0, g.time.load(), message};
        CaptureQueue_Append(data->queue.load(std::memory_order_acquire), record);
    }
}

uint32_t SeqCaptureOn(vexa::WindowHandle window) {
    if (!window) return 0;
    g.captureWindow.store(window);
    g.state.fetch_or(uint8_t(kSeqCapturing));
    return 1;
}

uint32_t SeqCaptureOff() {
    g.state.fetch_and(uint8_t(~kSeqCapturing));
    return 1;
}

uint32_t SeqStartRecord(uint32_t end, SeqCaptureQueue* queue) {
    if (!queue) return 0;
    uint32_t now = g.time.load();
    end = now < end ? end : 0;
    g.captureQueue = queue;
    vexa::seq::GiveQueue(queue);
    g.state.fetch_or(uint8_t(kSeqRecording));
    SeqStartPlay(now, end, 0);
    return 1;
}

uint32_t SeqStopRecord() {
    g.state.fetch_and(uint8_t(~kSeqRecording));
    SeqStopPlay();
    return 1;
}

namespace vexa::seq {
namespace {

uint32_t SetThru(uint32_t enable, uint32_t device, uint32_t channel) {
    g.thruChannel.store(channel);
    g.thruOn.store(enable);
    if (!enable) return 1;
    uint32_t open = OpenOutputCount();
    if (open == 0) {
        g.thruDevice.store(0);
        return 1;
    }
    if (device < 1 || device > open || device > kSeqMaxDevices) {
        g.thruDevice.store(0);
        g.thruOn.store(0);
        ShowMessage("Invalid MIDI Device for Through-routing", kSeqCaption, MsgIcon::Information);
        return 0;
    }
    g.thruDevice.store(device - 1);
    return 1;
}

}  // namespace
}  // namespace vexa::seq

uint32_t SeqSetMidiThru(uint32_t enable, uint32_t device, uint32_t channel) {
    const uint32_t wasOn = g.thruOn.load(), wasDevice = g.thruDevice.load(), wasChannel = g.thruChannel.load();
    const uint32_t result = vexa::seq::SetThru(enable, device, channel);
    // The keys held through the old routing would never see their release.
    if (wasOn != g.thruOn.load() || wasDevice != g.thruDevice.load() || wasChannel != g.thruChannel.load())
        vexa::seq::ReleaseThruNotes();
    return result;
}
