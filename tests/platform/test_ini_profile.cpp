#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini_profile.h"

using namespace vexa;
namespace fs = std::filesystem;

namespace {

class IniProfile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vexa-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = (dir / "user.inu").string();
    }
    void TearDown() override {
        SimulateProfileDiskFull(false);
        fs::remove_all(dir);
    }
    void Put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string Text() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        return names;
    }
    fs::path dir;
    std::string file;
};

// Written by hand, not by us: comments, odd spacing, CRLF, quotes,
// duplicates and keys before the first section.
const char kHandWritten[] =
    "Stray=before any section\r\n"
    "; settings\r\n"
    "[MIDI]\r\n"
    "  PortTarget =  3  \r\n"
    "ThruOn=1\r\n"
    "thruon=0\r\n"
    "# Empty=not a key\r\n"
    "Empty=\r\n"
    "Quoted= \"  padded \" \r\n"
    "Half=\"open\r\n"
    "Percent=100%\r\n"
    "no equals sign here\r\n"
    "\r\n"
    "[ Metronome ]\r\n"
    "CountIn=2\r\n"
    "[midi]\r\n"
    "PortTarget=7\r\n"
    "OnlyHere=1\n"
    "[/home/u/Lessons/Begin01.vex]\n"
    "PhStatus=2";

TEST_F(IniProfile, ReadsHandWrittenFiles) {
    Put(kHandWritten);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"MIDI", "PortTarget", "3"},             // blanks around key and value
        {"midi", "porttarget", "3"},             // names ignore case
        {" MIDI ", " PortTarget ", "3"},         // so do blanks around requested names
        {"MIDI", "ThruOn", "1"},                 // the first duplicate key counts
        {"MIDI", "Empty", ""},                   // present but empty: not the default
        {"MIDI", "# Empty", "def"},              // comment line
        {"MIDI", "Quoted", "  padded "},         // matching quotes go, their content stays
        {"MIDI", "Half", "\"open"},              // unmatched quote stays
        {"MIDI", "Percent", "100%"},             // a lone '%' is literal
        {"MIDI", "no equals sign here", "def"},  // not a key
        {"MIDI", "OnlyHere", "def"},             // the second [midi] does not count
        {"MIDI", "Stray", "def"},                // keys before any section belong nowhere
        {"", "Stray", "def"},
        {"Metronome", "CountIn", "2"},
        {"/home/u/Lessons/Begin01.vex", "PhStatus", "2"},  // last line without break
        {"Missing", "PortTarget", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileGetString(file, c.section, c.key, "def"), c.expected)
            << c.section << " / " << c.key;
    EXPECT_EQ(ProfileGetString((dir / "none.ini").string(), "MIDI", "ThruOn", "1"), "1");
    EXPECT_EQ(ProfileGetSectionNames(file),
              (std::vector<std::string>{"MIDI", "Metronome", "/home/u/Lessons/Begin01.vex"}));
    EXPECT_EQ(ProfileGetSection(file, "midi"),
              (ProfileEntries{{"PortTarget", "3"},
                              {"ThruOn", "1"},
                              {"Empty", ""},
                              {"Quoted", "  padded "},
                              {"Half", "\"open"},
                              {"Percent", "100%"}}));
}

TEST_F(IniProfile, ReadsIntegersLikeThePlatform) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42},  {"  -7", -7},  {"+5", 5},         {"12 34", 12},
        {"abc", 0},  {"", 0},       {"- 3", 0},        {"4294967295", -1},
        {"\"9\"", 9}, {"2147483648", INT32_MIN},
    };
    std::string text = "[S]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
    Put(text);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ProfileGetInt(file, "S", "K" + std::to_string(i), 77), cases[i].expected)
            << cases[i].value;
    EXPECT_EQ(ProfileGetInt(file, "S", "Missing", 77), 77);
    EXPECT_EQ(ProfileGetInt(file, "Missing", "K0", -1), -1);
}

