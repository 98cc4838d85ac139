#include "shell/main_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>

#include "framework/pane_status_bar.h"
#include "lesson/app_settings.h"
#include "lesson/command_ids.h"
#include "lesson/document/vex_doc.h"
#include "lesson/view/score_view.h"
#include "lesson/view/view_zoom.h"
#include "platform/ini_profile.h"
#include "platform/message_service.h"
#include "ritmo32/settings_path.h"
#include "shell/child_frames.h"
#include "shell/dialogs/dialogs.h"
#include "shell/frame_host.h"
#include "shell/help_text.h"
#include "shell/help_window.h"
#include "shell/piano/piano_strip.h"
#include "shell/recent_files.h"
#include "shell/shell_resources.h"
#include "shell/start_trace.h"
#include "shell/statistics_dialog.h"
#include "shell/toolbar/shell_icons.h"
#include "shell/toolbar/text_pane.h"
#include "shell/toolbar/vex_toolbar.h"
#include "shell/window_placement.h"
#include "shell/window_title.h"
#include "song/display_text.h"

namespace vexa {

namespace {
// The buttons and panes are brought up to date at most this often.
constexpr qint64 kIdleUpdateMs = 150;
}  // namespace
namespace {

// The document's own commands (the second target of a route).
class DocCommands : public CommandTarget {
public:
    // The document is null when no lesson is active; both methods then report the command as not
    // handled. The object lives just for one dispatch or update.
    explicit DocCommands(CVexDoc* doc) : doc_(doc) {}
    bool OnCommand(uint32_t id) override {
        if (!doc_) return false;
        if (id == cmd::ScoreOptions) {
            doc_->OnScoreOptions();
            return true;
        }
        return false;
    }
    bool OnUpdateCommand(CmdUI& ui) override {
        if (!doc_) return false;
        if (ui.id == cmd::ScoreOptions) return ui.Enable(true), true;
        return false;
    }

private:
    CVexDoc* doc_;
};

// Without any screen the size fields keep the defaults of ScreenMetrics. A style that reports no
// scroll bar extent gets 16 pixels.
ScreenMetrics Metrics(const QWidget* w) {
    ScreenMetrics m;
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect g = screen->availableGeometry();
        m.cxScreen = g.width();
        m.cyScreen = g.height();
    }
    const int sb = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m.cxVScroll = m.cyHScroll = sb > 0 ? sb : 16;
    return m;
}

// A widget that takes typed text keeps the computer keys.
bool TakesTyping(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return !edit->isReadOnly();
    if (auto* box = qobject_cast<const QComboBox*>(w)) return box->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace

CMainFrame::CMainFrame(FrameHost& app) : app_(app), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Vexa"));
    setWindowIcon(VexaIcon());
    // The lesson windows, and the on-screen piano below them.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mdi_, 1);
    piano_ = new shell::PianoStrip(central);
    column->addWidget(piano_);
    setCentralWidget(central);
    setAcceptDrops(true);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    // The background behind the lesson windows: the tiled texture.
    // A display of few colours gets the plain texture.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool fewColours = screen && screen->depth() < 8;
    const QPixmap texture = BitmapPixmap(fewColours ? kBmpTextureFew : kBmpTexture, false);
    if (!texture.isNull()) mdi_->setBackground(QBrush(texture));
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        UpdateMenuSet();
        if (!sub) return;
        if (auto* f = dynamic_cast<CVexViewFrame*>(sub->widget()))
            if (KScoreVw* v = f->ActiveView()) {
                v->setFocus();
                v->OnActivateView(true);
            }
    });
    menus_ = std::make_unique<MenuBuilder>([this](uint32_t id) { RouteCommand(id); },
                                           [this](uint32_t id) { return UpdateCommand(id); },
                                           [this](uint32_t id) { Prompt(id); },
                                           [this] {
                                               std::vector<RecentEntry> e;
                                               const auto& r = app_.Recent();
                                               for (std::size_t i = 0; i < r.Entries().size(); ++i)
                                                   e.push_back({uint32_t(cmd::RecentFile1 + i), r.MenuText(i)});
                                               return e;
                                           });
    BuildToolbar();
    BuildStatusBar();
    UpdateMenuSet();
    devices_ = std::make_unique<DeviceSupervisor>(app_.Settings(), static_cast<DeviceWindow&>(*this));
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { OnActivateApp(s == Qt::ApplicationActive); });
    // What the user sees stays current: the buttons and panes are brought
    // up to date after whatever may have changed them (an event of any
    // kind), at most every 150 ms; nothing wakes the program while nothing
    // happens.
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    connect(idle_, &QTimer::timeout, this, [this] {
        lastIdleUpdate_.start();
        UpdateUserInterface();
    });
    lastIdleUpdate_.start();
    piano_->setVisible(ProfileGetInt(app_.Settings().ProgramFile(), "WindowSettings", "PianoKeyboard", 0) != 0);
    // The zoom remembered, else the one the screen suggests.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const double dpr = primary ? primary->devicePixelRatio() : 1.0;
    const int32_t suggested = primary ? DefaultZoomFor(int32_t(primary->geometry().width() * dpr), dpr) : 100;
    SetViewZoom(ProfileGetInt(app_.Settings().ProgramFile(), "WindowSettings", "Zoom", suggested));
}

