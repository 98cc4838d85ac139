// The recent-file list: up to four lessons, the most recent first, kept in
// the program settings file ("Recent File List", "File1" to "File4").
#pragma once

#include <string>
#include <vector>

namespace vexa {

class RecentFileList {
public:
    static constexpr std::size_t kSize = 4;
    void Read(const std::string& iniFile);
    void Write(const std::string& iniFile) const;
    // Moves the path to the front (adding it).
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Entries() const { return entries_; }
    // "&1 Begin01.vex": the menu text of an entry.
    std::string MenuText(std::size_t index) const;

private:
    std::vector<std::string> entries_;
};

}  // namespace vexa
