/*
 * Shows the section as pages of notation, follows the sequencer with a marker and a beat
 * indicator, and runs and judges tries. Commands, timer ticks and sequencer messages change the
 * pager's cursor or buffers, mostly through OnUpdate or MoveCursorTo, and the page is then drawn
 * into an image that is put on screen. Wherever the pager's cursor moves, the document is
 * positioned at the same measure, so that playing starts where the marker stands. OnUpdate lays
 * out and draws only once OnInitialUpdate has set activated_ and a resize has given the pager a
 * size in which a line fits.
 */
#include "lesson/view/phrase_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "draw/draw_bitmaps.h"
#include "framework/pane_status_bar.h"
#include "framework/view_frame.h"
#include "lesson/command_ids.h"
#include "lesson/document/lesson_flow.h"
#include "lesson/document/vex_doc.h"
#include "notation/draw/line_draw.h"
#include "notation/draw/page_render.h"
#include "notation/draw/score_render_staves.h"
#include "platform/message_service.h"
#include "ritmo32/ritmo32.h"
#include "song/display_text.h"

namespace vexa {
namespace {

constexpr int32_t kMarkerHeight = 7;
constexpr Colour kGroove = 0x5C5C5C;
constexpr Colour kCurrentBar = 0x105C10;
constexpr Colour kNextBar = 0x5C105C;
constexpr Colour kFlashOff = 0xC0C0C0;

// A period of 10 becomes 40, 80 stays as it is and 6000 becomes 5000.
uint32_t ClampPeriod(uint32_t ms) { return std::clamp<uint32_t>(ms, 40, 5000); }

}  // namespace

// The pager keeps a reference to engine_, so layout and drawing work on the same staves and
// options. The document serves it as the source of the notation.
CPhraseVw::CPhraseVw(CVexDoc* doc, RandomSource& random, QWidget* parent)
    : KScoreVw(doc, random, parent), pager_(engine_, doc) {
    setObjectName(QStringLiteral("CPhraseVw"));
}

// The timers are set on this view, so they have to end before it does.
CPhraseVw::~CPhraseVw() { KillTimers(); }

// A height set in screenHeight_ goes before that of the real screen; with no screen at all 768 is
// used. A screen 1080 high with a pixel ratio of 2 and an output scale of 1.5 gives 1440 units.
int32_t CPhraseVw::ScreenHeight() const {
    if (screenHeight_) return int32_t(screenHeight_ / OutputScale());
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // In units: the screen's own pixels over the zoom.
    return s ? int32_t(s->geometry().height() * s->devicePixelRatio() / OutputScale()) : 768;
}

void CPhraseVw::StartTimer(uint32_t id, uint32_t period) {
    if (id == 0) id = 1;
    if (!SetTimer(this, id, ClampPeriod(period)))
        ShowMessage("Couldn't create Windows timer.", "Error in PhraseVw TimerStart", MsgIcon::Error);
}

void CPhraseVw::KillTimers() {
    KillTimer(this, kPhraseTimerPosition);
    KillTimer(this, kPhraseTimerFlash);
}

// The timers go together with the sequencer: a later position tick would find it stopped and take
// that for a playback that ran out.
void CPhraseVw::StopAll() {
    if (doc_) doc_->StopSequencer();
    KillTimers();
}

// A pass holds for the whole stage, across tries and sections; only a change of stage clears it.
void CPhraseVw::TakeState(const LessonState& s) {
    pager_.SetSection(s.SectionFirstMeasure, s.SectionLastMeasure, s.TargetTrackA, s.TargetTrackB);
    if (s.CurrentStage != stageShown_) {
        passedInStage_ = false;
        stageShown_ = s.CurrentStage;
    }
}

void CPhraseVw::OnInitialUpdate() {
    if (!doc_) return;
    TrackList* song = doc_->Song();
    // A missing song or a resolution of 0 falls back to 120, so the engine does not get a zero.
    engine_.ticksPerQuarter = song && song->TicksPerQuarter ? int32_t(song->TicksPerQuarter) : 120;
    engine_.grid = doc_->GridResolution();
    RefreshMetre(engine_);
    int32_t key = 0, mode = 0;
    doc_->KeyAtMeasure(0, &key, &mode);
    // Staves go in pairs, treble above bass: line i of the page uses staves 2i and 2i + 1.
    for (int32_t i = 0; i < kStaffCount; ++i) {
        engine_.staves[i].SetClef(i % 2 == 0 ? kClefTreble : kClefBass);
        engine_.staves[i].SetKey(key);
    }
    SetEraseColour(engine_, kPhraseBackground);
    LessonState& s = doc_->State();
    stageShown_ = s.CurrentStage;
    // The pager's own values go in first because StageTracks leaves its outputs alone when the
    // stage is not recorded.
    int32_t trackA = pager_.TrackA(), trackB = pager_.TrackB();
    int32_t first = pager_.SectionFirst(), last = pager_.SectionLast();
    doc_->Stages().StageTracks(s.CurrentStage, &trackA, &trackB);
    doc_->Stages().StageExtent(s.CurrentStage, SectionRequest::Whole, &first, &last);
    pager_.SetSection(first, last, trackA, trackB);
    // Has to be set before the OnUpdate below, which otherwise returns without laying anything
    // out.
    activated_ = true;
    // The clicks are near: this window shows them, and the synthesizer
    // loads their drum kit now rather than at the first count-in.
    doc_->RegisterMetronomeWindow(Handle(), 1);
    // This hint passes OnUpdate in whatever mode the lesson is, so the first page does not wait
    // for Phrase Mode to be entered.
    OnUpdate(this, HintGridChanged, s);
}

void CPhraseVw::OnActivateView(bool active) {
    if (!doc_) return;
    // The panes are set once, at the first call that finds a status bar, even if that call
    // deactivates the view.
    if (!panesSet_ && Frame() && Frame()->FrameStatusBar()) {
        Frame()->FrameStatusBar()->SetPanes({{kPanePhraseStage, "Stage MMM/MMM"},
                                             {kPanePhraseMeasure, "Meas MMMM"},
                                             {kPanePhraseSection, "MMMMMMMMMMMMMMMMMMMMMMMM", true},
                                             {kPanePhraseSessionTime, "HHH:MM:SS"}});
        panesSet_ = true;
    }
    if (!active) return;
    // The mode comes first: in another mode OnUpdate would stop the sequencer and drop the
    // WholePage hint.
    doc_->State().Mode = int32_t(ViewKind::PhraseMode);
    doc_->FlowEvent(this, FlowEv::PhraseActive);
    OnUpdate(this, PhraseHint::WholePage, doc_->State());
}

void CPhraseVw::resizeEvent(QResizeEvent*) {
    ResizeImage(kPhraseBackground);
    // Done before the checks below, so the geometry is ready when the document opens or the view
    // is first updated.
    pager_.SetWindowSize(UnitWidth(), UnitHeight(), ScreenHeight());
    if (!doc_ || !doc_->IsOpen()) return;
    if (activated_) {
        pager_.SetCurrentLine(0);
        // Lines depend on the width, so all are laid out again; this also puts the cursor back on
        // the section start.
        OnUpdate(this, HintGridChanged, doc_->State());
    }
}

// Closes the nearest MDI window around the view; outside an MDI area, the direct parent.
void CPhraseVw::CloseChildWindow() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->close();
            return;
        }
    if (QWidget* frame = parentWidget()) frame->close();
}