void CMainFrame::SetZoom(int32_t percent) {
    const int32_t z = SetViewZoom(percent);
    ProfileWriteInt(app_.Settings().ProgramFile(), "WindowSettings", "Zoom", z);
}

void CMainFrame::FocusLesson() {
    if (KScoreVw* v = ActiveView()) v->setFocus();
    else setFocus();
}

void CMainFrame::ShowPiano(bool show) {
    piano_->setVisible(show);
    // Keys still held would get no release once the strip is hidden, so they are let go here.
    if (!show) piano_->ReleaseAll();
    ProfileWriteInt(app_.Settings().ProgramFile(), "WindowSettings", "PianoKeyboard", show ? 1 : 0);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    // The devices close before the widgets go.
    devices_.reset();
}

void CMainFrame::BuildToolbar() {
    KVexToolBar::Handlers h;
    h.command = [this](uint32_t id) { RouteCommand(id); };
    h.update = [this](uint32_t id) { return UpdateCommand(id); };
    h.prompt = [this](uint32_t id) { Prompt(id); };
    h.gridSelected = [this](int index) {
        if (CVexDoc* d = ActiveDocument()) d->SetGridIndex(index);
    };
    h.targetClicked = [this](bool on) {
        app_.Settings().Midi.TargetOn = on ? 1 : 0;
        if (CVexDoc* d = ActiveDocument()) d->ApplyRouting();
    };
    h.resultsClicked = [this](bool on) {
        app_.Settings().Midi.ResultsOn = on ? 1 : 0;
        if (CVexDoc* d = ActiveDocument()) d->ApplyRouting();
    };
    h.stageChanged = [this](int stage) {
        if (CVexDoc* d = ActiveDocument()) d->Stages().SelectStageAndNotify(stage, HintStageChanged);
    };
    h.tempoChanged = [this](int percent) {
        if (CVexDoc* d = ActiveDocument()) {
            const int32_t p = d->SetTempoFactor(percent);
            toolbar_->ShowTempoPercent(p);
        }
    };
    toolbar_ = new KVexToolBar(this, std::move(h));
    addToolBar(Qt::TopToolBarArea, toolbar_);
}

void CMainFrame::BuildStatusBar() {
    status_ = new PaneStatusBar(this);
    status_->SetPanes({{kPaneNoteHint, "M Try Note Mode for this Stage"}, {kPaneMidiLamp, "MIDI M "}});
    status_->SetPaneDraw(kPaneMidiLamp, [this](QPainter& p, const QRect& r) {
        p.setPen(palette().windowText().color());
        const QFontMetrics fm(p.font());
        p.drawText(QPoint(r.left() + 2, r.top() + fm.ascent()), QStringLiteral("MIDI "));
        const QPixmap lamp = LampPixmap(devices_->Lamp(), p.device()->devicePixelRatioF());
        const int x = r.left() + 2 + fm.horizontalAdvance(QStringLiteral("MIDI "));
        const int h = qRound(lamp.deviceIndependentSize().height());
        p.drawPixmap(x, r.top() + (r.height() - h) / 2, lamp);
    });
    setStatusBar(status_);
}

