/*
 * Drives a lesson from stage to stage as the views report events. FlowEvent looks at FlowState and
 * the event, lets the judging and advancing helpers update the shared LessonState, and only then
 * sends the menu command and the hint it has collected. Verdicts pass through SenderResults, which
 * stores the counts in the document, and end in SaveProgress, which reads them back from there.
 * The stored progress is loaded once, ahead of the first event handled.
 */
#include "lesson/document/lesson_flow.h"

#include <cstdio>

#include "lesson/document/setting_text.h"
#include "lesson/document/vex_doc.h"
#include "lesson/progress_section.h"
#include "platform/message_service.h"
#include "platform/read_number.h"
#include "ritmo32/ritmo32.h"

namespace vexa {
namespace {

constexpr const char* kCaption = "Vexa";
// Stands in for a stage without a record, in the field order of StageRecordText: not passed, tempo
// 100, grid 16, 0 percent.
constexpr const char* kStageDefault = "0 100 16 0";

std::string StageKey(int32_t stage) { return "PhStage" + std::to_string(stage); }

struct StageRecordText {
    int32_t passed = 0, tempo = 100, grid = 16, percent = 0;
};

// The four reads share one cursor, so their order must match the order in which SaveProgress
// prints the fields.
StageRecordText ReadStageRecord(const std::string& file, const std::string& section, int32_t stage) {
    const std::string text = SettingText(file, section, StageKey(stage), kStageDefault);
    const char* c = text.c_str();
    StageRecordText r;
    r.passed = ReadNumber(c);
    r.tempo = ReadNumber(c);
    r.grid = ReadNumber(c);
    r.percent = ReadNumber(c);
    return r;
}

int32_t ReadStatus(const std::string& file, const std::string& section) {
    std::string text = ProfileGetString(file, section, "PhStatus", "0");
    if (text.size() > 128) text.resize(128);
    const char* c = text.c_str();
    return ReadNumber(c);
}

}  // namespace

std::string ResultsText(long correct, long targets, int percent) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%ld out of %ld = %d%% correct.", correct, targets, percent);
    return buf;
}

std::string LostInputText(uint32_t lost) {
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "%u MIDI %s lost (input came faster than it could be kept): this try does not count.", lost,
                  lost == 1 ? "message was" : "messages were");
    return buf;
}

std::string FlowMessage(int id, const std::string& results, const std::string& next) {
    switch (id) {
    case kMsgNotePassed: return "Well Done!\nTry the following Passage:";
    case kMsgShieldsExpired: return "Shields expired.\nTry Again.";
    case kMsgPassedSlower: return "Well Done!\n" + results + "\n\nTry it a bit faster.";
    case kMsgStagePassed:
        return "Pass!\n" + results +
               "\n\nListen to the phrase if you wish\nand return to Note Mode for the next Stage.";
    case kMsgTryFailed: return "OK.\n" + results + "\n\nTry Again.";
    case kMsgLessonPassed:
        return "Pass!\n" + results +
               "\n\nThe lesson is done: that was its last Stage.\nListen to the phrase if you wish.";
    case kMsgLessonPassedNext:
        return "Pass!\n" + results + "\n\nThe lesson is done: that was its last Stage.\nOpen the next lesson, \"" +
               next + "\"?";
    default: return {};
    }
}

// Resumes at the stage after the highest one passed, holding both numbers within StageCount. With
// 5 stages, a stored 2 gives highest 2 and current 3; a stored 5 gives 5 for both, and so does a 9
// left from a longer lesson.
void LessonFlow::LoadProgress() {
    LessonState& s = doc_.State();
    const int32_t v = ReadStatus(doc_.Settings().UserFile(),
                                 ProgressSection(doc_.Settings().UserFile(), doc_.PathName()));
    s.HighestStagePassed = v < s.StageCount ? v : s.StageCount;
    s.CurrentStage = v + 1 < s.StageCount ? v + 1 : s.StageCount;
    doc_.LoadStageSettings(s.CurrentStage);
}