void CPhraseVw::changeEvent(QEvent* event) {
    // A colour change: the background brush is made again for the notation.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        SetEraseColour(engine_, kPhraseBackground);
        if (pager_.LinesFit() && activated_) DrawWholePage();
    }
    KScoreVw::changeEvent(event);
}

void CPhraseVw::mousePressEvent(QMouseEvent* event) {
    setFocus();
    KScoreVw::mousePressEvent(event);
}

void CPhraseVw::OnUpdate(DocView*, int32_t hint, const LessonState& s) {
    if (!doc_) return;
    // Playing stops for hints that change the stage, the results or the mode, since the timers
    // would otherwise go on moving a cursor over a page that no longer fits the sound.
    if (hint == HintModeSwitch || hint == HintResultsChanged || hint == HintPhraseTry || hint == HintStageChanged ||
        s.Mode != int32_t(ViewKind::PhraseMode))
        StopAll();
    // A layout change is taken even in another mode, so the page is up to date when the view comes
    // back.
    if (s.Mode != int32_t(ViewKind::PhraseMode) && hint != HintGridChanged) return;
    // Taken before the size check, so a window too small for a line still knows the present
    // section later on.
    TakeState(s);
    if (!pager_.LinesFit() || !activated_) return;
    switch (hint) {
    case HintPhraseTry:
        pager_.SetCursor(pager_.SectionFirst());
        doc_->PositionAtMeasure(pager_.Cursor());
        pager_.SetCurrentLine(0);
        Relayout();
        break;
    case HintGridChanged:
    case HintStageChanged: Relayout(); break;
    case HintResultsChanged:
        engine_.SetSoftenSyncopation(s.SoftenSyncopation);
        engine_.SetMultiBeatRests(s.MultiBeatRests);
        DrawWholePage();
        break;
    // Only the buffers change here. MoveCursorTo composes and draws afterwards, so that it can
    // compare the lines before and after.
    case PhraseHint::PageTurn: pager_.PageTurn(); break;
    case PhraseHint::MarkerBand: DrawMarker(false); break;
    case PhraseHint::MarkerErase:
    case PhraseHint::CountInErase:
        DrawMarker(true);
        markerFlags_ = 0;
        break;
    case PhraseHint::MarkerDraw:
    case PhraseHint::CountInDraw:
        // Two flags at once: 0x0001 marks the cursor's measure green and 0x0100 the measure after
        // it yellow.
        markerFlags_ = 0x0101;
        DrawMarker(false);
        break;
    case PhraseHint::FirstMeasureYellow:
        // Replaces the other flags, so the cursor's own measure is yellow and the one after it is
        // unmarked.
        markerFlags_ = 0x0010;
        DrawMarker(false);
        break;
    case PhraseHint::WholePage:
        pager_.ComposePage();
        DrawWholePage();
        break;
    case PhraseHint::PageStarts: pager_.EnsurePageStarts(); break;
    // Lays out only; the caller sets the current line and then has the page composed and drawn.
    case PhraseHint::LayoutTwo: pager_.LayoutFromPageStart(); break;
    default:
        // Any other hint of the document: the page as it is now.
        pager_.ComposePage();
        DrawWholePage();
        break;
    }
}

