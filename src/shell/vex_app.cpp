#include "shell/vex_app.h"

#include <unistd.h>

#include <QFileDialog>
#include <QMdiSubWindow>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>

#include "lesson/command_ids.h"
#include "lesson/document/vex_doc.h"
#include "lesson/progress_section.h"
#include "ritmo32/settings_path.h"
#include "shell/child_frames.h"
#include "shell/chooser/lesson_chooser.h"
#include "shell/doc_templates.h"
#include "shell/main_frame.h"

namespace vexa {
namespace {

// The current directory, where the file-open dialog starts; false when the
// folder cannot be entered (the directory stays as it was).
bool ChangeDirectory(const std::string& dir) { return chdir(dir.c_str()) == 0; }

}  // namespace

CVexApp::CVexApp(std::string programPath)
    : programPath_(std::move(programPath)),
      programIni_(VexaPath(VexaFile::ProgramSettings, programPath_)),
      lessonsDir_(VexaPath(VexaFile::BundledLessons, programPath_)),
      settings_(programIni_, VexaPath(VexaFile::UserSettings, programPath_)),
      random_(uint32_t(std::time(nullptr))) {
    SetBundledLessonsDir(lessonsDir_);
}

CVexApp::~CVexApp() {
    // Windows first: they hold views of the documents.
    while (!lessons_.empty()) CloseDocument(lessons_.back()->doc.get());
    frame_.reset();
}

bool CVexApp::InitInstance(const std::vector<std::string>& named, uint32_t startShowCmd) {
    // Lessons named on the command line are found from where the program was
    // started, before the lessons folder becomes the current directory.
    std::vector<std::string> files;
    for (const std::string& f : named) {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::absolute(f, ec);
        files.push_back(ec ? f : p.lexically_normal().string());
    }
    // 1-4: the settings files, the lessons folder, the recent-file list.
    recent_.Read(programIni_);
    startStep_ = 4;
    // 5-7: the main window, which starts the sequencer.
    frame_ = std::make_unique<CMainFrame>(*this);
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }
    startStep_ = 7;
    frame_->RestorePlacement(startShowCmd);
    // 8: the desktop's file association comes with the installed desktop
    // entry and its MIME type, not with each start.
    // 9: pass criteria.
    settings_.ReadPassCriteria();
    // 10: the lessons folder is the course's, whatever File > Open did
    // (a folder stored there by an earlier version is where the file-open
    // dialog starts, unless it has a folder of its own). The chooser lists
    // the course and after it the lessons of that folder.
    const std::string stored = settings_.ReadLessonsDir();
    const std::string opened = settings_.ReadOpenDir();
    openDir_ = !opened.empty() ? opened : !stored.empty() ? stored : lessonsDir_;
    // A missing folder leaves the current directory where it was.
    if (!ChangeDirectory(openDir_)) ChangeDirectory(lessonsDir_);
    startStep_ = 10;
    // 11-12: a lesson named on the command line (what "Open with" runs),
    // else the most recent one, else the first lesson.
    bool firstStart = false;
    if (!files.empty()) {
        OpenDocumentFile(files.front());
    } else if (!recent_.Entries().empty()) {
        OpenRecent(0);
    } else {
        // A first start: the first lesson behind the chooser, which offers
        // the course with that lesson selected.
        const std::string first = VexaPath(VexaFile::BundledLessons, programPath_) + "/Begin01.vex";
        recent_.Add(first);
        OpenRecent(0);
        firstStart = true;
    }
    // 13: the practice-time counters.
    settings_.NoteModeSession = settings_.PhraseModeSession = 0;
    settings_.ReadActiveTime();
    startStep_ = 13;
    // 14
    frame_->UpdateUserInterface();
    if (firstStart) ShowLessonChooser();
    startStep_ = 14;
    return true;
}

void CVexApp::ExitInstance() {
    if (startStep_ >= 13) settings_.WriteActiveTime();
    if (startStep_ >= 10) {
        settings_.WriteLessonsDir(lessonsDir_);
        if (openDir_ != lessonsDir_) settings_.WriteOpenDir(openDir_);
    }
    recent_.Write(programIni_);
}

OpenLesson* CVexApp::Find(const CVexDoc* doc) {
    for (auto& l : lessons_)
        if (l->doc.get() == doc) return l.get();
    return nullptr;
}

CVexDoc* CVexApp::OpenDocumentFile(const std::string& path) {
    for (auto& l : lessons_) {
        if (l->doc->PathName() == path) {
            // The window the lesson shows now: showing the other mode's too
            // would leave both visible.
            CVexViewFrame* f = l->phraseFrame && l->phraseFrame->IsFrameVisible() ? l->phraseFrame : l->noteFrame;
            if (f) frame_->ActivateChild(f);
            recent_.Add(path);
            return l->doc.get();
        }
    }
    auto lesson = std::make_unique<OpenLesson>();
    lesson->doc = std::make_unique<CVexDoc>(settings_, random_);
    if (hooks_) hooks_->OnNewDocument(*lesson->doc);
    if (!lesson->doc->OnOpenDocument(path.c_str(), frame_.get())) {
        // The document has shown why; the entry leaves the list.
        if (hooks_) hooks_->OnCloseDocument(*lesson->doc);
        recent_.Remove(path);
        return nullptr;
    }
    recent_.Add(path);
    OpenLesson& l = *lesson;
    lessons_.push_back(std::move(lesson));
    if (!FrameFor(l, ViewKind::NoteMode, true)) {
        CloseDocument(l.doc.get());
        return nullptr;
    }
    frame_->ActivateChild(l.noteFrame);
    return l.doc.get();
}

