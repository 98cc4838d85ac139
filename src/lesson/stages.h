// Stages of a lesson and their selection. A stage is two target tracks
// followed by its accompaniment tracks, grouped by the brace commands of
// the track names. The document owns one LessonStages over its song and
// its lesson state and answers the calls of a StageHost.
#pragma once

#include <cstdint>
#include <string>

#include "lesson/doc_interfaces.h"
#include "lesson/lesson_state.h"
#include "lesson/random_source.h"
#include "ritmo32/song.h"

namespace vexa {

// Reads the stage that starts at track `first` into the record. Succeeds
// when a valid stage of at least one track was found.
bool ReadStage(TrackList* song, int32_t first, StageRecord* record);

// What selecting a stage and computing a section ask of the document.
class StageHost {
public:
    virtual ~StageHost() = default;
    virtual void ApplyRouting() {}
    virtual void LoadStageProgress() {}  // the stage's stored grid and tempo factor
    virtual void ResultsFlags(int /*notify*/) {}
    virtual void ShowNoteModeHint(int /*show*/) {}
    virtual void RecomputeListening() {}
    virtual void NotifyViews(int32_t /*hint*/) {}
    virtual void ShowStageOnFrame(int32_t /*stage*/) {}
};

// The stages sit outside the namespace; the hint they notify with is the views' own.
using vexa::HintStageChanged;

class LessonStages {
public:
    // None of the pointers is owned; the host may be null.
    LessonStages(TrackList* song, LessonState* state, RandomSource* random, StageHost* host = nullptr)
        : song_(song), state_(state), random_(random), host_(host) {}

    // The user settings file, for the section settings.
    void SetUserSettingsFile(std::string path) { userFile_ = std::move(path); }

    int32_t CountStages(int recount);
    bool StageTracks(int32_t stage, int32_t* trackA, int32_t* trackB) const;
    bool ReadStage(int32_t first, StageRecord* record) { return vexa::ReadStage(song_, first, record); }
    void SelectStage(int32_t stage);
    void SelectStageAndNotify(int32_t stage, int32_t hint);
    // The first track of a recorded stage (0 for the one stage of a file of
    // one chunk), -1 for any other number.
    int32_t StageFirstTrack(int32_t stage) const;

    // Sections (stages_sections.cpp).
    void ComputeSection();
    bool StageExtent(int32_t stage, int32_t request, int32_t* first, int32_t* last);
    bool ToggleExample();
    bool SetSectionSettings(int32_t mode, int32_t length);
    void ResetSectionRequest();

private:
    TrackList* song_;
    LessonState* state_;
    RandomSource* random_;
    StageHost* host_;
    std::string userFile_;
    int32_t recorded_ = 0;                      // stages with a first track
    int32_t firstTracks_[kMaxStages + 1] = {};  // index 1 upwards
};

}  // namespace vexa
