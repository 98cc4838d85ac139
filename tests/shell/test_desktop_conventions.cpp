// What a desktop user expects of the program: the title names the lesson,
// Ctrl+Q quits, F11 fills the screen, F1 shows the manual, and installed it
// keeps settings and progress in the user's own folders, telling once when
// it cannot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <optional>

#include "framework/post_bridge.h"
#include "gui_test_environment.h"
#include "lesson/command_ids.h"
#include "lesson/view/score_view.h"
#include "platform/settings_write_report.h"
#include "shell/help_window.h"
#include "shell/shell_fixture.h"
#include "shell/shell_resources.h"
#include "shell/shell_start.h"
#include "shell/window_title.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa::test {
namespace {

TEST(MainWindowTitle, NamesTheLessonByFileAndTitle) {
    struct Case {
        const char *path, *title, *subtitle, *expected;
    };
    const Case cases[] = {
        {"/usr/share/vexa/Lessons/Begin19.vex", "Minuet in G", "", "Begin19 \u2014 Minuet in G \u2013 Vexa"},
        {"/home/a/My.Song.vex", "Air", "for strings", "My.Song \u2014 Air \u2013 Vexa"},
        // A title that repeats the file's name gives way to the subtitle.
        {"/l/Begin36.vex", "Begin 36", "Minuet in G", "Begin36 \u2014 Minuet in G \u2013 Vexa"},
        {"/l/Begin36.vex", "begin36", "", "Begin36 \u2014 begin36 \u2013 Vexa"},
        {"/home/a/untitled.mid", "", "", "untitled.mid \u2013 Vexa"},
        {"/home/a/blank.vex", "  ", "", "blank.vex \u2013 Vexa"},
        {"", "", "", "Vexa"},
    };
    for (const Case& c : cases) EXPECT_EQ(MainWindowTitle(c.path, c.title, c.subtitle), c.expected) << c.path;
}

class DesktopTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(Doc(), nullptr);
    }
    QWidget* View() { return Frame().ActiveView(); }
};

TEST_F(DesktopTest, TheTitleNamesTheActiveLessonNotItsTracks) {
    const std::string expected = MainWindowTitle(folder_.FirstLesson(), Doc()->Song()->Title, Doc()->Song()->SubTitle);
    ASSERT_NE(expected.find(" \u2014 "), std::string::npos) << "Begin01 has a title";
    QCoreApplication::processEvents();
    // The lesson window is maximised, which would add its caption.
    EXPECT_EQ(Frame().windowTitle().toStdString(), expected);
    Frame().RouteCommand(cmd::PhraseMode);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().windowTitle().toStdString(), expected);
    Frame().RouteCommand(cmd::FileClose);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().windowTitle().toStdString(), "Vexa");
}

TEST_F(DesktopTest, F11FillsTheScreenAndGivesTheWindowBackAsItWas) {
    Frame().showMaximized();
    QCoreApplication::processEvents();
    QTest::keyClick(View(), Qt::Key_F11);
    EXPECT_TRUE(Frame().isFullScreen());
    EXPECT_TRUE(*Frame().UpdateCommand(kCmdFullScreen).checked);
    QTest::keyClick(View(), Qt::Key_F11);
    EXPECT_FALSE(Frame().isFullScreen());
    EXPECT_TRUE(Frame().isMaximized());
}

