/*
 * Joins the note game to its window: framework calls, commands, timer ticks and posted messages go
 * to game_, which calls back into this class to draw chords, run its timer and post to the
 * animation pane. The two staves are described in own_ and drawn into image_, and the changed
 * areas are gathered in dirty_ until FlushDirty shows them. Nothing is redrawn as a whole until
 * Layout has set the staff positions. The status panes are read from the game's counters whenever
 * it reports a change, ticks or a ball lands.
 */
#include "notemode/view/chord_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/pane_status_bar.h"
#include "framework/view_frame.h"
#include "lesson/document/vex_doc.h"
#include "notation/draw/score_render_chords.h"
#include "notation/draw/score_render_staves.h"
#include "notation/measure_notation.h"
#include "notemode/anim_messages.h"
#include "platform/message_service.h"
#include "ritmo32/ritmo32.h"

namespace vexa {
namespace {

constexpr int32_t kStaffLeft = 24;
constexpr int32_t kKeyOffset = 36;  // after the clef
// Staff i begins at kStaffTop + i × kStaffGap, so the two tops are at 88 and 176 units.
constexpr int32_t kStaffTop = 88;
constexpr int32_t kStaffGap = 88;

// The format must hold exactly one int conversion; the text is cut at 63 characters.
std::string Format(const char* format, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

CChordVw::CChordVw(CVexDoc* doc, RandomSource& random, QWidget* parent)
    : KScoreVw(doc, random, parent), game_(doc, this, random, *this) {
    // Index 0 is the treble and 1 the bass staff, the same numbering the game uses for its
    // targets.
    own_.staves[0].SetClef(kClefTreble);
    own_.staves[1].SetClef(kClefBass);
    ComputeBackground();
}

// A window closed during a game: capture goes off and the time played is
// counted, as a pause does.
CChordVw::~CChordVw() {
    // Runs in the destructor's body because the game calls back into this view, whose members and
    // overrides still exist here.
    if (game_.State() != kGameIdle && game_.State() != kGamePaused) game_.Pause();
}

// Staff erasing and the image's fill use this same colour; if they differed, erased chords would
// leave visible patches.
void CChordVw::ComputeBackground() {
    background_ = GetNearestColor(Rgb(239, 235, 231));
    SetEraseColour(own_, background_);
}

// What changed on the image goes to the screen as one rectangle: a
// painter clipped to a region of several rectangles copies pixels through
// the slow general path.
void CChordVw::Dirty(const QRect& r) { dirty_ = dirty_.united(r); }

void CChordVw::FlushDirty() {
    // Leaves early when nothing has changed, so a call without drawing causes no repaint.
    if (dirty_.isEmpty()) return;
    ShowUnits(dirty_);
    dirty_ = QRect();
}

// ---- the framework's calls ----

void CChordVw::OnInitialUpdate() {
    const FlushAtEnd flush(*this);
    // A missing or zero resolution keeps the value own_ already has.
    if (doc_ && doc_->Song()->TicksPerQuarter > 0) own_.ticksPerQuarter = doc_->Song()->TicksPerQuarter;
    if (doc_) own_.grid = doc_->GridResolution();
    RefreshMetre(own_);
    ComputeBackground();
    own_.staves[0].SetClef(kClefTreble);
    own_.staves[1].SetClef(kClefBass);
    game_.InitialKey();
    game_.LevelSetup();
    // Sent by hand, with no sender, to give the game the document's present state once key and
    // level are set.
    if (doc_) OnUpdate(nullptr, HintNone, doc_->State());
}

void CChordVw::OnActivateView(bool active) {
    const FlushAtEnd flush(*this);
    if (active) game_.OnActivate();
}

void CChordVw::OnUpdate(DocView* /*sender*/, int32_t hint, const LessonState& state) {
    const FlushAtEnd flush(*this);
    game_.OnHint(hint, state);
}

// The result of this mode is its points; targets and percent are reported as 0. Each output
// pointer may be null.
int32_t CChordVw::TryResults(int32_t* correct, int32_t* targets, int32_t* percent) {
    if (correct) *correct = game_.Points();
    if (targets) *targets = 0;
    if (percent) *percent = 0;
    return game_.Points();
}

void CChordVw::OnTimer(uint32_t id) {
    const FlushAtEnd flush(*this);
    if (id != kGameTimerId) return;
    game_.OnTick();
    UpdatePanes();
}

void CChordVw::OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) {
    const FlushAtEnd flush(*this);
    // WM_USER carries a packed MIDI message in lParam. The panes are not updated here because
    // OnMidiInput ends with GameChanged, which does it.
    if (msg == WM_USER) {
        game_.OnMidiInput(uint32_t(lParam));
    } else if (msg == WM_ANIM && wParam == AnimLanded) {
        game_.OnLanded();
        UpdatePanes();
    }
}

// Returns true when the command was handled here, false to leave it to others.
bool CChordVw::OnCommand(uint32_t id) {
    const FlushAtEnd flush(*this);
    switch (id) {
    case kCmdStartStop:
    case kCmdListen: game_.StartStop(); return true;
    case kCmdPause: game_.Pause(); return true;
    case kCmdRestart: game_.Restart(); return true;
    case kCmdNextBar: game_.NextBar(); return true;
    case kCmdPreviousBar: game_.PreviousBar(); return true;
    case kCmdPassCriteria:
        if (!passCriteria_) return false;
        // The game is paused while the criteria are being chosen, and LevelSetup runs afterwards
        // so that it works with the new choice.
        game_.Pause();
        passCriteria_();
        game_.LevelSetup();
        return true;
    default: return false;
    }
}

bool CChordVw::OnUpdateCommand(CmdUI& ui) {
    switch (ui.id) {
    case kCmdStartStop:
        ui.Enable();
        // Shown as checked while a game is under way, which means neither idle nor paused.
        ui.SetCheck(game_.State() != kGameIdle && game_.State() != kGamePaused);
        return true;
    case kCmdListen:
    case kCmdScoreOptions: ui.Enable(false); return true;
    case kCmdExample:
        ui.Enable(false);
        ui.SetCheck(doc_ && doc_->State().SectionIsExample);
        return true;
    case kCmdPause:
    case kCmdRestart:
    case kCmdNextBar:
    case kCmdPreviousBar: ui.Enable(); return true;
    case kPaneStage:
    case kPaneMeasure:
    case kPaneTime:
    case kPaneTargets:
    case kPaneHits:
    case kPaneMisses:
    case kPaneShields:
    case kPanePoints:
    case kPaneSessionTime:
        ui.Enable();
        ui.SetText(PaneText(ui.id));
        return true;
    default: return false;
    }
}

// ---- panes and caption ----

std::string CChordVw::PaneText(uint32_t pane) const {
    switch (pane) {
    case kPaneStage: {
        char text[64];
        const int32_t stage = doc_ ? doc_->State().CurrentStage : 0;
        const int32_t count = doc_ ? doc_->State().StageCount : 0;
        std::snprintf(text, sizeof text, "Stage %d/%d", stage, count);
        return text;
    }
    // Measures are counted from 0 inside the game and shown from 1.
    case kPaneMeasure: return Format("Meas %d", game_.Measure() + 1);
    case kPaneTime: return FallTimeText(game_.FallTime());
    case kPaneTargets: return Format("Targets: %d", game_.Targets());
    case kPaneHits: return Format("+: %d", game_.Hits());
    case kPaneMisses: return Format("-: %d", game_.Misses());
    case kPaneShields: return Format("Shields: %d", game_.Shields());
    case kPanePoints: return Format("Points %d", game_.Points());
    case kPaneSessionTime: {
        // The session so far and the game running now, which is added to
        // the session only when it stops.
        const int32_t since = KScoreVw::ActivityStart();
        // A start of 0 means that no activity is running. The max keeps a clock that was set back
        // from giving a negative time. With 300 in the session and 45 running, 345 is shown.
        const int32_t running = since ? std::max<int32_t>(0, int32_t(CalendarNow()) - since) : 0;
        return FormatActiveTime((doc_ ? doc_->Settings().NoteModeSession : 0) + running);
    }
    default: return {};
    }
}

void CChordVw::UpdatePanes() {
    // shieldsSent_ holds the last value handled, so the bar gets a message just when the number
    // changes and not on each tick.
    if (game_.Shields() != shieldsSent_) {
        shieldsSent_ = game_.Shields();
        if (animation_) PostWindowMessage(animation_, WM_ANIM_SHIELDS, 0, shieldsSent_);
    }
    PaneStatusBar* bar = frame_ ? frame_->FrameStatusBar() : nullptr;
    if (!bar) return;
    static constexpr uint32_t kPanes[] = {kPaneStage,  kPaneMeasure, kPaneTime,   kPaneTargets,    kPaneHits,
                                          kPaneMisses, kPaneShields, kPanePoints, kPaneSessionTime};
    for (uint32_t id : kPanes)
        if (bar->HasPane(id)) bar->SetPaneText(id, PaneText(id));
}

std::string CChordVw::StartHint() const {
    const int32_t s = game_.State();
    // A pause made before any game was started still counts as waiting, hence the look at the
    // state before the pause.
    const bool waiting = s == kGameIdle || (s == kGamePaused && game_.StateBeforePause() == kGameIdle);
    return waiting ? "Press Space to start" : std::string();
}

// In widget pixels, not units: the hint is painted on the widget and keeps its place at any zoom.
QRect CChordVw::StartHintRect() const { return QRect(0, 30, width(), 36); }

void CChordVw::GameChanged() {
    UpdatePanes();
    const std::string hint = StartHint();
    // Repaints the hint's strip when the text appears or disappears, not at each change in the
    // game.
    if (hint != hintShown_) {
        hintShown_ = hint;
        update(StartHintRect());
    }
}

void CChordVw::paintEvent(QPaintEvent* event) {
    // The score is painted first and the hint over it. As the hint never enters image_, removing
    // it takes no more than a repaint.
    KScoreVw::paintEvent(event);
    const std::string hint = StartHint();
    const QRect r = StartHintRect();
    if (hint.empty() || !event->rect().intersects(r)) return;
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(64, 64, 64));
    p.drawText(r, Qt::AlignCenter, QString::fromStdString(hint));
}

void CChordVw::SetCaption(const std::string& caption) {
    if (frame_) frame_->SetFrameTitle(caption);
}

// ---- the game's host ----

bool CChordVw::SetGameTimer(uint32_t periodMs) { return SetTimer(this, kGameTimerId, periodMs); }
void CChordVw::KillGameTimer() { KillTimer(this, kGameTimerId); }

void CChordVw::PostAnimation(uint32_t code, int32_t value) {
    if (animation_) PostWindowMessage(animation_, WM_ANIM, code, value);
}

void CChordVw::CaptureOn() { SeqCaptureOn(Handle()); }
void CChordVw::CaptureOff() { SeqCaptureOff(); }

// Ends the running activity and adds its seconds to the document's total. Without a document the
// activity still ends, but the time is not recorded.
void CChordVw::ActivityStop() {
    const int32_t seconds = StopActivity();
    if (doc_) doc_->Settings().AddNoteModeSeconds(seconds);
}

bool CChordVw::DrawChord(int32_t staff, NotationChord& chord, int32_t shape, int32_t x, int32_t code) {
    if (image_.isNull() || chord.count <= 0) {
        // With nothing to draw, the chord's position is still recorded.
        chord.layout.x = x;
        return false;
    }
    DrawContext dc = Context();
    // Without a document, accidentals and stems are shown.
    const uint16_t flags = doc_ ? doc_->State().DisplayFlags : uint16_t(kShowAccidentals | kShowStems);
    const bool drawn = DrawLoneChord(own_, dc, staff, chord, shape, x, code, flags);
    if (drawn) Dirty(ChordArea(staff, chord));
    return drawn;
}

void CChordVw::RepairStaffLines(int32_t staff, const NotationChord& chord) {
    if (image_.isNull() || staff < 0 || staff > 1) return;
    DrawContext dc = Context();
    // The qualifier is needed: this method hides the free function of the same name, and a plain
    // call would look for a member.
    vexa::RepairStaffLines(own_, dc, staff, chord);
    const Staff& s = own_.staves[staff];
    const int left = chord.layout.x - chord.layout.width;
    Dirty(QRect(left, s.topY, chord.layout.x + 27 - left, 33));
}

// What drawing or erasing a lone chord touches: its signs and heads, the
// ledger lines out to its notes, the longest stem either way, and the
// staff lines that erasing draws again.
QRect CChordVw::ChordArea(int32_t staff, const NotationChord& chord) const {
    const Staff& s = own_.staves[staff];
    const ChordLayout& lay = chord.layout;
    // Positions grow downwards in steps of 4 units. Starting from 0 and 8 keeps the whole staff in
    // the area even if the heads lie within it.
    int32_t high = 0, low = 8;
    for (int32_t i = 0; i < lay.count && i < kMaxChordNotes; ++i) {
        high = std::min(high, lay.heads[i].position);
        low = std::max(low, lay.heads[i].position);
    }
    // A stem is at least 28 long and may reach the middle line (position 4).
    const int32_t stem = std::max({28, (low - high) * 4 + 28, std::abs(4 - low) * 4, std::abs(4 - high) * 4});
    const int32_t top = std::min(HeadTop(s, high) - 12, HeadTop(s, high) + 3 - stem) - 2;
    const int32_t bottom = std::max(HeadTop(s, low) + 24, HeadTop(s, low) + 5 + stem) + 2;
    const int32_t left = lay.x - lay.width - 30;
    return QRect(left, top, lay.x + 32 - left, bottom - top);
}

int32_t CChordVw::StemFor(int32_t staff, NotationChord& chord) { return ChordStem(own_, staff, chord); }

// A new signature replaces the old one on both staves, so everything is drawn again instead of
// erasing single signs.
void CChordVw::ShowKey(int32_t key) {
    own_.staves[0].SetKey(key);
    own_.staves[1].SetKey(key);
    RedrawAll();
}

// ---- layout and drawing ----

QSize CChordVw::sizeHint() const {
    const double k = OutputScale() / devicePixelRatioF();
    return QSize(int(640 * k), int(272 * k));
}

// Takes the size in units. A staff whose top lies below the bottom edge is hidden: at a height of
// 170 the treble at 88 shows and the bass at 176 does not.
void CChordVw::Layout(int cx, int cy) {
    own_.page = PageRect{16, 0, cx - 24, cy};
    for (int32_t i = 0; i < 2; ++i) {
        Staff& s = own_.staves[i];
        s.leftX = kStaffLeft;
        s.rightX = cx - 32;
        s.topY = kStaffTop + kStaffGap * i;
        s.visible = s.topY < cy ? 1 : 0;
    }
    // The game gets the same left and right ends as the staves, since it places its targets by
    // them.
    game_.SetStaffExtent(kStaffLeft, cx - 32);
    laidOut_ = true;
}

void CChordVw::RedrawAll() {
    // Skips calls that come before the first layout, such as a ShowKey while the window is being
    // set up.
    if (image_.isNull() || !laidOut_) return;
    image_.fill(ToQRgb(background_));
    DrawContext dc = Context();
    DrawAllStaves(own_, dc);
    for (int32_t i = 0; i < 2; ++i) DrawKeySignature(own_, dc, i, kKeyOffset, kCodeBlack);
    // The fill has wiped the chords, so the flags are set anew from the game's state before
    // RedrawChords acts on them.
    game_.SetRedrawFlagsByState();
    game_.RedrawChords();
    update();
}

void CChordVw::resizeEvent(QResizeEvent*) {
    ResizeImage(background_);
    // Layout must come between the two: it needs the new size, and RedrawAll draws with the staff
    // positions it sets.
    Layout(UnitWidth(), UnitHeight());
    RedrawAll();
}

void CChordVw::OnSysColourChange() {
    const FlushAtEnd flush(*this);
    ComputeBackground();
    // The pixels in the image still have the old background, so a new colour means drawing
    // everything again.
    RedrawAll();
}

}  // namespace vexa
