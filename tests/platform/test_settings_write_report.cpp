// A settings write that fails is told once a session, with the file and the
// reason; the writes themselves keep failing quietly after that.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/ini_profile.h"
#include "platform/recording_message_service.h"
#include "platform/settings_write_report.h"

using namespace vexa;
namespace fs = std::filesystem;

namespace {

// The life of a SettingsWriteReport is one session. The recorder outlives both sessions, so its
// count runs on from 1 to 2.
TEST(SettingsWriteReport, TheFirstFailureOfASessionIsToldOnceWithFileAndReason) {
    std::string tmpl = (fs::temp_directory_path() / "vexa-report-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // The folder "gone" is never made, so a write there fails with ENOENT, the reason expected in
    // the first message.
    const std::string missing = tmpl + "/gone/vexa.INI", ok = tmpl + "/user.inu";
    ScopedMessageRecorder messages;
    {
        SettingsWriteReport report;
        EXPECT_TRUE(ProfileWriteString(ok, "A", "k", "1"));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(ProfileWriteString(missing, "A", "k", "1"));
        // This failure and the next add no message, although the next has another file and another
        // reason: the limit is per session, not per file.
        EXPECT_FALSE(ProfileWriteSections(missing, {{"B", {{"k", "2"}}}}));
        SimulateProfileDiskFull(true);
        EXPECT_FALSE(ProfileWriteString(ok, "A", "k", "2"));
        SimulateProfileDiskFull(false);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0],
                  (ShownMessage{"Settings could not be saved to " + missing +
                                    ": No such file or directory.\n\nVexa keeps them for this session only.",
                                kSettingsWriteCaption, MsgIcon::Warning, MsgButtons::Ok}));
        // The failed write of "2" must leave the stored "1" intact.
        EXPECT_EQ(ProfileGetString(ok, "A", "k", ""), "1");
    }
    // A new session tells again; without the report nothing is told.
    {
        // The earlier report is gone, so this one starts afresh and names its own first failure, a
        // full disk on the other file.
        SettingsWriteReport report;
        SimulateProfileDiskFull(true);
        EXPECT_FALSE(ProfileWriteString(ok, "A", "k", "3"));
        SimulateProfileDiskFull(false);
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[1].text, SettingsWriteMessage(ok, ENOSPC));
    }
    // No report is alive here: the write still returns false, but the count stays at 2.
    EXPECT_FALSE(ProfileWriteString(missing, "A", "k", "1"));
    EXPECT_EQ(messages.shown.size(), 2u);
    fs::remove_all(tmpl);
}

}  // namespace
