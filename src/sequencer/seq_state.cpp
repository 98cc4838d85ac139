// The module state, the clock and the state bits.
#include "sequencer/seq_state.h"

#include "ritmo32/ritmo32.h"
#include "sequencer/seq_presets.h"
#include "song/track_store.h"

namespace vexa::seq {

Engine g;

void Post(uint32_t message, uint32_t wParam, int32_t lParam) {
    if (!g.metronomeMessages.load()) return;
    WindowHandle w = g.metronomeWindow.load();
    if (w) PostWindowMessage(w, message, wParam, lParam);
}

void FreeNoteOffTracks() {
    for (auto& t : g.noteOff) {
        Track_Free(t);
        t = nullptr;
    }
}

}  // namespace vexa::seq

using vexa::kSeqPlaying;
using vexa::kSeqRecording;
using vexa::TrackList;
using vexa::seq::g;

uint32_t SeqInit() {
    // The note-off tracks belong to the last run; a run still going keeps
    // them, otherwise they are released rather than leaked.
    if (!(g.state.load() & (kSeqPlaying | kSeqRecording))) vexa::seq::FreeNoteOffTracks();
    return 1;
}

uint32_t SeqRegisterMetronomeWnd(vexa::WindowHandle window, uint32_t enable) {
    uint32_t on = window ? enable : 0;
    g.metronomeWindow.store(window);
    g.metronomeMessages.store(on);
    // A window that shows the clicks: they are near.
    vexa::seq::PrepareClicks(g.metronome, on != 0);
    return on;
}

uint32_t SeqSetTime(uint32_t tick) {
    g.time.store(tick);
    g.accumulator.store(double(tick));
    return 1;
}

uint32_t SeqGetTime() { return g.time.load(); }

uint32_t SeqGetState() { return g.state.load(); }

uint32_t SeqModState(uint32_t bits, uint32_t set) {
    uint8_t b = uint8_t(bits);
    if (set) return uint8_t(g.state.fetch_or(b) | b);
    return uint8_t(g.state.fetch_and(uint8_t(~b)) & uint8_t(~b));
}