// The engine's notation options are set before the pager lays out, since the lines are made with
// that engine. Composing follows the layout and drawing follows composing, because each reads what
// the step before it left.
void CPhraseVw::Relayout() {
    ranOut_ = false;
    const LessonState& s = doc_->State();
    engine_.commonTime = s.NotationVariant;
    engine_.SetSoftenSyncopation(s.SoftenSyncopation);
    engine_.SetMultiBeatRests(s.MultiBeatRests);
    // The section start is where the pager puts the cursor.
    doc_->PositionAtMeasure(pager_.SectionFirst());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pager_.Relayout();
    QApplication::restoreOverrideCursor();
    SetTitle();
    pager_.ComposePage();
    DrawWholePage();
}

// The second track's name comes first: entries named A and B give "B | A". When just one name is
// empty the bar between them stays.
void CPhraseVw::SetTitle() {
    if (!Frame()) return;
    const StageRecord& stage = doc_->State().Stage;
    const std::string a = stage.TrackCount > 0 ? stage.Entries[0].PmName : "";
    const std::string b = stage.TrackCount > 1 ? stage.Entries[1].PmName : "";
    Frame()->SetFrameTitle(a.empty() && b.empty() ? "Phrase" : b + " | " + a);
}

void CPhraseVw::MoveCursorTo(int32_t m) {
    // Erased while the pager still has the old cursor, because DrawMarker finds its bands from the
    // cursor.
    OnUpdate(this, PhraseHint::MarkerErase, doc_->State());
    // Kept from before a possible page turn, which swaps the buffers; the redraw needs to know
    // which one each line showed.
    const int32_t oldCurrent = pager_.CurrentBuffer();
    pager_.SetCursor(m);
    doc_->PositionAtMeasure(m);
    if (pager_.FollowCursor()) {
        OnUpdate(this, PhraseHint::PageTurn, doc_->State());
        // The pager leaves the line number alone when it turns, so the new page starts at its
        // first line here.
        pager_.SetCurrentLine(0);
    }
    RecomposeAndRedraw(oldCurrent);
    OnUpdate(this, PhraseHint::MarkerDraw, doc_->State());
}

void CPhraseVw::RecomposeAndRedraw(int32_t oldCurrent) {
    // A copy, as ComposePage overwrites the states.
    const std::array<int32_t, kMaxLineStates> old = pager_.LineStates();
    // The shown buffers are always 0 and 1; buffer 2 only serves to find page starts.
    const int32_t oldNext = 1 - oldCurrent;
    pager_.ComposePage();
    // Only lines whose content changed are drawn again: a line that went over
    // to the following page, or the last line after a page turn. A page turn
    // swaps the buffers, so lines are compared by the buffer they show.
    bool frame = false;
    for (int32_t i = 0; i < pager_.LinesPerPage() && i < kMaxLineStates; ++i) {
        const int32_t was = old[size_t(i)], now = pager_.LineState(i);
        const int32_t bufBefore = was == 1 ? oldCurrent : was == 2 ? oldNext : -1;
        const int32_t bufNow = now == 1 ? pager_.CurrentBuffer() : now == 2 ? pager_.NextBuffer() : -1;
        if (bufBefore != bufNow) DrawLineAt(i);
        else if (was != now) frame = true;
    }
    // Edge bars whose colour alone changed.
    if (frame) DrawPageFrame();
}

