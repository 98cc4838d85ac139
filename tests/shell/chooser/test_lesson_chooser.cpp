// The lesson chooser on the offscreen platform: what it lists, where it
// starts, and that the keyboard alone opens a lesson or cancels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "gui_test_environment.h"
#include "platform/ini_profile.h"
#include "shell/chooser/lesson_chooser.h"
#include "song/smf_builder.h"

// The value is never read; the initialiser matters, because it selects the widget environment
// during static initialisation.
[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace {

namespace fs = std::filesystem;

// Each test gets three small lessons and a user file that puts them in different states: Begin 01
// passed, Begin 02 at the first of its two stages, Begin 03 without an entry. The folder name
// depends only on the process id, so tests in one process reuse it and rely on TearDown to empty
// it.
class LessonChooser : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vexa_chooser_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "Lessons");
        lessons_ = (dir_ / "Lessons").string();
        user_ = (dir_ / "user.inu").string();
        Write("Begin01.vex", "Begin 01", "Middle C to G", "Read the right hand.\nCount four beats.", 1);
        Write("Begin02.vex", "Begin 02", "Bass staff", "The left hand reads the bass staff.", 2);
        // The byte e9 is é in Latin-1; the list must show it as proper Unicode text.
        Write("Begin03.vex", "Begin 03", "Caf\xe9 waltz", "Three beats.", 2);
        // Progress is stored in a section named by the lesson's full path, so this spelling must
        // match the path the chooser builds. The last number of PhStage1 is the score shown in the
        // list, 96 for this lesson.
        vexa::ProfileWriteString(user_, lessons_ + "/Begin01.vex", "PhStatus", "1");
        vexa::ProfileWriteString(user_, lessons_ + "/Begin01.vex", "PhStage1", "1 100 16 96");
        vexa::ProfileWriteString(user_, lessons_ + "/Begin02.vex", "PhStatus", "0");
        vexa::ProfileWriteString(user_, lessons_ + "/Begin02.vex", "PhStage1", "0 100 16 70");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        fs::remove_all(dir_, ec);
    }
    // Builds a lesson as a MIDI file. Title and subtitle are both track name events (0x03) at tick
    // 0 and differ only in their order, so the title must come first; the description is a text
    // event (0x01). Each stage adds a right-hand and a left-hand track, so two stages make five
    // tracks with the conductor.
    void Write(const std::string& name, const std::string& title, const std::string& subtitle, const std::string& text,
               int stages) {
        smf::Track conductor;
        conductor.Meta(0, 0x03, title).Meta(0, 0x03, subtitle).Meta(0, 0x01, text).EndOfTrack();
        smf::File file(1, 480);
        file.Add(conductor);
        for (int s = 0; s < stages; ++s) {
            smf::Track rh, lh;
            // The {/NewStage} mark in the right-hand name begins a stage; the left-hand track that
            // follows belongs to the same one.
            rh.Meta(0, 0x03, "{/NewStage}RH").On(0, 0, 60).Off(480, 0, 60).EndOfTrack();
            lh.Meta(0, 0x03, "LH").On(0, 1, 48).Off(480, 1, 48).EndOfTrack();
            file.Add(rh).Add(lh);
        }
        const smf::Bytes bytes = file.Build();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a dialog reads it.
        std::ofstream(dir_ / "Lessons" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The row must exist, since topLevelItem returns null outside the list; callers assert the row
    // count first.
    static QString Cell(QTreeWidget* list, int row, int column) { return list->topLevelItem(row)->text(column); }

    fs::path dir_;
    std::string lessons_, user_;
};

TEST_F(LessonChooser, ListsTheLessonsWithProgressAndStartsWhereTheUserIs) {
    vexa::LessonChooserDialog dialog(lessons_, user_);
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(Cell(list, 0, 0), "Begin 01");
    EXPECT_EQ(Cell(list, 0, 1), "Middle C to G");
    EXPECT_EQ(Cell(list, 0, 2), "passed");
    EXPECT_EQ(Cell(list, 0, 3), "96 %");
    EXPECT_EQ(Cell(list, 1, 2), "stage 1 of 2");
    EXPECT_EQ(Cell(list, 1, 3), "70 %");
    EXPECT_EQ(Cell(list, 2, 1), QString::fromUtf8("Caf\u00e9 waltz"));
    EXPECT_EQ(Cell(list, 2, 2), "not started");
    EXPECT_EQ(Cell(list, 2, 3), "");
    // This text is in none of the files written by the fixture, so the chooser has to supply the
    // course part itself.
    EXPECT_EQ(Cell(list, 0, 4), "1 First steps in C position");
    // The first lesson not yet passed is selected, with its text below.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);
    EXPECT_EQ(dialog.Text()->text(), "The left hand reads the bass staff.");
    list->setCurrentItem(list->topLevelItem(0));
    // The line break in the stored text is shown as a space.
    EXPECT_EQ(dialog.Text()->text(), "Read the right hand. Count four beats.");

    dialog.show();
    // Focus arrives through events, so they must be processed before it can be checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), list);
    const fs::path shots = fs::path(VEXA_TEST_OUTPUT_DIR);
    fs::create_directories(shots);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((shots / "lesson_chooser.png").string())));
}

