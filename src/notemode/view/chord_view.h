// The Note Mode game view: the grand staff the targets are drawn on, under
// the animation pane of the Note Mode window. It hosts the game (its timer,
// its drawing with a score engine of its own, the capture of the keyboard,
// the messages to the animation view), routes the game's commands and fills
// the status panes.
#pragma once

#include <QRect>

#include <functional>
#include <string>

#include "lesson/command_ids.h"
#include "lesson/view/score_view.h"
#include "notemode/note_game.h"

namespace vexa {

// Commands of the game view.
constexpr uint32_t kCmdPause = cmd::Pause;
constexpr uint32_t kCmdListen = cmd::Listen;
constexpr uint32_t kCmdStartStop = cmd::StartStop;
constexpr uint32_t kCmdRestart = cmd::Rewind;
constexpr uint32_t kCmdPreviousBar = cmd::PreviousBar;
constexpr uint32_t kCmdNextBar = cmd::NextBar;
constexpr uint32_t kCmdPassCriteria = cmd::PassCriteria;
constexpr uint32_t kCmdExample = cmd::Example;
// Status panes of the Note Mode window.
constexpr uint32_t kPaneMeasure = 700;
constexpr uint32_t kPaneStage = 702;
constexpr uint32_t kPaneTargets = 703;
constexpr uint32_t kPaneHits = 704;
constexpr uint32_t kPaneMisses = 705;
constexpr uint32_t kPaneShields = 706;
constexpr uint32_t kPanePoints = 707;
constexpr uint32_t kPaneTime = 708;
constexpr uint32_t kPaneSessionTime = 753;

// The client height the Note Mode window asks for (its frame adds the
// caption and borders), when the main window is high enough.
constexpr int kNoteModeClientHeight = 392;

class CChordVw : public KScoreVw, private NoteGameHost {
public:
    CChordVw(CVexDoc* doc, RandomSource& random, QWidget* parent = nullptr);
    ~CChordVw() override;

    // The animation pane above (its handle for the posted messages).
    void SetAnimationWindow(WindowHandle window) { animation_ = window; }
    // What the Pass Criteria command shows before the level is set up again
    // (without one, the command goes on to the frame, which shows the
    // dialog and then calls SetupLevel).
    void SetPassCriteriaDialog(std::function<void()> dialog) { passCriteria_ = std::move(dialog); }
    // The level set-up: after the pass criteria changed elsewhere.
    void SetupLevel() { game_.LevelSetup(); }

    NoteGame& Game() { return game_; }
    const NoteGame& Game() const { return game_; }
    ScoreEngine& GameEngine() { return own_; }
    Colour Background() const { return background_; }

    // DocView.
    ViewKind Kind() const override { return ViewKind::NoteMode; }
    void OnUpdate(DocView* sender, int32_t hint, const LessonState& state) override;
    int32_t TryResults(int32_t* correct, int32_t* targets, int32_t* percent) override;
    void Pause() override {
        const FlushAtEnd flush(*this);
        game_.Pause();
    }

    // The framework.
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    void OnIdleUpdate() override { UpdatePanes(); }
    void OnSysColourChange() override;
    void OnTimer(uint32_t id) override;
    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // Both staves with the ledger lines below the bass staff.
    // (640 × 272 units, at the zoom.)
    QSize sizeHint() const override;

    // The panes' texts now.
    std::string PaneText(uint32_t pane) const;
    void UpdatePanes();

    // How to start, shown above the staves while no game runs; "" during a
    // game. Drawn over the image, which stays the game's alone.
    std::string StartHint() const;
    QRect StartHintRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string hintShown_;
    // NoteGameHost.
    bool SetGameTimer(uint32_t periodMs) override;
    void KillGameTimer() override;
    void PostAnimation(uint32_t code, int32_t value) override;
    void CaptureOn() override;
    void CaptureOff() override;
    bool DrawChord(int32_t staff, NotationChord& chord, int32_t shape, int32_t x, int32_t code) override;
    void RepairStaffLines(int32_t staff, const NotationChord& chord) override;
    int32_t StemFor(int32_t staff, NotationChord& chord) override;
    void ShowKey(int32_t key) override;
    void InvalidateAll() override { RedrawAll(); }
    void SetCaption(const std::string& caption) override;
    void ActivityStart() override { StartActivity(); }
    void ActivityStop() override;
    void GameChanged() override;

    QRect ChordArea(int32_t staff, const NotationChord& chord) const;
    void Dirty(const QRect& r);
    void FlushDirty();
    struct FlushAtEnd {
        explicit FlushAtEnd(CChordVw& v) : view(v) {}
        ~FlushAtEnd() { view.FlushDirty(); }
        CChordVw& view;
    };
    void Layout(int cx, int cy);
    void RedrawAll();
    void ComputeBackground();

    DrawingScoreEngine own_;
    NoteGame game_;
    WindowHandle animation_ = 0;
    std::function<void()> passCriteria_;
    Colour background_ = 0;
    int32_t shieldsSent_ = 100;
    bool laidOut_ = false;
    QRect dirty_;
};

}  // namespace vexa
