// The progress of a bundled lesson is kept under its place in the bundled
// folder, whatever the folder's path; other lessons keep their full path.
#include <gtest/gtest.h>

#include <filesystem>

#include "lesson/progress_section.h"
#include "platform/ini_profile.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

class ProgressSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vexa-progress-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        user_ = root_ + "/user.inu";
        fs::create_directories(root_ + "/a/share/vexa/Lessons");
        SetBundledLessonsDir(root_ + "/a/share/vexa/Lessons");
    }
    void TearDown() override {
        SetBundledLessonsDir("");
        fs::remove_all(root_);
    }

    std::string root_, user_;
};

TEST_F(ProgressSectionTest, BundledLessonsAreNamedByTheirPlaceInTheFolder) {
    const std::string bundled = root_ + "/a/share/vexa/Lessons";
    struct Case {
        std::string path, name;
    };
    const Case cases[] = {
        {bundled + "/Begin01.vex", "bundled:Begin01.vex"},
        {bundled + "/more/Extra.vex", "bundled:more/Extra.vex"},
        {bundled + "/../Lessons/Begin02.vex", "bundled:Begin02.vex"},
        {root_ + "/a/share/vexa/Lessons2/Begin01.vex", root_ + "/a/share/vexa/Lessons2/Begin01.vex"},
        {"/home/u/mine.vex", "/home/u/mine.vex"},
        {bundled, bundled},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressSectionName(c.path), c.name) << c.path;
}

TEST_F(ProgressSectionTest, ProgressSurvivesMovingTheInstallTree) {
    const std::string before = root_ + "/a/share/vexa/Lessons/Begin03.vex";
    ProfileWriteString(user_, ProgressSection(user_, before), "PhStatus", "2");
    fs::create_directories(root_ + "/b/share/vexa/Lessons");
    SetBundledLessonsDir(root_ + "/b/share/vexa/Lessons");
    const std::string after = root_ + "/b/share/vexa/Lessons/Begin03.vex";
    EXPECT_EQ(ProfileGetString(user_, ProgressSection(user_, after), "PhStatus", "0"), "2");
}

TEST_F(ProgressSectionTest, ProgressUnderTheFullPathIsCarriedOverOnce) {
    const std::string path = root_ + "/a/share/vexa/Lessons/Begin04.vex";
    ProfileWriteString(user_, path, "PhStatus", "1");
    ProfileWriteString(user_, path, "PhStage1", "1 100 16 97");
    EXPECT_EQ(ProgressSection(user_, path), "bundled:Begin04.vex");
    EXPECT_EQ(ProfileGetSection(user_, "bundled:Begin04.vex"),
              (ProfileEntries{{"PhStatus", "1"}, {"PhStage1", "1 100 16 97"}}));
    // Once carried over, the new name holds: later progress is not
    // overwritten by the old section.
    ProfileWriteString(user_, "bundled:Begin04.vex", "PhStatus", "2");
    EXPECT_EQ(ProfileGetString(user_, ProgressSection(user_, path), "PhStatus", ""), "2");
    // A lesson of the user's own keeps its path, and nothing is copied.
    EXPECT_EQ(ProgressSection(user_, "/home/u/mine.vex"), "/home/u/mine.vex");
}

}  // namespace
}  // namespace vexa
