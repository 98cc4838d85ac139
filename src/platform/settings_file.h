// The settings file as a whole: reading it and replacing its text so that
// a process killed at any moment leaves the old text or the new one.
//
// Writers of one folder take turns through a lock on the folder (released
// by the system when a writer dies; waited for two seconds at most). Under it a writer first finishes what
// a killed one left: the copy of a file with several links (its journal)
// and temporary files beside the file, which are removed.
//
// A file with one link is replaced by a new file renamed over it; the new
// text is written into an unnamed file first, so a kill while writing
// leaves nothing behind. A file with several links (which a replacement
// would split) is written in place, but only after the whole new text is
// safe in its journal `.NAME.journal` beside it: a reader that finds the
// journal reads it instead of the half-copied file, and the next writer
// copies it over the file and removes it.
#pragma once

#include <string>

namespace vexa {

enum class SettingsLoad { Ok, Missing, Failed };

// The file's text (or its journal's, while a killed copy is unfinished).
SettingsLoad ReadSettingsFile(const std::string& path, std::string& text);

// Holds the folder's write lock for one read-edit-replace of `path`, after
// finishing a killed writer's work. `Path()` is the file itself, through
// symbolic links.
class SettingsWrite {
public:
    explicit SettingsWrite(const std::string& path);
    ~SettingsWrite();
    SettingsWrite(const SettingsWrite&) = delete;
    SettingsWrite& operator=(const SettingsWrite&) = delete;

    SettingsLoad Read(std::string& text) const;
    // `old` is what Read gave, put back where an in-place write fails.
    bool Replace(const std::string& text, const std::string& old, bool existed) const;

private:
    std::string path_;
    std::string target_;
    int folderFd_ = -1;
};

// Test hook: while on, writing the new text stops halfway as on a full disk.
void SimulateSettingsDiskFull(bool on);

}  // namespace vexa
