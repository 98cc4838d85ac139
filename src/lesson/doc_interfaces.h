// What the lesson document talks through: its views, the main window, the
// Score Options dialog and the lesson flow. The document holds none of
// them: views register and unregister themselves, the main window is the
// one given at open.
#pragma once

#include <cstdint>

#include "lesson/lesson_state.h"

namespace vexa {

enum class ViewKind : int32_t { NoteMode = 1, PhraseMode = 2 };

class DocView {
public:
    virtual ~DocView() = default;
    virtual ViewKind Kind() const = 0;
    // A change of the document: `sender` is the view that caused it (or
    // null), `hint` the numbered hint.
    virtual void OnUpdate(DocView* sender, int32_t hint, const LessonState& state) = 0;
    // The result of the last try; a view without one reports zeros.
    virtual int32_t TryResults(int32_t* correct, int32_t* targets, int32_t* percent) {
        if (correct) *correct = 0;
        if (targets) *targets = 0;
        if (percent) *percent = 0;
        return 0;
    }
    virtual void SetNotationGrid(int32_t /*gridTicks*/) {}
    // Note Mode views pause their game when the application is deactivated.
    virtual void Pause() {}
};

class DocFrame {
public:
    virtual ~DocFrame() = default;
    virtual void ShowFactoredTempo(float bpm) = 0;
    virtual void ShowGridIndex(int32_t index) = 0;
    virtual void ShowTempoPercent(int32_t percent) = 0;
    virtual void SetStageRange(int32_t current, int32_t first, int32_t last) = 0;
    virtual void ShowStage(int32_t stage) = 0;
    virtual void SetNoteModeHint(int show) = 0;
    // A menu command, handled before the call returns.
    virtual void SendCommand(uint32_t command) = 0;
};

struct ScoreOptions {
    int32_t WrongNoteRolls = 1;
    int32_t WrongNoteHeads = 0;
    int32_t SoftenSyncopation = 1;
    int32_t MultiBeatRests = 1;
    bool operator==(const ScoreOptions&) const = default;
};

class ScoreOptionsDialog {
public:
    virtual ~ScoreOptionsDialog() = default;
    // Shows the options; true when the user confirmed (they are updated).
    virtual bool Run(ScoreOptions* options) = 0;
};

// The lesson flow, which the document's own operations raise events in.
class FlowHandler {
public:
    virtual ~FlowHandler() = default;
    virtual int FlowEvent(DocView* sender, int32_t event) = 0;
};

// Update hints, all in one list so that none is given twice.
constexpr int32_t HintNone = -1;  // no change: the flow tells nobody, a view just refreshes
constexpr int32_t HintGridChanged = 0;
constexpr int32_t HintModeSwitch = 15;
constexpr int32_t HintNoteModeStart = 16;
constexpr int32_t HintResultsChanged = 17;
constexpr int32_t HintNoteModeStage = 18;
constexpr int32_t HintPhraseTry = 19;
constexpr int32_t HintStageChanged = 20;

// The hints the Phrase Mode view gives itself.
namespace PhraseHint {
constexpr int32_t PageTurn = 1, MarkerBand = 2, MarkerErase = 5, MarkerDraw = 6, CountInErase = 7, CountInDraw = 8,
                  FirstMeasureYellow = 9, WholePage = 25, PageStarts = 26, LayoutTwo = 27;
}  // namespace PhraseHint

// Menu commands.
constexpr uint32_t kCmdNoteMode = 40005;
constexpr uint32_t kCmdPhraseMode = 40007;
constexpr uint32_t kCmdScoreOptions = 40016;

}  // namespace vexa