TEST_F(DesktopTest, CtrlQQuits) {
    Frame().show();
    QTest::keyClick(View(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(DesktopTest, F1ShowsTheManualInAWindowOfItsOwnAndEscClosesIt) {
    fs::create_directories(folder_.Root() + "/help");
    std::ofstream(folder_.Root() + "/help/index.html") << "<html><body><h1>Phrase Mode</h1></body></html>";
    QTest::keyClick(View(), Qt::Key_F1);
    ASSERT_NE(Frame().Help(), nullptr);
    EXPECT_TRUE(Frame().Help()->isVisible());
    EXPECT_TRUE(Frame().Help()->Browser()->toPlainText().contains(QStringLiteral("Phrase Mode")));
    EXPECT_TRUE(messages_.shown.empty());
    QTest::keyClick(Frame().Help(), Qt::Key_Escape);
    EXPECT_FALSE(Frame().Help()->isVisible());
    // Help > Contents opens the same window again.
    Frame().RouteCommand(cmd::HelpContents);
    EXPECT_TRUE(Frame().Help()->isVisible());
}

TEST_F(DesktopTest, AMissingManualIsTold) {
    Frame().RouteCommand(cmd::HelpContents);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "The manual " + folder_.Root() + "/help/index.html could not be opened.");
}

// The folder remembered at exit is gone (an install tree moved elsewhere):
// the bundled lessons are the lessons folder again.
TEST_F(ShellTest, ALessonsFolderThatIsGoneGivesTheBundledLessons) {
    ProfileWriteString(folder_.UserIni(), "Lessons", "LessonsDir", folder_.Root() + "/old/share/vexa/Lessons");
    ASSERT_TRUE(Start());
    EXPECT_EQ(fs::current_path(), fs::path(folder_.Root() + "/Lessons"));
}

// Sets or clears a variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The program as installed: prefix/bin/vexa with the lessons in the data
// folder, no marker, HOME and the XDG folders of the test's own.
class InstalledRun : public ::testing::Test {
protected:
    static std::string MakeRoot() {
        std::string tmpl = (fs::temp_directory_path() / "vexa-installed-XXXXXX").string();
        return mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    InstalledRun() {
        fs::create_directories(Prefix() + "/" VEXA_INSTALL_BINDIR);
        const std::string lessons = Prefix() + "/" VEXA_INSTALL_PKGDATADIR "/Lessons";
        fs::create_directories(lessons);
        fs::copy_file(std::string(VEXA_LESSONS_DIR) + "/Begin01.vex", lessons + "/Begin01.vex");
    }
    ~InstalledRun() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string Prefix() const { return root_ + "/prefix"; }
    std::vector<std::string> PrefixFiles() const {
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(Prefix())) files.push_back(e.path());
        return files;
    }
    // The real run as main starts it; the main window closes once it is up.
    int Run(RecordingMessageService& messages, ScriptedDeviceDialog& devices) {
        ProgramServices services;
        services.messages = &messages;
        services.devices = &devices;
        services.programPath = Prefix() + "/" VEXA_INSTALL_BINDIR "/vexa";
        QTimer quit;
        quit.setInterval(50);
        QObject::connect(&quit, &QTimer::timeout, [&] {
            // Only once the run's event loop is up: a close while start-up
            // still processes events would end no loop.
            if (QThread::currentThread()->loopLevel() == 0) return;
            CMainFrame* up = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* frame = dynamic_cast<CMainFrame*>(w); frame && frame->isVisible() && frame->ActiveDocument())
                    up = frame;
            // Closing ends widgets: the list above is not walked after it.
            if (!up) return;
            opened_ = true;
            quit.stop();
            up->close();
        });
        quit.start();
        const auto cwd = fs::current_path();
        const int status = RunVexa(*qApp, {}, services);
        fs::current_path(cwd);
        InstallPostBridge();  // the run took the test program's bridge down
        return status;
    }

    // First: the variables below are made from it.
    std::string root_ = MakeRoot();
    ScopedEnv home_{"HOME", root_ + "/home"};
    ScopedEnv config_{"XDG_CONFIG_HOME", root_ + "/config"};
    ScopedEnv data_{"XDG_DATA_HOME", root_ + "/data"};
    // The library finds its file from the running program, here the test
    // program of the build: pointed at the file an installed one would use.
    ScopedEnv devicesFile_{"VEXA_RITMO32_INI", root_ + "/config/vexa/RITMO32.INI"};
    bool opened_ = false;
};

TEST_F(InstalledRun, KeepsSettingsAndProgressInTheUsersFoldersAndNothingInTheTree) {
    const auto before = PrefixFiles();
    RecordingMessageService messages;
    ScriptedDeviceDialog devices;
    devices.ChooseNames({"Virtual In"}, {"Virtual Out"});
    EXPECT_EQ(Run(messages, devices), 0);
    EXPECT_TRUE(opened_);
    EXPECT_EQ(PrefixFiles(), before);
    const std::string config = root_ + "/config/vexa", data = root_ + "/data/vexa";
    const std::string first = Prefix() + "/" VEXA_INSTALL_PKGDATADIR "/Lessons/Begin01.vex";
    EXPECT_EQ(ProfileGetString(config + "/vexa.INI", "Recent File List", "File1", ""), first);
    EXPECT_EQ(ProfileGetString(config + "/RITMO32.INI", "MIDI Output Devices", "0", ""), "Virtual Out");
    EXPECT_NE(ProfileGetString(data + "/user.inu", "ActiveTime", "ActiveTotal", ""), "");
    for (const auto& m : messages.shown) EXPECT_NE(m.caption, kSettingsWriteCaption) << m.text;
}

TEST_F(InstalledRun, AnUnwritableSettingsFolderStillOpensAndIsToldOnce) {
    // A file where the folders would be: nothing can be made or written there.
    std::ofstream(root_ + "/config") << "";
    std::ofstream(root_ + "/data") << "";
    RecordingMessageService messages;
    ScriptedDeviceDialog devices;
    devices.ChooseNames({"Virtual In"}, {"Virtual Out"});
    EXPECT_EQ(Run(messages, devices), 0);
    EXPECT_TRUE(opened_);
    std::vector<ShownMessage> told;
    for (const auto& m : messages.shown)
        if (m.caption == kSettingsWriteCaption) told.push_back(m);
    ASSERT_EQ(told.size(), 1u);
    // Whichever file of the folder comes first.
    const std::string vexaIni = SettingsWriteMessage(root_ + "/config/vexa/vexa.INI", ENOTDIR);
    const std::string seqIni = SettingsWriteMessage(root_ + "/config/vexa/RITMO32.INI", ENOTDIR);
    EXPECT_TRUE(told[0].text == vexaIni || told[0].text == seqIni) << told[0].text;
    EXPECT_EQ(told[0].icon, MsgIcon::Warning);
}

}  // namespace
}  // namespace vexa::test