bool CMainFrame::Create() {
    // A first start asks for the devices before anything else, as it always
    // did; any failure ends the program (the library has said why).
    if (!devices_->ChoiceRemembered()) {
        devicesBegun_ = true;
        if (!devices_->Start()) return false;
    } else {
        // The lesson opens with them before its devices do.
        devices_->ReadSettings();
    }
    // A window that is never painted (started minimised) opens them too.
    QTimer::singleShot(1000, this, [this] { StartDevices(); });
    toolbar_->TargetBox()->setChecked(true);
    toolbar_->ResultsBox()->setChecked(true);
    return true;
}

namespace {

ScreenRect ToScreenRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const ScreenRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

QMargins CMainFrame::FrameMargins() const {
    if (const QWindow* w = windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull()) return m;
    }
    // Before the window manager has framed the window its frame is not
    // known: a title bar and thin borders, except where windows have none.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
    const int title = std::max(24, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    return QMargins(4, title + 4, 4, 4);
}

void CMainFrame::KeepFrameOnScreen() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) return;
    const QMargins m = FrameMargins();
    const QRect outer = geometry().marginsAdded(m);
    const QRect fitted = ToQRect(FitInside(ToScreenRect(outer), ToScreenRect(on->availableGeometry())));
    if (fitted != outer) setGeometry(fitted.marginsRemoved(m));
}

void CMainFrame::RestorePlacement(uint32_t startShowCmd) {
    const std::string text = ProfileGetString(app_.Settings().ProgramFile(), "WindowSettings", "MainWindowState", "");
    const ScreenMetrics m = Metrics(this);
    const QScreen* primary = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = primary ? primary->availableGeometry() : QRect(0, 0, m.cxScreen, m.cyScreen);
    WindowPlacement p = vexa::RestorePlacement(text, m, startShowCmd);
    // The stored rectangle is the window without its frame; the default one
    // holds the frame too and is made in the coordinates of the available
    // area (a panel may sit above or left of it).
    const QMargins frame = FrameMargins();
    const auto defaultRect = [&] {
        const WindowPlacement d = DefaultPlacement(m);
        return QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1)).translated(available.topLeft());
    };
    QRect outer = ParsePlacement(text)
                      ? QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)).marginsAdded(frame)
                      : defaultRect();
    // A place stored on a screen that is gone (or a larger one) would put
    // the window out of sight: it comes back where a first start puts it.
    const QScreen* on = nullptr;
    for (const QScreen* screen : QGuiApplication::screens())
        if (!on && screen->availableGeometry().intersects(outer)) on = screen;
    if (!on) outer = defaultRect();
    const QRect area = on ? on->availableGeometry() : available;
    outer = ToQRect(FitInside(ToScreenRect(outer), ToScreenRect(area)));
    setGeometry(outer.marginsRemoved(frame));
    if (p.showCmd == kShowMaximised ||
        (p.flags & kPlacementMaximised && p.showCmd != kShowNormal && p.showCmd != kShowMinimised))
        showMaximized();
    else if (p.showCmd == kShowMinimised) showMinimized();
    else show();
    // Once the window manager has framed the window its frame is known.
    QTimer::singleShot(200, this, [this] { KeepFrameOnScreen(); });
}

