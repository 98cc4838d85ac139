#include "lesson/view/phrase_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lesson/command_ids.h"
#include "lesson/document/lesson_flow.h"
#include "lesson/document/vex_doc.h"
#include "notation/draw/line_draw.h"
#include "notation/draw/page_render.h"
#include "notation/draw/score_render_staves.h"
#include "draw/draw_bitmaps.h"
#include "framework/pane_status_bar.h"
#include "framework/view_frame.h"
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

uint32_t ClampPeriod(uint32_t ms) { return std::clamp<uint32_t>(ms, 40, 5000); }

}  // namespace

CPhraseVw::CPhraseVw(CVexDoc* doc, RandomSource& random, QWidget* parent) : KScoreVw(doc, random, parent) {
    setObjectName(QStringLiteral("CPhraseVw"));
}

CPhraseVw::~CPhraseVw() { KillTimers(); }

int32_t CPhraseVw::ScreenHeight() const {
    if (screenHeight_) return screenHeight_;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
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

void CPhraseVw::StopAll() {
    if (doc_) doc_->StopSequencer();
    KillTimers();
}

void CPhraseVw::TakeState(const LessonState& s) {
    sectionFirst_ = s.SectionFirstMeasure;
    sectionLast_ = s.SectionLastMeasure;
    trackA_ = s.TargetTrackA;
    trackB_ = s.TargetTrackB;
    if (s.CurrentStage != stageShown_) {
        passedInStage_ = false;
        stageShown_ = s.CurrentStage;
    }
}

void CPhraseVw::OnInitialUpdate() {
    if (!doc_) return;
    TrackList* song = doc_->Song();
    engine_.ticksPerQuarter = song && song->TicksPerQuarter ? int32_t(song->TicksPerQuarter) : 120;
    engine_.grid = doc_->GridResolution();
    RefreshMetre(engine_);
    int32_t key = 0, mode = 0;
    doc_->KeyAtMeasure(0, &key, &mode);
    for (int32_t i = 0; i < kStaffCount; ++i) {
        engine_.staves[i].SetClef(i % 2 == 0 ? kClefTreble : kClefBass);
        engine_.staves[i].SetKey(key);
    }
    SetEraseColour(engine_, kPhraseBackground);
    LessonState& s = doc_->State();
    stageShown_ = s.CurrentStage;
    doc_->Stages().StageTracks(s.CurrentStage, &trackA_, &trackB_);
    doc_->Stages().StageExtent(s.CurrentStage, SectionRequest::Whole, &sectionFirst_, &sectionLast_);
    activated_ = true;
    OnUpdate(this, HintGridChanged, s);
}

void CPhraseVw::OnActivateView(bool active) {
    if (!doc_) return;
    if (!panesSet_ && Frame() && Frame()->FrameStatusBar()) {
        Frame()->FrameStatusBar()->SetPanes(
            {{kPanePhraseStage, "Stage MMM/MMM"}, {kPanePhraseMeasure, "Meas MMMM"},
             {kPanePhraseSection, "MMMMMMMMMMMMMMMMMMMMMMMM", true}, {kPanePhraseSessionTime, "HHH:MM:SS"}});
        panesSet_ = true;
    }
    if (!active) return;
    doc_->State().Mode = int32_t(ViewKind::PhraseMode);
    doc_->FlowEvent(this, FlowEv::PhraseActive);
    OnUpdate(this, PhraseHint::WholePage, doc_->State());
}

void CPhraseVw::resizeEvent(QResizeEvent*) {
    ResizeImage(width(), height(), kPhraseBackground);
    linesFit_ = ComputePageGeometry(width(), height(), ScreenHeight(), &geometry_) != 0;
    if (!doc_ || !doc_->IsOpen()) return;
    if (activated_) {
        currentLine_ = 0;
        OnUpdate(this, HintGridChanged, doc_->State());
    }
}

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
        if (linesFit_ && activated_) DrawWholePage();
    }
    KScoreVw::changeEvent(event);
}

void CPhraseVw::mousePressEvent(QMouseEvent* event) {
    setFocus();
    KScoreVw::mousePressEvent(event);
}

