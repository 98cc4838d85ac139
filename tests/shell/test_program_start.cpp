// Start-up and exit of the whole program, offscreen, in a program folder of
// its own.
#include <gtest/gtest.h>

#include <QApplication>

#include <unistd.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "gui_test_environment.h"
#include "lesson/document/vex_doc.h"
#include "lesson/view/score_view.h"
#include "shell/shell_fixture.h"
#include "shell/shell_start.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa::test {
namespace {

// Runs the program through the fixture's Start and Stop and then looks at what is left: the open
// lesson, the main window, the recorded messages and the ini files. Input is prepared before
// Start, by writing profile entries or removing the devices, because start-up reads it. What exit
// stores is read back from the ini files after Stop. The last test does without the fixture and
// calls RunVexa with services it fills in itself.
TEST_F(ShellTest, FirstStartOpensTheFirstLessonInNoteModeAndListsIt) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->PathName(), folder_.FirstLesson());
    ASSERT_NE(Frame().ActiveView(), nullptr);
    EXPECT_EQ(Frame().ActiveView()->Kind(), ViewKind::NoteMode);
    EXPECT_EQ(Frame().MenuSet(), 5);
    // The lessons folder is the current directory, for the file-open dialog.
    EXPECT_EQ(fs::current_path(), fs::path(folder_.Root() + "/Lessons"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    Stop();
    EXPECT_EQ(ProfileGetString(folder_.ProgramIni(), "Recent File List", "File1", ""), folder_.FirstLesson());
}

TEST_F(ShellTest, ExitStoresThePracticeTimeAndTheLessonsFolder) {
    // Hours, minutes and seconds, separated by spaces: 1 * 3600 + 2 * 60 + 3 = 3723, the total
    // expected once Start has read the entry.
    ProfileWriteString(folder_.UserIni(), "ActiveTime", "NoteModeActiveTotal", "1 2 3");
    ASSERT_TRUE(Start());
    EXPECT_EQ(app_->Settings().NoteModeTotal, 3723);
    app_->Settings().AddPhraseModeSeconds(61);
    Stop();
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "ActiveTime", "NoteModeActiveTotal", ""), "1 2 3");
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "ActiveTime", "PhraseModeActiveTotal", ""), "0 1 1");
    // The sum of both modes: 3723 + 61 = 3784 seconds, which is 1 hour, 3 minutes and 4 seconds.
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "ActiveTime", "ActiveTotal", ""), "1 3 4");
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "Lessons", "LessonsDir", ""), folder_.Root() + "/Lessons");
}

TEST_F(ShellTest, ALessonOnTheCommandLineOpensInsteadOfTheRecentOneAndJoinsTheList) {
    const std::string other = folder_.Root() + "/Other.vex";
    // The copy has the same lesson content under another path, so PathName tells which of the two
    // was opened.
    fs::copy_file(folder_.FirstLesson(), other);
    ProfileWriteString(folder_.ProgramIni(), "Recent File List", "File1", folder_.FirstLesson());
    ASSERT_TRUE(Start({other}));
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->PathName(), other);
    EXPECT_EQ(app_->Recent().Entries().front(), other);
    // The recent entry is not opened beside the lesson given as an argument.
    EXPECT_EQ(app_->Lessons().size(), 1u);
}

TEST_F(ShellTest, ALessonThatCannotBeOpenedLeavesTheListAndTheProgramRunsOn) {
    // No such file exists in the program folder, so the lesson fails to open, yet Start must still
    // return true.
    ProfileWriteString(folder_.ProgramIni(), "Recent File List", "File1", folder_.Root() + "/gone.vex");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Doc(), nullptr);
    EXPECT_FALSE(messages_.shown.empty());
    EXPECT_TRUE(app_->Recent().Entries().empty());
    // Menu set 2 goes with a frame that has no lesson open; with a Note Mode view it is 5.
    EXPECT_EQ(Frame().MenuSet(), 2);
}