void CMainFrame::SavePlacement() {
    WindowPlacement p;
    // The window without its frame: the frame is known only once a window
    // manager has drawn it, and a guess stored would move the window a
    // little at every start.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // A window closed while minimised opens again as it was before (the next
    // start should not begin hidden in the task bar).
    const bool maximised = windowState() & Qt::WindowMaximized;
    p.flags = maximised ? kPlacementMaximised : 0;
    p.showCmd = maximised ? kShowMaximised : kShowNormal;
    const ScreenMetrics m = Metrics(this);
    p.maxX = -m.cxFrame;
    p.maxY = -m.cyFrame;
    p.left = r.left();
    p.top = r.top();
    // Left plus width gives the edge one past the window, the form RestorePlacement expects;
    // QRect::right() would lose a pixel at each save and restore.
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    ProfileWriteString(app_.Settings().ProgramFile(), "WindowSettings", "MainWindowState", FormatPlacement(p));
}

// A hidden window counts as no child, which matters because ModeSwitch hides the window of the
// other mode. The current subwindow is asked for, not the active one, since it remains known while
// the application is in the background, when OnActivateApp needs it.
CVexViewFrame* CMainFrame::ActiveChild() const {
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    if (!sub || !sub->isVisible()) return nullptr;
    return dynamic_cast<CVexViewFrame*>(sub->widget());
}

CVexDoc* CMainFrame::ActiveDocument() const {
    CVexViewFrame* f = ActiveChild();
    return f ? f->Document() : nullptr;
}

KScoreVw* CMainFrame::ActiveView() const {
    CVexViewFrame* f = ActiveChild();
    return f ? f->ActiveView() : nullptr;
}

QMdiSubWindow* CMainFrame::AddChild(CVexViewFrame* frame) {
    QMdiSubWindow* sub = mdi_->addSubWindow(frame);
    frame->SetSubWindow(sub);
    // Qt must not delete the window on close; eventFilter intercepts the request and the
    // application closes the whole lesson.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QString::fromStdString(frame->FrameTitle()));
    sub->setWindowIcon(windowIcon());
    sub->installEventFilter(this);
    frame->onMovedOrResized = [this] { RepaintBackground(); };
    // This is the size the window gets when it leaves the maximised state: an area of 1000 by 600
    // gives 900 by 540.
    const QSize area = mdi_->viewport()->size();
    sub->resize(area.width() * 9 / 10, area.height() * 9 / 10);
    sub->showMaximized();
    return sub;
}

void CMainFrame::ActivateChild(CVexViewFrame* frame) {
    if (!frame || !frame->SubWindow()) return;
    // Shown before it is activated, because ActiveChild ignores hidden windows and UpdateMenuSet
    // depends on ActiveChild.
    frame->SubWindow()->show();
    mdi_->setActiveSubWindow(frame->SubWindow());
    UpdateMenuSet();
}

void CMainFrame::ModeSwitch(ViewKind kind) {
    CVexDoc* doc = ActiveDocument();
    OpenLesson* lesson = doc ? app_.Find(doc) : nullptr;
    if (!lesson) return;
    doc->Stages().ResetSectionRequest();
    doc->NotifyViews(HintModeSwitch);
    CVexViewFrame* other = kind == ViewKind::NoteMode ? lesson->phraseFrame : lesson->noteFrame;
    QMdiSubWindow* otherSub = other ? other->SubWindow() : nullptr;
    // The lesson keeps its window's shape across the switch: a maximised
    // window hidden by the area forgets that state when it is shown again.
    const bool maximised = otherSub && otherSub->isVisible() && otherSub->isMaximized();
    const QRect normal = otherSub && otherSub->isVisible() ? otherSub->geometry() : QRect();
    // The window of the mode, made the first time; activating it tells its
    // view (once, through the area's activation).
    CVexViewFrame* target = app_.FrameFor(*lesson, kind, true);
    if (otherSub) otherSub->hide();
    if (!target) return;
    ActivateChild(target);
    if (QMdiSubWindow* sub = target->SubWindow()) {
        if (maximised) sub->showMaximized();
        else if (normal.isValid()) {
            sub->showNormal();
            sub->setGeometry(normal);
        }
    }
}

