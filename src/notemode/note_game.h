// The Note Mode game: its record, the seven states and the pause, the
// launch with the adaptation of the fall time and the end checks, the
// candidate targets read from the lesson's section, the answers played on
// the keyboard with the wrong-note rules and the scoring, and the redraw
// flags that say which chords are to be drawn or erased. The game decides;
// the view that hosts it draws, runs the timer and posts to the animation.
#pragma once

#include <cstdint>
#include <string>

#include "lesson/doc_interfaces.h"
#include "lesson/random_source.h"
#include "notation/score_items.h"
#include "notemode/note_levels.h"

namespace vexa {

class CVexDoc;

enum GameState : int32_t {
    kGameIdle = 0,
    kGameLaunch = 1,
    kGameFalling = 2,
    kGameExploding = 3,
    kGameAnswered = 4,
    kGameExploded = 5,
    kGameSettling = 6,
    kGamePaused = 7,
};

constexpr uint32_t kGameTimerId = 1;
constexpr uint32_t kSlowFrameMs = 120;
constexpr uint32_t kFrameMs = 40;
constexpr int32_t kCandidates = 9;
constexpr int32_t kExplosionFrames = 10;
constexpr int32_t kTargetStep = 27;
constexpr int32_t kPlayedOffset = 96;  // wrong notes left, correct notes right of the target

// Redraw flags of a chord.
enum RedrawFlag : uint8_t { kRedrawNone = 0, kRedrawDraw = 1, kRedrawErase = 2, kRedrawErased = 3 };

// What the game asks of the view it runs in.
class NoteGameHost {
public:
    virtual ~NoteGameHost() = default;
    // The one timer of the view; false when it could not be made.
    virtual bool SetGameTimer(uint32_t periodMs) = 0;
    virtual void KillGameTimer() = 0;
    virtual void PostAnimation(uint32_t code, int32_t value) = 0;
    virtual void CaptureOn() = 0;
    virtual void CaptureOff() = 0;
    // Draws the chord on the staff (0 treble, 1 bass) at x in the drawing
    // code (notation/draw_codes.h) with the head of the note shape; true
    // when something was drawn.
    virtual bool DrawChord(int32_t staff, NotationChord& chord, int32_t shape, int32_t x, int32_t code) = 0;
    // The lines of the staff across the chord as it was last drawn.
    virtual void RepairStaffLines(int32_t staff, const NotationChord& chord) = 0;
    // The stem direction the renderer gives the chord on the staff.
    virtual int32_t StemFor(int32_t staff, NotationChord& chord) = 0;
    // The staves carry this key now; the whole view is drawn again.
    virtual void ShowKey(int32_t key) = 0;
    virtual void InvalidateAll() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The activity timing of the statistics.
    virtual void ActivityStart() = 0;
    virtual void ActivityStop() = 0;
    // Something a status pane shows may have changed.
    virtual void GameChanged() = 0;
};

struct StaffPlay {
    NotationChord target;
    NotationChord correct;
    NotationChord wrong;
    NotationChord correctDrawn;
    NotationChord wrongDrawn;
    int32_t shape = 0;     // 0 whole head, 1 half head with stem, 2 filled head with stem
    int32_t complete = 0;  // the correct notes played are the whole target
    uint8_t targetFlag = kRedrawNone;
    uint8_t correctFlag = kRedrawNone;
    uint8_t wrongFlag = kRedrawNone;
};

struct Candidate {
    NotationChord upper;
    NotationChord lower;
    uint32_t startUpper = 0;
    uint32_t startLower = 0;
};

// The staff a wrong note goes to: 0 treble, 1 bass.
int32_t WrongNoteStaff(uint8_t note, const NotationChord& treble, const NotationChord& bass);
// The note shape a random number gives (r mod 6: 0 whole, 1-3 half, 4-5 filled).
int32_t NoteShapeOf(uint32_t r);

class NoteGame {
public:
    // `view` is the sender of the game's flow events; nothing is owned.
    NoteGame(CVexDoc* doc, DocView* view, RandomSource& random, NoteGameHost& host);

    // Layout for a view of width cx.
    void SetStaffExtent(int32_t staffLeft, int32_t staffRight);

