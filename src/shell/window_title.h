// The main window's title, which the task bar and the window switcher show:
// the active lesson's file name and title, then the program's name.
#pragma once

#include <string>

namespace vexa {

// "Begin19 — Minuet in G – Vexa" (the file name without its extension and
// the lesson's title, or its subtitle where the title only repeats the
// file's name), "Begin19.vex – Vexa" for a lesson without a title, "Vexa"
// without a lesson.
std::string MainWindowTitle(const std::string& lessonPath, const std::string& lessonTitle,
                            const std::string& lessonSubtitle = {});

}  // namespace vexa
