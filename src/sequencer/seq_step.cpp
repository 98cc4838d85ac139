// The playback step: one call per timer period on the timer thread. Sends
// what is due, applies tempo events, sounds the beats, releases notes and
// advances the clock. No lock and no allocation (a note-off track may grow).
#include <algorithm>
#include <bit>

#include "ritmo32/ritmo32.h"
#include "sequencer/seq_releases.h"
#include "sequencer/seq_state.h"
#include "sequencer/track_seq.h"

namespace vexa::seq {
namespace {

struct Walk {
    uint32_t time;
    bool tempoChanged = false;
};

void SendSongEvent(Track* t, const Event& e, uint32_t time) {
    uint32_t device = t->Port.load(std::memory_order_relaxed);
    uint32_t message = ApplyChannel(e.message, t->Channel.load(std::memory_order_relaxed));
    if (!Send(device, message)) return;  // no opened device: nothing sent, nothing to release
    if ((message & 0xF0) == 0x90) ScheduleRelease(device, ReleaseOf(message), time + e.duration - 1u, e.duration);
}

void ApplyTempo(const Event& e, Walk& w) {
    uint32_t usec = e.message & 0xFFFFFF;
    if (usec == 0) return;
    SeqSetTempo(float(60000000u / usec));
    w.tempoChanged = true;  // the timer is replaced once the step is over
    Post(kSeqTempoMessage, 0, std::bit_cast<int32_t>(FactoredTempo()));
}

// Sends (through `act`) every due event of a track from its SeqIndex on and
// notes the first one ahead.
template <class Act>
void WalkEvents(Track* t, uint32_t time, Act act) {
    Event e;
    int last = 0;
    if (!SeqGetCurrentEvent(t, &e, &last)) {
        t->Done = 1;  // reported once; the track is passed over for this run
        return;
    }
    while (EventTime(e) <= time) {
        if (t->PlayState.load(std::memory_order_relaxed) == 0) act(e);
        if (last) {
            t->Done = 1;
            return;
        }
        SeqGetNextEvent(t, &e, &last);
    }
    g.nextEventTick = std::min(g.nextEventTick, EventTime(e));
    g.moreToPlay = true;
}

void NextTimeSignature(Track* metre, uint32_t ticksPerQuarter) {
    uint32_t before = metre->SeqIndex.load();
    Event e;
    int last = 0;
    if (SeqGetNextEvent(metre, &e, &last) && metre->SeqIndex.load() != before) {
        g.next = MakeMetre(e, ticksPerQuarter);
        g.nextMetreTick = EventTime(e);
    } else {
        g.nextMetreTick = kNever;  // the one in force is the last
    }
}

void Beats(Track* metre, uint32_t time, uint32_t ticksPerQuarter) {
    if (g.nextBeatTick > time) return;
    SendClick(g.beatNumber, time);
    Post(kSeqBeatMessage, g.beatNumber, 0);
    if (time >= g.nextMetreTick) {
        g.current = g.next;
        NextTimeSignature(metre, ticksPerQuarter);
    }
    Beat b = NextBeat(time, g.current);
    g.nextBeatTick = b.tick;
    g.beatNumber = b.number;
}

void WalkSong(TrackList* song, Walk& w) {
    g.moreToPlay = false;
    g.nextEventTick = kNever;
    for (Track* t = song->Head; t; t = t->Next) {
        if (t->Count == 0 || t->Done.load(std::memory_order_relaxed)) continue;
        switch (t->Type) {
        case MidiTrack: WalkEvents(t, w.time, [&](const Event& e) { SendSongEvent(t, e, w.time); }); break;
        case TempoTrack: WalkEvents(t, w.time, [&](const Event& e) { ApplyTempo(e, w); }); break;
        case MetreTrack: Beats(t, w.time, song->TicksPerQuarter); break;
        default: break;
        }
    }
}

void Releases(uint32_t time) {
    if (time < g.nextReleaseTick) return;
    g.nextReleaseTick = kNever;
    g.releasesPending = false;
    uint32_t n = std::min(g.outputCount.load(std::memory_order_relaxed), kSeqMaxDevices);
    for (uint32_t d = 0; d < n; ++d) {
        uint32_t left = ReleaseDue(d, time);
        if (left != kNever) {
            g.nextReleaseTick = std::min(g.nextReleaseTick, left);
            g.releasesPending = true;
        }
    }
}

}  // namespace
}  // namespace vexa::seq

using vexa::kSeqPlaying;
using vexa::kSeqRecording;
using vexa::TrackList;
using vexa::seq::g;

void SeqMidiOutTimerFunc(uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
    if (id == 0) {
        SeqStopPlay();
        return;
    }
    switch (vexa::seq::CheckTimer(id)) {
    case vexa::seq::TimerCheck::Current: break;
    case vexa::seq::TimerCheck::NotYet: return;
    case vexa::seq::TimerCheck::Stray: vexa::mm::timeKillEvent(id); return;
    }
    if (!(g.state.load() & (kSeqPlaying | kSeqRecording))) {
        vexa::seq::TimerStop(id);
        return;
    }
    TrackList* song = g.song.load();
    vexa::seq::Walk w{g.time.load()};
    if (song && (w.time >= g.nextEventTick || w.time >= g.nextBeatTick)) vexa::seq::WalkSong(song, w);
    vexa::seq::Releases(w.time);

    bool recording = g.state.load() & kSeqRecording;
    if (!g.moreToPlay && !g.releasesPending && !recording) {
        SeqStopPlay();  // the clock stays where the song ended
        return;
    }
    double clock = g.accumulator.load() + double(g.ticksPerPeriod.load());
    g.accumulator.store(clock);
    g.time.store(uint32_t(clock));
    if (g.time.load() >= g.endTick && !recording) {
        SeqStopPlay();
        return;
    }
    if (w.tempoChanged) vexa::seq::TimerRestartFromCallback(id, SeqMidiOutTimerFunc);
}
