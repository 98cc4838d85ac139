/*
 * Maps a lesson file to the settings section that holds its progress. Paths are normalized before
 * they are compared with the bundled folder, which is worked out on first use and kept under a
 * mutex.
 */
#include "lesson/progress_section.h"

#include <filesystem>
#include <mutex>

#include "platform/ini_profile.h"
#include "ritmo32/settings_path.h"

namespace vexa {
namespace {

// Guards both g_bundled and g_set.
std::mutex g_mutex;
std::string g_bundled;
bool g_set = false;

std::string Normal(const std::string& path) {
    std::error_code ec;
    // Resolves links where the path exists; on an error the path is only tidied as text.
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return (ec ? std::filesystem::path(path).lexically_normal() : p).string();
}

std::string BundledDir() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_set) {
        g_bundled = Normal(VexaPath(VexaFile::BundledLessons));
        g_set = true;
    }
    return g_bundled;
}

}  // namespace

void SetBundledLessonsDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_bundled = dir.empty() ? std::string() : Normal(dir);
    g_set = !dir.empty();
}

std::string ProgressSectionName(const std::string& lessonPath) {
    const std::string dir = BundledDir();
    const std::string path = Normal(lessonPath);
    // The slash test keeps a sibling such as "lessons2" from matching "lessons". Other files keep
    // their path exactly as given.
    if (dir.empty() || path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0 ||
        path[dir.size()] != '/')
        return lessonPath;
    return kBundledPrefix + path.substr(dir.size() + 1);
}

std::string ProgressSection(const std::string& userFile, const std::string& lessonPath) {
    const std::string name = ProgressSectionName(lessonPath);
    // Existing progress under the new name wins, so old entries are never copied over it.
    if (name == lessonPath || !ProfileGetSection(userFile, name).empty()) return name;
    ProfileEntries old = ProfileGetSection(userFile, lessonPath);
    if (!old.empty()) ProfileWriteSections(userFile, {{name, std::move(old)}});
    return name;
}

}  // namespace vexa
