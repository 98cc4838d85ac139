// What the main window asks of the application that owns it: the settings,
// the recent-file list, the open lessons and their windows, and the last
// stop of a command's route. The application implements it, so that the
// window needs nothing of the application's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/command_target.h"
#include "lesson/doc_interfaces.h"
#include "shell/open_lesson.h"

namespace vexa {

class AppSettings;
class CVexDoc;
class CVexViewFrame;
class RecentFileList;

class FrameHost : public CommandTarget {
public:
    virtual AppSettings& Settings() = 0;
    // The program file, from which its installed files are found.
    virtual const std::string& ProgramPath() const = 0;
    virtual RecentFileList& Recent() = 0;

    // Opens a lesson (an open one is activated instead); null when it could
    // not be opened.
    virtual CVexDoc* OpenDocumentFile(const std::string& path) = 0;
    // Closes the lesson with all its windows, without a question.
    virtual void CloseDocument(CVexDoc* doc) = 0;
    virtual void CloseActiveLesson() = 0;
    virtual OpenLesson* Find(const CVexDoc* doc) = 0;
    virtual const std::vector<std::unique_ptr<OpenLesson>>& Lessons() const = 0;
    // The window of a mode for a lesson, made when it does not exist yet.
    virtual CVexViewFrame* FrameFor(OpenLesson& lesson, ViewKind kind, bool create) = 0;
};

}  // namespace vexa
