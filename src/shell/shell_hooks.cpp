/*
 * Gives each lesson document its own LessonFlow and a pointer to the one shared score options
 * dialog, and takes both away when the document closes. The flows live in flows_, keyed by
 * document address. Each flow is also handed this object as its course host, through which
 * NextLesson looks up the following lesson and OpenNextLesson schedules the switch to it.
 */
#include "shell/shell_hooks.h"

#include <QTimer>

#include "lesson/document/vex_doc.h"
#include "lesson/lesson_catalog.h"
#include "shell/main_frame.h"
#include "shell/vex_app.h"
#include "song/display_text.h"

namespace vexa {

ShellHooks::ShellHooks(CVexApp& app) : app_(app), scoreOptions_(nullptr) {}

void ShellHooks::OnNewDocument(CVexDoc& doc) {
    doc.SetScoreOptionsDialog(&scoreOptions_);
    auto flow = std::make_unique<LessonFlow>(doc, this);
    doc.SetFlowHandler(flow.get());
    flows_[&doc] = std::move(flow);
}

void ShellHooks::OnCloseDocument(CVexDoc& doc) {
    // The document must let go of its handler before the erase below destroys the flow, or it
    // would be left with a dangling pointer.
    doc.SetFlowHandler(nullptr);
    doc.SetScoreOptionsDialog(nullptr);
    flows_.erase(&doc);
}

bool ShellHooks::NextLesson(const std::string& path, std::string* next, std::string* title) {
    const std::vector<LessonEntry> course = ListLessons(app_.LessonsDir(), app_.Settings().UserFile());
    // The last lesson has no successor, so it is never compared. Writing i + 1 < size() also copes
    // with an empty course, where size() - 1 would wrap to a huge number.
    for (std::size_t i = 0; i + 1 < course.size(); ++i) {
        if (course[i].path != path) continue;
        const LessonEntry& e = course[i + 1];
        *next = e.path;
        *title = e.title.empty() ? e.fileName : DisplayText(e.title);
        return true;
    }
    return false;
}

void ShellHooks::OpenNextLesson(const std::string& next) {
    // The lesson whose verdict asked is still on the call stack: it is
    // replaced once the event loop has it back.
    if (!app_.MainFrame()) return;
    // The lambda holds its own copy of next, because the caller's string may be gone when the
    // timer fires. With the main frame as context, Qt drops the call if that window is destroyed
    // first.
    QTimer::singleShot(0, app_.MainFrame(), [app = &app_, next] { app->OpenInPlaceOfActive(next); });
}

}  // namespace vexa
