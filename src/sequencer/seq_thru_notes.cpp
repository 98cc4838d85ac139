// The notes that through-routing left sounding: a key bit per output
// device and channel, and the sustain pedal per channel, set and cleared as
// the input callback sends them on. Once the inputs close or the routing
// changes, no key's release can come through to them any more, so the
// library sends them itself.
#include <bit>

#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

constexpr uint32_t kChannels = 16;
constexpr uint32_t kSustainPedal = 64;

struct Sounding {
    std::atomic<uint64_t> keys[kSeqMaxDevices][kChannels][2]{};
    std::atomic<uint16_t> pedals[kSeqMaxDevices]{};  // bit n: held on channel n
};

constinit Sounding gSounding;

}  // namespace

void NoteThru(uint32_t device, uint32_t message) {
    if (device >= kSeqMaxDevices) return;
    const uint32_t kind = message & 0xF0, channel = message & 0x0F;
    const uint32_t key = message >> 8 & 0x7F, value = message >> 16 & 0x7F;  // as sent on the wire
    if (kind == 0x90 || kind == 0x80) {
        std::atomic<uint64_t>& word = gSounding.keys[device][channel][key / 64];
        const uint64_t bit = uint64_t(1) << (key % 64);
        if (kind == 0x90 && value != 0) word.fetch_or(bit, std::memory_order_relaxed);
        else word.fetch_and(~bit, std::memory_order_relaxed);
    } else if (kind == 0xB0 && key == kSustainPedal) {
        const uint16_t bit = uint16_t(1u << channel);
        if (value >= 64) gSounding.pedals[device].fetch_or(bit, std::memory_order_relaxed);
        else gSounding.pedals[device].fetch_and(uint16_t(~bit), std::memory_order_relaxed);
    }
}

void ReleaseThruNotes() {
    for (uint32_t d = 0; d < kSeqMaxDevices; ++d) {
        for (uint32_t c = 0; c < kChannels; ++c) {
            for (uint32_t w = 0; w < 2; ++w) {
                for (uint64_t held = gSounding.keys[d][c][w].exchange(0); held; held &= held - 1) {
                    uint32_t key = w * 64 + uint32_t(std::countr_zero(held));
                    Send(d, (0x80u | c) | key << 8);
                }
            }
        }
        // Then the pedal, or the released keys would go on sounding.
        for (uint32_t held = gSounding.pedals[d].exchange(0); held; held &= held - 1)
            Send(d, (0xB0u | uint32_t(std::countr_zero(held))) | kSustainPedal << 8);
    }
}

}  // namespace vexa::seq
