// The lessons of a folder as the lesson chooser lists them: in name order,
// each with its title and subtitle from the file and the user's progress
// from the user settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

enum class LessonProgress { NotStarted, InProgress, Passed };

struct LessonEntry {
    std::string path;       // folder + "/" + file name: the progress section's name
    std::string fileName;   // "Begin01.vex"
    bool readable = false;  // the reader took the file
    // The file's texts as stored (bytes; empty when absent).
    std::string title, subtitle, text;
    int32_t stageCount = 0;
    int32_t stagesPassed = 0;  // "PhStatus", at most the stage count
    int32_t bestPercent = 0;   // the best per cent of any of its stages
    LessonProgress progress = LessonProgress::NotStarted;
    // The part of the bundled course the lesson belongs to ("" for a file
    // of the user's own).
    std::string coursePart;
};

// The part of the bundled course that a lesson file ("Begin07.vex") opens
// or belongs to: the parts end with a review lesson. "" for other names.
std::string CoursePartOf(const std::string& fileName);

// "not started", "stage 2 of 3" (the stage the user is on), "passed".
std::string ProgressText(const LessonEntry& entry);

// The user's progress with a lesson of `stageCount` stages, from the
// section `path` of the user settings file.
void ReadLessonProgress(const std::string& userFile, LessonEntry* entry);

// Every ".vex" file of the folder, sorted by file name. Reading a file
// shows no message; one the reader refuses is listed by its file name.
std::vector<LessonEntry> ListLessons(const std::string& lessonsDir, const std::string& userFile);

}  // namespace vexa