    // Commands.
    void StartStop();
    void Pause();
    void Restart();
    void NextBar();
    void PreviousBar();
    void LevelSetup();
    // The view's first update: the key of measure 0.
    void InitialKey();

    // Events.
    void OnTick();
    void OnMidiInput(uint32_t message);
    void OnLanded();
    void OnHint(int32_t hint, const LessonState& state);
    void OnActivate();

    // Drawing: the redraw flags by state, and the chords whose flag is set.
    void SetRedrawFlagsByState();
    void RedrawChords();

    // The record, for the panes and the tests.
    int32_t State() const { return state_; }
    int32_t StateBeforePause() const { return stateBeforePause_; }
    const LevelTimes& Level() const { return level_; }
    int32_t FallTime() const { return fallTime_; }
    int32_t Countdown() const { return countdown_; }
    int32_t Average() const { return average_; }
    int32_t PreviousAverage() const { return previousAverage_; }
    int32_t LastResponse() const { return lastResponse_; }
    int32_t History(int32_t i) const { return history_[i]; }
    int32_t HistoryIndex() const { return historyIndex_; }
    int32_t PassStreak() const { return passStreak_; }
    int32_t Misses() const { return misses_; }
    int32_t Hits() const { return hits_; }
    int32_t Targets() const { return targets_; }
    int32_t Points() const { return points_; }
    int32_t Shields() const { return shields_; }
    int32_t Measure() const { return measure_; }
    int32_t Key() const { return key_; }
    uint8_t SectionWraps() const { return sectionWraps_; }
    int32_t CandidateCursor() const { return cursor_; }
    int32_t HitScored() const { return hitScored_; }
    int32_t AllReleased() const { return allReleased_; }
    int32_t TargetX() const { return targetX_; }
    int32_t WrongX() const { return wrongX_; }
    int32_t CorrectX() const { return correctX_; }
    int32_t StartX() const { return startX_; }
    const StaffPlay& Play(int32_t i) const { return staff_[i]; }
    const Candidate& CandidateAt(int32_t i) const { return candidates_[i]; }
    std::string Caption() const;

private:
    void BoardReset();
    void IdleReset();
    void Resume();
    void Launch();
    bool AdaptAndCheck();
    bool PlaceTarget(bool newChord);
    int32_t RefillCandidates(bool* restarted);
    void RefreshKey(bool drawNow);
    void DrawTargets(int32_t code);
    void RedrawPlayed(int32_t staff, bool wrong);
    void ScoreHit();
    void RecordResponse(int32_t t);
    void NoteOn(uint8_t note);
    void NoteOff(uint8_t note);

    CVexDoc* doc_;
    DocView* view_;
    RandomSource& random_;
    NoteGameHost& host_;

    int32_t state_ = kGameIdle;
    int32_t stateBeforePause_ = kGameIdle;
    int32_t history_[kHistorySize] = {};
    int32_t historyIndex_ = 0;
    int32_t lastResponse_ = 0;
    LevelTimes level_ = LevelTimesFor(1);
    int32_t average_ = 0;
    int32_t previousAverage_ = 0;
    int32_t passStreak_ = 0;
    int32_t misses_ = 0;
    int32_t hits_ = 0;
    int32_t targets_ = 0;
    int32_t points_ = 0;
    int32_t countdown_ = 0;
    int32_t fallTime_ = 0;
    int32_t shields_ = 100;
    int32_t measure_ = 0;
    int32_t key_ = 0;
    int32_t keyMode_ = 0;
    int32_t skipAdaptation_ = 1;
    int32_t cursor_ = 0;
    uint8_t sectionWraps_ = 0;
    int32_t hitScored_ = 1;
    int32_t allReleased_ = 1;
    int32_t staffLeft_ = 24;
    int32_t staffRight_ = 0;
    int32_t startX_ = 24 + 186;
    int32_t targetX_ = 24 + 186;
    int32_t wrongX_ = 24 + 186 - kPlayedOffset;
    int32_t correctX_ = 24 + 186 + kPlayedOffset;
    StaffPlay staff_[2];
    Candidate candidates_[kCandidates];
};

}  // namespace vexa