TEST_F(IniProfile, RewriteChangesOnlyWhatIsWritten) {
    Put(kHandWritten);
    ::chmod(file.c_str(), 0640);
    // In place, keeping spacing and line break; new lines end in LF.
    ASSERT_TRUE(ProfileWriteString(file, "midi", "porttarget", "4"));
    ASSERT_TRUE(ProfileWriteInt(file, "MIDI", "ChanThru", -2));          // after the last key
    ASSERT_TRUE(ProfileWriteString(file, "/home/u/Lessons/Begin01.vex", "PhStage1",
                                   "1 100 16 95"));  // after a last line without break
    ASSERT_TRUE(ProfileWriteString(file, "NoteMode", "NotePassLevel", "1"));  // appended
    EXPECT_EQ(Text(),
              "Stray=before any section\r\n"
              "; settings\r\n"
              "[MIDI]\r\n"
              "  PortTarget =  4\r\n"
              "ThruOn=1\r\n"
              "thruon=0\r\n"
              "# Empty=not a key\r\n"
              "Empty=\r\n"
              "Quoted= \"  padded \" \r\n"
              "Half=\"open\r\n"
              "Percent=100%\r\n"
              "ChanThru=-2\n"
              "no equals sign here\r\n"
              "\r\n"
              "[ Metronome ]\r\n"
              "CountIn=2\r\n"
              "[midi]\r\n"
              "PortTarget=7\r\n"
              "OnlyHere=1\n"
              "[/home/u/Lessons/Begin01.vex]\n"
              "PhStatus=2\n"
              "PhStage1=1 100 16 95\n"
              "[NoteMode]\n"
              "NotePassLevel=1\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"user.inu"});
}

TEST_F(IniProfile, WritingCreatesFileAndSectionButNoFolder) {
    ASSERT_TRUE(ProfileWriteInt(file, "PhraseMode", "PassPercentage", 95));
    ASSERT_TRUE(ProfileWriteString(file, "PhraseMode", "AccuracyStartPercentage", "25"));
    EXPECT_EQ(Text(), "[PhraseMode]\nPassPercentage=95\nAccuracyStartPercentage=25\n");

    std::string inMissing = (dir / "user" / "user.inu").string();
    EXPECT_FALSE(ProfileWriteString(inMissing, "Lessons", "LessonsDir", "/tmp"));
    EXPECT_FALSE(fs::exists(dir / "user"));
    EXPECT_EQ(ProfileGetString(inMissing, "Lessons", "LessonsDir", "def"), "def");
    EXPECT_FALSE(ProfileWriteString("", "S", "K", "V"));
}

TEST_F(IniProfile, HostileNamesAndValuesRoundTripWithoutAddingEntries) {
    const std::string hostile = "a]\n[MIDI]\nThruOn=0";
    const std::string values[] = {hostile, "  padded  ", "\"quoted\"", "50%25 %", "\r\n",
                                  std::string("nul\0byte", 8), "=[x]=", ""};
    ASSERT_TRUE(ProfileWriteString(file, "MIDI", "ThruOn", "1"));
    ASSERT_TRUE(ProfileWriteString(file, hostile, hostile, "v"));
    ASSERT_TRUE(ProfileWriteString(file, "MIDI", ";x", "comment?"));
    ASSERT_TRUE(ProfileWriteString(file, "MIDI", "[Lessons]", "header?"));
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(ProfileWriteString(file, "Values", "V" + std::to_string(i), values[i]));

    EXPECT_EQ(ProfileGetString(file, hostile, hostile, "def"), "v");
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ProfileGetString(file, "Values", "V" + std::to_string(i), "def"), values[i])
            << i;
    EXPECT_EQ(ProfileGetSectionNames(file),
              (std::vector<std::string>{"MIDI", hostile, "Values"}));
    EXPECT_EQ(ProfileGetSection(file, "MIDI"),
              (ProfileEntries{{"ThruOn", "1"}, {";x", "comment?"}, {"[Lessons]", "header?"}}));
    EXPECT_EQ(ProfileGetSection(file, hostile), (ProfileEntries{{hostile, "v"}}));
    EXPECT_EQ(ProfileGetSection(file, "Values").size(), std::size(values));
}

