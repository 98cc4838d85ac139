// The user settings file keeps a lesson's progress in a section named by the
// lesson file's full path. A lesson that comes with the program is named by
// its place in the bundled lessons folder instead ("bundled:Begin01.vex"),
// so its progress survives moving the install tree, an upgrade, and the
// portable and installed layouts alike.
#pragma once

#include <string>

namespace vexa {

constexpr char kBundledPrefix[] = "bundled:";

// The bundled lessons folder; until set (or after setting it empty), the
// running program's (VexaPath(VexaFile::BundledLessons)).
void SetBundledLessonsDir(const std::string& dir);

// The section's name for a lesson file.
std::string ProgressSectionName(const std::string& lessonPath);

// The section holding the lesson's progress. Progress kept under the full
// path by an earlier version is copied to the new name first, once.
std::string ProgressSection(const std::string& userFile, const std::string& lessonPath);

}  // namespace vexa