// One command with three meanings, by the sequencer's state: a running try is ended and judged, a
// playback is handed to OnListen, and from rest a new try starts. OnTimer also calls it to judge a
// try that reached the section end.
void CPhraseVw::OnStartStop() {
    const uint32_t st = doc_->SequencerState();
    LessonState& s = doc_->State();
    if (st & kSeqRecording) {
        // The timers stop first, so no position tick can find the ended recording and judge it a
        // second time.
        KillTimers();
        doc_->RecordToggle();
        doc_->Settings().AddPhraseModeSeconds(StopActivity());
        pager_.SetCursor(pager_.SectionFirst());
        doc_->PositionAtMeasure(pager_.Cursor());
        long targets = 0, correct = 0;
        doc_->EvaluateTry(pager_.TrackA(), pager_.TrackB(), &targets, &correct);
        targets_ = int32_t(targets);
        correct_ = int32_t(correct);
        // Whole percent, rounded down: 17 of 18 gives 94, which does not meet a pass mark of 95.
        // No targets give 0 and cannot pass.
        percent_ = targets > 0 ? int32_t(correct * 100 / targets) : 0;
        // A try whose input was partly lost cannot pass: it was not heard whole.
        if (!passedInStage_ && doc_->LostInput() == 0 && targets > 0 &&
            uint32_t(percent_) >= doc_->Settings().PassPercentage)
            passedInStage_ = true;
        doc_->SetResults(correct_, targets_, percent_);
        pager_.SetCursor(pager_.SectionFirst());
        doc_->PositionAtMeasure(pager_.Cursor());
        OnUpdate(this, HintGridChanged, s);
        // Sent last, when results and page are in place. It goes by the stage's pass, so once a
        // stage is passed a weaker later try still reports TryPassed.
        doc_->FlowEvent(this, passedInStage_ ? FlowEv::TryPassed : FlowEv::TryFailed);
        return;
    }
    if (st & kSeqPlaying) {
        OnListen();
        return;
    }
    const SeqMetronome& m = doc_->Settings().Metronome;
    showBeatCount_ = m.ShowBeatCount != 0;
    showBeatFlash_ = m.ShowBeatFlash != 0;
    // Remembered because the event may lead to another section being chosen; the player then sees
    // the new section first and the try does not start.
    const int32_t section = s.SectionIndex;
    doc_->FlowEvent(this, FlowEv::PhraseStart);
    if (s.SectionIndex != section) return;
    doc_->RegisterMetronomeWindow(Handle(), 1);
    StartActivity();
    // With no negative value left from an earlier count-in, the first beat cannot be mistaken for
    // the end of one.
    lastValue_ = previousValue_ = 0;
    if (!doc_->RecordToggle()) {
        // Ends the activity without adding its time, as no try took place.
        StopActivity();
        return;
    }
    // With a count-in the marker stays away until the beat messages bring it; without one it shows
    // at once.
    OnUpdate(this, m.RecordOn && m.CountIn > 0 ? PhraseHint::CountInErase : PhraseHint::CountInDraw, s);
    StartTimer(kPhraseTimerPosition, 40);
}

void CPhraseVw::OnListen() {
    // The same command stops a playback, leaving the cursor where it is.
    if (doc_->SequencerState() & kSeqPlaying) {
        KillTimers();
        doc_->ListenToggle();
        return;
    }
    // A playback that ran out at the end of the song stops a little before
    // the section end tick: it starts again from the section start, too.
    if (ranOut_ || doc_->SequencerTime() >= doc_->State().SectionEndTick) OnRewind();
    ranOut_ = false;
    const SeqMetronome& m = doc_->Settings().Metronome;
    showBeatCount_ = m.ShowBeatCount != 0;
    showBeatFlash_ = m.ShowBeatFlash != 0;
    doc_->RegisterMetronomeWindow(Handle(), 1);
    StartTimer(kPhraseTimerPosition, 40);
    doc_->ListenToggle();
}

// OnUpdate lays out from the section start again, as the page on show may be a later one.
void CPhraseVw::OnRewind() {
    pager_.SetCursor(pager_.SectionFirst());
    doc_->PositionAtMeasure(pager_.Cursor());
    pager_.SetCurrentLine(0);
    OnUpdate(this, HintGridChanged, doc_->State());
}

void CPhraseVw::OnTimer(uint32_t id) {
    if (id == kPhraseTimerFlash) {
        // The flash ends after one tick; the next beat starts the timer again.
        KillTimer(this, kPhraseTimerFlash);
        DrawIndicator(false);
        return;
    }
    if (id != kPhraseTimerPosition || !doc_) return;
    const uint32_t st = doc_->SequencerState();
    if (!(st & kSeqPlaying)) {
        KillTimers();
        // Only a playback counts as run out. A try is judged below, and that lays out the page and
        // clears the flag anyway.
        ranOut_ = !(st & kSeqRecording);
        // A recording that ended by itself at the section end is judged.
        if (st & kSeqRecording) OnStartStop();
        return;
    }
    MeasureAt at;
    if (!doc_->MeasureAtTick(doc_->SequencerTime(), &at)) return;
    const int32_t m = at.measure;
    // The timer ticks far more often than measures change, so most ticks end here without drawing.
    if (m == pager_.Cursor()) return;
    // Past the section end a try is judged, while a playback is switched off by the same toggle
    // that started it.
    if (m > pager_.SectionLast()) {
        if (st & kSeqRecording) OnStartStop();
        else OnListen();
        return;
    }
    // Placed after the comparison with the cursor, so ticks within the cursor's measure do not
    // drain the input.
    if (st & kSeqRecording) doc_->DrainCapture(0, 0);
    if (m < pager_.Cursor()) return;  // the count-in runs before the section
    MoveCursorTo(m);
}

void CPhraseVw::OnNextBar() {
    // The player has chosen a place, so the next listening must start there and not rewind to the
    // section start.
    ranOut_ = false;
    const int32_t m = pager_.Cursor() + 1;
    if (m > pager_.SectionLast()) return;
    MoveCursorTo(m);
}