void CMainFrame::UpdateMenuSet() {
    UpdateTitle();
    int set = 2;
    if (CVexViewFrame* f = ActiveChild()) {
        KScoreVw* v = f->ActiveView();
        set = v && v->Kind() == ViewKind::PhraseMode ? 4 : 5;
    }
    if (set == menuSet_) return;
    menuSet_ = set;
    menus_->Build(menuBar(), set == 2 ? MainMenu() : set == 4 ? PhraseModeMenu() : NoteModeMenu());
}

void CMainFrame::StartDevices() {
    if (devicesBegun_) return;
    devicesBegun_ = true;
    devices_->BeginStart();
}

void CMainFrame::RouteCommand(uint32_t id) {
    // Given before the devices are open: given again once they are.
    if (devices_->HoldCommand(id)) return;
    CVexViewFrame* f = ActiveChild();
    DocCommands doc(f ? f->Document() : nullptr);
    CommandRoute route{f ? f->ActiveView() : nullptr, &doc, f, this, &app_};
    route.Dispatch(id);
}

CmdUI CMainFrame::UpdateCommand(uint32_t id) {
    CVexViewFrame* f = ActiveChild();
    DocCommands doc(f ? f->Document() : nullptr);
    // Must list the same targets in the same order as RouteCommand, or a command could be enabled
    // by one target and carried out by another.
    CommandRoute route{f ? f->ActiveView() : nullptr, &doc, f, this, &app_};
    return route.Update(id);
}

bool CMainFrame::OnCommand(uint32_t id) {
    switch (id) {
    case cmd::NoteMode: ModeSwitch(ViewKind::NoteMode); return true;
    case cmd::PhraseMode: ModeSwitch(ViewKind::PhraseMode); return true;
    case cmd::SelectMidiDevices: devices_->SelectMidiDevices(); return true;
    case cmd::MidiSettings: RunMidiSettings(app_.Settings(), ActiveDocument(), this); return true;
    case cmd::Metronome: RunMetronomeSettings(app_.Settings(), this); return true;
    case cmd::StageAndSections:
        if (CVexDoc* d = ActiveDocument()) RunStageAndSections(*d, this);
        return true;
    case cmd::FileInfo:
        if (CVexDoc* d = ActiveDocument()) RunFileInfo(*d, this);
        return true;
    case cmd::About: RunAbout(this); return true;
    case cmd::PassCriteria: RunPassCriteria(app_.Settings(), this); return true;
    case cmd::Statistics: ShowStatistics(); return true;
    case cmd::ContextHelp:
        ShowMessage("Context-sensitive Help is not implemented \n in this version.", "Vexa", MsgIcon::Information);
        return true;
    case cmd::HelpContents: ShowHelp(); return true;
    case cmd::UsingHelp: ShowKeysHelp(); return true;
    case cmd::ViewToolbar: toolbar_->setVisible(!toolbar_->isVisible()); return true;
    case cmd::ViewStatusBar: status_->setVisible(!status_->isVisible()); return true;
    case kCmdPianoKeyboard: ShowPiano(!piano_->isVisible()); return true;
    case kCmdZoomIn: SetZoom(ZoomInFrom(ViewZoom())); return true;
    case kCmdZoomOut: SetZoom(ZoomOutFrom(ViewZoom())); return true;
    case kCmdActualSize: SetZoom(100); return true;
    case kCmdFullScreen: ToggleFullScreen(); return true;
    case cmd::Cascade: mdi_->cascadeSubWindows(); return true;
    case cmd::TileHorizontal: TileChildren(true); return true;
    case cmd::TileVertical: TileChildren(false); return true;
    case cmd::ArrangeIcons: return true;
    case cmd::NextPane: mdi_->activateNextSubWindow(); return true;
    case cmd::PreviousPane: mdi_->activatePreviousSubWindow(); return true;
    case cmd::FileClose: app_.CloseActiveLesson(); return true;
    default: return false;
    }
}

