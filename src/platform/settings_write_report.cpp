/*
 * Shows a warning for the first failed settings write and drops later ones until a new
 * SettingsWriteReport clears the shared flag.
 */
#include "platform/settings_write_report.h"

#include <atomic>
#include <cstring>

#include "platform/ini_profile.h"
#include "platform/message_service.h"

namespace vexa {
namespace {

std::atomic<bool> g_told{false};

void Tell(const std::string& file, int error) {
    // Setting and testing in one step lets just one of several threads failing together show the
    // message.
    if (g_told.exchange(true)) return;
    ShowMessage(SettingsWriteMessage(file, error), kSettingsWriteCaption, MsgIcon::Warning);
}

}  // namespace

std::string SettingsWriteMessage(const std::string& file, int error) {
    return "Settings could not be saved to " + file + ": " + std::strerror(error) +
           ".\n\nVexa keeps them for this session only.";
}

SettingsWriteReport::SettingsWriteReport() {
    g_told = false;
    SetProfileWriteFailureHandler(&Tell);
}

SettingsWriteReport::~SettingsWriteReport() { SetProfileWriteFailureHandler(nullptr); }

}  // namespace vexa