// Three cases by where the measure before lies: on the same line only the marker moves, on the
// line above the lines are composed again, and before the page's first line the page holding it is
// laid out.
void CPhraseVw::OnPreviousBar() {
    ranOut_ = false;
    // FindPageOf below looks in this list; it is built once for each layout.
    pager_.EnsurePageStarts();
    if (pager_.Cursor() == 0 || pager_.Cursor() - 1 < pager_.SectionFirst()) return;
    OnUpdate(this, PhraseHint::MarkerErase, doc_->State());
    pager_.SetCursor(pager_.Cursor() - 1);
    const int32_t cursor = pager_.Cursor();
    doc_->PositionAtMeasure(cursor);
    const int32_t lineFirst = pager_.Buffer(pager_.CurrentBuffer()).LineFirstMeasure(pager_.CurrentLine());
    if (cursor < lineFirst && pager_.CurrentLine() > 0) {
        pager_.SetCurrentLine(pager_.CurrentLine() - 1);
        // No page turn took place, so the buffers before and after are the same. The line returned
        // to changes back from the following page to the current one.
        RecomposeAndRedraw(pager_.CurrentBuffer());
    } else if (cursor < lineFirst) {
        if (pager_.FindPageOf(cursor)) {
            OnUpdate(this, PhraseHint::LayoutTwo, doc_->State());
            const LineList& cur = pager_.Buffer(pager_.CurrentBuffer());
            // Going back from measure 8 to a page of measures 0 to 7 lands on its last line, not
            // its first.
            pager_.SetCurrentLine(std::max<int32_t>(0, int32_t(cur.lines.size()) - 1));
            OnUpdate(this, PhraseHint::WholePage, doc_->State());
        } else {
            // With no page known for the measure, all is laid out again from the section start.
            OnUpdate(this, HintGridChanged, doc_->State());
        }
    } else {
        // Nothing needs drawing: the line stays the same and the marker is drawn below.
        pager_.ComposePage();
    }
    OnUpdate(this, PhraseHint::MarkerDraw, doc_->State());
}

void CPhraseVw::OnEndOfSection() {
    ranOut_ = false;
    pager_.EnsurePageStarts();
    // 32766 is the open end of a section that was not computed, so there is no last measure to go
    // to.
    if (pager_.SectionLast() == 32766) return;
    pager_.SetCursor(pager_.SectionLast());
    doc_->PositionAtMeasure(pager_.Cursor());
    if (pager_.FindPageOf(pager_.Cursor())) {
        // Lays out from the page start FindPageOf has just stored, so the page breaks are the same
        // as when playing through.
        OnUpdate(this, PhraseHint::LayoutTwo, doc_->State());
        pager_.ComposePage();
        DrawWholePage();
    } else {
        OnUpdate(this, HintGridChanged, doc_->State());
    }
}

void CPhraseVw::OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) {
    if (msg == kSeqTempoMessage) {
        float tempo = 0;
        // The message carries the bits of a float in an integer parameter; copying the bytes keeps
        // them, where a conversion would change the value.
        std::memcpy(&tempo, &lParam, sizeof tempo);
        if (doc_ && doc_->MainFrame()) doc_->MainFrame()->ShowFactoredTempo(tempo);
        return;
    }
    if (msg != kSeqBeatMessage) return;
    // Only the low 16 bits count, read as signed: 0xFFFF gives -1. Negative values belong to the
    // count-in, 0 and above to the section.
    const int16_t v = int16_t(lParam);
    // The message counts beats from 0, the indicator from 1.
    lastBeat_ = int32_t(wParam) + 1;
    if (v >= 0 && previousValue_ < 0) DrawIndicator(false, true);  // the count-in has ended
    lastValue_ = v;
    DrawIndicator(true);
    // At the first beat with the value -1 the first measure turns yellow as a warning; when the
    // value goes from negative to 0 it turns green and the next one yellow.
    if (v == -1 && wParam == 0) OnUpdate(this, PhraseHint::FirstMeasureYellow, doc_->State());
    if (v == 0 && previousValue_ < 0) OnUpdate(this, PhraseHint::CountInDraw, doc_->State());
    // Updated last, since the checks above compare with the beat before.
    previousValue_ = v;
    // Leaves the flash on for 80 ms, then OnTimer draws the indicator in its resting colour.
    StartTimer(kPhraseTimerFlash, 80);
}

// The figures are those of the last judged try and stay until another is judged. A null output is
// skipped.
int32_t CPhraseVw::TryResults(int32_t* correct, int32_t* targets, int32_t* percent) {
    if (correct) *correct = correct_;
    if (targets) *targets = targets_;
    if (percent) *percent = percent_;
    return 1;
}