void CPhraseVw::OnUpdate(DocView*, int32_t hint, const LessonState& s) {
    if (!doc_) return;
    if (hint == HintModeSwitch || hint == HintResultsChanged || hint == HintPhraseTry || hint == HintStageChanged ||
        s.Mode != int32_t(ViewKind::PhraseMode))
        StopAll();
    if (s.Mode != int32_t(ViewKind::PhraseMode) && hint != HintGridChanged) return;
    TakeState(s);
    if (!linesFit_ || !activated_) return;
    switch (hint) {
    case HintPhraseTry:
        cursor_ = sectionFirst_;
        doc_->PositionAtMeasure(cursor_);
        currentLine_ = 0;
        Relayout();
        break;
    case HintGridChanged:
    case HintStageChanged: Relayout(); break;
    case HintResultsChanged:
        engine_.SetSoftenSyncopation(s.SoftenSyncopation);
        engine_.SetMultiBeatRests(s.MultiBeatRests);
        DrawWholePage();
        break;
    case PhraseHint::PageTurn: PageTurn(); break;
    case PhraseHint::MarkerBand: DrawMarker(false); break;
    case PhraseHint::MarkerErase:
    case PhraseHint::CountInErase:
        DrawMarker(true);
        markerFlags_ = 0;
        break;
    case PhraseHint::MarkerDraw:
    case PhraseHint::CountInDraw:
        markerFlags_ = 0x0101;
        DrawMarker(false);
        break;
    case PhraseHint::FirstMeasureYellow:
        markerFlags_ = 0x0010;
        DrawMarker(false);
        break;
    case PhraseHint::WholePage:
        ComposePage();
        DrawWholePage();
        break;
    case PhraseHint::PageStarts: EnsurePageStarts(); break;
    case PhraseHint::LayoutTwo:
        LayoutBuffer(current_, pageStart_);
        LayoutBuffer(next_, buffers_[current_].LastMeasureOfLastLine() + 1);
        break;
    default:
        // Any other hint of the document: the page as it is now.
        ComposePage();
        DrawWholePage();
        break;
    }
}

void CPhraseVw::Relayout() {
    ranOut_ = false;
    const LessonState& s = doc_->State();
    engine_.commonTime = s.NotationVariant;
    engine_.SetSoftenSyncopation(s.SoftenSyncopation);
    engine_.SetMultiBeatRests(s.MultiBeatRests);
    cursor_ = sectionFirst_;
    doc_->PositionAtMeasure(cursor_);
    current_ = 0;
    next_ = 1;
    currentLine_ = 0;
    pageStartsReady_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LayoutBuffer(current_, sectionFirst_);
    LayoutBuffer(next_, buffers_[current_].LastMeasureOfLastLine() + 1);
    QApplication::restoreOverrideCursor();
    SetTitle();
    ComposePage();
    DrawWholePage();
}

void CPhraseVw::LayoutBuffer(int buffer, int32_t first) {
    LineList& lines = buffers_[buffer];
    lines.ClearLines();
    if (!linesFit_) return;
    PlacePageStaves(engine_, geometry_);
    engine_.grid = doc_->Snap().q;
    RefreshMetre(engine_);
    if (first > sectionLast_) return;
    LayoutRange range{geometry_.linesPerPage, sectionFirst_, sectionLast_, trackA_, trackB_};
    LayoutLines(engine_, range, *doc_, first, &lines);
}

int32_t CPhraseVw::LineOfCursor() const {
    int32_t index = 0;
    return buffers_[current_].FindLine(cursor_, &index) ? index : -1;
}

void CPhraseVw::ComposePage() {
    const LineList& cur = buffers_[current_];
    const LineList& nxt = buffers_[next_];
    int32_t index = 0;
    if (cur.FindLine(cursor_, &index)) currentLine_ = index;
    const int32_t lpp = std::min(geometry_.linesPerPage, kMaxPageLines);
    int32_t e = 0;
    if (cur.FindLine(sectionLast_, &e)) {
        endLine_ = e;
        pageState_ = e != lpp - 1 ? 0 : 2;
    } else if (nxt.FindLine(sectionLast_, &e)) {
        endLine_ = e;
        pageState_ = currentLine_ > 0 ? 4 : 1;
    } else {
        endLine_ = 0x7FFF;
        pageState_ = currentLine_ == 0 ? 1 : 3;
    }
    for (int32_t i = 0; i < kMaxLineStates; ++i) {
        int32_t st = 0;
        if (i < lpp) {
            switch (pageState_) {
            case 0:
            case 2: st = i <= endLine_ ? 1 : 0; break;
            case 1: st = 1; break;
            case 3: st = i < currentLine_ ? 2 : 1; break;
            default:
                // Above the cursor the following page, which ends with the
                // section: its lines after the end stay empty.
                st = i < currentLine_ ? (i <= endLine_ ? 2 : 0) : 1;
                break;
            }
        }
        // A line the buffer does not have is empty.
        if (st == 1 && !cur.LineAt(i)) st = 0;
        if (st == 2 && !nxt.LineAt(i)) st = 0;
        lineStates_[i] = st;
    }
}

