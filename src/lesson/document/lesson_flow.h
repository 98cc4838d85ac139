// The lesson flow: the small state machine that the two mode views drive
// with events. It decides which stage and section come next, shows the
// verdict of each try, switches the main window between the modes, allows
// listening once a stage is passed, and keeps the user's progress per
// lesson in the user settings file (a section named by the lesson's path:
// "PhStatus" and "PhStage%d").
#pragma once

#include <cstdint>
#include <string>

#include "lesson/doc_interfaces.h"

namespace vexa {

class CVexDoc;

// Flow states.
namespace Flow {
constexpr int32_t Nothing = 0, NoteMode = 1, Phrase = 2, PassedFull = 3, FailedOrSlow = 4;
}  // namespace Flow

// Flow events.
namespace FlowEv {
constexpr int32_t NoteActive = 12, PhraseCommand = 13, PhraseActive = 14, PhraseStart = 17, NoteUpdate = 18,
                  NotePassed = 21, NoteFailed = 22, TryPassed = 23, TryFailed = 24;
}  // namespace FlowEv

// The verdict messages, by id.
constexpr int kMsgNotePassed = 41000;      // Note Mode passed: on to the phrase
constexpr int kMsgShieldsExpired = 41001;  // Note Mode lost
constexpr int kMsgPassedSlower = 41002;    // a try passed below full tempo
constexpr int kMsgStagePassed = 41003;     // a try passed at full tempo
constexpr int kMsgTryFailed = 41004;

// The verdict texts; an unknown id gives an empty text.
std::string FlowMessage(int id, const std::string& results = {});
// "%ld out of %ld = %d%% correct."
std::string ResultsText(long correct, long targets, int percent);
// The line that follows the results of a try that lost input.
std::string LostInputText(uint32_t lost);

class LessonFlow : public FlowHandler {
public:
    explicit LessonFlow(CVexDoc& doc) : doc_(doc) {}
    int FlowEvent(DocView* sender, int32_t event) override;

    void LoadProgress();
    void SaveProgress();

private:
    void Advance();
    void JudgePassed(DocView* sender);
    void JudgeFailed(DocView* sender);
    void NewSection();
    std::string SenderResults(DocView* sender);

    CVexDoc& doc_;
};

}  // namespace vexa