bool CPhraseVw::OnCommand(uint32_t id) {
    if (!doc_) return false;
    LessonState& s = doc_->State();
    switch (id) {
    case cmd::Listen: OnListen(); return true;
    case cmd::StartStop: OnStartStop(); return true;
    case cmd::Stop:
        SeqCaptureOff();
        update();
        CloseChildWindow();
        return true;
    case cmd::ClearResults:
        doc_->PositionAtMeasure(pager_.Cursor());
        pager_.SetCurrentLine(0);
        doc_->ClearResults(pager_.TrackA(), pager_.TrackB());
        // The layout made for this hint puts the cursor back on the section start.
        OnUpdate(this, HintGridChanged, s);
        return true;
    case cmd::ShowResults:
        // Any value other than 1 turns to 1, so the first use always shows the results.
        s.ShowResults = s.ShowResults == 1 ? 0 : 1;
        doc_->ResultsFlags(1);
        return true;
    case cmd::Rewind: OnRewind(); return true;
    case cmd::PreviousBar: OnPreviousBar(); return true;
    case cmd::NextBar: OnNextBar(); return true;
    case cmd::EndOfSection: OnEndOfSection(); return true;
    case cmd::PhraseMode:
        s.Mode = int32_t(ViewKind::PhraseMode);
        doc_->FlowEvent(this, FlowEv::PhraseCommand);
        return true;
    case cmd::Example:
        // The toggle computes the new section into the state; the update then takes it from there,
        // lays it out and stops at its start.
        doc_->Stages().ToggleExample();
        OnUpdate(this, HintGridChanged, s);
        return true;
    default: return false;
    }
}

bool CPhraseVw::OnUpdateCommand(CmdUI& ui) {
    if (!doc_) return false;
    const LessonState& s = doc_->State();
    const uint32_t st = doc_->SequencerState();
    const bool recording = st & kSeqRecording, playing = st & kSeqPlaying;
    switch (ui.id) {
    case cmd::Listen:
        ui.Enable(s.ListeningAllowed && !recording);
        // A try sets the playing flag too, so listening is shown as on only when nothing is
        // recorded.
        ui.SetCheck(playing && !recording);
        return true;
    case cmd::StartStop:
        ui.Enable(true);
        ui.SetCheck(recording);
        return true;
    case cmd::ClearResults: ui.Enable(s.ResultsValid != 0); return true;
    case cmd::ShowResults: ui.SetCheck(s.ShowResults == 1); return true;
    case cmd::Stop:
    case cmd::Rewind:
    case cmd::PreviousBar:
    case cmd::NextBar:
    case cmd::EndOfSection: ui.Enable(true); return true;
    case cmd::PhraseMode:
        // The Mode menu marks the mode this view shows.
        ui.Enable(true);
        ui.SetCheck(true);
        return true;
    case cmd::Example:
        // An example can be chosen only at rest, because the toggle replaces the section being
        // played.
        ui.Enable(!playing && s.ExampleSectionsExist);
        ui.SetCheck(s.ExampleMode != 0);
        return true;
    default: return false;
    }
}

void CPhraseVw::OnIdleUpdate() {
    if (!doc_ || !Frame() || !Frame()->FrameStatusBar()) return;
    PaneStatusBar* bar = Frame()->FrameStatusBar();
    const LessonState& s = doc_->State();
    char buf[64];
    std::snprintf(buf, sizeof buf, "Stage %d/%d", s.CurrentStage, s.StageCount);
    bar->SetPaneText(kPanePhraseStage, buf);
    // The measure as the score and Note Mode number it.
    std::snprintf(buf, sizeof buf, "Meas %d", pager_.Cursor() + 1);
    bar->SetPaneText(kPanePhraseMeasure, buf);
    bar->SetPaneText(kPanePhraseSection, DisplayText(s.SectionCaption));
    // A try running now counts already; the session takes it when it stops.
    const int32_t since = ActivityStart();
    // If the clock was set back during a try the difference is negative and counts as 0. A session
    // of 600 with 45 running shows 645.
    const int32_t running = since ? std::max<int32_t>(0, int32_t(CalendarNow()) - since) : 0;
    bar->SetPaneText(kPanePhraseSessionTime, FormatActiveTime(doc_->Settings().PhraseModeSession + running));
}

void CPhraseVw::OnSysColourChange() {
    SetEraseColour(engine_, kPhraseBackground);
    pager_.ComposePage();
    DrawWholePage();
}

// ---- drawing ----

void CPhraseVw::Show(const QRect& r) { ShowUnits(r); }

// The common check of the page drawing: an image to draw into, room for a line, a document and the
// engine's drawing tools.
bool CPhraseVw::CanDraw() const { return !image_.isNull() && pager_.LinesFit() && doc_ && engine_.drawing; }

void CPhraseVw::DrawWholePage() {
    // Without its pens and brush the page draws nothing.
    if (!CanDraw()) return;
    const PageGeometry& g = pager_.Geometry();
    image_.fill(ToQRgb(kPhraseBackground));
    // The staves are placed again for each full drawing, as finding page starts or a layout may
    // have moved them.
    PlacePageStaves(engine_, g);
    DrawContext dc = Context();
    const int32_t lpp = std::min(g.linesPerPage, kMaxPageLines);
    ScoreLine* shown[kMaxPageLines] = {};
    // Lines with no content stay null in the array, which keeps their place on the page.
    for (int32_t i = 0; i < lpp; ++i) shown[i] = pager_.ShownLine(i);
    DrawPageLines(engine_, dc, *doc_, pager_.Range(), doc_->State().DisplayFlags, shown, lpp);
    DrawPageFrame();
    // The fill above wiped marker and indicator as well, so both are drawn again from the flags
    // and the last beat.
    DrawMarker(false);
    DrawIndicator(false);
    update();
}

