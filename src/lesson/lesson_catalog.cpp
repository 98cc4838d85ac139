/*
 * Scans one folder for lesson files, sorts them by name and then fills each entry: texts and stage
 * count from the lesson file, progress from the user settings file, course part from the file
 * name. The stage count has to be read before the progress, which is clamped to it. While the
 * entries are filled, messages go to a recorder instead of the user. Listing can also write to the
 * settings file, because looking up a progress section may copy old progress to its new name.
 */
#include "lesson/lesson_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "lesson/lesson_state.h"
#include "lesson/progress_section.h"
#include "lesson/stages.h"
#include "platform/ini_profile.h"
#include "platform/read_number.h"
#include "platform/recording_message_service.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"

namespace vexa {
namespace {

// A listing reads many files: what the reader would say about one of them
// is said when the user opens it, not while the list is built.
class QuietMessages {
public:
    // The recorder is in place for as long as this object lives. The destructor body runs before
    // quiet_ is destroyed, so the earlier service is back before the recorder goes away.
    QuietMessages() : previous_(Messages()) { SetMessageService(&quiet_); }
    ~QuietMessages() { SetMessageService(&previous_); }
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

private:
    MessageService& previous_;
    RecordingMessageService quiet_;
};

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Building a std::string from a null pointer is undefined, so an absent text becomes an empty one
// here.
std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

// A refused file leaves the entry's defaults: stageCount stays 0, which ReadLessonProgress turns
// into "not started". The texts are copied because the song is cleared at the end on either path.
void ReadLesson(LessonEntry* entry) {
    TrackList song{};
    TrackList_Init(&song);
    if (ReadLessonFile(entry->path.c_str(), &song, 0)) {
        entry->readable = true;
        entry->title = TextOf(song.Title);
        entry->subtitle = TextOf(song.SubTitle);
        entry->text = TextOf(song.Text);
        // The state holds 64 track entries with three 129-byte names each, about 25 KB, so it is
        // kept off the stack.
        auto state = std::make_unique<LessonState>();
        LessonStages stages(&song, state.get(), nullptr);
        entry->stageCount = stages.CountStages(1);
    }
    TrackList_Clear(&song);
}

}  // namespace

// The stage shown is the one after the last passed: 1 passed of 3 gives "stage 2 of 3". The
// minimum keeps the number from exceeding the stage count.
std::string ProgressText(const LessonEntry& entry) {
    switch (entry.progress) {
    case LessonProgress::NotStarted: return "not started";
    case LessonProgress::Passed: return "passed";
    case LessonProgress::InProgress: break;
    }
    return "stage " + std::to_string(std::min(entry.stagesPassed + 1, entry.stageCount)) + " of " +
           std::to_string(entry.stageCount);
}

// Needs entry->path and entry->stageCount filled in beforehand; the three progress fields are
// reset first, so an early return leaves no old values.
void ReadLessonProgress(const std::string& userFile, LessonEntry* entry) {
    entry->stagesPassed = 0;
    entry->bestPercent = 0;
    entry->progress = LessonProgress::NotStarted;
    // Without a progress key the lesson was never practised.
    bool started = false;
    const std::string section = ProgressSection(userFile, entry->path);
    for (const auto& [key, value] : ProfileGetSection(userFile, section))
        started = started || StartsWithNoCase(key, "PhStatus") || StartsWithNoCase(key, "PhStage");
    // A lesson without stages has to leave here, since 0 passed of 0 would count as passed in the
    // last line.
    if (!started || entry->stageCount < 1) return;
    const std::string status = ProfileGetString(userFile, section, "PhStatus", "0");
    const char* cursor = status.c_str();
    entry->stagesPassed = std::clamp(ReadNumber(cursor), 0, entry->stageCount);
    for (int32_t s = 1; s <= entry->stageCount; ++s) {
        const std::string record = ProfileGetString(userFile, section, "PhStage" + std::to_string(s), "0 100 16 0");
        // The best per cent is the fourth number of the record, so three reads move the cursor
        // past the others. The default record "0 100 16 0" yields 0.
        const char* c = record.c_str();
        ReadNumber(c);  // passed
        ReadNumber(c);  // tempo factor
        ReadNumber(c);  // grid
        entry->bestPercent = std::max(entry->bestPercent, std::clamp(ReadNumber(c), 0, 100));
    }
    entry->progress = entry->stagesPassed >= entry->stageCount ? LessonProgress::Passed : LessonProgress::InProgress;
}

std::string CoursePartOf(const std::string& fileName) {
    // The first lesson of each part of the bundled course.
    struct Part {
        int first;
        const char* name;
    };
    static const Part kParts[] = {
        {1, "1 First steps in C position"},
        {7, "2 Black keys and new positions"},
        {13, "3 Rests and three beats"},
        {17, "4 Eighths, ties, G and F major"},
        {25, "5 Ledger lines and 2/4"},
        {31, "6 Keys and metres, the first minor key"},
        {37, "7 Two notes, chords and broken chords"},
    };
    int number = 0, used = 0;
    // %n is stored only when ".vex" matched too, and comparing it with the length rejects trailing
    // text: "Begin07.vex" gives 7 and 11 characters, "Begin07.vex.bak" fails.
    if (std::sscanf(fileName.c_str(), "Begin%2d.vex%n", &number, &used) != 1 || used != int(fileName.size()) ||
        number < 1 || number > 99)
        return "";
    const char* name = "";
    // The last row whose first lesson is not above the number wins, so the rows must stay in
    // ascending order: 14 passes 1, 7 and 13 but not 17, giving part 3.
    for (const Part& p : kParts)
        if (number >= p.first) name = p.name;
    return name;
}

std::vector<LessonEntry> ListLessons(const std::string& lessonsDir, const std::string& userFile) {
    namespace fs = std::filesystem;
    std::vector<LessonEntry> out;
    std::error_code ec;
    for (fs::directory_iterator it(lessonsDir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // A separate error code, so that one entry whose type cannot be read is skipped without
        // ending the loop through ec.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string ext = p.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext != ".vex") continue;
        LessonEntry e;
        e.fileName = p.filename().string();
        e.path = lessonsDir + (lessonsDir.empty() || lessonsDir.back() == '/' ? "" : "/") + e.fileName;
        out.push_back(std::move(e));
    }
    // Name order as a user reads it: letters compare without regard to case.
    auto folded = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    // Names that differ only in case fall back to the exact comparison, which keeps their order
    // the same from one listing to the next.
    std::sort(out.begin(), out.end(), [&](const LessonEntry& a, const LessonEntry& b) {
        const std::string fa = folded(a.fileName), fb = folded(b.fileName);
        return fa != fb ? fa < fb : a.fileName < b.fileName;
    });
    QuietMessages quiet;
    for (LessonEntry& e : out) {
        ReadLesson(&e);
        ReadLessonProgress(userFile, &e);
        e.coursePart = CoursePartOf(e.fileName);
    }
    return out;
}

}  // namespace vexa
