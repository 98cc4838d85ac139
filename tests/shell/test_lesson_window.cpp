// The lesson window as a user finds it: its place on the screen and across
// the mode switches, the course in the chooser whatever was opened before,
// and the lesson that stays open when another one cannot be opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>

#include "framework/menu_table.h"
#include "framework/pane_status_bar.h"
#include "lesson/command_ids.h"
#include "lesson/view/phrase_view.h"
#include "lesson/view/score_view.h"
#include "notemode/view/chord_view.h"
#include "shell/chooser/lesson_chooser.h"
#include "shell/shell_fixture.h"
#include "shell/toolbar/vex_toolbar.h"
#include "tools/compiler/lesson_source.h"

namespace vexa::test {
namespace {

class LessonWindowTest : public ShellTest {
protected:
    QMdiSubWindow* ActiveSub() { return Frame().MdiArea()->currentSubWindow(); }

    // Answers the next file-open dialog with a file, or cancels it.
    void AnswerFileDialog(const std::string& path) {
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Room for a folder of lessons, not the smallest dialog Qt makes.
            EXPECT_GE(dialog->width(), 760);
            EXPECT_GE(dialog->height(), 480);
            if (path.empty()) return dialog->reject();
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    // Writes a lesson copy in a folder outside the course.
    std::string OtherLesson() {
        const std::string dir = folder_.Root() + "/elsewhere";
        fs::create_directories(dir);
        fs::copy_file(folder_.FirstLesson(), dir + "/Mine.vex");
        return dir + "/Mine.vex";
    }
};

TEST_F(LessonWindowTest, TheLessonWindowStaysMaximisedAcrossModeSwitches) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ActiveSub()->isMaximized());
    // The toolbar's buttons and the Mode menu's items, there and back twice.
    const std::vector<std::pair<const char*, std::function<void(uint32_t)>>> ways{
        {"toolbar", [&](uint32_t id) { Frame().ToolBar()->Button(id)->trigger(); }},
        {"menu", [&](uint32_t id) { MenuBuilder::Find(Frame().menuBar(), id)->trigger(); }},
    };
    for (const auto& [way, choose] : ways)
        for (int round = 0; round < 2; ++round)
            for (const auto& [mode, kind] :
                 {std::pair{cmd::PhraseMode, ViewKind::PhraseMode}, std::pair{cmd::NoteMode, ViewKind::NoteMode}}) {
                choose(mode);
                QCoreApplication::processEvents();
                ASSERT_EQ(Frame().ActiveView()->Kind(), kind) << way;
                EXPECT_TRUE(ActiveSub()->isMaximized()) << way << " round " << round << " to " << int(kind);
                // The Mode menu marks the mode shown, and only that one.
                EXPECT_EQ(Frame().UpdateCommand(cmd::NoteMode).checked, kind == ViewKind::NoteMode);
                EXPECT_EQ(Frame().UpdateCommand(cmd::PhraseMode).checked, kind == ViewKind::PhraseMode);
            }
}

// A window the user left normal keeps its size and place too.
TEST_F(LessonWindowTest, ANormalLessonWindowKeepsItsRectangleAcrossModeSwitches) {
    ASSERT_TRUE(Start());
    ActiveSub()->showNormal();
    ActiveSub()->setGeometry(20, 30, 400, 300);
    Frame().RouteCommand(cmd::PhraseMode);
    EXPECT_FALSE(ActiveSub()->isMaximized());
    EXPECT_EQ(ActiveSub()->geometry(), QRect(20, 30, 400, 300));
    Frame().RouteCommand(cmd::NoteMode);
    EXPECT_EQ(ActiveSub()->geometry(), QRect(20, 30, 400, 300));
}

TEST_F(LessonWindowTest, TheMainWindowsFrameStaysInsideTheAvailableArea) {
    // The first start's default, a rectangle above the screen's top, one
    // larger than the screen.
    for (const char* stored : {"", "12 0 1 -1 -1 -4 -4 10 -40 500 400", "12 0 1 -1 -1 -4 -4 -50 -50 9000 9000"}) {
        ProfileWriteString(folder_.ProgramIni(), "WindowSettings", "MainWindowState", stored);
        ASSERT_TRUE(Start());
        const QRect available = Frame().screen()->availableGeometry();
        // Once framed, the frame is known and the window kept inside.
        EXPECT_TRUE(WaitFor([&] { return available.contains(Frame().frameGeometry()); }, 2000)) << stored;
        Stop();
        // What a start stores is what the next start shows.
        const std::string saved = ProfileGetString(folder_.ProgramIni(), "WindowSettings", "MainWindowState", "");
        ASSERT_TRUE(Start());
        Stop();
        EXPECT_EQ(ProfileGetString(folder_.ProgramIni(), "WindowSettings", "MainWindowState", ""), saved) << stored;
    }
}

TEST_F(LessonWindowTest, TheFirstStartOffersTheCourseWithTheFirstLessonSelected) {
    fs::copy_file(folder_.FirstLesson(), folder_.Root() + "/Lessons/Begin02.vex");
    keepChooser_ = true;
    ASSERT_TRUE(Start());
    ASSERT_NE(Doc(), nullptr);
    LessonChooserDialog* chooser = app_->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    ASSERT_EQ(chooser->Lessons().size(), 2u);
    EXPECT_EQ(chooser->List()->indexOfTopLevelItem(chooser->List()->currentItem()), 0);
    // Choosing the second lesson replaces the first.
    chooser->List()->setCurrentItem(chooser->List()->topLevelItem(1));
    QTest::keyClick(chooser->List(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Doc() && Doc()->PathName() == folder_.Root() + "/Lessons/Begin02.vex"; }));
    EXPECT_EQ(app_->Lessons().size(), 1u);
    Stop();
    // The next start goes on with the lesson; the chooser waits for Ctrl+L.
    keepChooser_ = true;
    ASSERT_TRUE(Start());
    EXPECT_EQ(app_->Chooser(), nullptr);
}

