// The main window with a lesson open: menus that follow the active window,
// shortcuts, toolbar controls, the mode switch, MIDI sharing and closing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "framework/pane_status_bar.h"
#include "lesson/command_ids.h"
#include "lesson/view/score_view.h"
#include "lesson/view/view_zoom.h"
#include "notemode/view/chord_view.h"
#include "ritmo32/ritmo32.h"
#include "shell/shell_fixture.h"
#include "shell/shell_resources.h"
#include "shell/toolbar/text_pane.h"
#include "shell/toolbar/up_down.h"
#include "shell/toolbar/vex_toolbar.h"

namespace vexa::test {
namespace {

class MainFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Doc(), nullptr);
    }
    int VisibleChildren() {
        int n = 0;
        for (QMdiSubWindow* s : Frame().MdiArea()->subWindowList()) n += s->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(MainFrameTest, TheMenuSetFollowsTheActiveChild) {
    EXPECT_EQ(Frame().MenuSet(), 5);
    Frame().RouteCommand(cmd::PhraseMode);
    EXPECT_EQ(Frame().ActiveView()->Kind(), ViewKind::PhraseMode);
    EXPECT_EQ(Frame().MenuSet(), 4);
    Frame().RouteCommand(cmd::NoteMode);
    EXPECT_EQ(Frame().MenuSet(), 5);
    Frame().RouteCommand(cmd::FileClose);
    EXPECT_EQ(Frame().MenuSet(), 2);
    // Without a lesson the lesson commands are disabled.
    EXPECT_FALSE(Frame().UpdateCommand(cmd::PhraseMode).enabled);
    EXPECT_FALSE(Frame().UpdateCommand(cmd::StageAndSections).enabled);
    EXPECT_TRUE(Frame().UpdateCommand(cmd::Statistics).enabled);
}

TEST_F(MainFrameTest, ChoosingAModeTwiceMakesNoSecondWindow) {
    Frame().RouteCommand(cmd::PhraseMode);
    Frame().RouteCommand(cmd::PhraseMode);
    Frame().RouteCommand(cmd::NoteMode);
    Frame().RouteCommand(cmd::PhraseMode);
    EXPECT_EQ(Frame().MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(VisibleChildren(), 1);
}

// Exit in the middle of a Note Mode game: the game pauses as its view goes,
// after the frame whose panes it used to write.
TEST_F(MainFrameTest, ClosingDuringANoteModeGameLeavesNoViewWithItsFrameGone) {
    Frame().activateWindow();
    auto* game = dynamic_cast<CChordVw*>(Frame().ActiveView());
    ASSERT_NE(game, nullptr);
    QTest::keyClick(game, Qt::Key_Space);
    ASSERT_NE(game->Game().State(), kGameIdle);
    ASSERT_NE(game->Game().State(), kGamePaused);
    Stop();
    EXPECT_EQ(app_, nullptr);
}

// A lesson dropped again while it shows in Phrase Mode is not opened twice
// and keeps one window in sight.
TEST_F(MainFrameTest, OpeningAnOpenLessonAgainActivatesTheWindowItShows) {
    Frame().RouteCommand(cmd::PhraseMode);
    CVexDoc* doc = Doc();
    EXPECT_EQ(app_->OpenDocumentFile(doc->PathName()), doc);
    EXPECT_EQ(app_->Lessons().size(), 1u);
    EXPECT_EQ(VisibleChildren(), 1);
    EXPECT_EQ(Frame().ActiveView()->Kind(), ViewKind::PhraseMode);
}

// Tile Horizontal puts the lesson windows one above another, Tile Vertical
// side by side.
TEST_F(MainFrameTest, TileHorizontalAndVerticalArrangeTheWindowsDifferently) {
    const std::string other = folder_.Root() + "/Other.vex";
    fs::copy_file(folder_.FirstLesson(), other);
    ASSERT_NE(app_->OpenDocumentFile(other), nullptr);
    const auto shown = [&] {
        QList<QRect> r;
        for (QMdiSubWindow* s : Frame().MdiArea()->subWindowList())
            if (s->isVisible()) r.push_back(s->geometry());
        return r;
    };
    Frame().RouteCommand(cmd::TileHorizontal);
    QList<QRect> r = shown();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].width(), r[1].width());
    EXPECT_NE(r[0].top(), r[1].top());
    EXPECT_EQ(r[0].left(), r[1].left());
    Frame().RouteCommand(cmd::TileVertical);
    r = shown();
    EXPECT_EQ(r[0].height(), r[1].height());
    EXPECT_NE(r[0].left(), r[1].left());
    EXPECT_EQ(r[0].top(), r[1].top());
}

