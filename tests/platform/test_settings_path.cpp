// Where the program, the library and the tool keep their files: portable
// beside the program, or installed with the XDG folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ritmo32/settings_path.h"

using namespace vexa;
namespace fs = std::filesystem;

namespace {

// Sets or clears a variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv returned. A variable that was unset leaves old_ empty, so the destructor can tell
        // it from one set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsPath : public ::testing::Test {
protected:
    // mkdtemp replaces the X's in place, so it gets the string's own writable buffer. A failure
    // gives the empty string, which SetUp looks for.
    static std::string MakeRoot() {
        std::string tmpl = (fs::temp_directory_path() / "vexa-paths-XXXXXX").string();
        return mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    // With an empty root, root_ + "/opt" would mean "/opt" of the real file system, so a failed
    // mkdtemp ends the test before its body.
    void SetUp() override { ASSERT_FALSE(root_.empty()); }
    void TearDown() override { fs::remove_all(root_); }

    // A program file in a folder below the root (the folder is made).
    std::string Program(const std::string& folder, const std::string& name = "vexa") {
        // Only the folder is made, not the program file. The check that the bin folder is still
        // empty after the lookups relies on this.
        fs::create_directories(root_ + "/" + folder);
        return root_ + "/" + folder + "/" + name;
    }
    void Touch(const std::string& path) {
        // A path such as "user/user.inu" needs its parent first, as ofstream makes no folders.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "";
    }

    // Members are initialised in this order, and home_ reads root_, so root_ must stay first. The
    // variables are restored after TearDown, when the members are destroyed.
    std::string root_ = MakeRoot();
    // Cleared so that a value in the caller's environment cannot replace the expected RITMO32.INI
    // paths.
    ScopedEnv ownSeq_{"VEXA_RITMO32_INI", std::nullopt};
    // The folder is named but not made, so a test can tell from its existence whether a lookup
    // created it.
    ScopedEnv home_{"HOME", root_ + "/home"};
};

// Each sign gets a folder of its own, so that every sign has to make a folder portable without
// help from the others.
TEST_F(SettingsPath, APortableFolderKeepsEverythingBesideTheProgram) {
    // The build's marker, or the files of an existing setup, make a folder portable.
    for (const char* sign : {kPortableMarker, "vexa.INI", "user/user.inu"}) {
        SCOPED_TRACE(sign);
        // The folder is named after its sign; "user/user.inu" is shortened to "user", giving
        // "p-user", so the name stays one level deep.
        const std::string dir = std::string("p-") + (sign[0] == 'u' ? "user" : sign);
        const std::string program = Program(dir);
        Touch(root_ + "/" + dir + "/" + sign);
        const std::string d = root_ + "/" + dir;
        EXPECT_EQ(VexaPath(VexaFile::ProgramSettings, program), d + "/vexa.INI");
        EXPECT_EQ(VexaPath(VexaFile::SeqSettings, program), d + "/RITMO32.INI");
        EXPECT_EQ(VexaPath(VexaFile::UserSettings, program), d + "/user/user.inu");
        EXPECT_EQ(VexaPath(VexaFile::BundledLessons, program), d + "/Lessons");
        EXPECT_EQ(VexaPath(VexaFile::Manual, program), d + "/help/index.html");
        EXPECT_EQ(VexaPath(VexaFile::RenderHelper, program), d + "/vexa-lesson-render");
    }
    EXPECT_FALSE(fs::exists(root_ + "/home")) << "a portable run makes no folder of the user's";
}

TEST_F(SettingsPath, InstalledProgramsUseTheXdgFoldersAndTheTreesDataFolder) {
    const std::string prefix = root_ + "/opt/vexa";
    struct Case {
        const char* what;
        // nullopt clears the variable for the pass; config and data are the folders expected in
        // return.
        std::optional<std::string> configHome, dataHome;
        std::string config, data;
    };
    // HOME is root_ + "/home" here, so the unset and the relative case expect the same two folders
    // below it.
    const Case cases[] = {
        {"XDG variables", root_ + "/cfg", root_ + "/dat", root_ + "/cfg/vexa", root_ + "/dat/vexa"},
        {"unset: below HOME", std::nullopt, std::nullopt, root_ + "/home/.config/vexa",
         root_ + "/home/.local/share/vexa"},
        // The standard says a relative value is to be ignored.
        {"relative: ignored", "cfg", "dat", root_ + "/home/.config/vexa", root_ + "/home/.local/share/vexa"},
    };
    // The trainer and the tool in bin/, the render helper in the private
    // library folder: one prefix for all three.
    const std::string programs[] = {Program("opt/vexa/" VEXA_INSTALL_BINDIR),
                                    Program("opt/vexa/" VEXA_INSTALL_BINDIR, "vexa-lesson"),
                                    Program("opt/vexa/" VEXA_INSTALL_PKGLIBDIR, "vexa-lesson-render")};
    // The folders stay from one pass to the next, so the checks below meet both a missing folder
    // and an existing one.
    for (const Case& c : cases) {
        for (const std::string& program : programs) {
            SCOPED_TRACE(std::string(c.what) + " " + program);
            ScopedEnv config("XDG_CONFIG_HOME", c.configHome), data("XDG_DATA_HOME", c.dataHome);
            EXPECT_EQ(VexaPath(VexaFile::ProgramSettings, program), c.config + "/vexa.INI");
            EXPECT_EQ(VexaPath(VexaFile::SeqSettings, program), c.config + "/RITMO32.INI");
            EXPECT_EQ(VexaPath(VexaFile::UserSettings, program), c.data + "/user.inu");
            // The lessons, the manual and the helper belong to the install tree, so their paths
            // stay below the prefix whatever the XDG variables say.
            EXPECT_EQ(VexaPath(VexaFile::BundledLessons, program), prefix + "/" VEXA_INSTALL_PKGDATADIR "/Lessons");
            EXPECT_EQ(VexaPath(VexaFile::Manual, program), prefix + "/" VEXA_INSTALL_PKGDATADIR "/help/index.html");
            EXPECT_EQ(VexaPath(VexaFile::RenderHelper, program),
                      prefix + "/" VEXA_INSTALL_PKGLIBDIR "/vexa-lesson-render");
            // Made when missing, private to the user.
            struct stat st {};
            // Asserted, because a failed stat would leave st zeroed and the mode check
            // meaningless. The mask 0777 removes the file type bits, leaving 0700 for a folder
            // only its owner can enter.
            ASSERT_EQ(stat(c.config.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_TRUE(fs::is_directory(c.data));
        }
    }
    EXPECT_TRUE(fs::is_empty(prefix + "/" VEXA_INSTALL_BINDIR)) << "nothing is written into the install tree";
}

// The folder "somewhere" has neither a portable sign nor the install layout: settings still go to
// the XDG folder, while lessons and helper are expected beside the program.
TEST_F(SettingsPath, AProgramOutsideAnInstallTreeFindsItsDataBesideIt) {
    ScopedEnv config("XDG_CONFIG_HOME", root_ + "/cfg");
    const std::string program = Program("somewhere");
    EXPECT_EQ(VexaPath(VexaFile::ProgramSettings, program), root_ + "/cfg/vexa/vexa.INI");
    EXPECT_EQ(VexaPath(VexaFile::BundledLessons, program), root_ + "/somewhere/Lessons");
    EXPECT_EQ(VexaPath(VexaFile::RenderHelper, program), root_ + "/somewhere/vexa-lesson-render");
}

// The override is tried with a portable program, an installed one and the call that takes no
// program path. It moves the SeqSettings file alone: ProgramSettings stays beside the portable
// program.
TEST_F(SettingsPath, TheVariableNamesTheDeviceChoiceOfARunInEitherLayout) {
    ScopedEnv own("VEXA_RITMO32_INI", root_ + "/mine.INI");
    const std::string portable = Program("p");
    Touch(root_ + "/p/" + kPortableMarker);
    EXPECT_EQ(VexaPath(VexaFile::SeqSettings, portable), root_ + "/mine.INI");
    EXPECT_EQ(VexaPath(VexaFile::SeqSettings, Program("opt/" VEXA_INSTALL_BINDIR)), root_ + "/mine.INI");
    EXPECT_EQ(seq::SeqSettingsPath(), root_ + "/mine.INI");
    EXPECT_EQ(VexaPath(VexaFile::ProgramSettings, portable), root_ + "/p/vexa.INI");
}

}  // namespace