void CPhraseVw::SetTitle() {
    if (!Frame()) return;
    const StageRecord& stage = doc_->State().Stage;
    const std::string a = stage.TrackCount > 0 ? stage.Entries[0].PmName : "";
    const std::string b = stage.TrackCount > 1 ? stage.Entries[1].PmName : "";
    Frame()->SetFrameTitle(a.empty() && b.empty() ? "Phrase" : b + " | " + a);
}

void CPhraseVw::MoveCursorTo(int32_t m) {
    OnUpdate(this, PhraseHint::MarkerErase, doc_->State());
    const int32_t oldCurrent = current_;
    cursor_ = m;
    doc_->PositionAtMeasure(m);
    const LineList& cur = buffers_[current_];
    const int32_t lineLast = cur.LineLastMeasure(currentLine_);
    if (m > lineLast) {
        const int32_t lpp = std::min(geometry_.linesPerPage, int32_t(cur.lines.size()));
        if (currentLine_ >= lpp - 1) {
            OnUpdate(this, PhraseHint::PageTurn, doc_->State());
            currentLine_ = 0;
        } else {
            ++currentLine_;
        }
    }
    RecomposeAndRedraw(oldCurrent);
    OnUpdate(this, PhraseHint::MarkerDraw, doc_->State());
}

void CPhraseVw::RecomposeAndRedraw(int32_t oldCurrent) {
    int32_t old[kMaxLineStates];
    std::copy(std::begin(lineStates_), std::end(lineStates_), old);
    const int32_t oldNext = 1 - oldCurrent;
    ComposePage();
    // Only lines whose content changed are drawn again: a line that went over
    // to the following page, or the last line after a page turn. A page turn
    // swaps the buffers, so lines are compared by the buffer they show.
    bool frame = false;
    for (int32_t i = 0; i < geometry_.linesPerPage && i < kMaxLineStates; ++i) {
        const int32_t bufBefore = old[i] == 1 ? oldCurrent : old[i] == 2 ? oldNext : -1;
        const int32_t bufNow = lineStates_[i] == 1 ? current_ : lineStates_[i] == 2 ? next_ : -1;
        if (bufBefore != bufNow) DrawLineAt(i);
        else if (old[i] != lineStates_[i]) frame = true;
    }
    // Edge bars whose colour alone changed.
    if (frame) DrawPageFrame();
}

void CPhraseVw::PageTurn() {
    const int32_t start = buffers_[next_].LastMeasureOfLastLine() + 1;
    std::swap(current_, next_);
    LayoutBuffer(next_, start);
}

void CPhraseVw::EnsurePageStarts() {
    if (pageStartsReady_) return;
    pageStarts_.ranges.clear();
    int32_t first = sectionFirst_;
    for (int guard = 0; first <= sectionLast_ && guard < 10000; ++guard) {
        LayoutBuffer(2, first);
        if (buffers_[2].lines.empty()) break;
        PageRange* r = pageStarts_.NewPageRange();
        r->first = first;
        r->last = buffers_[2].LastMeasureOfLastLine();
        if (r->last < first) break;
        first = r->last + 1;
    }
    pageStartsReady_ = true;
}

bool CPhraseVw::FindPageOf(int32_t measure, int32_t* first) {
    return pageStarts_.FindPageRange(measure, first) != 0;
}