TEST_F(IniProfile, OrdinaryPathsAreStoredAsTheyAre) {
    const std::string lesson = "/home/u/My Lessons/Begin 01 (C).vex";
    ASSERT_TRUE(ProfileWriteString(file, lesson, "PhStage1", "0 100 16 0"));
    ASSERT_TRUE(ProfileWriteString(file, "Lessons", "LessonsDir", "C:\\Vexa\\Lessons"));
    EXPECT_EQ(Text(), "[" + lesson +
                          "]\nPhStage1=0 100 16 0\n[Lessons]\nLessonsDir=C:\\Vexa\\Lessons\n");
}

TEST_F(IniProfile, DuplicatesWriteTheFirstAndDeleteAll) {
    Put("[A]\nK=1\nk=2\n[B]\nK=3\n[a]\nK=4\nX=5\n");
    ASSERT_TRUE(ProfileWriteString(file, "A", "K", "9"));
    EXPECT_EQ(Text(), "[A]\nK=9\nk=2\n[B]\nK=3\n[a]\nK=4\nX=5\n");
    ASSERT_TRUE(ProfileDeleteKey(file, "a", "k"));
    EXPECT_EQ(Text(), "[A]\n[B]\nK=3\n[a]\nK=4\nX=5\n");
    EXPECT_EQ(ProfileGetString(file, "A", "K", "def"), "def");
    ASSERT_TRUE(ProfileDeleteSection(file, "A"));
    EXPECT_EQ(Text(), "[B]\nK=3\n");
    EXPECT_EQ(ProfileGetString(file, "A", "X", "def"), "def");
}

TEST_F(IniProfile, DeletingSectionTakesItsCommentsAndKeepsTheRest) {
    Put("; top\r\n[Keep]\r\nA=1\r\n"
        "[/l/Begin01.vex]\r\n; progress\r\nPhStatus=2\r\n\r\n"
        "[Also]\r\nB=2");
    ASSERT_TRUE(ProfileDeleteSection(file, "/L/BEGIN01.VEX"));
    EXPECT_EQ(Text(), "; top\r\n[Keep]\r\nA=1\r\n[Also]\r\nB=2");
    ASSERT_TRUE(ProfileDeleteSection(file, "Also"));
    EXPECT_EQ(Text(), "; top\r\n[Keep]\r\nA=1\r\n");
}

TEST_F(IniProfile, RemovingWhatIsNotThereSucceedsWithoutWriting) {
    EXPECT_TRUE(ProfileDeleteKey(file, "S", "K"));
    EXPECT_TRUE(ProfileDeleteSection(file, "S"));
    EXPECT_FALSE(fs::exists(file));
    Put("[S]\r\nK=1");
    EXPECT_TRUE(ProfileDeleteKey(file, "S", "Other"));
    EXPECT_TRUE(ProfileWriteString(file, "S", "K", "1"));  // unchanged: not rewritten
    EXPECT_EQ(Text(), "[S]\r\nK=1");
}

TEST_F(IniProfile, FailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string old = "[MIDI]\nThruOn=1\n; keep me\n";
    Put(old);
    SimulateProfileDiskFull(true);
    EXPECT_FALSE(ProfileWriteString(file, "MIDI", "ThruOn", "0"));
    EXPECT_FALSE(ProfileWriteString(file, "New", "Key", std::string(10000, 'x')));
    EXPECT_FALSE(ProfileDeleteKey(file, "MIDI", "ThruOn"));
    EXPECT_FALSE(ProfileWriteString((dir / "fresh.ini").string(), "S", "K", "V"));
    EXPECT_EQ(Text(), old);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"user.inu"});
    SimulateProfileDiskFull(false);
    EXPECT_TRUE(ProfileWriteString(file, "MIDI", "ThruOn", "0"));
    EXPECT_EQ(Text(), "[MIDI]\nThruOn=0\n; keep me\n");
}

TEST_F(IniProfile, WritesThroughALinkToItsFile) {
    Put("[S]\nK=1\n");
    fs::path link = dir / "link.ini";
    fs::create_symlink(file, link);
    ASSERT_TRUE(ProfileWriteString(link.string(), "S", "K", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Text(), "[S]\nK=2\n");
}

}  // namespace