// Cancel at the first start is no reason to end: the window opens without
// devices, and the next start asks again.
TEST_F(ShellTest, CancelAtTheFirstStartStillOpensTheMainWindow) {
    folder_.RemoveDevices();
    dialog_.Cancel();
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->MainFrame(), nullptr);
    EXPECT_NE(Doc(), nullptr);
    EXPECT_EQ(messages_.Texts().front(), "Please select MIDI devices ...");
    EXPECT_FALSE(fs::exists(folder_.Root() + "/RITMO32.INI"));
}

TEST_F(ShellTest, ASequencerThatCannotStartEndsTheStartWithItsOwnMessage) {
    folder_.RemoveDevices();
    // The first start asks for devices; the user chooses none and does not
    // go on without an output.
    dialog_.ChooseNames({}, {});
    messages_.answers = {MsgResult::Ok, MsgResult::No};
    ProfileWriteString(folder_.UserIni(), "ActiveTime", "NoteModeActiveTotal", "0 0 9");
    EXPECT_FALSE(Start());
    EXPECT_EQ(app_->MainFrame(), nullptr);
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_EQ(messages_.shown.front().text, "Please select MIDI devices ...");
    app_->ExitInstance();
    // Nothing of this run is stored: the totals stay as they were.
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "ActiveTime", "NoteModeActiveTotal", ""), "0 0 9");
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "Lessons", "LessonsDir", "none"), "none");
    app_.reset();
}

TEST_F(ShellTest, PlacementRoundTripNormalAndMaximised) {
    ASSERT_TRUE(Start());
    Frame().showNormal();
    Frame().setGeometry(40, 50, 500, 400);
    QCoreApplication::processEvents();
    Frame().SavePlacement();
    const std::string normal = ProfileGetString(folder_.ProgramIni(), "WindowSettings", "MainWindowState", "");
    EXPECT_EQ(normal.substr(0, 5), "12 0 ");
    Frame().showMaximized();
    QCoreApplication::processEvents();
    Stop();  // closing saves the placement
    const std::string max = ProfileGetString(folder_.ProgramIni(), "WindowSettings", "MainWindowState", "");
    EXPECT_EQ(max.substr(0, 7), "12 2 3 ");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isMaximized());
    const QRect n = Frame().normalGeometry();
    EXPECT_EQ(n.width(), 500);
    EXPECT_EQ(n.height(), 400);
}

TEST_F(ShellTest, APlacementStoredOffEveryScreenOpensTheWindowOnScreen) {
    // The last four numbers are left, top, right and bottom: a 900 by 700 window with its corner
    // at 5000, 5000.
    ProfileWriteString(folder_.ProgramIni(), "WindowSettings", "MainWindowState",
                       "12 0 1 -1 -1 -4 -4 5000 5000 5900 5700");
    ASSERT_TRUE(Start());
    // An overlap is enough; the window need not lie wholly inside the available area.
    EXPECT_TRUE(Frame().screen()->availableGeometry().intersects(Frame().geometry()));
}

}  // namespace
}  // namespace vexa::test

namespace vexa::test {
namespace {

// The program's own run, as main starts it: a sequencer that cannot start
// ends it with status 1 after the library's message.
TEST(ProgramRun, ASequencerStartFailureEndsWithStatusOne) {
    ProgramFolder folder;
    folder.RemoveDevices();
    RecordingMessageService messages;
    messages.answers = {MsgResult::Ok, MsgResult::No};
    ScriptedDeviceDialog devices;
    devices.ChooseNames({}, {});
    ProgramServices services;
    services.messages = &messages;
    services.devices = &devices;
    services.programPath = folder.Program();
    const auto cwd = fs::current_path();
    EXPECT_EQ(RunVexa(*qApp, {}, services), 1);
    fs::current_path(cwd);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front().text, "Please select MIDI devices ...");
    InstallPostBridge();  // the run took the test program's bridge down
}

}  // namespace
}  // namespace vexa::test
