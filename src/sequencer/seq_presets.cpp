// The presets the synthesizer loads ahead.
#include "sequencer/seq_presets.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "midi/midi_synth.h"

namespace vexa::seq {
namespace {

// Presets pack a bank above a 7-bit program: bank 128 gives 16384, so program 5 on the drum
// channel becomes 16389.
constexpr uint16_t kDrumKit = 128u << 7;

// Both public functions change their own part under m, then preload the union, so neither drops
// what the other asked for.
struct Wanted {
    std::mutex m;
    std::vector<uint16_t> song;
    bool clicks = false;  // kept while near: a lesson opened later clicks too
};
Wanted& W() {
    // Never deleted, so the mutex outlives static destruction.
    static Wanted* w = new Wanted;
    return *w;
}

void Add(std::vector<uint16_t>& presets, uint16_t preset) {
    if (std::find(presets.begin(), presets.end(), preset) == presets.end()) presets.push_back(preset);
}

// Channel 1-16 replaces the low nibble: status 0xC5 with channel 10 becomes 0xC9. 0 keeps it, and
// system messages carry no channel.
uint32_t OnChannel(uint32_t message, uint32_t channel) {
    uint32_t kind = message & 0xF0;
    if (channel == 0 || kind < 0x80 || kind == 0xF0) return message;
    return (message & ~0x0Fu) | ((channel - 1) & 0x0Fu);
}

// The caller holds w.m. The kit joins a copy, so it does not linger in song once clicks end.
void Preload(const Wanted& w) {
    std::vector<uint16_t> all = w.song;
    if (w.clicks) Add(all, kDrumKit);
    vexa::mm::PreloadSynthPresets(all);
}

}  // namespace

void SetSongPresets(TrackList* song) {
    std::vector<uint16_t> presets;
    bool drumNotes = false, drumKit = false;
    for (Track* t = song->Head; t; t = t->Next) {
        if (t->Type != MidiTrack) continue;
        for (uint32_t i = 0; i < t->Count; ++i) {
            const uint32_t message = OnChannel(t->Events[i].message, t->Channel.load());
            const bool drum = (message & 0x0F) == 9;
            // A note-on with velocity 0 is a release and needs no kit.
            if ((message & 0xF0) == 0x90 && (message >> 16 & 0x7F)) drumNotes |= drum;
            if ((message & 0xF0) != 0xC0) continue;
            drumKit |= drum;
            Add(presets, uint16_t((drum ? kDrumKit : 0u) | (message >> 8 & 0x7F)));
        }
    }
    if (drumNotes && !drumKit) Add(presets, kDrumKit);
    std::lock_guard lock(W().m);
    W().song = std::move(presets);
    Preload(W());
}

void PrepareClicks(const SeqMetronome& m, bool near) {
    // Channels count from 1 here, so 10 is nibble 9 in a message.
    const bool drums = near && (m.PlaybackOn || m.RecordOn) && (m.AccentChan == 10 || m.NormalChan == 10);
    std::lock_guard lock(W().m);
    // Another metronome with the window still there keeps the kit.
    if (drums == W().clicks || (!drums && near)) return;
    W().clicks = drums;
    Preload(W());
}

}  // namespace vexa::seq