// Expects PassedLastTry, TempoFactorOfLastPass, GridIndexOfLastTry and the document's percentage
// to describe the try just judged, so the judging methods set what they change of these before
// calling it.
void LessonFlow::SaveProgress() {
    LessonState& s = doc_.State();
    const std::string& file = doc_.Settings().UserFile();
    const std::string section = ProgressSection(file, doc_.PathName());
    const int32_t stage = s.CurrentStage;
    const StageRecordText stored = ReadStageRecord(file, section, stage);
    const uint16_t t = uint16_t(SeqGetTempoFactor());
    const int32_t v = ReadStatus(file, section);
    // The stored status is replaced when this lesson state has gone further, or when it names more
    // stages than the lesson has. Otherwise a higher stored value stays.
    if (s.HighestStagePassed > v || v > s.StageCount)
        ProfileWriteString(file, section, "PhStatus", std::to_string(s.HighestStagePassed));
    else if (v == 0) ProfileWriteString(file, section, "PhStatus", "0");
    // Turns the grid index into the stored grid number: 0 to 3 become 4, 8, 16 and 32, and an
    // index outside that range counts as 16.
    const int32_t g = s.GridIndexOfLastTry >= 0 && s.GridIndexOfLastTry <= 3 ? 4 << s.GridIndexOfLastTry : 16;
    // A record not marked as passed is overwritten by whatever try comes next. A passed one gives
    // way only to another pass that is better in tempo, grid or percentage; one of the three is
    // enough, and the record is then replaced whole. Against "1 100 16 90", a pass at 100 on grid
    // 16 with 90 percent writes nothing, while 95 percent writes "1 100 16 95".
    bool write = stored.passed == 0;
    if (stored.passed == 1 && s.PassedLastTry)
        write = uint16_t(s.TempoFactorOfLastPass) > uint16_t(stored.tempo) || g > stored.grid ||
                doc_.PercentCorrect() > stored.percent;
    if (!write) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", s.PassedLastTry ? 1 : 0, int(t), g, int(doc_.PercentCorrect()));
    ProfileWriteString(file, section, StageKey(stage), buf);
}

// Moves on only after a pass at 100 percent tempo or more: stage 3 passed at 100 selects 4, passed
// at 90 it selects 3 again. The pass is cleared when a stage follows, as otherwise the next return
// to Note Mode would skip a stage without a new try.
void LessonFlow::Advance() {
    LessonState& s = doc_.State();
    int32_t next = s.CurrentStage;
    if (s.PassedLastTry && s.TempoFactorOfLastPass >= 100) {
        next = s.CurrentStage + 1;
        if (s.CurrentStage < s.LastStage) {
            s.PassedLastTry = 0;
            s.TempoFactorOfLastPass = 0;
        }
    }
    doc_.Stages().SelectStage(next);
}

void LessonFlow::NewSection() { doc_.Stages().ComputeSection(); }

// Must run before SaveProgress, which takes the percentage from the document. Without a sender the
// counts stay zero.
std::string LessonFlow::SenderResults(DocView* sender) {
    int32_t correct = 0, targets = 0, percent = 0;
    if (sender) sender->TryResults(&correct, &targets, &percent);
    doc_.SetResults(correct, targets, percent);
    const uint32_t lost = doc_.LostInput();
    return ResultsText(correct, targets, percent) + (lost ? "\n" + LostInputText(lost) : std::string());
}

// Sets the tempo, grid and pass marks before any save, since SaveProgress compares them with the
// stored record. FlowState becomes PassedFull only at 100 percent or more; a slower pass shares
// the state of a failure, so the stage is repeated.
void LessonFlow::JudgePassed(DocView* sender) {
    LessonState& s = doc_.State();
    const uint16_t t = uint16_t(SeqGetTempoFactor());
    s.TempoFactorOfLastPass = t;
    const std::string results = SenderResults(sender);
    s.PassedLastTry = 1;
    s.GridIndexOfLastTry = doc_.GridIndex();
    if (t >= 100) {
        doc_.RaiseHighestPassed(s.CurrentStage);
        doc_.UpdateListening(1);
        s.FlowState = Flow::PassedFull;
        if (s.CurrentStage < s.LastStage) {
            ShowMessage(FlowMessage(kMsgStagePassed, results), kCaption, MsgIcon::Information);
        } else {
            // No stage follows: the verdict says so and offers the course's
            // next lesson, where there is one.
            SaveProgress();
            std::string next, title;
            if (course_ && course_->NextLesson(doc_.PathName(), &next, &title)) {
                // The host has to put off the opening until the flow has returned, because
                // FlowEvent goes on using the document after this method.
                if (ShowMessage(FlowMessage(kMsgLessonPassedNext, results, title), kCaption, MsgIcon::Question,
                                MsgButtons::YesNo) == MsgResult::Yes)
                    course_->OpenNextLesson(next);
            } else {
                ShowMessage(FlowMessage(kMsgLessonPassed, results), kCaption, MsgIcon::Information);
            }
            // This path has saved already, ahead of the question, so it leaves before the common
            // save below.
            return;
        }
    } else {
        doc_.UpdateListening(1);
        ShowMessage(FlowMessage(kMsgPassedSlower, results), kCaption, MsgIcon::Information);
        s.FlowState = Flow::FailedOrSlow;
    }
    SaveProgress();
}

// With PassedLastTry cleared, SaveProgress leaves a record already marked as passed alone, so a
// later failure cannot undo a pass.
void LessonFlow::JudgeFailed(DocView* sender) {
    LessonState& s = doc_.State();
    s.PassedLastTry = 0;
    doc_.UpdateListening(1);
    const std::string results = SenderResults(sender);
    ShowMessage(FlowMessage(kMsgTryFailed, results), kCaption, MsgIcon::Information);
    s.FlowState = Flow::FailedOrSlow;
    SaveProgress();
}