void CPhraseVw::DrawLineAt(int32_t i) {
    const PageGeometry& g = pager_.Geometry();
    if (!CanDraw() || i < 0 || i >= g.linesPerPage || i >= kMaxPageLines) return;
    DrawContext dc = Context();
    const int32_t top = LineTopY(g, i);
    const int32_t bottom = top + g.lineHeight;
    const Brush bg = CreateSolidBrush(kPhraseBackground);
    // Clears the old line inside the frame's left edge before the new content goes on top.
    dc.FillRect(g.page.left + 1, top, g.page.right, bottom, bg);
    // Only this line: the other lines' staves are hidden meanwhile.
    ScoreLine* shown[kMaxPageLines] = {};
    shown[i] = pager_.ShownLine(i);
    // The count i + 1 reaches just far enough to include this line, with nulls before it.
    DrawPageLines(engine_, dc, *doc_, pager_.Range(), doc_->State().DisplayFlags, shown, i + 1);
    // Puts the visibility back as the page has it, two staves to a line; a later drawing would
    // otherwise find the other lines hidden.
    for (int32_t k = 0; k < kMaxPageLines && k < g.linesPerPage; ++k)
        engine_.staves[2 * k].visible = engine_.staves[2 * k + 1].visible = pager_.ShownLine(k) ? 1 : 0;
    DrawPageFrame();
    Show(QRect(0, top, UnitWidth(), bottom - top));
}

void CPhraseVw::DrawPageFrame() {
    const PageGeometry& g = pager_.Geometry();
    if (!CanDraw()) return;
    DrawContext dc = Context();
    const PageRect& p = g.page;
    const Pen frame = CreatePen(PenStyle::Solid, 1, kGroove);
    dc.SelectPen(&frame);
    dc.MoveTo(p.left, p.top);
    dc.LineTo(p.right, p.top);
    dc.LineTo(p.right, p.bottom);
    dc.LineTo(p.left, p.bottom);
    dc.LineTo(p.left, p.top);
    // The edge bar of each line: from the page being played, or already
    // from the following one.
    for (int32_t i = 0; i < g.linesPerPage && i < kMaxLineStates; ++i) {
        // The bar keeps 2 units free at both ends: a line from 50 with height 100 gets a bar from
        // 52 to 148.
        const int32_t top = LineTopY(g, i) + 2;
        const int32_t bottom = top + g.lineHeight - 4;
        // An empty line gets the background colour, which wipes the bar it may have had before.
        const Colour c = pager_.LineState(i) == 1   ? kCurrentBar
                         : pager_.LineState(i) == 2 ? kNextBar
                                                    : kPhraseBackground;
        dc.FillRect(p.left + 1, top, p.left + 4, bottom, CreateSolidBrush(c));
    }
    // The context was given a pointer to the local pen, so it is let go before the pen ends.
    dc.SelectPen(nullptr);
    Show(QRect(p.left, p.top, p.right - p.left + 1, p.bottom - p.top + 1));
}

// Finds where a measure stands on the page as composed now. Each header's place follows from the
// end of the one before, so a line is walked from its left edge. Returns false for a measure that
// no shown line holds, and then leaves the output unchanged.
bool CPhraseVw::MeasureSpan(int32_t measure, BandSpan* out) const {
    const PageGeometry& g = pager_.Geometry();
    for (int32_t i = 0; i < g.linesPerPage && i < kMaxLineStates; ++i) {
        const ScoreLine* line = pager_.ShownLine(i);
        if (!line || measure < line->first || measure > line->last) continue;
        int32_t x = 0;
        for (std::size_t k = 0; k < line->headers.size(); ++k) {
            MeasurePlaces p;
            MeasureGeometry(line->headers[k], x, k == 0, &p);
            if (line->headers[k].measure == measure) {
                const int32_t left = engine_.staves[2 * i].leftX;
                out->line = i;
                // The first measure of a line starts 4 units before its notes, so the band does
                // not run under what stands ahead of them; the others start at their bar line.
                out->x1 = left + (k == 0 ? p.contentX - 4 : p.startBarX);
                out->x2 = left + p.endBarX;
                out->contentX = left + p.contentX;
                out->contentWidth = line->headers[k].contentWidth;
                return true;
            }
            x = p.nextX;
        }
    }
    return false;
}

