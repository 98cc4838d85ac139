// Listening and recording a section, and the held mutes that keep the
// targets and the last performance silent while the user plays.
#include <algorithm>
#include <cmath>

#include "lesson/document/vex_doc.h"
#include "song/capture_queue.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {

namespace {
constexpr int32_t kFlowRecordStart = 13;

// At most one message for each byte a MIDI cable carries (31,250 baud, ten
// bits a byte): a keyboard played flat out, its sustain pedal's controller
// stream included, never sends more.
constexpr double kFastestInputPerSecond = 3125;
// A try ends on the view's timer, a little after the section.
constexpr double kTryEndSlackSeconds = 10;
// About an hour and a half of the fastest input (192 MB, of which only what
// is received is ever touched); the queue is drained all through the try.
constexpr uint32_t kLargestCaptureQueue = 1u << 24;

// Records enough for the fastest input all through a try of `seconds`, so
// that a try never loses input, even when the drains are held up.
uint32_t CaptureCapacity(double seconds) {
    const double records = std::ceil((seconds + kTryEndSlackSeconds) * kFastestInputPerSecond);
    if (!(records < double(kLargestCaptureQueue))) return kLargestCaptureQueue;
    return std::max(kCaptureQueueSize, uint32_t(records));
}
}  // namespace

// The try from the clock's position to the end of the section, its count-in
// included, at the slowest tempo in it and the tempo factor now.
double CVexDoc::TrySeconds() {
    const uint32_t from = std::min(SeqGetTime(), state_.SectionStartTick);
    const uint32_t to = std::max(from, state_.SectionEndTick);
    float bpm = TempoAtTick(from);
    if (Track* tempo = FindTrack(&song_, TrackNo::Tempo))
        for (uint32_t i = 0; i < tempo->Count; ++i) {
            const uint32_t at = EventTime(tempo->Events[i]);
            if (at > from && at < to) bpm = std::min(bpm, TempoBpmAt(&song_, at));
        }
    double ticks = double(to - from);
    const SeqMetronome& m = settings_.Metronome;
    MeasureAt measure;
    if (m.RecordOn && MeasureAtTick(from, &measure)) ticks += double(m.CountIn) * measure.length;
    const double factor = std::max(1u, SeqGetTempoFactor()) / 100.0;
    const double perSecond = std::max(1.0f, bpm) * factor * std::max(1u, uint32_t(song_.TicksPerQuarter)) / 60.0;
    return ticks / perSecond;
}

uint32_t CVexDoc::SequencerState() const { return SeqGetState(); }

uint32_t CVexDoc::SequencerTime() const { return SeqGetTime(); }

void CVexDoc::RegisterMetronomeWindow(WindowHandle window, uint32_t enable) { SeqRegisterMetronomeWnd(window, enable); }

void CVexDoc::HoldTargetsMute() {
    SetPlayState(&song_, state_.TargetTrackA, 1);
    SetPlayState(&song_, state_.TargetTrackB, 1);
    state_.TargetsHeldMute = 1;
}

void CVexDoc::HoldPerformanceMute() {
    SetPlayState(&song_, TrackNo::Performance, 1);
    state_.PerformanceHeldMute = 1;
}

// Only what is held is released: a track the routing muted stays muted.
void CVexDoc::ReleaseHeldMutes() {
    if (state_.PerformanceHeldMute) {
        SetPlayState(&song_, TrackNo::Performance, 0);
        state_.PerformanceHeldMute = 0;
    }
    if (state_.TargetsHeldMute) {
        SetPlayState(&song_, state_.TargetTrackA, 0);
        SetPlayState(&song_, state_.TargetTrackB, 0);
        state_.TargetsHeldMute = 0;
    }
}

bool CVexDoc::ListenToggle() {
    const uint32_t st = SeqGetState();
    if (st & kSeqRecording) return StopRecording();
    if (st & kSeqPlaying) {
        SeqStopPlay();
        return true;
    }
    playStartTick_ = SeqGetTime();
    const float tempo = TempoAtTick(playStartTick_);
    // After the tempo lookup, which moves the tempo track's position.
    SeekAllTracks(&song_, playStartTick_);
    SavePlayPositions(&song_);
    SeqRegisterTrackList(&song_);
    SeqSetTempo(tempo);
    ShowFactoredTempoOnFrame();
    ApplyRouting();
    return SeqStartPlay(playStartTick_, state_.SectionEndTick, 0) != 0;
}

bool CVexDoc::RecordToggle() {
    const uint32_t st = SeqGetState();
    if (st & kSeqRecording) return StopRecording();
    if (st & kSeqPlaying) {
        SeqStopPlay();
        ReleaseHeldMutes();
        return true;
    }
    return StartRecording();
}

bool CVexDoc::StopRecording() {
    SeqStopRecord();
    DrainCapture(1, state_.SectionEndTick + 2u * uint32_t(durationWindow_));
    if (recorded_ && recorded_->Count) {
        // Captured ticks are song ticks already: merged unchanged.
        if (!MergeTrack(&song_, TrackNo::Performance, recorded_)) return false;
        performance_ = FindTrack(&song_, TrackNo::Performance);
    }
    // Keys still held through thru sound on until their release, as on a
    // digital piano: the inputs keep running, and the library releases
    // what thru left sounding when the routing or the devices change.
    ReleaseHeldMutes();
    return true;
}

bool CVexDoc::StartRecording() {
    LessonState& s = state_;
    if ((s.FlowState == 2 && s.ExampleMode) || s.FlowState == 3 || s.FlowState == 4) {
        stages_.ResetSectionRequest();
        FlowEvent(nullptr, kFlowRecordStart);
    }
    if (s.ShowResults) ClearResults(s.TargetTrackA, s.TargetTrackB);
    HoldPerformanceMute();
    HoldTargetsMute();
    ClearNoteModeHint();

    Track* recorded = Track_Alloc(kRecordedNotesCapacity);
    Track* held = Track_Alloc(kHeldNotesCapacity);
    int ok = recorded && held;
    if (ok) {
        recorded->Type = held->Type = RecordTrack;
        recorded->Number = TrackNo::Record1;
        held->Number = TrackNo::Record2;
        ok = NewTrack(&song_, TrackNo::WrongUpper, MidiTrack) && NewTrack(&song_, TrackNo::WrongLower, MidiTrack);
    }
    SeqCaptureQueue* queue = ok ? CaptureQueue_Create(CaptureCapacity(TrySeconds())) : nullptr;
    if (!queue) {
        Track_Free(recorded);
        Track_Free(held);
        ReleaseHeldMutes();
        return false;
    }
    FreeRecording();
    recorded_ = recorded;
    held_ = held;
    queue_ = queue;
    // The wrong-note tracks never sound.
    SetPlayState(&song_, TrackNo::WrongUpper, 1);
    SetPlayState(&song_, TrackNo::WrongLower, 1);

    playStartTick_ = recordStartTick_ = SeqGetTime();
    if (!SeqStartRecord(s.SectionEndTick, queue_)) {
        ReleaseHeldMutes();
        return false;
    }
    return true;
}

void CVexDoc::StopSequencer() {
    if (SeqGetState() & kSeqRecording) SeqStopRecord();
    if (SeqGetState() & kSeqPlaying) SeqStopPlay();
}

int CVexDoc::PauseNoteViews() {
    int found = 0;
    const std::vector<DocView*> views = views_;
    for (DocView* v : views) {
        if (v->Kind() != ViewKind::NoteMode) continue;
        v->Pause();
        found = 1;
    }
    return found;
}

}  // namespace vexa