int LessonFlow::FlowEvent(DocView* sender, int32_t event) {
    LessonState& s = doc_.State();
    // The first event of whatever kind loads the progress. The mark is set before the views are
    // notified, so an event raised from that notification does not load it again.
    if (!doc_.FirstUseDone()) {
        LoadProgress();
        doc_.SetFirstUseDone();
        doc_.Stages().SelectStageAndNotify(s.CurrentStage, HintStageChanged);
    }
    int32_t hint = HintNone;
    uint32_t command = 0;
    switch (s.FlowState) {
    case Flow::Nothing:
        if (event == FlowEv::NoteActive) {
            hint = HintNoteModeStart;
            s.FlowState = Flow::NoteMode;
        } else if (event == FlowEv::PhraseCommand) {
            doc_.Stages().SelectStage(s.CurrentStage);
            doc_.UpdateListening(1);
            hint = HintPhraseTry;
            s.FlowState = Flow::Phrase;
        } else if (event == FlowEv::PhraseActive) {
            doc_.UpdateListening(1);
            hint = HintResultsChanged;
            s.FlowState = Flow::Phrase;
        }
        break;
    case Flow::NoteMode:
        if (event == FlowEv::PhraseCommand || event == FlowEv::PhraseActive) {
            doc_.UpdateListening(1);
            hint = HintPhraseTry;
            s.FlowState = Flow::Phrase;
        } else if (event == FlowEv::NotePassed) {
            ShowMessage(FlowMessage(kMsgNotePassed), kCaption, MsgIcon::Information);
            doc_.UpdateListening(1);
            hint = HintPhraseTry;
            command = kCmdPhraseMode;
            s.FlowState = Flow::Phrase;
        } else if (event == FlowEv::NoteFailed) {
            ShowMessage(FlowMessage(kMsgShieldsExpired), kCaption, MsgIcon::Information);
            // Losing keeps the flow in Note Mode but computes the section anew, whereas passing
            // goes to the phrase without touching the section.
            NewSection();
            hint = HintNoteModeStage;
        }
        break;
    case Flow::Phrase:
        if (event == FlowEv::NoteActive) {
            Advance();
            hint = HintNoteModeStage;
            s.FlowState = Flow::NoteMode;
        } else if (event == FlowEv::PhraseCommand) {
            NewSection();
            doc_.UpdateListening(1);
            hint = HintPhraseTry;
        } else if (event == FlowEv::TryPassed) {
            // Both judging methods set FlowState themselves. The hint stays HintNone, so the views
            // get no update from here after a verdict.
            JudgePassed(sender);
        } else if (event == FlowEv::TryFailed) {
            JudgeFailed(sender);
        }
        break;
    case Flow::PassedFull:
    case Flow::FailedOrSlow:
        // Back to Note Mode after a verdict: the next stage if this one was
        // passed at full tempo.
        if (event == FlowEv::NoteActive) {
            Advance();
            hint = HintNoteModeStage;
            command = kCmdNoteMode;
            s.FlowState = Flow::NoteMode;
        } else if (event == FlowEv::PhraseCommand && s.FlowState == Flow::PassedFull) {
            // Clears the pass as Advance does, so that a later return to Note Mode does not move
            // on a second time. The tempo needs no test, as JudgePassed enters PassedFull only at
            // 100 or more.
            if (s.CurrentStage < s.LastStage) {
                s.PassedLastTry = 0;
                s.TempoFactorOfLastPass = 0;
            }
            doc_.Stages().SelectStage(s.CurrentStage + 1);
            doc_.UpdateListening(1);
            hint = HintPhraseTry;
            s.FlowState = Flow::Phrase;
        } else if (event == FlowEv::PhraseCommand) {
            // After a failed or slow try the stage is kept: shown results are taken off the target
            // tracks before a section is computed for the new try.
            if (s.ShowResults) doc_.ClearResults(s.TargetTrackA, s.TargetTrackB);
            NewSection();
            doc_.UpdateListening(1);
            hint = HintPhraseTry;
            s.FlowState = Flow::Phrase;
        }
        break;
    default: break;
    }
    // The command goes out before the hint because hints reach the views of the current mode,
    // which the command may switch. SendCommand finishes its work before returning, so an event
    // raised inside it already meets the new FlowState.
    if (command && doc_.MainFrame()) doc_.MainFrame()->SendCommand(command);
    if (hint != HintNone) doc_.NotifyViewsFrom(sender, hint);
    // Runs for ignored events too, so the stage shown follows CurrentStage whatever happened
    // above.
    if (doc_.MainFrame()) doc_.MainFrame()->ShowStage(s.CurrentStage);
    return 1;
}

}  // namespace vexa