void CPhraseVw::FillBand(const BandSpan& band, int bitmap, int32_t measure) {
    const PageGeometry& g = pager_.Geometry();
    DrawContext dc = Context();
    const int32_t x1 = band.x1, x2 = band.x2;
    const int32_t y = MarkerBandY(g, band.line);
    // Bitmap 0 means erase: the band is filled with the background, up to and including x2.
    if (bitmap == 0) {
        dc.FillRect(x1, y, x2 + 1, y + kMarkerHeight, CreateSolidBrush(kPhraseBackground));
    } else {
        const Bitmap strip = LoadBitmapResource(bitmap);
        // The strip is repeated to fill the band: from 100 to 250 with a strip 64 wide, the pieces
        // are 64, 64 and 23. A step of at least 1 keeps a strip of no width from looping for ever.
        for (int32_t x = x1; x <= x2; x += std::max(1, strip.Width())) {
            const int32_t w = std::min(strip.Width(), x2 + 1 - x);
            DrawContext src;
            Bitmap copy = strip;
            src.SelectBitmap(&copy);
            BitBlt(dc, x, y, w, std::min(strip.Height(), kMarkerHeight), src, 0, 0, SRCCOPY);
        }
        // Beat grooves, a dark line and a white one where each beat of the
        // measure's metre starts among its notes.
        int32_t n = 4, d = 4;
        doc_->MetreAtMeasure(measure, &n, &d);
        const Pen dark = CreatePen(PenStyle::Solid, 1, kGroove), white = CreatePen(PenStyle::Solid, 1, 0xFFFFFF);
        // Starts at 1, as the first beat needs no groove. With content from 100, 200 wide, in four
        // beats, the grooves stand at 148, 198 and 248.
        for (int32_t b = 1; b < n; ++b) {
            const int32_t x = band.contentX + band.contentWidth * b / std::max(1, n) - 2;
            // A groove that would touch or cross the band's ends is left out.
            if (x <= x1 || x + 1 >= x2) continue;
            dc.SelectPen(&dark);
            dc.MoveTo(x, y);
            dc.LineTo(x, y + kMarkerHeight);
            dc.SelectPen(&white);
            dc.MoveTo(x + 1, y);
            dc.LineTo(x + 1, y + kMarkerHeight);
        }
        dc.SelectPen(nullptr);
    }
    Show(QRect(x1, y, x2 - x1 + 2, kMarkerHeight));
}

void CPhraseVw::DrawMarker(bool erase) {
    if (!CanDraw()) return;
    BandSpan band;
    if (MeasureSpan(pager_.Cursor(), &band)) {
        // Yellow goes before green, and with neither flag the band is cleared, so the same call
        // also removes an old marker.
        const int bmp = erase                     ? 0
                        : (markerFlags_ & 0x0010) ? kBmpMarkerYellow
                        : (markerFlags_ & 0x0001) ? kBmpMarkerGreen
                                                  : 0;
        FillBand(band, bmp, pager_.Cursor());
    }
    // The measure after the cursor may lie on a line that already shows the following page, so its
    // band can appear at the top while the cursor is at the bottom. Past the section end there is
    // none.
    if (pager_.Cursor() + 1 <= pager_.SectionLast() && MeasureSpan(pager_.Cursor() + 1, &band))
        FillBand(band, !erase && (markerFlags_ & 0x0100) ? kBmpMarkerYellow : 0, pager_.Cursor() + 1);
}

void CPhraseVw::DrawIndicator(bool flash, bool erase) {
    if (image_.isNull() || (!showBeatCount_ && !showBeatFlash_)) return;
    // Keeps the number to the two digits the box is measured for.
    if (lastBeat_ < 0 || lastBeat_ > 99) return;
    DrawContext dc = Context();
    const DrawSize size = dc.GetTextExtent("MM");
    const int32_t x = 2, y = 2, w = size.cx + 1 + 2, h = size.cy + 1 + 2;
    Colour fill = kFlashOff;
    if (flash && showBeatFlash_) {
        const bool first = lastBeat_ == 1;
        // The count-in and the section have colours of their own, each with a separate one for the
        // first beat.
        if (lastValue_ < 0) fill = first ? 0xC0FFFF : 0x00C0C0;
        else fill = first ? 0xFFFFC0 : 0xC0C000;
    }
    indicatorColour_ = fill;
    // beatColour_ keeps the colour of the last beat after the indicator has gone back to rest.
    if (flash) beatColour_ = fill;
    dc.FillRect(x, y, x + w, y + h, CreateSolidBrush(fill));
    const Pen black = CreatePen(PenStyle::Solid, 1, 0);
    dc.SelectPen(&black);
    dc.MoveTo(x, y);
    dc.LineTo(x + w - 1, y);
    dc.LineTo(x + w - 1, y + h - 1);
    dc.LineTo(x, y + h - 1);
    dc.LineTo(x, y);
    dc.SelectPen(nullptr);
    // Grey corner pixels over the black outline make the box look slightly rounded.
    for (auto [cx, cy] : {std::pair{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}})
        dc.SetPixel(cx, cy, 0x808080);
    if (showBeatCount_) {
        char text[8];
        // Erasing prints two blanks over the freshly filled box, so no number shows; beats below
        // 10 are padded to keep their place.
        std::snprintf(text, sizeof text, erase ? "  " : "%2d", lastBeat_);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(0);
        dc.TextOut(x + 2, y + 1, text);
    }
    Show(QRect(x, y, w, h));
}

}  // namespace vexa
