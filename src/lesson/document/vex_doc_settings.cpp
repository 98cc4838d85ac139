// Grid, tempo factor, the stage's stored settings, listening and the
// notation options of the lesson.
#include <cstdio>
#include <string>

#include "lesson/document/setting_text.h"
#include "lesson/document/vex_doc.h"
#include "lesson/progress_section.h"
#include "platform/ini_profile.h"
#include "platform/read_number.h"

namespace vexa {

bool CVexDoc::SetGridIndex(int32_t index) {
    // An index out of range changes nothing: grid, windows and views stay as they were.
    if (index < 0 || index > 3) return false;
    gridIndex_ = index;
    // GridTicks keeps at least one tick: a coarse file division must not
    // give a grid of 0, which every snap divides by.
    gridResolution_ = durationResolution_ = GridTicks(song_.TicksPerQuarter, index);
    // The percentage widens the window beyond one grid step: a grid of 120 ticks and 25 percent
    // give 120 * 125 / 100 = 150. The product is taken in 64 bits so that it cannot overflow. A
    // changed accuracy setting takes effect only when this runs again.
    startWindow_ = int32_t(int64_t(gridResolution_) * (100 + settings_.AccuracyStartPercentage) / 100);
    durationWindow_ = int32_t(int64_t(gridResolution_) * (100 + settings_.AccuracyDurationPercentage) / 100);
    const std::vector<DocView*> views = views_;
    // Every view gets the new grid, also those NotifyViews passes over because they are not of the
    // current mode.
    for (DocView* v : views) v->SetNotationGrid(gridResolution_);
    NotifyViews(HintGridChanged);
    return true;
}

// EvaluateTry and NextTargetChords both take their snapping from here, so the chords asked for and
// the chords judged are built with the same grid.
SnapSettings CVexDoc::Snap() const {
    SnapSettings s;
    s.q = gridResolution_;
    s.d = durationResolution_;
    s.roundUp = roundUp_;
    s.roundDown = roundDown_;
    return s;
}

void CVexDoc::ShowFactoredTempoOnFrame() {
    float tempo = 0.0f;
    SeqGetFactoredTempo(&tempo);
    if (frame_) frame_->ShowFactoredTempo(tempo);
}

int32_t CVexDoc::SetTempoFactor(int32_t percent) {
    uint16_t p = uint16_t(percent);
    // The factor is kept within 10 to 250 percent: 5 becomes 10 and 400 becomes 250. The value in
    // force is returned, so that callers can show that one and not the one they asked for.
    if (p < 10) p = 10;
    if (p > 250) p = 250;
    SeqSetTempoFactor(p);
    ShowFactoredTempoOnFrame();
    return p;
}

void CVexDoc::ShowTempoFactor(int32_t percent) {
    if (frame_) frame_->ShowTempoPercent(percent);
}

// The section name is derived from the lesson's path, so path_ must be set before this is called.
void CVexDoc::LoadStageSettings(int32_t stage) {
    char key[32];
    std::snprintf(key, sizeof key, "PhStage%d", stage);
    const std::string text = SettingText(settings_.UserFile(), ProgressSection(settings_.UserFile(), path_), key,
                                         "0 100 16 0");
    const char* cursor = text.c_str();
    // The call is needed although its value is dropped: it moves the cursor on to the tempo.
    ReadNumber(cursor);  // passed: not used here
    const int32_t tempo = ReadNumber(cursor);
    const int32_t grid = ReadNumber(cursor);
    // The stored grid is a note value, not an index: 4, 8 and 32 become 0, 1 and 3, and anything
    // else, 16 included, becomes 2. The default text thus gives tempo 100 and index 2.
    const int32_t index = grid == 4 ? 0 : grid == 8 ? 1 : grid == 32 ? 3 : 2;
    SetGridIndex(index);
    if (frame_) frame_->ShowGridIndex(index);
    // Shows the factor after limiting: a stored 300 appears as 250.
    ShowTempoFactor(SetTempoFactor(tempo));
}

// With stage 3 the highest passed, stage 4 may be listened to only if its section is an example.
// Play states do not change here; ApplyRouting uses the new value when it next runs.
int CVexDoc::UpdateListening(int flag) {
    state_.ListeningAllowed = flag && (state_.CurrentStage <= state_.HighestStagePassed || state_.SectionIsExample) ? 1
                                                                                                                    : 0;
    return state_.ListeningAllowed;
}

// The mark only rises, so passing an earlier stage again does not take later ones away.
void CVexDoc::RaiseHighestPassed(int32_t stage) {
    if (stage > state_.HighestStagePassed) state_.HighestStagePassed = stage;
}

void CVexDoc::OnScoreOptions() {
    if (!scoreDialog_) return;
    // The values are given by position, so their order must follow the fields of ScoreOptions.
    const ScoreOptions old{state_.WrongNoteRolls, state_.WrongNoteHeads, state_.SoftenSyncopation,
                           state_.MultiBeatRests};
    ScoreOptions options = old;
    // A cancelled dialog or unchanged options leave both the state and the settings file
    // untouched.
    if (!scoreDialog_->Run(&options) || options == old) return;
    state_.WrongNoteRolls = options.WrongNoteRolls;
    state_.WrongNoteHeads = options.WrongNoteHeads;
    state_.SoftenSyncopation = options.SoftenSyncopation;
    state_.MultiBeatRests = options.MultiBeatRests;
    const std::string& file = settings_.UserFile();
    ProfileWriteInt(file, "Score", "WrongNoteHeads", state_.WrongNoteHeads);
    ProfileWriteInt(file, "Score", "WrongNoteRolls", state_.WrongNoteRolls);
    ProfileWriteInt(file, "Score", "SoftenSyncopation", state_.SoftenSyncopation);
    ProfileWriteInt(file, "Score", "CompMultbeatRests", state_.MultiBeatRests);
    // Tells the views even when no results are on show, because the syncopation and rest options
    // change the score itself.
    ResultsFlags(1);
}

// Both are needed: the stage must ask for the hint, and it must not have been cleared since.
bool CVexDoc::NoteModeHintShown() const { return state_.NoteModeHintActive ? state_.Stage.NmActivate : 0; }

void CVexDoc::ShowNoteModeHintOnFrame(int show) {
    if (frame_) frame_->SetNoteModeHint(show ? 1 : 0);
}

void CVexDoc::ClearNoteModeHint() {
    // The stage's own wish for the hint is kept; only the active mark goes.
    state_.NoteModeHintActive = 0;
    ShowNoteModeHintOnFrame(0);
}

}  // namespace vexa