void CPhraseVw::OnStartStop() {
    const uint32_t st = doc_->SequencerState();
    LessonState& s = doc_->State();
    if (st & kSeqRecording) {
        KillTimers();
        doc_->RecordToggle();
        doc_->Settings().AddPhraseModeSeconds(StopActivity());
        cursor_ = sectionFirst_;
        doc_->PositionAtMeasure(cursor_);
        long targets = 0, correct = 0;
        doc_->EvaluateTry(trackA_, trackB_, &targets, &correct);
        targets_ = int32_t(targets);
        correct_ = int32_t(correct);
        percent_ = targets > 0 ? int32_t(correct * 100 / targets) : 0;
        if (!passedInStage_ && targets > 0 && uint32_t(percent_) >= doc_->Settings().PassPercentage)
            passedInStage_ = true;
        doc_->SetResults(correct_, targets_, percent_);
        cursor_ = sectionFirst_;
        doc_->PositionAtMeasure(cursor_);
        OnUpdate(this, HintGridChanged, s);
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
    const int32_t section = s.SectionIndex;
    doc_->FlowEvent(this, FlowEv::PhraseStart);
    if (s.SectionIndex != section) return;
    doc_->RegisterMetronomeWindow(Handle(), 1);
    StartActivity();
    lastValue_ = previousValue_ = 0;
    if (!doc_->RecordToggle()) {
        StopActivity();
        return;
    }
    OnUpdate(this, m.RecordOn && m.CountIn > 0 ? PhraseHint::CountInErase : PhraseHint::CountInDraw, s);
    StartTimer(kPhraseTimerPosition, 40);
}

void CPhraseVw::OnListen() {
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

void CPhraseVw::OnRewind() {
    cursor_ = sectionFirst_;
    doc_->PositionAtMeasure(cursor_);
    currentLine_ = 0;
    OnUpdate(this, HintGridChanged, doc_->State());
}

void CPhraseVw::OnTimer(uint32_t id) {
    if (id == kPhraseTimerFlash) {
        KillTimer(this, kPhraseTimerFlash);
        DrawIndicator(false);
        return;
    }
    if (id != kPhraseTimerPosition || !doc_) return;
    const uint32_t st = doc_->SequencerState();
    if (!(st & kSeqPlaying)) {
        KillTimers();
        ranOut_ = !(st & kSeqRecording);
        // A recording that ended by itself at the section end is judged.
        if (st & kSeqRecording) OnStartStop();
        return;
    }
    MeasureAt at;
    if (!doc_->MeasureAtTick(doc_->SequencerTime(), &at)) return;
    const int32_t m = at.measure;
    if (m == cursor_) return;
    if (m > sectionLast_) {
        if (st & kSeqRecording) OnStartStop();
        else OnListen();
        return;
    }
    if (st & kSeqRecording) doc_->DrainCapture(0, 0);
    if (m < cursor_) return;  // the count-in runs before the section
    MoveCursorTo(m);
}

void CPhraseVw::OnNextBar() {
    ranOut_ = false;
    const int32_t m = cursor_ + 1;
    if (m > sectionLast_) return;
    MoveCursorTo(m);
}

void CPhraseVw::OnPreviousBar() {
    ranOut_ = false;
    EnsurePageStarts();
    if (cursor_ == 0 || cursor_ - 1 < sectionFirst_) return;
    OnUpdate(this, PhraseHint::MarkerErase, doc_->State());
    --cursor_;
    doc_->PositionAtMeasure(cursor_);
    const LineList& cur = buffers_[current_];
    if (cursor_ < cur.LineFirstMeasure(currentLine_) && currentLine_ > 0) {
        --currentLine_;
        RecomposeAndRedraw(current_);
    } else if (cursor_ < cur.LineFirstMeasure(currentLine_)) {
        if (FindPageOf(cursor_, &pageStart_)) {
            OnUpdate(this, PhraseHint::LayoutTwo, doc_->State());
            currentLine_ = std::max<int32_t>(0, int32_t(buffers_[current_].lines.size()) - 1);
            OnUpdate(this, PhraseHint::WholePage, doc_->State());
        } else {
            OnUpdate(this, HintGridChanged, doc_->State());
        }
    } else {
        ComposePage();
    }
    OnUpdate(this, PhraseHint::MarkerDraw, doc_->State());
}

void CPhraseVw::OnEndOfSection() {
    ranOut_ = false;
    EnsurePageStarts();
    if (sectionLast_ == 32766) return;
    cursor_ = sectionLast_;
    doc_->PositionAtMeasure(cursor_);
    if (FindPageOf(cursor_, &pageStart_)) {
        OnUpdate(this, PhraseHint::LayoutTwo, doc_->State());
        ComposePage();
        DrawWholePage();
    } else {
        OnUpdate(this, HintGridChanged, doc_->State());
    }
}

void CPhraseVw::OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) {
    if (msg == kSeqTempoMessage) {
        float tempo = 0;
        std::memcpy(&tempo, &lParam, sizeof tempo);
        if (doc_ && doc_->MainFrame()) doc_->MainFrame()->ShowFactoredTempo(tempo);
        return;
    }
    if (msg != kSeqBeatMessage) return;
    const int16_t v = int16_t(lParam);
    lastBeat_ = int32_t(wParam) + 1;
    if (v >= 0 && previousValue_ < 0) DrawIndicator(false, true);  // the count-in has ended
    lastValue_ = v;
    DrawIndicator(true);
    if (v == -1 && wParam == 0) OnUpdate(this, PhraseHint::FirstMeasureYellow, doc_->State());
    if (v == 0 && previousValue_ < 0) OnUpdate(this, PhraseHint::CountInDraw, doc_->State());
    previousValue_ = v;
    StartTimer(kPhraseTimerFlash, 80);
}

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
        doc_->PositionAtMeasure(cursor_);
        currentLine_ = 0;
        doc_->ClearResults(trackA_, trackB_);
        OnUpdate(this, HintGridChanged, s);
        return true;
    case cmd::ShowResults:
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
    case cmd::EndOfSection:
    case cmd::PhraseMode: ui.Enable(true); return true;
    case cmd::Example:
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
    std::snprintf(buf, sizeof buf, "Meas %d", cursor_ - sectionFirst_ + 1);
    bar->SetPaneText(kPanePhraseMeasure, buf);
    bar->SetPaneText(kPanePhraseSection, DisplayText(s.SectionCaption));
    bar->SetPaneText(kPanePhraseSessionTime, FormatActiveTime(doc_->Settings().PhraseModeSession));
}

