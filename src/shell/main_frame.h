// The program's main window: a multi-document area for the lesson windows,
// the toolbar with the lesson controls, the status bar with the Note Mode
// hint and the MIDI lamp, the menus and keyboard shortcuts, command routing
// to the active lesson window, the mode switch, the sequencer's MIDI
// devices (kept by its DeviceSupervisor, which it shows) and the window's
// placement between runs. It knows the application only as its FrameHost.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/command_target.h"
#include "framework/menu_table.h"
#include "lesson/doc_interfaces.h"
#include "shell/devices/device_supervisor.h"

class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace vexa::shell {
class PianoStrip;
}

namespace vexa {

class CVexDoc;
class CVexViewFrame;
class FrameHost;
class HelpWindow;
class KScoreVw;
class KVexToolBar;
class PaneStatusBar;

constexpr uint32_t kPaneNoteHint = 750;
constexpr uint32_t kPaneMidiLamp = 752;

class CMainFrame : public QMainWindow, public CommandTarget, public DocFrame, private DeviceWindow {
public:
    explicit CMainFrame(FrameHost& app);
    ~CMainFrame() override;

    // The creation steps after the window exists. The sequencer library,
    // the metronome and MIDI settings and the port check follow once the
    // window has been painted (StartDevices): the lesson is seen first. On
    // a first start, which asks for the devices, they come here; false
    // ends the program.
    bool Create();
    // Opens the devices without keeping the window waiting (at the first
    // paint, or at once when it is called first).
    void StartDevices();

    // Placement ("MainWindowState").
    void RestorePlacement(uint32_t startShowCmd);
    void SavePlacement();
    // Moves a normal window whose frame leaves the screen's available area
    // back inside it.
    void KeepFrameOnScreen();
    // The frame the window manager draws around the window (a guess until
    // the window is framed).
    QMargins FrameMargins() const;

    // The lesson windows.
    QMdiArea* MdiArea() const { return mdi_; }
    CVexViewFrame* ActiveChild() const;
    CVexDoc* ActiveDocument() const;
    KScoreVw* ActiveView() const;
    // Adds a lesson window to the area (shown, not yet activated).
    QMdiSubWindow* AddChild(CVexViewFrame* frame);
    void ActivateChild(CVexViewFrame* frame);
    // Mode switch to the window of a kind for the active lesson.
    void ModeSwitch(ViewKind kind);

    // Commands: the route goes to the active view, its document, its
    // frame, this window and the application.
    void RouteCommand(uint32_t id);
    CmdUI UpdateCommand(uint32_t id);
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;
    // Runs every update handler that the user can see (on idle).
    void UpdateUserInterface();

    // DocFrame: what the document shows through the main window.
    void ShowFactoredTempo(float bpm) override;
    void ShowGridIndex(int32_t index) override;
    void ShowTempoPercent(int32_t percent) override;
    void SetStageRange(int32_t current, int32_t first, int32_t last) override;
    void ShowStage(int32_t stage) override;
    void SetNoteModeHint(int show) override;
    void SendCommand(uint32_t command) override { RouteCommand(command); }
    void RepaintBackground();

    // The program's activation and deactivation: playing stops, and the
    // devices are released or kept as the supervisor decides.
    void OnActivateApp(bool active);

    // The MIDI devices: the lamp, the two-second check, the release while
    // another program is active.
    DeviceSupervisor& Devices() { return *devices_; }
    int32_t LampValue() const { return devices_->Lamp(); }
    int32_t NoteHint() const { return noteHint_; }

    KVexToolBar* ToolBar() const { return toolbar_; }
    shell::PianoStrip* Piano() const { return piano_; }
    void ShowPiano(bool show);
    // The zoom of the lesson views, kept in the program's settings file.
    void SetZoom(int32_t percent);
    // The keyboard to the active lesson view (else the window itself).
    void FocusLesson();
    PaneStatusBar* StatusBar() const { return status_; }
    // The menu set shown: 2, 4 or 5.
    int MenuSet() const { return menuSet_; }
    // Switches the menus to those of the active lesson window.
    void UpdateMenuSet();
    // The title names the active lesson (MainWindowTitle).
    void UpdateTitle();
    // View > Full Screen (F11): over the whole screen, or back as before.
    void ToggleFullScreen();
    HelpWindow* Help() const { return help_; }

    // A key press that the shortcut table knows: runs its command when it
    // is enabled. True when the key was consumed.
    bool HandleShortcut(int keyWithModifiers);

    // Where another part of the program hooks in (dialogs, piano, chooser).
    FrameHost& App() { return app_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildStatusBar();
    void Prompt(uint32_t id);
    void TileChildren(bool horizontal);
    void ShowStatistics();
    // F1: the manual in a window of its own; Using Help: the keys that act now.
    void ShowHelp();
    void ShowKeysHelp();

    // DeviceWindow: what the supervisor shows through the window.
    void ShowMidiLamp(int32_t lamp) override;
    void ApplyDeviceRouting() override;
    void ShowBusy(bool busy) override;
    void RunHeldCommand(uint32_t id) override;
    void EndProgram() override;

    FrameHost& app_;
    QMdiArea* mdi_;
    KVexToolBar* toolbar_ = nullptr;
    PaneStatusBar* status_ = nullptr;
    std::unique_ptr<MenuBuilder> menus_;
    int menuSet_ = 0;
    QString title_;
    bool wasMaximised_ = false;
    HelpWindow* help_ = nullptr;
    int32_t noteHint_ = 0;
    QTimer* idle_ = nullptr;
    QElapsedTimer lastIdleUpdate_;
    shell::PianoStrip* piano_ = nullptr;
    std::unique_ptr<DeviceSupervisor> devices_;
    bool devicesBegun_ = false;
    bool firstPainted_ = false;
};

}  // namespace vexa