bool CMainFrame::OnUpdateCommand(CmdUI& ui) {
    const bool lesson = ActiveDocument() != nullptr;
    switch (ui.id) {
    case cmd::NoteMode:
    case cmd::PhraseMode: {
        // The Mode menu shows the mode the active lesson window is in.
        const KScoreVw* v = ActiveView();
        const ViewKind kind = ui.id == cmd::NoteMode ? ViewKind::NoteMode : ViewKind::PhraseMode;
        ui.Enable(lesson);
        ui.SetCheck(v && v->Kind() == kind);
        return true;
    }
    case cmd::StageAndSections:
    case cmd::FileInfo:
    case cmd::FileClose: ui.Enable(lesson); return true;
    case cmd::MidiSettings:
    case cmd::Metronome:
    case cmd::About:
    case cmd::PassCriteria:
    case cmd::SelectMidiDevices:
    case cmd::HelpContents:
    case cmd::UsingHelp:
    case cmd::Statistics:
    case cmd::ContextHelp:
    case cmd::Cascade:
    case cmd::TileHorizontal:
    case cmd::TileVertical:
    case cmd::ArrangeIcons:
    case cmd::NextPane:
    case cmd::PreviousPane: ui.Enable(true); return true;
    case cmd::ViewToolbar:
        ui.Enable(true);
        ui.SetCheck(toolbar_->isVisible());
        return true;
    case cmd::ViewStatusBar:
        ui.Enable(true);
        ui.SetCheck(status_->isVisible());
        return true;
    case kCmdPianoKeyboard:
        ui.Enable(true);
        ui.SetCheck(piano_->isVisible());
        return true;
    case kCmdZoomIn: ui.Enable(ViewZoom() < kZoomSteps.back()); return true;
    case kCmdZoomOut: ui.Enable(ViewZoom() > kZoomSteps.front()); return true;
    case kCmdActualSize: ui.Enable(true); return true;
    case kCmdFullScreen:
        ui.Enable(true);
        ui.SetCheck(isFullScreen());
        return true;
    default: return false;
    }
}

void CMainFrame::TileChildren(bool horizontal) {
    // Horizontal: one window above another, each as wide as the area;
    // vertical: side by side, each as high as the area.
    QList<QMdiSubWindow*> shown;
    // Hidden and minimised windows take no share of the area, so n counts just the windows that
    // will be placed.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isVisible() && !sub->isMinimized()) shown.push_back(sub);
    const QRect area = mdi_->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = shown[i];
        // A maximised window has to become normal first, or it would keep filling the area.
        if (sub->isMaximized()) sub->showNormal();
        const int w = area.width(), h = area.height();
        // Sizes are differences between neighbouring edges, so rounding leaves no gap. Three
        // windows in a height of 100 start at 0, 33 and 66 and are 33, 33 and 34 high.
        sub->setGeometry(horizontal ? QRect(0, h * i / n, w, h * (i + 1) / n - h * i / n)
                                    : QRect(w * i / n, 0, w * (i + 1) / n - w * i / n, h));
    }
}

void CMainFrame::UpdateUserInterface() {
    toolbar_->UpdateButtons();
    if (KScoreVw* v = ActiveView()) v->OnIdleUpdate();
    // kPaneNoteHint shows the hint only while the active lesson offers it.
    CVexDoc* d = ActiveDocument();
    const bool hint = d && d->NoteModeHintShown();
    if (!hint && noteHint_) SetNoteModeHint(0);
}

// Id 0 clears the message, for instance when no command is being pointed at.
void CMainFrame::Prompt(uint32_t id) { status_->SetMessage(id ? CommandPrompt(id) : std::string()); }

bool CMainFrame::HandleShortcut(int keyWithModifiers) {
    const uint32_t command = ShortcutCommand(keyWithModifiers);
    if (!command) return false;
    // A key acts only while its command is enabled; one given while the
    // devices open waits for them.
    if (devices_->HoldCommand(command)) return true;
    if (UpdateCommand(command).enabled) RouteCommand(command);
    return true;
}

void CMainFrame::UpdateTitle() {
    CVexDoc* d = ActiveDocument();
    title_ = QString::fromStdString(d ? MainWindowTitle(d->PathName(), DisplayText(d->Song()->Title), DisplayText(d->Song()->SubTitle)) : "Vexa");
    if (windowTitle() != title_) setWindowTitle(title_);
}