CVexViewFrame* CVexApp::FrameFor(OpenLesson& lesson, ViewKind kind, bool create) {
    CVexViewFrame*& slot = kind == ViewKind::NoteMode ? lesson.noteFrame : lesson.phraseFrame;
    if (slot || !create) return slot;
    CVexViewFrame* frame = CreateModeFrame(kind, lesson.doc.get(), random_);
    if (!frame) return nullptr;
    slot = frame;
    frame_->AddChild(frame);
    return frame;
}

void CVexApp::CloseDocument(CVexDoc* doc) {
    auto it = std::find_if(lessons_.begin(), lessons_.end(), [doc](auto& l) { return l->doc.get() == doc; });
    if (it == lessons_.end()) return;
    std::unique_ptr<OpenLesson> lesson = std::move(*it);
    lessons_.erase(it);
    doc->StopSequencer();
    if (hooks_) hooks_->OnCloseDocument(*doc);
    // The windows go before the document their views belong to.
    for (CVexViewFrame* f : {lesson->noteFrame, lesson->phraseFrame}) {
        if (!f) continue;
        QMdiSubWindow* sub = f->SubWindow();
        if (sub) delete sub;
        else delete f;
    }
    lesson->doc->OnCloseDocument();
    lesson.reset();
    if (frame_) frame_->UpdateMenuSet();
}

void CVexApp::CloseActiveLesson() {
    if (!frame_) return;
    if (CVexDoc* doc = frame_->ActiveDocument()) CloseDocument(doc);
}

CVexDoc* CVexApp::OpenInPlaceOfActive(const std::string& path) {
    // The lesson shown until now goes only once the new one is open: a file
    // that fails to open leaves it where it was.
    CVexDoc* before = frame_ ? frame_->ActiveDocument() : nullptr;
    CVexDoc* doc = OpenDocumentFile(path);
    if (doc && before && before != doc) {
        CloseDocument(before);
        if (OpenLesson* l = Find(doc)) {
            CVexViewFrame* f = l->phraseFrame && l->phraseFrame->IsFrameVisible() ? l->phraseFrame : l->noteFrame;
            frame_->ActivateChild(f);
        }
    }
    return doc;
}

std::vector<std::string> CVexApp::ChooserFolders() const {
    std::vector<std::string> folders{lessonsDir_};
    if (!openDir_.empty() && openDir_ != lessonsDir_) folders.push_back(openDir_);
    return folders;
}

LessonChooserDialog* CVexApp::Chooser() const { return static_cast<LessonChooserDialog*>(chooser_.data()); }

void CVexApp::ShowLessonChooser() {
    if (!frame_ || chooser_) return;
    // Window-modal and shown with open(): the loop goes on behind it.
    auto* dialog = new LessonChooserDialog(ChooserFolders(), settings_.UserFile(), frame_.get());
    chooser_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, frame_.get(), [this, dialog] {
        const std::string path = dialog->ChosenPath();
        if (!path.empty()) OpenInPlaceOfActive(path);
    });
    // The keys go back to the lesson, whichever way the chooser closed.
    QObject::connect(dialog, &QDialog::finished, frame_.get(), [this] { frame_->activateWindow(); });
    dialog->open();
}

void CVexApp::OnFileOpen() {
    QFileDialog dialog(frame_.get(), QStringLiteral("Open Lesson"), QString::fromStdString(openDir_),
                       QString::fromUtf8(kOpenLessonFilters));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Room for the names of a lessons folder and its details.
    const QRect area = frame_->geometry();
    dialog.resize(std::max(760, area.width() * 6 / 10), std::max(480, area.height() * 6 / 10));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string path = dialog.selectedFiles().front().toStdString();
    // The next start begins in the folder of the last lesson chosen.
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && ChangeDirectory(path.substr(0, slash))) openDir_ = path.substr(0, slash);
    OpenInPlaceOfActive(path);
}

void CVexApp::OpenRecent(std::size_t index) {
    if (index >= recent_.Entries().size()) return;
    const std::string path = recent_.Entries()[index];
    OpenDocumentFile(path);
}

bool CVexApp::OnCommand(uint32_t id) {
    if (id == cmd::FileOpen) {
        OnFileOpen();
        return true;
    }
    if (id >= cmd::RecentFile1 && id < cmd::RecentFile1 + RecentFileList::kSize) {
        const std::size_t index = id - cmd::RecentFile1;
        if (index < recent_.Entries().size()) OpenInPlaceOfActive(recent_.Entries()[index]);
        return true;
    }
    if (id == cmd::Lessons) {
        // The course with the user's progress; the chosen lesson replaces
        // the active one.
        ShowLessonChooser();
        return true;
    }
    if (id == cmd::Exit) {
        if (frame_) frame_->close();
        return true;
    }
    return false;
}

bool CVexApp::OnUpdateCommand(CmdUI& ui) {
    if (ui.id == cmd::FileOpen || ui.id == cmd::Exit || ui.id == cmd::Lessons ||
        (ui.id >= cmd::RecentFile1 && ui.id < cmd::RecentFile1 + RecentFileList::kSize)) {
        ui.Enable(true);
        return true;
    }
    return false;
}

}  // namespace vexa
