// The application object: works out the settings files and the lessons
// folder from the program's own path, creates the main window, reads the
// application-wide settings, opens the lesson to start with, keeps the open
// lessons and their windows, and at exit stores the practice time, the
// lessons folder and the recent-file list.
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "lesson/app_settings.h"
#include "lesson/doc_interfaces.h"
#include "lesson/random_source.h"
#include "shell/frame_host.h"
#include "shell/open_lesson.h"
#include "shell/recent_files.h"

namespace vexa {

// The caption's filters of File > Open: lessons, any Standard MIDI File.
constexpr char kOpenLessonFilters[] = "Lessons (*.vex);;MIDI files (*.mid *.midi);;All files (*)";

class CMainFrame;
class CVexDoc;
class CVexViewFrame;
class KSplitFrame;
class LessonChooserDialog;

// What the flow, the dialogs and the other parts of the shell register, so
// that the application object stays free of them.
class LessonHooks {
public:
    virtual ~LessonHooks() = default;
    // A new lesson document before it opens (e.g. its flow handler).
    virtual void OnNewDocument(CVexDoc& /*doc*/) {}
    virtual void OnCloseDocument(CVexDoc& /*doc*/) {}
};

class CVexApp : public FrameHost {
public:
    // programPath: the program file, from which the settings files and the
    // lessons are found (VexaPath).
    explicit CVexApp(std::string programPath);
    ~CVexApp() override;

    // Start-up: the steps in order; false when the program must end (the
    // main window could not be made, the sequencer failed to start).
    // `files`: lessons named on the command line.
    bool InitInstance(const std::vector<std::string>& files, uint32_t startShowCmd = 1);
    // Exit: the practice time, the lessons folder, the recent-file list.
    void ExitInstance();

    AppSettings& Settings() override { return settings_; }
    CMainFrame* MainFrame() const { return frame_.get(); }
    RecentFileList& Recent() override { return recent_; }
    const std::string& ProgramPath() const override { return programPath_; }
    const std::string& LessonsDir() const { return lessonsDir_; }
    RandomSource& Random() { return random_; }
    void SetHooks(LessonHooks* hooks) { hooks_ = hooks; }

    // Lessons: opened through the Note Mode template (an open lesson is
    // activated instead); null when it could not be opened (its entry
    // leaves the recent-file list).
    CVexDoc* OpenDocumentFile(const std::string& path) override;
    // Opens a lesson in place of the active one, which closes only once
    // the new one is open (File > Open, the chooser, the recent files).
    CVexDoc* OpenInPlaceOfActive(const std::string& path);
    // The lesson chooser over the main window (File > Lessons, and the
    // first start); it does not block the loop.
    void ShowLessonChooser();
    LessonChooserDialog* Chooser() const;
    QDialog* ChooserWindow() const { return chooser_; }
    // The folders the chooser lists: the course first.
    std::vector<std::string> ChooserFolders() const;
    // Closes the lesson with all its windows, without a question.
    void CloseDocument(CVexDoc* doc) override;
    // Closes the lesson of the active window, if any.
    void CloseActiveLesson() override;
    OpenLesson* Find(const CVexDoc* doc) override;
    const std::vector<std::unique_ptr<OpenLesson>>& Lessons() const override { return lessons_; }
    // The window of a mode for a lesson, made when it does not exist yet.
    CVexViewFrame* FrameFor(OpenLesson& lesson, ViewKind kind, bool create) override;

    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

    // How far start-up got (the exit steps depend on it).
    int StartStep() const { return startStep_; }

private:
    void OnFileOpen();
    void OpenRecent(std::size_t index);

    std::string programPath_;
    std::string programIni_;
    std::string lessonsDir_;  // the bundled course
    std::string openDir_;     // where the file-open dialog starts
    AppSettings settings_;
    RecentFileList recent_;
    SeededRandom random_;
    std::unique_ptr<CMainFrame> frame_;
    std::vector<std::unique_ptr<OpenLesson>> lessons_;
    LessonHooks* hooks_ = nullptr;
    int startStep_ = 0;
    QPointer<QDialog> chooser_;  // the chooser while it is shown
};

}  // namespace vexa
