// The first settings file that cannot be written in a session is told to the
// user, once: the program goes on without it (what the user changes is kept
// until the program ends), but nothing is lost without a word.
#pragma once

#include <string>

namespace vexa {

constexpr char kSettingsWriteCaption[] = "Vexa: Settings";
// "Settings could not be saved to FILE: REASON. ..."
std::string SettingsWriteMessage(const std::string& file, int error);

// Installs the report as the settings files' write-failure handler, for the
// life of the object; the session's "already told" starts afresh with it.
class SettingsWriteReport {
public:
    SettingsWriteReport();
    ~SettingsWriteReport();
    SettingsWriteReport(const SettingsWriteReport&) = delete;
    SettingsWriteReport& operator=(const SettingsWriteReport&) = delete;
};

}  // namespace vexa
