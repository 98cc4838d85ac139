#include "lesson/stages.h"

#include <algorithm>

#include "lesson/brace_commands.h"
#include "song/track_store.h"

namespace vexa {

bool ReadStage(TrackList* song, int32_t first, StageRecord* record) {
    record->TrackCount = 0;
    record->NmActivate = 0;
    // Stops short of the special tracks, and at the entries the record holds.
    for (int32_t i = 0; record->TrackCount < 253 - first && i < kMaxStageTracks; ++i) {
        Track* t = song ? FindTrack(song, first + i) : nullptr;
        if (!t) return record->TrackCount > 0;
        StageTrackEntry& entry = record->Entries[i];
        ParseTrackName(t->TrackName, &entry);
        if (entry.NewStage && i == 1) {
            record->TrackCount = 0;  // a stage needs two targets
            return false;
        }
        if (entry.NewStage && i >= 2) return true;
        if (entry.Accomp && i <= 1) return false;
        if (!entry.NewStage && !entry.Accomp && i >= 2) return true;
        if (entry.NmActivate) record->NmActivate = 1;
        entry.Track = first + i;
        ++record->TrackCount;
    }
    return record->TrackCount > 0;
}

namespace {

// The lesson file's chunks from track 1 on, as the opening counts them
// before the document adds its own tracks (the wrong-note tracks 254 and
// 255 are music tracks too, but belong to no lesson).
uint32_t LessonMusicTracks(TrackList* song) {
    uint32_t count = 0;
    for (const Track* t = song ? song->Head : nullptr; t; t = t->Next)
        if (t->Type == MidiTrack && t->Number > 0 && t->Number < TrackNo::WrongUpper) ++count;
    return count;
}

}  // namespace

int32_t LessonStages::CountStages(int recount) {
    if (!recount) return state_->StageCount;
    const uint32_t musicTracks = LessonMusicTracks(song_);
    recorded_ = 0;
    std::fill(std::begin(firstTracks_), std::end(firstTracks_), 0);
    if (musicTracks == 0) {
        // A file of one chunk (format 0) holds all its music in track 0:
        // that track is the one stage, judged and shown alone.
        if (Track* only = FindTrack(song_, 0); only && only->Type == MidiTrack) firstTracks_[++recorded_] = 0;
        state_->StageCount = state_->FirstStage = state_->LastStage = state_->CurrentStage = 1;
        return 1;
    }
    StageRecord record;
    int32_t first = 1;
    while (recorded_ < kMaxStages && ReadStage(first, &record)) {
        firstTracks_[++recorded_] = first;
        first += record.TrackCount;
    }
    state_->StageCount = recorded_;
    state_->FirstStage = 1;
    state_->LastStage = recorded_;
    if (musicTracks == 1) state_->StageCount = state_->FirstStage = state_->LastStage = state_->CurrentStage = 1;
    return state_->StageCount;
}

bool LessonStages::StageTracks(int32_t stage, int32_t* trackA, int32_t* trackB) const {
    // Only recorded stages have tracks; past them there is nothing to name.
    if (stage < 1 || stage > recorded_) return false;
    if (trackA) *trackA = firstTracks_[stage];
    if (trackB) *trackB = firstTracks_[stage] + 1;
    return true;
}

int32_t LessonStages::StageFirstTrack(int32_t stage) const {
    return stage >= 1 && stage <= recorded_ ? firstTracks_[stage] : -1;
}

void LessonStages::SelectStage(int32_t stage) {
    MuteMusicTracks(song_);
    LessonState& s = *state_;
    if (stage != s.CurrentStage) s.NoteModeHintActive = 1;
    int32_t v = std::max(stage, s.FirstStage);
    s.CurrentStage = v < s.LastStage ? v : s.LastStage;
    int32_t a, b;
    if (StageTracks(s.CurrentStage, &a, &b)) {
        s.TargetTrackA = a;
        s.TargetTrackB = b;
    }
    ReadStage(s.TargetTrackA, &s.Stage);
    if (host_) {
        host_->ApplyRouting();
        host_->LoadStageProgress();
    }
    switch (s.NotationVariantRule) {
    case 0: s.NotationVariant = 0; break;
    case 1: s.NotationVariant = 1; break;
    case 2: s.NotationVariant = random_ && random_->Next() % 3 == 0 ? 1 : 0; break;
    default: break;
    }
    ComputeSection();
    if (host_) host_->ShowNoteModeHint(s.NoteModeHintActive && s.Stage.NmActivate);
}

void LessonStages::SelectStageAndNotify(int32_t stage, int32_t hint) {
    state_->ExampleMode = 0;
    if (state_->SectionMode == 1) state_->SectionRequest = SectionRequest::RandomNormal;
    SelectStage(stage);
    if (!host_) return;
    host_->RecomputeListening();
    host_->NotifyViews(hint);
    if (hint != HintStageChanged) host_->ShowStageOnFrame(state_->CurrentStage);
}

}  // namespace vexa
