// The lesson state: everything the views of a lesson read. The document
// embeds one and hands it to its views with every update hint.
#pragma once

#include <cstdint>

namespace vexa {

// Texts of a stage track entry: 128 characters and the terminator.
constexpr int kStageNameSize = 129;
constexpr int kMaxStageTracks = 64;
constexpr int kMaxStages = 125;
constexpr int kSectionCaptionSize = 384;

// Section requests and the index values that go with them.
namespace SectionRequest {
constexpr int32_t None = 32766;           // nothing is computed
constexpr int32_t Whole = 32765;          // the whole extent of the stage
constexpr int32_t RandomNormal = 32764;   // a normal section chosen at random
constexpr int32_t RandomExample = 32763;  // an example section chosen at random
}  // namespace SectionRequest

struct StageTrackEntry {
    int32_t Track = 0;
    char PmName[kStageNameSize] = {};
    char NmName[kStageNameSize] = {};
    char AccompName[kStageNameSize] = {};
    int32_t NewStage = 0;
    int32_t Accomp = 0;
    int32_t NmActivate = 0;
};

// The tracks of a stage in track order: Entries[0] is target track A,
// Entries[1] target track B, the rest its accompaniment tracks.
struct StageRecord {
    int32_t TrackCount = 0;
    int32_t NmActivate = 0;
    StageTrackEntry Entries[kMaxStageTracks] = {};
};

struct LessonState {
    int32_t FlowState = 0;  // 0 to 4, the lesson flow's state
    int32_t Mode = 0;       // 1 Note Mode, 2 Phrase Mode
    int32_t WrongNoteHeads = 0;
    int32_t WrongNoteRolls = 1;
    int32_t SoftenSyncopation = 1;
    int32_t MultiBeatRests = 1;
    uint16_t DisplayFlags = 0x07FF;
    int32_t ResultsValid = 0;
    int32_t ShowResults = 1;
    int32_t CurrentStage = 1;
    int32_t ResultsStage = 1;
    int32_t StageCount = 0;
    int32_t FirstStage = 1;
    int32_t LastStage = 0;
    int32_t ListeningAllowed = 0;
    int32_t TargetsHeldMute = 0;
    int32_t PerformanceHeldMute = 0;
    int32_t PassedLastTry = 0;
    int32_t HighestStagePassed = 0;
    uint16_t TempoFactorOfLastPass = 100;
    int32_t GridIndexOfLastTry = 2;
    int32_t NoteModeHintActive = 0;
    int32_t TargetTrackA = 1;
    int32_t TargetTrackB = 2;
    int32_t SectionMode = 1;     // 0 whole extent, 1 file markers, 2 fixed length
    int32_t SectionLength = 16;  // measures per section in mode 2
    int32_t SectionRequest = SectionRequest::RandomNormal;
    int32_t SectionIndex = 0;
    int32_t ResultsSection = 0;
    int32_t ExampleSectionsExist = 0;
    int32_t NormalSectionsExist = 0;
    int32_t SectionIsExample = 0;
    int32_t ExampleMode = 0;
    int32_t SectionFirstMeasure = 0;  // measures count from 0
    int32_t SectionLastMeasure = 32766;
    uint32_t SectionStartTick = 0;
    uint32_t SectionEndTick = 0x7FFFFFFF;  // exclusive
    int32_t NotationVariantRule = 2;
    int32_t NotationVariant = 0;
    char SectionCaption[kSectionCaptionSize] = {};
    StageRecord Stage;
};

}  // namespace vexa