TEST_F(MainFrameTest, ClosingTheNoteModeWindowClosesTheLessonWithItsPhraseWindow) {
    Frame().RouteCommand(cmd::PhraseMode);
    Frame().RouteCommand(cmd::NoteMode);
    ASSERT_EQ(Frame().MdiArea()->subWindowList().size(), 2);
    Frame().MdiArea()->currentSubWindow()->close();
    ASSERT_TRUE(WaitFor([&] { return app_->Lessons().empty(); }));
    EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(MainFrameTest, AKeyActsOnlyWhileItsCommandIsEnabled) {
    Frame().RouteCommand(cmd::PhraseMode);
    Doc()->State().ListeningAllowed = 0;
    QTest::keyClick(Frame().ActiveView(), Qt::Key_L);
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
    Doc()->State().ListeningAllowed = 1;
    QTest::keyClick(Frame().ActiveView(), Qt::Key_L);
    EXPECT_NE(SeqGetState() & kSeqPlaying, 0u);
    QTest::keyClick(Frame().ActiveView(), Qt::Key_L);
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
}

TEST_F(MainFrameTest, CtrlWRewindsInsteadOfClosingTheLessonWindow) {
    Frame().RouteCommand(cmd::PhraseMode);
    const uint32_t start = Doc()->SequencerTime();
    Frame().RouteCommand(cmd::NextBar);
    ASSERT_NE(Doc()->SequencerTime(), start);
    QTest::keyClick(Frame().ActiveView(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(app_->Lessons().size(), 1u);
    EXPECT_EQ(Doc()->SequencerTime(), start);
}

TEST_F(MainFrameTest, GridBoxAndTempoSpinReachTheDocument) {
    KVexToolBar* bar = Frame().ToolBar();
    bar->GridBox()->setCurrentIndex(1);
    emit bar->GridBox()->activated(1);
    EXPECT_EQ(Doc()->GridIndex(), 1);
    UpDownControl* spin = bar->TempoSpin();
    spin->SetPosition(245);
    // A right-click in the upper half adds 10, clamped to the range.
    QTest::mouseClick(spin, Qt::RightButton, {}, QPoint(spin->width() / 2, 2));
    EXPECT_EQ(spin->Position(), 250);
    EXPECT_EQ(bar->TempoEdit()->text(), QStringLiteral("250%"));
    EXPECT_EQ(SeqGetTempoFactor(), 250u);
    QTest::mouseClick(spin, Qt::RightButton, {}, QPoint(spin->width() / 2, 2));
    EXPECT_EQ(spin->Position(), 250);
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
    EXPECT_EQ(bar->TempoEdit()->text(), QStringLiteral("249%"));
    // The document's own changes show in the controls.
    Frame().ShowTempoPercent(80);
    EXPECT_EQ(bar->TempoEdit()->text(), QStringLiteral("80%"));
    Frame().ShowGridIndex(7);  // out of range: ignored
    EXPECT_EQ(bar->GridBox()->currentIndex(), 1);
}

TEST_F(MainFrameTest, TargetAndResultsBoxesSetTheSwitches) {
    KVexToolBar* bar = Frame().ToolBar();
    EXPECT_TRUE(bar->TargetBox()->isChecked());
    QTest::mouseClick(bar->TargetBox(), Qt::LeftButton);
    EXPECT_EQ(app_->Settings().Midi.TargetOn, 0u);
    QTest::mouseClick(bar->ResultsBox(), Qt::LeftButton);
    EXPECT_EQ(app_->Settings().Midi.ResultsOn, 0u);
}

// Another program made active: the lesson stops playing and the shared
// devices go, to come back through the message the program delivers.
TEST_F(MainFrameTest, SharedDevicesAreReleasedWhileAnotherProgramIsActive) {
    app_->Settings().Midi.ShareMidiDevs = 1;
    Frame().RouteCommand(cmd::PhraseMode);
    Doc()->State().ListeningAllowed = 1;
    Frame().RouteCommand(cmd::Listen);
    ASSERT_NE(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_EQ(Frame().LampValue(), 2);
    Frame().OnActivateApp(false);
    EXPECT_EQ(SeqGetState() & kSeqPlaying, 0u);
    EXPECT_EQ(Frame().LampValue(), 1);  // all closed: grey
    Frame().OnActivateApp(true);
    // Re-acquired through the message the supervisor posts to itself.
    ASSERT_TRUE(WaitFor([&] { return Frame().LampValue() == 2; }));
}

TEST_F(MainFrameTest, StageRangeAndStageShowInTheToolbar) {
    Frame().SetStageRange(2, 1, 3);
    EXPECT_EQ(Frame().ToolBar()->StageSpin()->Position(), 2);
    EXPECT_EQ(Frame().ToolBar()->StagePane()->Text(), "2");
    Frame().ShowStage(12345);
    EXPECT_EQ(Frame().ToolBar()->StagePane()->ShownText(), "1234");
}

}  // namespace
}  // namespace vexa::test

namespace vexa::test {
namespace {

// Keyboard first: a menu opens with its mnemonic.
TEST_F(MainFrameTest, MenusOpenWithTheirMnemonics) {
    Frame().activateWindow();
    QTest::keyClick(Frame().ActiveView(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    QWidget* popup = QApplication::activePopupWidget();
    auto* menu = qobject_cast<QMenu*>(popup);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Settings"));
    menu->close();
}

// View > Zoom In, Zoom Out and Actual Size, by their keys as typed: the
// view lays out for the units left, and the zoom is there at the next start.
TEST_F(MainFrameTest, ZoomKeysStepTheViewsAndTheNextStartKeepsTheZoom) {
    struct Reset {
        ~Reset() { SetViewZoom(100); }
    } reset;
    Frame().RouteCommand(cmd::PhraseMode);
    KScoreVw* view = Frame().ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(ViewZoom(), 100);
    const int width = view->width();
    ASSERT_EQ(view->UnitWidth(), width);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t zoom;
    } keys[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 125},
        {Qt::Key_Equal, Qt::ControlModifier, 150},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 175},
        {Qt::Key_Minus, Qt::ControlModifier, 150},
        {Qt::Key_0, Qt::ControlModifier, 100},
        {Qt::Key_Minus, Qt::ControlModifier, 100},
    };
    for (const auto& k : keys) {
        QTest::keyClick(view, k.key, k.modifiers);
        ASSERT_EQ(ViewZoom(), k.zoom) << k.key;
        EXPECT_EQ(view->UnitWidth(), int(view->width() * 100 / k.zoom)) << k.key;
    }
    for (int i = 0; i < 8; ++i) Frame().RouteCommand(kCmdZoomIn);
    EXPECT_EQ(ViewZoom(), 300);
    EXPECT_FALSE(Frame().UpdateCommand(kCmdZoomIn).enabled);
    Frame().RouteCommand(kCmdZoomOut);
    Stop();
    SetViewZoom(100);
    ASSERT_TRUE(Start());
    EXPECT_EQ(ViewZoom(), 250);
    // The View menu names the three with their keys.
    QStringList texts;
    for (QAction* menu : Frame().menuBar()->actions())
        if (menu->text() == QStringLiteral("&View"))
            for (QAction* item : menu->menu()->actions()) texts << item->text();
    for (const char* want : {"Zoom &In\tCtrl++", "Zoom &Out\tCtrl+-", "&Actual Size\tCtrl+0"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want << " in " << texts.join('|').toStdString();
}

TEST_F(MainFrameTest, OnlyTheMainWindowsStatusBarSaysReady) {
    Frame().RouteCommand(cmd::PhraseMode);
    EXPECT_EQ(Frame().StatusBar()->Message(), "Ready");
    for (const auto& lesson : app_->Lessons())
        for (CVexViewFrame* f : {lesson->noteFrame, lesson->phraseFrame}) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->FrameStatusBar()->Message(), "");
        }
}

// Each mode switch builds the menu set anew; the menus it replaced go.
TEST_F(MainFrameTest, SwitchingModesDoesNotPileUpMenus) {
    const auto menus = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Frame().menuBar()->findChildren<QMenu*>().size();
    };
    const qsizetype before = menus();
    // Chosen from the menus themselves: the set is rebuilt while one of its
    // items is being triggered.
    for (int i = 0; i < 5; ++i) {
        for (uint32_t mode : {cmd::PhraseMode, cmd::NoteMode}) {
            QAction* item = MenuBuilder::Find(Frame().menuBar(), mode);
            ASSERT_NE(item, nullptr);
            item->trigger();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_EQ(Frame().MenuSet(), 5);
    EXPECT_EQ(menus(), before);
}

// Start/Stop and Listen are commands, not options: no empty check box in
// the menu while they are not running; the View items keep theirs.
TEST_F(MainFrameTest, CommandItemsShowACheckMarkOnlyWhileChecked) {
    Frame().RouteCommand(cmd::PhraseMode);
    for (QAction* top : Frame().menuBar()->actions())
        if (top->menu()) emit top->menu()->aboutToShow();
    QAction* start = MenuBuilder::Find(Frame().menuBar(), cmd::StartStop);
    QAction* listen = MenuBuilder::Find(Frame().menuBar(), cmd::Listen);
    QAction* toolbar = MenuBuilder::Find(Frame().menuBar(), cmd::ViewToolbar);
    ASSERT_TRUE(start && listen && toolbar);
    EXPECT_FALSE(start->isCheckable());
    EXPECT_FALSE(listen->isCheckable());
    EXPECT_TRUE(toolbar->isCheckable() && toolbar->isChecked());
}

// Alt alone puts the menu bar under the keyboard: its arrows walk the
// menus and do not move the score.
TEST_F(MainFrameTest, TheMenuBarWalkedWithTheKeyboardKeepsItsArrows) {
    Frame().RouteCommand(cmd::PhraseMode);
    Frame().activateWindow();
    QWidget* view = Frame().ActiveView();
    view->setFocus();
    const uint32_t start = Doc()->SequencerTime();
    QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(view, Qt::Key_Alt);
    QWidget* bar = QApplication::focusWidget();
    ASSERT_EQ(bar, Frame().menuBar());
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_NE(Frame().menuBar()->activeAction(), nullptr);
    EXPECT_EQ(Frame().menuBar()->activeAction()->text(), QStringLiteral("&View"));
    EXPECT_EQ(Doc()->SequencerTime(), start);
}

}  // namespace
}  // namespace vexa::test

#include "ritmo32/mm_midi.h"

namespace vexa::test {
namespace {

// A metronome port that the start's port check corrects (its device is
// gone) is the one the library clicks on.
TEST_F(ShellTest, ACorrectedMetronomePortReachesTheLibrary) {
    mm::virt::SetDevices({"Virtual In"}, {"Virtual Out"});
    ProfileWriteInt(folder_.ProgramIni(), "Metronome", "Port", 3);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app_->Settings().Metronome.Port, 1u);
    Frame().RouteCommand(cmd::PhraseMode);
    Doc()->State().ListeningAllowed = 1;
    mm::virt::ClearSent(0);
    Frame().RouteCommand(cmd::Listen);
    const uint32_t click = 0x90u | (app_->Settings().Metronome.NormalChan - 1u);
    EXPECT_TRUE(WaitFor([&] {
        for (const mm::virt::SentMessage& m : mm::virt::Sent(0))
            if ((m.message & 0xFFu) == click && ((m.message >> 8) & 0xFFu) == 42u) return true;
        return false;
    }));
    Frame().RouteCommand(cmd::Listen);
}

}  // namespace
}  // namespace vexa::test
