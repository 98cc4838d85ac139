/*
 * Keeps a list of distinct paths in memory, newest first, and copies it to and from the profile
 * keys File1 to File4. Read replaces the whole list, while Add and Remove change memory alone, so
 * their effect is kept for the next run only if Write follows. MenuText turns an entry into a
 * numbered menu label.
 */
#include "shell/recent_files.h"

#include <algorithm>

#include "platform/ini_profile.h"

namespace vexa {
namespace {
constexpr const char* kSection = "Recent File List";
std::string Key(std::size_t i) { return "File" + std::to_string(i + 1); }
}  // namespace

void RecentFileList::Read(const std::string& iniFile) {
    entries_.clear();
    for (std::size_t i = 0; i < kSize; ++i) {
        std::string path = ProfileGetString(iniFile, kSection, Key(i), "");
        // Empty and repeated values are dropped and the rest close up: slots holding a, nothing,
        // a, b load as a, b.
        if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end())
            entries_.push_back(path);
    }
}

void RecentFileList::Write(const std::string& iniFile) const {
    // Walks the slots, not the entries, so that keys beyond a shortened list are deleted and old
    // paths don't return at the next Read.
    for (std::size_t i = 0; i < kSize; ++i) {
        if (i < entries_.size()) ProfileWriteString(iniFile, kSection, Key(i), entries_[i]);
        else ProfileDeleteKey(iniFile, kSection, Key(i));
    }
}

void RecentFileList::Add(const std::string& path) {
    Remove(path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > kSize) entries_.resize(kSize);
}

void RecentFileList::Remove(const std::string& path) { std::erase(entries_, path); }

std::string RecentFileList::MenuText(std::size_t index) const {
    if (index >= entries_.size()) return {};
    const std::string& p = entries_[index];
    const std::size_t slash = p.find_last_of('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string escaped;
    for (char c : name) {
        // A single & in a menu label marks the mnemonic, so one in a file name is doubled: R&B.vex
        // at index 0 gives "&1 R&&B.vex".
        if (c == '&') escaped += '&';
        escaped += c;
    }
    return "&" + std::to_string(index + 1) + " " + escaped;
}

}  // namespace vexa