TEST_F(LessonWindowTest, TheChooserListsTheCourseAfterALessonOpenedElsewhere) {
    const std::string other = OtherLesson();
    ASSERT_TRUE(Start());
    AnswerFileDialog(other);
    Frame().RouteCommand(cmd::FileOpen);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->PathName(), other);
    EXPECT_EQ(app_->Lessons().size(), 1u);
    // Also after a restart: the course first, the other folder after it.
    Stop();
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "Lessons", "LessonsDir", ""), folder_.Root() + "/Lessons");
    EXPECT_EQ(ProfileGetString(folder_.UserIni(), "Lessons", "OpenDir", ""), folder_.Root() + "/elsewhere");
    ASSERT_TRUE(Start());
    Frame().RouteCommand(cmd::Lessons);
    LessonChooserDialog* chooser = app_->Chooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->Lessons().size(), 2u);
    EXPECT_EQ(chooser->Lessons()[0].path, folder_.FirstLesson());
    EXPECT_EQ(chooser->Lessons()[1].path, other);
    chooser->reject();
}

TEST_F(LessonWindowTest, TheOpenLessonStaysWhenAnotherCannotBeOpenedOrTheOpenIsCancelled) {
    ASSERT_TRUE(Start());
    AnswerFileDialog("");
    Frame().RouteCommand(cmd::FileOpen);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->PathName(), folder_.FirstLesson());
    // Files that are no lesson: the message keeps its words, the details
    // name the file and why.
    const std::string empty = folder_.Root() + "/empty.vex", text = folder_.Root() + "/notes.vex",
                      folder = folder_.Root() + "/folder.vex";
    std::ofstream(empty).close();
    std::ofstream(text) << "c4 d4 e4\n";
    fs::create_directories(folder);
    const std::pair<std::string, const char*> bad[] = {{empty, "The file is empty."},
                                                       {text, "It is not a Standard MIDI File."},
                                                       {folder, "It is a folder, not a lesson file."}};
    for (const auto& [path, reason] : bad) {
        messages_.Clear();
        app_->OpenInPlaceOfActive(path);
        ASSERT_NE(Doc(), nullptr) << path;
        EXPECT_EQ(Doc()->PathName(), folder_.FirstLesson());
        EXPECT_EQ(app_->Lessons().size(), 1u);
        ASSERT_EQ(messages_.shown.size(), 1u) << path;
        EXPECT_EQ(messages_.shown[0].text, "Error reading file");
        EXPECT_EQ(messages_.shown[0].caption, "File: Error");
        EXPECT_EQ(messages_.shown[0].detail, path + "\n" + reason);
    }
    // Through File > Open as well.
    messages_.Clear();
    AnswerFileDialog(empty);
    Frame().RouteCommand(cmd::FileOpen);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->PathName(), folder_.FirstLesson());
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"Error reading file"});
}

