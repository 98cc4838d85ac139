// Which tracks sound and where, and the lesson's positions and maps.
#include "lesson/document/vex_doc.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {

namespace {

// Ports are 1-based in the settings; an unset 0 goes to the first device.
uint32_t PortIndex(uint8_t port) { return port ? port - 1u : 0u; }

}  // namespace

// In the play states set here 1 silences a track and 0 lets it sound. Listening calls this just
// before playback starts.
void CVexDoc::ApplyRouting() {
    const MidiDeviceRecord& midi = settings_.Midi;
    LessonState& s = state_;
    for (int32_t target : {s.TargetTrackA, s.TargetTrackB}) {
        // A stored target channel above 16 is held at 16, so 20 becomes 16.
        SetTrackChannel(&song_, target, midi.ChanTarget > 16 ? 16 : midi.ChanTarget);
        SetTrackPort(&song_, target, PortIndex(midi.PortTarget));
    }
    SetTrackChannel(&song_, TrackNo::Performance, midi.ChanResult);
    SetTrackPort(&song_, TrackNo::Performance, PortIndex(midi.PortResult));
    SetPlayState(&song_, TrackNo::WrongUpper, 1);
    SetPlayState(&song_, TrackNo::WrongLower, 1);
    SeqSetMidiThru(midi.ThruOn, midi.PortThru, midi.ChanThru);

    // A target switched off is muted in any case. One switched on is unmuted only if it is not
    // held mute and listening is allowed; otherwise its play state is left alone, so calling this
    // during a try does not break the mute that StartRecording set.
    if (!midi.TargetOn) {
        SetPlayState(&song_, s.TargetTrackA, 1);
        SetPlayState(&song_, s.TargetTrackB, 1);
    } else if (!s.TargetsHeldMute && s.ListeningAllowed) {
        SetPlayState(&song_, s.TargetTrackA, 0);
        SetPlayState(&song_, s.TargetTrackB, 0);
    }
    if (!midi.ResultsOn) SetPlayState(&song_, TrackNo::Performance, 1);
    else if (!s.PerformanceHeldMute && s.ListeningAllowed) SetPlayState(&song_, TrackNo::Performance, 0);

    // The first two entries are left alone here. The second bound keeps the index below the table
    // limit whatever track count the stage gives.
    for (int32_t i = 2; i < s.Stage.TrackCount && i < kMaxStageTracks; ++i) {
        const StageTrackEntry& e = s.Stage.Entries[i];
        if (e.Accomp) SetPlayState(&song_, e.Track, midi.AccompOn ? 0 : 1);
    }
}

void CVexDoc::PositionAtMeasure(int32_t measure) {
    uint32_t tick = 0, length = 0;
    MeasureToTick(&song_, measure, &tick, &length);
    // The tempo lookup moves the tempo track, so it comes before the seek.
    const float tempo = TempoAtTick(tick);
    SeekAllTracks(&song_, tick);
    // While the sequencer runs, only the read positions move; the saved play positions, the clock
    // and the tempo are left to the running playback or recording.
    if (SeqGetState() & (kSeqRecording | kSeqPlaying)) return;
    SavePlayPositions(&song_);
    SeqSetTime(tick);
    SeqSetTempo(tempo);
    ShowFactoredTempoOnFrame();
}

bool CVexDoc::MetreAtMeasure(int32_t measure, int32_t* numerator, int32_t* denominator) {
    return MetreOfMeasure(&song_, measure, numerator, denominator);
}

bool CVexDoc::MeasureAtTick(uint32_t tick, MeasureAt* out) {
    MeasurePos p{};
    // The output is written only on success, so callers must check the result before using it, as
    // TrySeconds does. A null output just asks whether the tick lies in a measure.
    if (!TickToMeasure(&song_, tick, &p)) return false;
    if (out) *out = MeasureAt{p.measure, p.length, p.start};
    return true;
}

bool CVexDoc::KeyAtMeasure(int32_t measure, int32_t* key, int32_t* mode) {
    return KeyOfMeasure(&song_, measure, key, mode);
}

LessonTextSet CVexDoc::LessonTexts() const { return {song_.Title, song_.SubTitle, song_.Copyright, song_.Text}; }

}  // namespace vexa
