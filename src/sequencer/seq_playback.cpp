// Starting playback and all-notes-off.
#include <algorithm>

#include "platform/message_service.h"
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_presets.h"
#include "sequencer/seq_releases.h"
#include "sequencer/seq_state.h"
#include "sequencer/track_seq.h"
#include "song/track_store.h"

namespace vexa::seq {
namespace {

constexpr uint32_t kNoteOffRoom = 64;
constexpr uint32_t kMaxCountIn = 0x7FFF;

uint32_t NoteOffTrackCount() { return std::clamp<uint32_t>(g.outputCount.load(), 1, kSeqMaxDevices); }

int MakeNoteOffTracks() {
    for (uint32_t d = 0; d < NoteOffTrackCount(); ++d) {
        Track* t = Track_Alloc(kNoteOffRoom);
        if (!t) {
            FreeNoteOffTracks();
            return 0;
        }
        t->Type = NoteOffTrack;
        t->Number = TrackNo::NoteOffBase + int32_t(d);
        t->Port = uint8_t(d);
        g.noteOff[d] = t;
    }
    return 1;
}

// The beat schedule from the metre track as the application positioned it:
// the time signature before SeqIndex is in force, the one at it comes next
// and also sets the count-in.
void ScheduleBeats(Track* metre, uint32_t start, uint32_t ticksPerQuarter) {
    g.current = g.next = g.countIn = Metre{};
    g.nextMetreTick = kNever;
    g.nextBeatTick = kNever;  // no usable time signature: no beats this run
    g.beatNumber = 0;
    g.countInLength = 0;
    g.countInClock = start;
    g.countInAccumulator = start;
    Event now, following;
    int last = 0;
    if (!metre || metre->Count == 0 || !Track_SeqGetPrevEvent(metre, &now)) return;
    if (EventData1(now) == 0 || !SeqGetCurrentEvent(metre, &following, &last)) return;
    g.current = MakeMetre(now, ticksPerQuarter);
    g.next = g.countIn = MakeMetre(following, ticksPerQuarter);
    g.nextMetreTick = EventTime(following);
    Beat b = FirstBeat(start, g.current);
    g.nextBeatTick = b.tick;
    g.beatNumber = b.number;
    uint64_t length = uint64_t(std::min(g.countInMeasures.load(), kMaxCountIn)) * g.countIn.measure;
    g.countInLength = uint32_t(std::min<uint64_t>(length, kNever));
}

void SendProgramChanges(TrackList* song) {
    for (Track* t = song->Head; t; t = t->Next) {
        if (t->Type != MidiTrack || t->Count == 0 || t->PlayState.load() != 0 || t->Program == 0) continue;
        Send(t->Port.load(), ApplyChannel(t->ProgramEvent.message, t->Channel.load()));
    }
}

}  // namespace
}  // namespace vexa::seq

using vexa::EventTime;
using vexa::kSeqMaxDevices;
using vexa::kSeqPlaying;
using vexa::kSeqRecording;
using vexa::MetreTrack;
using vexa::SeqMetronome;
using vexa::Track;
using vexa::TrackList;
using vexa::seq::g;

uint32_t SeqStartPlay(uint32_t start, uint32_t end, uint32_t) {
    TrackList* song = g.song.load();
    if (!song) return 0;
    Track* metre = nullptr;
    for (Track* t = song->Head; t; t = t->Next) {
        uint32_t i = t->SeqIndex.load();
        t->Done = i < t->Count && EventTime(t->Events[i]) < start ? 1 : 0;
        if (!metre && t->Type == MetreTrack) metre = t;
    }
    if (metre) metre->Done = 0;
    // A run still going (or a callback still ending one) uses the note-off
    // tracks: its timer stops, and its callback finishes, before they go,
    // and the notes it holds are released rather than left sounding.
    vexa::seq::TimerStop(0);
    vexa::seq::SendWaitingReleases();
    vexa::seq::FreeNoteOffTracks();

    const SeqMetronome& m = g.metronome;
    g.metronomeOn = (g.state.load() & kSeqRecording) ? m.RecordOn != 0 : m.PlaybackOn != 0;
    // Late for this run's first click when nothing asked before (it waits
    // for the kit a bounded time), in time for the next run's.
    if (g.metronomeOn) vexa::seq::PrepareClicks(m, true);
    // The outputs that opened: a chosen one that failed cannot click.
    uint32_t outputs = vexa::seq::OpenOutputCount();
    g.clickDevice = outputs ? g.metronomeDevice.load() : 0;
    if (g.metronomeOn && outputs && g.clickDevice >= outputs) {
        vexa::ShowMessage("Invalid MIDI Device for Metronome", "Vexa", vexa::MsgIcon::Information);
        // The timer of any earlier run is stopped by now: nothing plays.
        g.state.fetch_and(uint8_t(~(kSeqRecording | kSeqPlaying)));
        return 0;
    }
    if (!vexa::seq::MakeNoteOffTracks()) {
        g.state.fetch_and(uint8_t(~kSeqPlaying));
        return 0;
    }

    SeqSetTime(start);
    g.nextEventTick = start;
    g.nextReleaseTick = start;
    g.endTick = start < end ? end : 0;
    g.moreToPlay = false;
    g.releasesPending = false;
    vexa::seq::ScheduleBeats(metre, start, song->TicksPerQuarter);
    vexa::seq::SendProgramChanges(song);

    g.state.fetch_or(uint8_t(kSeqPlaying));
    uint32_t countIn = std::min(g.countInMeasures.load(), vexa::seq::kMaxCountIn);
    if (countIn > 0 && (g.state.load() & kSeqRecording) && m.RecordOn) {
        g.countInMeasure = -int32_t(countIn);
        vexa::seq::TimerStart(vexa::seq::CountInStep);
    } else {
        g.countInMeasure = 0;
        vexa::seq::TimerStart(SeqMidiOutTimerFunc);
    }
    return 1;
}

uint32_t SeqAllNotesOff(uint32_t device, uint32_t channel) {
    if (device > kSeqMaxDevices || channel > 16) return 0;
    uint32_t d = device ? device - 1 : 0;
    uint32_t status = 0x80u | (channel ? channel - 1 : 0);
    for (uint32_t key = 0; key < 128; ++key) vexa::seq::Send(d, status | key << 8);
    return 1;
}
