/*
 * Runs the falling-chord game as a state machine stepped by the host's timer. OnTick launches a
 * target and counts its fall; OnLanded starts the explosion, and a settling phase leads to the
 * next launch. Each launch first adapts the fall time to the average of the response history and
 * checks whether the level is passed or failed. Pause keeps the interrupted state so that Resume
 * can return to it. Drawing goes through redraw flags, which are set after a state change and
 * worked off by RedrawChords.
 */
#include "notemode/note_game.h"

#include "lesson/document/lesson_flow.h"
#include "lesson/document/vex_doc.h"
#include "notation/draw_codes.h"
#include "notemode/anim_messages.h"
#include "platform/message_service.h"

namespace vexa {

constexpr int32_t kCaptionMax = 259;

NoteGame::NoteGame(CVexDoc* doc, DocView* view, RandomSource& random, NoteGameHost& host)
    : doc_(doc), view_(view), random_(random), host_(host) {}

void NoteGame::SetStaffExtent(int32_t staffLeft, int32_t staffRight) {
    staffLeft_ = staffLeft;
    staffRight_ = staffRight;
    // The positions in use are left alone; StartStop takes this one over when a game begins.
    startX_ = staffLeft + 186;
}

// ---- redraw flags and chords ----

void NoteGame::SetRedrawFlagsByState() {
    const bool hidden = state_ == kGameIdle || state_ == kGameLaunch || state_ == kGamePaused;
    const uint8_t f = hidden ? kRedrawErase : kRedrawDraw;
    for (StaffPlay& s : staff_) s.targetFlag = s.correctFlag = s.wrongFlag = f;
}

// Erases by the copy kept from the last drawing, at that copy's own x, because the chord and its
// column may have changed since. An erase is done once: the flag moves on to kRedrawErased and
// later calls return early.
void NoteGame::RedrawPlayed(int32_t i, bool wrong) {
    StaffPlay& s = staff_[i];
    uint8_t& flag = wrong ? s.wrongFlag : s.correctFlag;
    NotationChord& chord = wrong ? s.wrong : s.correct;
    NotationChord& drawn = wrong ? s.wrongDrawn : s.correctDrawn;
    const int32_t x = wrong ? wrongX_ : correctX_;
    if (flag != kRedrawDraw && flag != kRedrawErase) return;
    // Notes drawn far from their staff (ledger lines) may cross the other one.
    if (host_.DrawChord(i, drawn, s.shape, drawn.layout.x, kCodeErase)) host_.RepairStaffLines(1 - i, drawn);
    if (flag == kRedrawErase) {
        flag = kRedrawErased;
        return;
    }
    if (s.shape != 0 && chord.count > 0) {
        chord.AverageNote();
        chord.stem = host_.StemFor(i, chord);
    }
    host_.DrawChord(i, chord, s.shape, x, wrong ? kCodeRed : kCodeGreen);
    // Copied after drawing, since the next erase reads layout.x from this copy.
    drawn = chord;
    flag = kRedrawNone;
}

void NoteGame::RedrawChords() {
    for (int32_t i = 0; i < 2; ++i) {
        StaffPlay& s = staff_[i];
        if (s.targetFlag == kRedrawDraw) {
            host_.DrawChord(i, s.target, s.shape, targetX_, kCodeErase);
            host_.DrawChord(i, s.target, s.shape, targetX_, s.complete ? kCodeGreen : kCodeBlack);
            s.targetFlag = kRedrawNone;
        } else if (s.targetFlag == kRedrawErase) {
            // The flag stays set here, so the target is erased again at each call until the flags
            // change.
            host_.DrawChord(i, s.target, s.shape, targetX_, kCodeErase);
        }
        RedrawPlayed(i, true);
        RedrawPlayed(i, false);
    }
}

void NoteGame::DrawTargets(int32_t code) {
    for (int32_t i = 0; i < 2; ++i) host_.DrawChord(i, staff_[i].target, staff_[i].shape, targetX_, code);
}

// ---- level, board and idle resets ----

void NoteGame::LevelSetup() {
    // The level is changed with the timer stopped, and the game is left paused; Restart then makes
    // it idle.
    Pause();
    level_ = LevelTimesFor(doc_ ? doc_->Settings().NotePassLevel : 1);
    fallTime_ = countdown_ = level_.initialFall;
    historyIndex_ = 0;
    BoardReset();
}

void NoteGame::BoardReset() {
    if (doc_) {
        // The stage is selected before the section's first measure is read, so that the measure is
        // the one the selection leaves in the state.
        doc_->Stages().SelectStage(doc_->State().CurrentStage);
        measure_ = doc_->State().SectionFirstMeasure;
        doc_->PositionAtMeasure(measure_);
    }
    // Filling the history with the fall time makes the first averages start from it; zeros would
    // pull them down.
    for (int32_t& h : history_) h = fallTime_;
    lastResponse_ = average_ = previousAverage_ = fallTime_;
    // The first launch after a reset has no response to judge, so it passes without adaptation or
    // end checks.
    skipAdaptation_ = 1;
    host_.PostAnimation(AnimReset, PackAnim(uint32_t(level_.base), uint32_t(fallTime_)));
    host_.PostAnimation(AnimLevel, PackAnim(uint32_t(level_.base), uint32_t(fallTime_)));
    sectionWraps_ = 0;
    RefreshKey(true);
    SetRedrawFlagsByState();
    RedrawChords();
    host_.GameChanged();
}

void NoteGame::IdleReset() {
    BoardReset();
    passStreak_ = 0;
    shields_ = 100;
    state_ = kGameIdle;
    host_.SetCaption(Caption());
    host_.GameChanged();
}

std::string NoteGame::Caption() const {
    if (!doc_) return "Note Recognition";
    const StageRecord& r = doc_->State().Stage;
    const char* a = r.Entries[0].NmName;
    const char* b = r.Entries[1].NmName;
    // The second entry comes first, as "B | A"; the default caption is used only when both names
    // are empty.
    if (!*a && !*b) return "Note Recognition";
    std::string c = std::string(b) + " | " + a;
    if (c.size() > size_t(kCaptionMax)) c.resize(size_t(kCaptionMax));
    return c;
}

void NoteGame::InitialKey() {
    int32_t key = 0, mode = 0;
    if (doc_ && !doc_->KeyAtMeasure(0, &key, &mode)) key = mode = 0;
    key_ = key;
    keyMode_ = mode;
    // Shown without comparing, unlike RefreshKey, so the staves get their key even when it is 0
    // like the initial value.
    host_.ShowKey(key_);
}

// The key of the shown measure; the staves are drawn again when it changed.
void NoteGame::RefreshKey(bool drawNow) {
    int32_t key = 0, mode = 0;
    if (doc_ && !doc_->KeyAtMeasure(measure_, &key, &mode)) key = mode = 0;
    if (key == key_ && mode == keyMode_) return;
    key_ = key;
    keyMode_ = mode;
    if (drawNow) host_.ShowKey(key_);
}

// ---- commands ----

void NoteGame::StartStop() {
    if (state_ == kGameIdle) {
        BoardReset();
        misses_ = hits_ = targets_ = 0;
        shields_ = 100;
        cursor_ = 0;
        state_ = kGameLaunch;
        targetX_ = startX_;
        wrongX_ = startX_ - kPlayedOffset;
        correctX_ = startX_ + kPlayedOffset;
        host_.InvalidateAll();
        if (!host_.SetGameTimer(kSlowFrameMs)) {
            ShowMessage("Couldn't create Windows timer (FrameTimer).", "Error in ChordView OnGameStart");
            // Back to idle before capture and activity timing have begun, so neither has to be
            // undone.
            state_ = kGameIdle;
        } else {
            host_.CaptureOn();
            host_.ActivityStart();
        }
    } else if (state_ == kGamePaused) {
        Resume();
    } else {
        Pause();
    }
    SetRedrawFlagsByState();
    RedrawChords();
    if (doc_) doc_->ClearNoteModeHint();
    host_.GameChanged();
}

void NoteGame::Resume() {
    const int32_t next = stateBeforePause_;
    if (next == kGameIdle) {
        // A pause from idle (the application lost the focus before a game):
        // Start begins the game rather than resuming an empty board.
        state_ = kGameIdle;
        // With the state idle this call takes the start branch and cannot come back to Resume.
        StartStop();
        return;
    }
    // The timer has to suit the state resumed: the explosion counts 40 ms frames, the fall 120 ms
    // ones. If no timer can be made, the game stays paused and Start can try again.
    const uint32_t period = next == kGameExploding || next == kGameAnswered ? kFrameMs : kSlowFrameMs;
    if (!host_.SetGameTimer(period)) {
        ShowMessage("Couldn't create Windows timer (FrameTimer).", "Error in ChordView OnGameStart");
        return;
    }
    state_ = next;
    host_.PostAnimation(AnimResume, 0);
    for (StaffPlay& s : staff_) {
        s.correct.ClearNotes();
        s.wrong.ClearNotes();
        // Nothing is held now: a target turns black again until it is played.
        s.complete = s.target.count == 0 ? 1 : 0;
    }
    // Settling waits for this flag; left at 0 with the notes cleared, it could hold back the next
    // launch.
    allReleased_ = 1;
    host_.CaptureOn();
    host_.ActivityStart();
}

void NoteGame::Pause() {
    // A second pause must not store kGamePaused as the state to return to, or Resume would lead
    // back into the pause. Activity timing is stopped only outside idle.
    if (state_ != kGamePaused) {
        host_.CaptureOff();
        host_.KillGameTimer();
        if (state_ != kGameIdle) host_.ActivityStop();
        host_.PostAnimation(AnimPause, 0);
        stateBeforePause_ = state_;
        state_ = kGamePaused;
    }
    SetRedrawFlagsByState();
    RedrawChords();
    host_.GameChanged();
}

void NoteGame::Restart() {
    Pause();
    LevelSetup();
    host_.PostAnimation(AnimHit, 0);
    // Idle instead of paused makes the next Start begin a new game.
    state_ = kGameIdle;
    host_.GameChanged();
}

void NoteGame::NextBar() {
    ++measure_;
    // No drawing here, because ShowKey follows in any case and a changed key would otherwise be
    // shown twice.
    RefreshKey(false);
    host_.ShowKey(key_);
    host_.GameChanged();
}

void NoteGame::PreviousBar() {
    if (measure_ > 0) --measure_;
    RefreshKey(false);
    host_.ShowKey(key_);
    host_.GameChanged();
}

// ---- the timer ----

void NoteGame::OnTick() {
    switch (state_) {
    case kGameLaunch: Launch(); break;
    case kGameFalling:
        // Reaching 0 changes no state; the landing reported to OnLanded starts the explosion.
        if (countdown_ > 0) --countdown_;
        RedrawChords();
        break;
    case kGameExploding:
        RedrawChords();
        // From 10, the first nine ticks draw with kCodeBlack - 9 up to kCodeBlack - 1; the tenth
        // erases the target and records a response derived from the whole fall time.
        if (countdown_ > 0) --countdown_;
        if (countdown_ == 0) {
            DrawTargets(kCodeErase);
            RecordResponse(TimesFactor(fallTime_, kFactorStretch));
            state_ = kGameExploded;
        } else {
            DrawTargets(kCodeBlack - countdown_);
        }
        break;
    case kGameAnswered:
    case kGameExploded:
        RedrawChords();
        // Settling uses one tick to count this down, and from the next tick on launches as soon as
        // all keys are released.
        countdown_ = 1;
        state_ = kGameSettling;
        break;
    case kGameSettling:
        RedrawChords();
        if (countdown_ > 0) {
            --countdown_;
        } else if (allReleased_) {
            DrawTargets(kCodeErase);
            state_ = kGameLaunch;
        }
        break;
    case kGamePaused:
        // A tick that still arrives during the pause stops the timer again.
        host_.CaptureOff();
        host_.KillGameTimer();
        break;
    default: break;
    }
}

void NoteGame::OnLanded() {
    // A landing reported after the fall has ended or been paused is ignored.
    if (state_ != kGameFalling) return;
    // The whole chord goes (stems and signs too), so that only the
    // explosion is seen where it stood.
    DrawTargets(kCodeErase);
    DrawTargets(1);
    countdown_ = kExplosionFrames;
    if (!host_.SetGameTimer(kFrameMs)) {
        ShowMessage("Couldn't create Windows timer (ExplodingTimer).", "Error in ChordView OnBombInfo");
        return;
    }
    state_ = kGameExploding;
}

// ---- launch ----

void NoteGame::Launch() {
    // On false the game has already been paused, so the state must not be touched here.
    if (!AdaptAndCheck()) return;
    // After a hit a new chord is asked for at once; otherwise one random number in five does so:
    // 10 % 5 is 0, 12 % 5 is 2.
    const bool newChord = hitScored_ || random_.Next() % 5 == 0;
    if (!PlaceTarget(newChord)) return;
    host_.PostAnimation(AnimTargetX, targetX_);
    host_.PostAnimation(AnimFall, fallTime_);
    countdown_ = fallTime_;
    state_ = kGameFalling;
    host_.GameChanged();
}

bool NoteGame::AdaptAndCheck() {
    if (skipAdaptation_) {
        skipAdaptation_ = 0;
        return true;
    }
    // Saved before the new average replaces it, as AdaptFallTime takes both.
    previousAverage_ = average_;
    uint32_t sum = 0;
    for (int32_t h : history_) sum += uint32_t(h);
    average_ = int32_t(sum / uint32_t(kHistorySize));
    fallTime_ = AdaptFallTime(fallTime_, average_, previousAverage_, level_);
    passStreak_ = average_ < level_.base ? passStreak_ + 1 : 0;
    // Passing takes eight launches in a row with the average strictly below the base, and at least
    // one section wrap. It is tested before the shields, so a pass wins when both apply.
    if (passStreak_ > 7 && sectionWraps_ >= 1) {
        Pause();
        if (doc_) doc_->FlowEvent(view_, FlowEv::NotePassed);
        return false;
    }
    if (shields_ < 1) {
        Pause();
        if (doc_) doc_->FlowEvent(view_, FlowEv::NoteFailed);
        return false;
    }
    host_.PostAnimation(AnimResponse, PackAnim(uint32_t(lastResponse_), uint32_t(average_)));
    return true;
}

// ---- hints and activation ----

void NoteGame::OnHint(int32_t hint, const LessonState& state) {
    if (state.Mode != int32_t(ViewKind::NoteMode)) Pause();
    switch (hint) {
    case HintModeSwitch: Pause(); break;
    case HintNoteModeStart: IdleReset(); break;
    case HintNoteModeStage:
        // The document handles the event first, so the reset reads the state it leaves.
        if (doc_) doc_->FlowEvent(view_, FlowEv::NoteUpdate);
        IdleReset();
        break;
    case HintStageChanged:
        Pause();
        IdleReset();
        break;
    default: break;
    }
    // BoardReset set the flags under the old state, before IdleReset made it idle, so they are set
    // again.
    SetRedrawFlagsByState();
    host_.InvalidateAll();
    host_.GameChanged();
}

void NoteGame::OnActivate() {
    if (!doc_ || doc_->State().Mode == int32_t(ViewKind::NoteMode)) return;
    // Set before the event, so that its handling finds Note Mode in force and a repeated
    // activation returns early.
    doc_->State().Mode = int32_t(ViewKind::NoteMode);
    doc_->FlowEvent(view_, FlowEv::NoteActive);
}

}  // namespace vexa
