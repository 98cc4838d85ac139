// The stages' section operations: the section of the current stage as the
// lesson state asks for it, and the section settings.
#include "lesson/stages.h"

#include "lesson/brace_commands.h"
#include "lesson/sections.h"
#include "platform/ini_profile.h"

namespace vexa {

// The bounds are opened to the widest range first, so that when ComputeStageSection finds nothing
// the early return leaves measures 0 to 32766 and no index.
void LessonStages::ComputeSection() {
    LessonState& s = *state_;
    s.SectionFirstMeasure = 0;
    s.SectionLastMeasure = 32766;
    s.SectionIndex = SectionRequest::None;
    // A section that is no example must not keep the flag of an earlier
    // one: it would allow listening to a stage not yet passed.
    s.SectionIsExample = 0;
    SectionResult r;
    if (!ComputeStageSection(song_, s.TargetTrackA, s.TargetTrackB, s.SectionMode, s.SectionRequest, s.SectionLength,
                             random_, &r))
        return;
    s.SectionFirstMeasure = r.first;
    s.SectionLastMeasure = r.last;
    s.SectionIndex = r.index;
    s.SectionIsExample = r.sectionIsExample;
    // The result says by flagsSet whether it looked for example and normal sections; if not, the
    // answers already in the state stay.
    if (r.flagsSet) {
        s.ExampleSectionsExist = r.exampleSectionsExist;
        s.NormalSectionsExist = r.normalSectionsExist;
    }
    // Must follow the copy above: outside mode 1 examples are off, whatever the result said.
    if (s.SectionMode != 1) {
        s.ExampleSectionsExist = 0;
        s.ExampleMode = 0;
    }
    uint32_t start = 0, end = 0;
    SectionTicks(song_, r.first, r.last, &start, &end);
    s.SectionStartTick = start;
    // An end tick of 0 means no end here; the largest int keeps a playing position from counting
    // as past the section.
    s.SectionEndTick = end ? end : 0x7FFFFFFF;
    if (host_) host_->ResultsFlags(1);
    CopyField(s.SectionCaption, sizeof s.SectionCaption,
              SectionCaption(song_, s.SectionMode, s.SectionLength, r.first, r.last));
}

// A mode outside 0 to 2 is put back to 1 in the shared state, not just for this call. Both outputs
// are written whatever the result.
bool LessonStages::StageExtent(int32_t stage, int32_t request, int32_t* first, int32_t* last) {
    if (state_->SectionMode < 0 || state_->SectionMode > 2) state_->SectionMode = 1;
    SectionResult r;
    int32_t a = 0, b = 0;
    const bool ok = StageTracks(stage, &a, &b) &&
                    ComputeStageSection(song_, a, b, state_->SectionMode, request, state_->SectionLength, random_, &r);
    if (first) *first = r.first;
    if (last) *last = r.last;
    return ok;
}

// Works only in mode 1; elsewhere it reports the flag unchanged. The new request has to be in the
// state before ComputeSection reads it, and listening is worked out last from the section that
// results.
bool LessonStages::ToggleExample() {
    LessonState& s = *state_;
    if (s.SectionMode != 1) return s.ExampleMode != 0;
    if (s.ExampleMode) {
        s.ExampleMode = 0;
        s.SectionRequest = SectionRequest::RandomNormal;
    } else if (s.ExampleSectionsExist) {
        s.ExampleMode = 1;
        s.SectionRequest = SectionRequest::RandomExample;
    } else {
        s.SectionRequest = SectionRequest::RandomNormal;
    }
    ComputeSection();
    if (host_) host_->RecomputeListening();
    return s.ExampleMode != 0;
}

bool LessonStages::SetSectionSettings(int32_t mode, int32_t length) {
    if (mode < 0 || mode > 2) return false;
    state_->SectionMode = mode;
    state_->SectionLength = length;
    if (!userFile_.empty()) {
        vexa::ProfileWriteInt(userFile_, "DocSettings", "DocSectionMode", mode);
        vexa::ProfileWriteInt(userFile_, "DocSettings", "DocSectionLength", length);
    }
    // Selecting the current stage again computes its section under the new mode and length, and
    // also ends example mode.
    SelectStageAndNotify(state_->CurrentStage, HintStageChanged);
    return true;
}

// Sets the request only; the present section stays until ComputeSection runs again.
void LessonStages::ResetSectionRequest() {
    state_->ExampleMode = 0;
    state_->SectionRequest = SectionRequest::RandomNormal;
}

}  // namespace vexa
