// The real program offscreen: a program folder of its own (settings files,
// user folder, lessons, the sequencer's device file with the virtual
// devices), the message recorder, and the application object started in it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lesson/document/vex_doc.h"
#include "platform/device_dialog.h"
#include "platform/ini_profile.h"
#include "platform/recording_message_service.h"
#include "ritmo32/settings_path.h"
#include "ritmo32/window_post.h"
#include "shell/child_frames.h"
#include "shell/main_frame.h"
#include "shell/shell_hooks.h"
#include "shell/vex_app.h"

namespace vexa::test {

namespace fs = std::filesystem;

class ProgramFolder {
public:
    ProgramFolder() {
        std::string tmpl = (fs::temp_directory_path() / "vexa-shell-XXXXXX").string();
        root_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        fs::create_directories(root_ + "/user");
        fs::create_directories(root_ + "/Lessons");
        fs::copy_file(std::string(VEXA_LESSONS_DIR) + "/Begin01.vex", root_ + "/Lessons/Begin01.vex");
        // A portable folder, as the build's: nothing goes to the user's folders.
        std::ofstream(root_ + "/" + kPortableMarker) << "";
        setenv("VEXA_RITMO32_INI", (root_ + "/RITMO32.INI").c_str(), 1);
        WriteDevices();
    }
    ~ProgramFolder() {
        unsetenv("VEXA_RITMO32_INI");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    void WriteDevices() {
        std::ofstream f(root_ + "/RITMO32.INI");
        f << "[MIDI Input Devices]\n0=Virtual In\n[MIDI Output Devices]\n0=Virtual Out\n";
    }
    void RemoveDevices() { fs::remove(root_ + "/RITMO32.INI"); }

    const std::string& Root() const { return root_; }
    std::string Program() const { return root_ + "/vexa"; }
    std::string ProgramIni() const { return root_ + "/vexa.INI"; }
    std::string UserIni() const { return root_ + "/user/user.inu"; }
    std::string FirstLesson() const { return root_ + "/Lessons/Begin01.vex"; }

private:
    std::string root_;
};

// Runs the event loop until the condition holds or the time is up.
template <class Condition>
bool WaitFor(Condition done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { cwd_ = fs::current_path(); }
    void TearDown() override {
        Stop();
        std::error_code ec;
        fs::current_path(cwd_, ec);
    }

    // Starts the program; false when start-up failed.
    bool Start(const std::vector<std::string>& files = {}) {
        app_ = std::make_unique<CVexApp>(folder_.Program());
        hooks_ = std::make_unique<ShellHooks>(*app_);
        app_->SetHooks(hooks_.get());
        const bool ok = app_->InitInstance(files);
        QCoreApplication::processEvents();
        // A first start offers the course; most tests go on without it.
        if (!keepChooser_ && app_->ChooserWindow()) {
            app_->ChooserWindow()->reject();
            WaitFor([this] { return QApplication::activeWindow() == app_->MainFrame(); }, 1000);
        }
        // The devices open after the window: the tests begin once they are.
        if (ok && waitForDevices_) {
            Frame().StartDevices();
            EXPECT_TRUE(WaitFor([&] { return Frame().Devices().Started(); }));
        }
        return ok;
    }
    // Exit as the program does it: the main window closes, then the exit steps.
    void Stop() {
        if (!app_) return;
        if (app_->MainFrame()) app_->MainFrame()->close();
        app_->ExitInstance();
        app_.reset();
        hooks_.reset();
        DeliverPosted();
    }

    CMainFrame& Frame() { return *app_->MainFrame(); }
    CVexDoc* Doc() { return Frame().ActiveDocument(); }

    bool waitForDevices_ = true;
    ProgramFolder folder_;
    ScopedMessageRecorder messages_;
    ScopedDeviceDialog dialog_;
    std::unique_ptr<CVexApp> app_;
    std::unique_ptr<ShellHooks> hooks_;
    fs::path cwd_;
    bool keepChooser_ = false;  // leave the first start's chooser open
};

}  // namespace vexa::test