void CMainFrame::ToggleFullScreen() {
    // Back to the state before: maximised or normal.
    if (isFullScreen()) {
        if (wasMaximised_) showMaximized();
        else showNormal();
    } else {
        wasMaximised_ = isMaximized();
        showFullScreen();
    }
}

void CMainFrame::changeEvent(QEvent* event) {
    // A maximised lesson window would add its own caption ("Vexa - [Left
    // Hand | Right Hand]"): the title names the lesson instead.
    if (event->type() == QEvent::WindowTitleChange && !title_.isEmpty() && windowTitle() != title_)
        setWindowTitle(title_);
    if (event->type() == QEvent::PaletteChange) {
        // Colours changed: every view makes its drawing objects again.
        for (const auto& lesson : app_.Lessons())
            for (CVexViewFrame* f : {lesson->noteFrame, lesson->phraseFrame})
                if (f && f->ActiveView()) f->ActiveView()->OnSysColourChange();
        RepaintBackground();
    }
    QMainWindow::changeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is accepted while dragging; dropEvent then opens the local files and passes over the
    // rest.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // Dropped lessons open as they are, without closing the active one.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) app_.OpenDocumentFile(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched != this) {
        // A lesson window's close request closes the lesson, all its windows,
        // without a question.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            event->ignore();
            if (auto* f = dynamic_cast<CVexViewFrame*>(sub->widget()))
                QTimer::singleShot(0, this, [this, doc = f->Document()] {
                    if (app_.Find(doc)) app_.CloseDocument(doc);
                });
            return true;
        }
    }
    const QEvent::Type type = event->type();
    // Painting follows the update rather than calling for one; the update's
    // own timer neither.
    if (idle_ && !idle_->isActive() && type != QEvent::Paint && type != QEvent::UpdateRequest &&
        !(type == QEvent::Timer && watched == idle_))
        idle_->start(int(std::max<qint64>(0, kIdleUpdateMs - lastIdleUpdate_.elapsed())));
    if (type == QEvent::Paint && !firstPainted_ && watched != this) {
        // The window's first paint: the devices open after it, off this
        // thread (posted, so that the painting ends first).
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this) {
            firstPainted_ = true;
            QTimer::singleShot(0, this, [this] {
                MarkFirstPaint();
                StartDevices();
            });
        }
    }
    if (type == QEvent::Hide && qobject_cast<QMenu*>(watched)) {
        // A menu closed with Esc leaves the menu bar under the keyboard;
        // with the piano shown the keys go back to the lesson instead.
        QTimer::singleShot(0, this, [this] {
            if (piano_->isVisible() && menuBar()->hasFocus() && !QApplication::activePopupWidget()) FocusLesson();
        });
    }
    if (type == QEvent::KeyRelease && piano_->HandleKeyRelease(static_cast<QKeyEvent*>(event))) {
        // A note key held down ends wherever its release goes: a menu or a
        // dialog may have the keyboard by then.
        return true;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        // Keys act in the main window, not in its dialogs.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this || QApplication::activeModalWidget()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int combined = int(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) |
                             key->key();
        // The menu bar walked with the keyboard (after Alt) keeps its arrows,
        // Space and letters.
        if (qobject_cast<QMenuBar*>(w)) return false;
        // While the piano is shown, its keys play notes first: the letter
        // shortcuts give way to them. A text field keeps its keys.
        if (piano_->isVisible() && !TakesTyping(w)) {
            if (type == QEvent::ShortcutOverride && piano_->TakesKey(key)) {
                event->accept();
                return false;
            }
            if (type == QEvent::KeyPress && piano_->HandleKeyPress(key)) return true;
        }
        if (type == QEvent::ShortcutOverride) {
            // The table's keys come to us as key presses, before Qt's own
            // shortcuts (Ctrl+W would close the lesson window).
            if (ShortcutCommand(combined)) event->accept();
            return false;
        }
        if (type != QEvent::KeyPress) return false;
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control) return false;
        if (ShortcutCommand(combined)) {
            if (!key->isAutoRepeat() || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
                HandleShortcut(combined);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Saved while the window still has its geometry and state. The lessons are then closed from
    // the last to the first, and the loop relies on CloseDocument removing each from the list.
    SavePlacement();
    while (!app_.Lessons().empty()) app_.CloseDocument(app_.Lessons().back()->doc.get());
    event->accept();
}

void CMainFrame::ShowFactoredTempo(float bpm) {
    char buf[32];
    // One decimal is shown, so 120 appears as "120.0"; snprintf cuts off anything longer than the
    // buffer.
    std::snprintf(buf, sizeof buf, "%1.1f", double(bpm));
    toolbar_->TempoPane()->SetText(buf);
}

void CMainFrame::ShowGridIndex(int32_t index) { toolbar_->ShowGridIndex(index); }
// Just the low 16 bits are shown, read as unsigned: 100 stays 100, and 65636 would also show as
// 100.
void CMainFrame::ShowTempoPercent(int32_t percent) { toolbar_->ShowTempoPercent(int(uint16_t(percent))); }
void CMainFrame::SetStageRange(int32_t current, int32_t first, int32_t last) {
    toolbar_->SetStageRange(current, first, last);
}
void CMainFrame::ShowStage(int32_t stage) { toolbar_->ShowStage(stage); }

void CMainFrame::SetNoteModeHint(int show) {
    // Kept so that UpdateUserInterface can tell whether there is a hint to take down.
    noteHint_ = show;
    if (!show) {
        // The draw callback is removed along with the text, or the pane would go on painting the
        // ball.
        status_->SetPaneDraw(kPaneNoteHint, nullptr);
        status_->SetPaneText(kPaneNoteHint, "");
        return;
    }
    // The callback runs at each repaint and takes the colour from the current palette, so a
    // palette change needs no new callback.
    status_->SetPaneDraw(kPaneNoteHint, [this](QPainter& p, const QRect& r) {
        const QPixmap ball = BitmapPixmap(kBmpBall, true);
        p.drawPixmap(r.left() + 2, r.top() + (r.height() - ball.height()) / 2, ball);
        const QFontMetrics fm(p.font());
        p.setPen(palette().windowText().color());
        p.drawText(QPoint(r.left() + ball.width() + 4, r.top() + (r.height() + fm.ascent()) / 2 - 1),
                   QStringLiteral("Try Note Mode"));
    });
}

void CMainFrame::RepaintBackground() { mdi_->viewport()->update(); }

void CMainFrame::OnActivateApp(bool active) {
    if (!active) {
        piano_->ReleaseAll();
        if (CVexDoc* d = ActiveDocument()) {
            d->StopSequencer();
            d->PauseNoteViews();
        }
    }
    devices_->OnActivateApp(active);
}

void CMainFrame::ShowMidiLamp(int32_t) {
    if (QWidget* w = status_->PaneWidget(kPaneMidiLamp)) w->update();
}

void CMainFrame::ApplyDeviceRouting() {
    // The devices were closed and opened again: no key they showed is held.
    piano_->ReleaseAll();
    if (CVexDoc* d = ActiveDocument()) d->ApplyRouting();
}

void CMainFrame::RunHeldCommand(uint32_t id) { RouteCommand(id); }

void CMainFrame::EndProgram() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }

void CMainFrame::ShowBusy(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void CMainFrame::ShowHelp() {
    if (!help_) help_ = new HelpWindow(this);
    help_->ShowManual(VexaPath(VexaFile::Manual, app_.ProgramPath()));
}

// The keys that act now, with the piano shown or not.
void CMainFrame::ShowKeysHelp() { ShowMessage(HelpText(piano_->isVisible()), "Vexa Help", MsgIcon::Information); }

void CMainFrame::ShowStatistics() {
    StatisticsDialog dialog(app_.Settings(), this);
    // Runs modally, so the dialog can live on the stack; its result is not used.
    dialog.exec();
}

}  // namespace vexa