void CPhraseVw::OnSysColourChange() {
    SetEraseColour(engine_, kPhraseBackground);
    ComposePage();
    DrawWholePage();
}

// ---- drawing ----

void CPhraseVw::Show(const QRect& r) { update(r); }

ScoreLine* CPhraseVw::ShownLine(int32_t i) const {
    if (i < 0 || i >= kMaxLineStates) return nullptr;
    return lineStates_[i] == 1 ? buffers_[current_].LineAt(i) : lineStates_[i] == 2 ? buffers_[next_].LineAt(i) : nullptr;
}

LayoutRange CPhraseVw::Range() const {
    return LayoutRange{geometry_.linesPerPage, sectionFirst_, sectionLast_, trackA_, trackB_};
}

bool CPhraseVw::CanDraw() const { return !image_.isNull() && linesFit_ && doc_ && engine_.drawing; }

void CPhraseVw::DrawWholePage() {
    // Without its pens and brush the page draws nothing.
    if (!CanDraw()) return;
    image_.fill(ToQRgb(kPhraseBackground));
    PlacePageStaves(engine_, geometry_);
    DrawContext dc(&image_);
    const int32_t lpp = std::min(geometry_.linesPerPage, kMaxPageLines);
    ScoreLine* shown[kMaxPageLines] = {};
    for (int32_t i = 0; i < lpp; ++i) shown[i] = ShownLine(i);
    DrawPageLines(engine_, dc, *doc_, Range(), doc_->State().DisplayFlags, shown, lpp);
    DrawPageFrame();
    DrawMarker(false);
    DrawIndicator(false);
    update();
}

void CPhraseVw::DrawLineAt(int32_t i) {
    if (!CanDraw() || i < 0 || i >= geometry_.linesPerPage || i >= kMaxPageLines) return;
    DrawContext dc(&image_);
    const int32_t top = LineTopY(geometry_, i);
    const int32_t bottom = top + geometry_.lineHeight;
    const Brush bg = CreateSolidBrush(kPhraseBackground);
    dc.FillRect(geometry_.page.left + 1, top, geometry_.page.right, bottom, bg);
    // Only this line: the other lines' staves are hidden meanwhile.
    ScoreLine* shown[kMaxPageLines] = {};
    shown[i] = ShownLine(i);
    DrawPageLines(engine_, dc, *doc_, Range(), doc_->State().DisplayFlags, shown, i + 1);
    for (int32_t k = 0; k < kMaxPageLines && k < geometry_.linesPerPage; ++k)
        engine_.staves[2 * k].visible = engine_.staves[2 * k + 1].visible = ShownLine(k) ? 1 : 0;
    DrawPageFrame();
    Show(QRect(0, top, width(), bottom - top));
}