// Two marker sections of four measures, one stage whose lower staff is
// empty: the shape of a lesson whose silent try once counted no targets.
// Its second section holds 13 notes.
constexpr char kTwoPhrases[] = R"(division 480
title "Two phrases"
conductor
  tempo 76
  time 4/4
  key F
  marker "Phrase 1"
  R | R | R | R |
  marker "Phrase 2"
  R | R | R | R |
  marker "End"
track 1 "{/NewStage}Right Hand"
  channel 1
  f4 q g4 a4 bb4 | c5 h a4 | bb4 q a4 g4 bb4 | a4 h f4 |
  g4 q a4 bb4 g4 | a4 q bb4 c5 a4 | g4 q e4 f4 g4 | f4 w |
track 2 "Left Hand"
  channel 2
)";

class CompiledLessonTest : public LessonWindowTest {
protected:
    std::string Compile(const char* source, const std::string& name) {
        std::vector<uint8_t> smf;
        tool::SourceError error;
        EXPECT_TRUE(tool::CompileLessonSource(source, &smf, &error)) << error.message;
        const std::string path = folder_.Root() + "/Lessons/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(smf.data()), std::streamsize(smf.size()));
        return path;
    }
    // The section a start takes is drawn at random: the cases below hold
    // for either section of the lesson.
    void StartOn(const std::string& path) {
        ASSERT_TRUE(Start({path}));
        ASSERT_NE(Doc(), nullptr);
    }
    std::string Pane(uint32_t id) {
        Frame().UpdateUserInterface();
        return Frame().ActiveChild()->FrameStatusBar()->PaneText(id);
    }
};

TEST_F(CompiledLessonTest, ASilentTryCountsTheTargetsOnThePage) {
    StartOn(Compile(kTwoPhrases, "TwoPhrases.vex"));
    Frame().RouteCommand(cmd::PhraseMode);
    const int32_t first = Doc()->State().SectionFirstMeasure;
    ASSERT_TRUE(first == 0 || first == 4) << first;
    Frame().RouteCommand(cmd::StartStop);  // the count-in starts
    Frame().RouteCommand(cmd::StartStop);  // and the try ends, nothing played
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, first == 4 ? "OK.\n0 out of 13 = 0% correct.\n\nTry Again."
                                                  : "OK.\n0 out of 12 = 0% correct.\n\nTry Again.");
}

// Both modes number the section's measures as the score does, and the
// caption names the section shown.
TEST_F(CompiledLessonTest, MeasureAndSectionNumbersAgreeBetweenTheModes) {
    StartOn(Compile(kTwoPhrases, "TwoPhrases.vex"));
    const int32_t first = Doc()->State().SectionFirstMeasure;
    ASSERT_TRUE(first == 0 || first == 4) << first;
    const std::string meas = "Meas " + std::to_string(first + 1);
    EXPECT_EQ(Pane(kPaneMeasure), meas);
    Frame().RouteCommand(cmd::PhraseMode);
    ASSERT_EQ(Doc()->State().SectionFirstMeasure, first);
    EXPECT_EQ(Pane(kPanePhraseMeasure), meas);
    EXPECT_EQ(Pane(kPanePhraseSection), first == 4 ? "Phrase 2" : "Phrase 1");
    // The next bar is the score's next in either mode.
    Frame().RouteCommand(cmd::NextBar);
    EXPECT_EQ(Pane(kPanePhraseMeasure), "Meas " + std::to_string(first + 2));
}

// The course's order decides which lesson a finished one offers.
TEST_F(LessonWindowTest, TheNextLessonOfTheCourse) {
    const std::string second = folder_.Root() + "/Lessons/Begin02.vex";
    fs::copy_file(folder_.FirstLesson(), second);
    ASSERT_TRUE(Start());
    std::string next, title;
    ASSERT_TRUE(hooks_->NextLesson(folder_.FirstLesson(), &next, &title));
    EXPECT_EQ(next, second);
    EXPECT_EQ(title, "Begin 01");  // the copy's own title
    EXPECT_FALSE(hooks_->NextLesson(second, &next, &title));
    EXPECT_FALSE(hooks_->NextLesson(OtherLesson(), &next, &title));
    // Opened once the verdict's call has returned, in place of the lesson.
    hooks_->OpenNextLesson(second);
    EXPECT_EQ(Doc()->PathName(), folder_.FirstLesson());
    ASSERT_TRUE(WaitFor([&] { return Doc() && Doc()->PathName() == second; }));
    EXPECT_EQ(app_->Lessons().size(), 1u);
}

}  // namespace
}  // namespace vexa::test
