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
constexpr int kMsgLessonPassed = 41005;      // the last stage passed at full tempo
constexpr int kMsgLessonPassedNext = 41006;  // the same, with the course's next lesson offered

// What the flow asks of the program once a lesson's last stage is passed.
class CourseHost {
public:
    virtual ~CourseHost() = default;
    // The lesson after `path` in the course, with its title; false when
    // there is none (the course's last lesson, or one from elsewhere).
    virtual bool NextLesson(const std::string& path, std::string* next, std::string* title) = 0;
    // Opens that lesson in place of this one, once the flow has returned.
    virtual void OpenNextLesson(const std::string& next) = 0;
};

// The verdict texts; an unknown id gives an empty text. `next` is the
// title of the lesson offered after the last stage.
std::string FlowMessage(int id, const std::string& results = {}, const std::string& next = {});
// "%ld out of %ld = %d%% correct."
std::string ResultsText(long correct, long targets, int percent);
// The line that follows the results of a try that lost input.
std::string LostInputText(uint32_t lost);

class LessonFlow : public FlowHandler {
public:
    explicit LessonFlow(CVexDoc& doc, CourseHost* course = nullptr) : doc_(doc), course_(course) {}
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
    CourseHost* course_;
};

}  // namespace vexa