void CPhraseVw::DrawPageFrame() {
    if (!CanDraw()) return;
    DrawContext dc(&image_);
    const PageRect& p = geometry_.page;
    const Pen frame = CreatePen(PenStyle::Solid, 1, kGroove);
    dc.SelectPen(&frame);
    dc.MoveTo(p.left, p.top);
    dc.LineTo(p.right, p.top);
    dc.LineTo(p.right, p.bottom);
    dc.LineTo(p.left, p.bottom);
    dc.LineTo(p.left, p.top);
    // The edge bar of each line: from the page being played, or already
    // from the following one.
    for (int32_t i = 0; i < geometry_.linesPerPage && i < kMaxLineStates; ++i) {
        const int32_t top = LineTopY(geometry_, i) + 2;
        const int32_t bottom = top + geometry_.lineHeight - 4;
        const Colour c = lineStates_[i] == 1 ? kCurrentBar : lineStates_[i] == 2 ? kNextBar : kPhraseBackground;
        dc.FillRect(p.left + 1, top, p.left + 4, bottom, CreateSolidBrush(c));
    }
    dc.SelectPen(nullptr);
    Show(QRect(p.left, p.top, p.right - p.left + 1, p.bottom - p.top + 1));
}

bool CPhraseVw::MeasureSpan(int32_t measure, BandSpan* out) const {
    for (int32_t i = 0; i < geometry_.linesPerPage && i < kMaxLineStates; ++i) {
        const ScoreLine* line = lineStates_[i] == 1   ? buffers_[current_].LineAt(i)
                                : lineStates_[i] == 2 ? buffers_[next_].LineAt(i)
                                                      : nullptr;
        if (!line || measure < line->first || measure > line->last) continue;
        int32_t x = 0;
        for (std::size_t k = 0; k < line->headers.size(); ++k) {
            MeasurePlaces p;
            MeasureGeometry(line->headers[k], x, k == 0, &p);
            if (line->headers[k].measure == measure) {
                const int32_t left = engine_.staves[2 * i].leftX;
                out->line = i;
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
    DrawContext dc(&image_);
    const int32_t x1 = band.x1, x2 = band.x2;
    const int32_t y = MarkerBandY(geometry_, band.line);
    if (bitmap == 0) {
        dc.FillRect(x1, y, x2 + 1, y + kMarkerHeight, CreateSolidBrush(kPhraseBackground));
    } else {
        const Bitmap strip = LoadBitmapResource(bitmap);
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
        for (int32_t b = 1; b < n; ++b) {
            const int32_t x = band.contentX + band.contentWidth * b / std::max(1, n) - 2;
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
    if (MeasureSpan(cursor_, &band)) {
        const int bmp = erase ? 0 : (markerFlags_ & 0x0010) ? kBmpMarkerYellow : (markerFlags_ & 0x0001) ? kBmpMarkerGreen : 0;
        FillBand(band, bmp, cursor_);
    }
    if (cursor_ + 1 <= sectionLast_ && MeasureSpan(cursor_ + 1, &band))
        FillBand(band, !erase && (markerFlags_ & 0x0100) ? kBmpMarkerYellow : 0, cursor_ + 1);
}

void CPhraseVw::DrawIndicator(bool flash, bool erase) {
    if (image_.isNull() || (!showBeatCount_ && !showBeatFlash_)) return;
    if (lastBeat_ < 0 || lastBeat_ > 99) return;
    DrawContext dc(&image_);
    const DrawSize size = dc.GetTextExtent("MM");
    const int32_t x = 2, y = 2, w = size.cx + 1 + 2, h = size.cy + 1 + 2;
    Colour fill = kFlashOff;
    if (flash && showBeatFlash_) {
        const bool first = lastBeat_ == 1;
        if (lastValue_ < 0) fill = first ? 0xC0FFFF : 0x00C0C0;
        else fill = first ? 0xFFFFC0 : 0xC0C000;
    }
    indicatorColour_ = fill;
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
    for (auto [cx, cy] : {std::pair{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}})
        dc.SetPixel(cx, cy, 0x808080);
    if (showBeatCount_) {
        char text[8];
        std::snprintf(text, sizeof text, erase ? "  " : "%2d", lastBeat_);
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColor(0);
        dc.TextOut(x + 2, y + 1, text);
    }
    Show(QRect(x, y, w, h));
}

}  // namespace vexa
