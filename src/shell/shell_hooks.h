// What the shell adds to each lesson document: the hooks that the dialogs,
// the lesson flow and the other parts of the program put in place.
#pragma once

#include <map>
#include <memory>

#include "lesson/document/lesson_flow.h"
#include "shell/dialogs/score_options_dialog.h"
#include "shell/vex_app.h"

namespace vexa {

class ShellHooks : public LessonHooks, public CourseHost {
public:
    explicit ShellHooks(CVexApp& app);
    void OnNewDocument(CVexDoc& doc) override;
    void OnCloseDocument(CVexDoc& doc) override;

    // CourseHost: the bundled course in its order.
    bool NextLesson(const std::string& path, std::string* next, std::string* title) override;
    void OpenNextLesson(const std::string& next) override;

private:
    CVexApp& app_;
    std::map<CVexDoc*, std::unique_ptr<LessonFlow>> flows_;
    QtScoreOptionsDialog scoreOptions_;
};

}  // namespace vexa