TEST_F(LessonChooser, TheKeyboardOpensALessonOrCancels) {
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        std::string chosen;  // relative to the lessons folder; "" cancelled
    };
    const Case cases[] = {
        {"Enter opens the selected lesson", {Qt::Key_Return}, "/Begin02.vex"},
        {"arrows move the selection first", {Qt::Key_Down, Qt::Key_Enter}, "/Begin03.vex"},
        {"Home goes to the first lesson", {Qt::Key_Home, Qt::Key_Return}, "/Begin01.vex"},
        {"Esc cancels", {Qt::Key_Down, Qt::Key_Escape}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RunLessonChooser blocks until the dialog closes, so the keys are queued beforehand and
        // run inside its event loop. Capturing by reference works because the loop variable
        // outlives that call.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            // The list has the focus: the keys go where the user's would.
            ASSERT_NE(qobject_cast<QTreeWidget*>(QApplication::focusWidget()), nullptr);
            // Every case starts on Begin 02, the first lesson not passed, so one Down leads to
            // Begin 03.
            for (Qt::Key key : c.keys) QTest::keyClick(QApplication::focusWidget(), key);
        });
        const std::string chosen = vexa::RunLessonChooser(nullptr, lessons_, user_);
        EXPECT_EQ(chosen, c.chosen.empty() ? "" : lessons_ + c.chosen);
    }
}

// The course the build bundles, for a user who has not started it.
TEST_F(LessonChooser, ListsTheBundledCourseFromTheStart) {
    // The fixture's progress entries are keyed by paths in the temporary folder, so none of them
    // applies to the bundled lessons.
    vexa::LessonChooserDialog dialog(VEXA_LESSONS_DIR, user_);
    QTreeWidget* list = dialog.List();
    ASSERT_GE(list->topLevelItemCount(), 36);
    EXPECT_EQ(Cell(list, 0, 0), "Begin 01");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        EXPECT_FALSE(Cell(list, row, 1).isEmpty()) << row;
        EXPECT_EQ(Cell(list, row, 2), "not started") << row;
        // Every lesson names its part of the course, and a part ends with
        // a review before the next one starts.
        EXPECT_FALSE(Cell(list, row, 4).isEmpty()) << row;
        // A change in the part column marks a boundary, and the row before it must be the review.
        // The final part has no row after it, so its end is not checked.
        if (row > 0 && Cell(list, row, 4) != Cell(list, row - 1, 4)) {
            EXPECT_TRUE(Cell(list, row - 1, 1).startsWith("Review")) << Cell(list, row - 1, 1).toStdString();
        }
    }
    EXPECT_FALSE(dialog.Text()->text().isEmpty());
    dialog.show();
    QApplication::processEvents();
    const fs::path shots = fs::path(VEXA_TEST_OUTPUT_DIR);
    fs::create_directories(shots);
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString((shots / "lesson_chooser_course.png").string())));
}

TEST_F(LessonChooser, AnEmptyFolderOffersNothingToOpen) {
    // SetUp creates only the Lessons folder, so this path does not exist; the dialog must treat
    // that as a folder without lessons.
    vexa::LessonChooserDialog dialog((dir_ / "empty").string(), user_);
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.Text()->text(), "There are no lessons in this folder.");
    const auto buttons = dialog.findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b->text() == "&Open") {
            EXPECT_FALSE(b->isEnabled());
        }
    }
    // Enter in the empty list opens nothing; the dialog stays until cancelled.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.List(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // Esc ends the dialog, which lets exec below return.
        QTest::keyClick(dialog.List(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.ChosenPath(), "");
}

}  // namespace
