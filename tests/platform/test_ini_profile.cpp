/*
 * Checks the functions that read and rewrite an INI-style settings file, mostly by comparing the
 * file's exact bytes and its folder's listing after a call. The fixture gives each test a fresh
 * temporary directory; a test lays down bytes, calls the profile functions and reads the result
 * back through plain streams, so a parser error cannot hide a writer error. The first tests pin
 * parsing, escaping and edits of single lines, the later ones how changed text reaches the disk:
 * by a replacement file, or in place where links, owner or folder rights rule that out. The
 * simulated full disk is a switch that stays on between calls, so it has to be turned off again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ini_profile.h"

using namespace vexa;
namespace fs = std::filesystem;

namespace {

class IniProfile : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX inside the string itself, so tmpl must be writable and holds the
    // real directory name afterwards. The settings file is only named here, not created.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vexa-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = (dir / "user.inu").string();
    }
    void TearDown() override {
        // Reset here as well as in the tests, because a failed ASSERT returns early and would
        // otherwise leave the full disk switched on for the next test.
        SimulateProfileDiskFull(false);
        fs::remove_all(dir);
    }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next call reads it.
    void Put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string Text() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A directory iterator promises no order, so a test that expects several names has to sort
    // them or compare only their number.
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
        // clang-format off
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
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ProfileGetString(file, c.section, c.key, "def"), c.expected) << c.section << " / " << c.key;
    // A file that does not exist reads like a missing key: the caller's default comes back.
    EXPECT_EQ(ProfileGetString((dir / "none.ini").string(), "MIDI", "ThruOn", "1"), "1");
    // Names come trimmed, in file order and with the spelling of their first header; the second
    // [midi] adds no name of its own.
    EXPECT_EQ(ProfileGetSectionNames(file),
              (std::vector<std::string>{"MIDI", "Metronome", "/home/u/Lessons/Begin01.vex"}));
    // The listing follows the same rules as single lookups: thruon=0 is dropped as a duplicate of
    // ThruOn, and the comment line and the line without an equals sign yield no entry.
    EXPECT_EQ(ProfileGetSection(file, "midi"), (ProfileEntries{{"PortTarget", "3"},
                                                               {"ThruOn", "1"},
                                                               {"Empty", ""},
                                                               {"Quoted", "  padded "},
                                                               {"Half", "\"open"},
                                                               {"Percent", "100%"}}));
}

// Number parsing stops at the first character that does not fit, so "12 34" is 12, and "- 3" is 0
// because the sign has no digit right behind it. Large values wrap to 32 bits: 4294967295 is 2^32
// - 1 and becomes -1. Quotes are stripped before the number is read.
TEST_F(IniProfile, ReadsIntegersLikeThePlatform) {
    struct Case {
        const char* value;
        int expected;
        // clang-format off
    } cases[] = {
        {"42", 42},  {"  -7", -7},  {"+5", 5},         {"12 34", 12},
        {"abc", 0},  {"", 0},       {"- 3", 0},        {"4294967295", -1},
        {"\"9\"", 9}, {"2147483648", INT32_MIN},
    };
    // clang-format on
    std::string text = "[S]\n";
    // Case i is stored under key Ki, so the reading loop below finds each value again by its
    // index.
    for (std::size_t i = 0; i < std::size(cases); ++i) text += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
    Put(text);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ProfileGetInt(file, "S", "K" + std::to_string(i), 77), cases[i].expected) << cases[i].value;
    // The default is for a missing key or section only; a key that is present but empty or not a
    // number gave 0 above, not 77.
    EXPECT_EQ(ProfileGetInt(file, "S", "Missing", 77), 77);
    EXPECT_EQ(ProfileGetInt(file, "Missing", "K0", -1), -1);
}

TEST_F(IniProfile, RewriteChangesOnlyWhatIsWritten) {
    Put(kHandWritten);
    ::chmod(file.c_str(), 0640);
    // In place, keeping spacing and line break; new lines take the line
    // break of the file's first line (CRLF here).
    ASSERT_TRUE(ProfileWriteString(file, "midi", "porttarget", "4"));
    // Percent is the last line of [MIDI] that counts as a key, so ChanThru goes in before the line
    // without an equals sign and the blank line, not at the end of the section.
    ASSERT_TRUE(ProfileWriteInt(file, "MIDI", "ChanThru", -2));  // after the last key
    ASSERT_TRUE(ProfileWriteString(file, "/home/u/Lessons/Begin01.vex", "PhStage1",
                                   "1 100 16 95"));                           // after a last line without break
    ASSERT_TRUE(ProfileWriteString(file, "NoteMode", "NotePassLevel", "1"));  // appended
    // The blanks before the value 3 survive but those after it go with the old value. PhStatus=2,
    // which ended the file without a break, gains one before PhStage1 is added.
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
              "ChanThru=-2\r\n"
              "no equals sign here\r\n"
              "\r\n"
              "[ Metronome ]\r\n"
              "CountIn=2\r\n"
              "[midi]\r\n"
              "PortTarget=7\r\n"
              "OnlyHere=1\n"
              "[/home/u/Lessons/Begin01.vex]\n"
              "PhStatus=2\r\n"
              "PhStage1=1 100 16 95\r\n"
              "[NoteMode]\r\n"
              "NotePassLevel=1\r\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mode set above has to survive the rewrite, and the listing shows that no temporary file
    // is left beside the settings.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"user.inu"});
}

TEST_F(IniProfile, WritingCreatesFileAndSectionButNoFolder) {
    ASSERT_TRUE(ProfileWriteInt(file, "PhraseMode", "PassPercentage", 95));
    ASSERT_TRUE(ProfileWriteString(file, "PhraseMode", "AccuracyStartPercentage", "25"));
    // A new file has no first line whose break could be copied, so its lines end in a plain LF.
    EXPECT_EQ(Text(), "[PhraseMode]\nPassPercentage=95\nAccuracyStartPercentage=25\n");

    // Only the file itself may be created. With its folder missing the write reports failure,
    // makes no folder, and a later read still falls back to the default.
    std::string inMissing = (dir / "user" / "user.inu").string();
    EXPECT_FALSE(ProfileWriteString(inMissing, "Lessons", "LessonsDir", "/tmp"));
    EXPECT_FALSE(fs::exists(dir / "user"));
    EXPECT_EQ(ProfileGetString(inMissing, "Lessons", "LessonsDir", "def"), "def");
    EXPECT_FALSE(ProfileWriteString("", "S", "K", "V"));
}

TEST_F(IniProfile, HostileNamesAndValuesRoundTripWithoutAddingEntries) {
    // Written as it stands, this text would close its own header, open a [MIDI] section and set
    // ThruOn there, so it must be escaped both as a name and as a value.
    const std::string hostile = "a]\n[MIDI]\nThruOn=0";
    // The length 8 is needed for the string with the NUL: 3 + 1 + 4 bytes. Built from the literal
    // alone it would end at "nul".
    const std::string values[] = {
        hostile, "  padded  ", "\"quoted\"", "50%25 %", "\r\n", std::string("nul\0byte", 8), "=[x]=", ""};
    ASSERT_TRUE(ProfileWriteString(file, "MIDI", "ThruOn", "1"));
    ASSERT_TRUE(ProfileWriteString(file, hostile, hostile, "v"));
    // Unescaped, this key would read back as a comment line, and the next one as a section header.
    ASSERT_TRUE(ProfileWriteString(file, "MIDI", ";x", "comment?"));
    ASSERT_TRUE(ProfileWriteString(file, "MIDI", "[Lessons]", "header?"));
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(ProfileWriteString(file, "Values", "V" + std::to_string(i), values[i]));

    EXPECT_EQ(ProfileGetString(file, hostile, hostile, "def"), "v");
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ProfileGetString(file, "Values", "V" + std::to_string(i), "def"), values[i]) << i;
    // Exactly three sections shows that neither the line breaks in the names and values nor the
    // key "[Lessons]" opened another one.
    EXPECT_EQ(ProfileGetSectionNames(file), (std::vector<std::string>{"MIDI", hostile, "Values"}));
    EXPECT_EQ(ProfileGetSection(file, "MIDI"),
              (ProfileEntries{{"ThruOn", "1"}, {";x", "comment?"}, {"[Lessons]", "header?"}}));
    EXPECT_EQ(ProfileGetSection(file, hostile), (ProfileEntries{{hostile, "v"}}));
    EXPECT_EQ(ProfileGetSection(file, "Values").size(), std::size(values));
}

// Spaces, parentheses, a drive colon and backslashes need no escaping, so lesson paths appear in
// the file letter for letter.
TEST_F(IniProfile, OrdinaryPathsAreStoredAsTheyAre) {
    const std::string lesson = "/home/u/My Lessons/Begin 01 (C).vex";
    ASSERT_TRUE(ProfileWriteString(file, lesson, "PhStage1", "0 100 16 0"));
    ASSERT_TRUE(ProfileWriteString(file, "Lessons", "LessonsDir", "C:\\Vexa\\Lessons"));
    EXPECT_EQ(Text(), "[" + lesson + "]\nPhStage1=0 100 16 0\n[Lessons]\nLessonsDir=C:\\Vexa\\Lessons\n");
}

TEST_F(IniProfile, DuplicatesWriteTheFirstAndDeleteAll) {
    Put("[A]\nK=1\nk=2\n[B]\nK=3\n[a]\nK=4\nX=5\n");
    // A write touches the one entry a read would return: the first K of the first [A]. The
    // duplicate k=2 stays.
    ASSERT_TRUE(ProfileWriteString(file, "A", "K", "9"));
    EXPECT_EQ(Text(), "[A]\nK=9\nk=2\n[B]\nK=3\n[a]\nK=4\nX=5\n");
    // Deleting must take K=9 and k=2 together, or the duplicate would come to light as the new
    // value. It stays within the first [A]: K=4 in the second one remains, but reads do not see
    // it.
    ASSERT_TRUE(ProfileDeleteKey(file, "a", "k"));
    EXPECT_EQ(Text(), "[A]\n[B]\nK=3\n[a]\nK=4\nX=5\n");
    EXPECT_EQ(ProfileGetString(file, "A", "K", "def"), "def");
    // Here both [A] and [a] go; if only the first went, X=5 of the second would become readable.
    ASSERT_TRUE(ProfileDeleteSection(file, "A"));
    EXPECT_EQ(Text(), "[B]\nK=3\n");
    EXPECT_EQ(ProfileGetString(file, "A", "X", "def"), "def");
}

TEST_F(IniProfile, DeletingSectionTakesItsCommentsAndKeepsTheRest) {
    Put("; top\r\n[Keep]\r\nA=1\r\n"
        "[/l/Begin01.vex]\r\n; progress\r\nPhStatus=2\r\n\r\n"
        "[Also]\r\nB=2");
    // A section runs from its header to the next one, so its comment and the blank line go too,
    // while "; top" stands before the first header and stays. Paths as section names ignore case
    // like other names.
    ASSERT_TRUE(ProfileDeleteSection(file, "/L/BEGIN01.VEX"));
    EXPECT_EQ(Text(), "; top\r\n[Keep]\r\nA=1\r\n[Also]\r\nB=2");
    ASSERT_TRUE(ProfileDeleteSection(file, "Also"));
    EXPECT_EQ(Text(), "; top\r\n[Keep]\r\nA=1\r\n");
}

// Deleting what is absent counts as success since the wanted state already holds, and it must not
// create the file as a side effect.
TEST_F(IniProfile, RemovingWhatIsNotThereSucceedsWithoutWriting) {
    EXPECT_TRUE(ProfileDeleteKey(file, "S", "K"));
    EXPECT_TRUE(ProfileDeleteSection(file, "S"));
    EXPECT_FALSE(fs::exists(file));
    // The last line has no break, so a rewrite that tidied the file would show up in the
    // comparison below.
    Put("[S]\r\nK=1");
    EXPECT_TRUE(ProfileDeleteKey(file, "S", "Other"));
    EXPECT_TRUE(ProfileWriteString(file, "S", "K", "1"));  // unchanged: not rewritten
    EXPECT_EQ(Text(), "[S]\r\nK=1");
}

TEST_F(IniProfile, FailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::string old = "[MIDI]\nThruOn=1\n; keep me\n";
    Put(old);
    SimulateProfileDiskFull(true);
    // The failing calls cover a changed value, a new section with a long value, a deletion and a
    // file that does not exist yet. None may alter the old text or leave fresh.ini or a temporary
    // behind.
    EXPECT_FALSE(ProfileWriteString(file, "MIDI", "ThruOn", "0"));
    EXPECT_FALSE(ProfileWriteString(file, "New", "Key", std::string(10000, 'x')));
    EXPECT_FALSE(ProfileDeleteKey(file, "MIDI", "ThruOn"));
    EXPECT_FALSE(ProfileWriteString((dir / "fresh.ini").string(), "S", "K", "V"));
    EXPECT_EQ(Text(), old);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"user.inu"});
    SimulateProfileDiskFull(false);
    // The same write succeeds once there is room, so a failure leaves nothing that blocks later
    // writes.
    EXPECT_TRUE(ProfileWriteString(file, "MIDI", "ThruOn", "0"));
    EXPECT_EQ(Text(), "[MIDI]\nThruOn=0\n; keep me\n");
}

TEST_F(IniProfile, WritesThroughALinkToItsFile) {
    Put("[S]\nK=1\n");
    fs::path link = dir / "link.ini";
    fs::create_symlink(file, link);
    // Renaming a replacement onto the link's own path would turn the link into a separate file and
    // leave the target unchanged; the write has to follow the link first.
    ASSERT_TRUE(ProfileWriteString(link.string(), "S", "K", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Text(), "[S]\nK=2\n");
}

TEST_F(IniProfile, ByteOrderMarkIsSkippedOnReadingAndKeptOnWriting) {
    // The three bytes stand directly before the first '[', so without skipping them the first line
    // would not be recognised as a header.
    const std::string bom = "\xEF\xBB\xBF";
    Put(bom + "[PhraseMode]\r\nPassPercentage=80\r\n[Lessons]\r\nLessonsDir=/l\r\n");
    EXPECT_EQ(ProfileGetInt(file, "PhraseMode", "PassPercentage", 95), 80);
    EXPECT_EQ(ProfileGetSectionNames(file), (std::vector<std::string>{"PhraseMode", "Lessons"}));
    ASSERT_TRUE(ProfileWriteInt(file, "PhraseMode", "PassPercentage", 70));
    ASSERT_TRUE(ProfileWriteString(file, "PhraseMode", "AccuracyStartPercentage", "25"));
    // The deleted header shares its line with the mark, which must stay behind at the start of the
    // file. The write after it then appends [PhraseMode] anew, hence its place after [Lessons].
    ASSERT_TRUE(ProfileDeleteSection(file, "PhraseMode"));
    ASSERT_TRUE(ProfileWriteInt(file, "PhraseMode", "PassPercentage", 60));
    EXPECT_EQ(Text(), bom + "[Lessons]\r\nLessonsDir=/l\r\n[PhraseMode]\r\nPassPercentage=60\r\n");
    EXPECT_EQ(ProfileGetInt(file, "PhraseMode", "PassPercentage", 95), 60);
    // A file of nothing but the mark gets its first section right after it.
    Put(bom);
    ASSERT_TRUE(ProfileWriteString(file, "S", "K", "V"));
    EXPECT_EQ(Text(), bom + "[S]\nK=V\n");
}

// RITMO32.INI as a user keeps it: comments, a blank line and CRLF.
const char kDevices[] =
    "; chosen by the device dialog\r\n"
    "[MIDI Input Devices]\r\n"
    "0=Old In\r\n"
    "; the second keyboard\r\n"
    "1=Old In 2\r\n"
    "\r\n"
    "; outputs: the synthesizer first\r\n"
    "[MIDI Output Devices]\r\n"
    "0=Synth\r\n";

TEST_F(IniProfile, SectionsAreRewrittenInOneReplacementKeepingCommentsAndLineBreaks) {
    Put(kDevices);
    // Each listed section ends up with exactly the given keys: input key 1 disappears because the
    // list omits it. The output section is found despite its case and keeps its header's spelling,
    // [Added] is appended, and an absent section with no keys is not created.
    ASSERT_TRUE(ProfileWriteSections(file, {{"MIDI Input Devices", {{"0", "New In"}}},
                                            {"midi output devices", {{"0", "Synth"}, {"1", "Other"}}},
                                            {"Added", {{"K", "V"}}},
                                            {"Not There", {}}}));
    EXPECT_EQ(Text(),
              "; chosen by the device dialog\r\n"
              "[MIDI Input Devices]\r\n"
              "0=New In\r\n"
              "; the second keyboard\r\n"
              "\r\n"
              "; outputs: the synthesizer first\r\n"
              "[MIDI Output Devices]\r\n"
              "0=Synth\r\n"
              "1=Other\r\n"
              "[Added]\r\n"
              "K=V\r\n");
    // No keys left: the section's comments stay, its keys go.
    ASSERT_TRUE(ProfileWriteSections(file, {{"MIDI Input Devices", {}}}));
    EXPECT_TRUE(ProfileGetSection(file, "MIDI Input Devices").empty());
    // The comment about the outputs stands before the next header, so it belongs to the input
    // section and must survive the removal of that section's keys.
    EXPECT_NE(Text().find("[MIDI Input Devices]\r\n; the second keyboard\r\n\r\n; outputs"), std::string::npos);
    // Keys come after the header of a section that had none.
    ASSERT_TRUE(ProfileWriteSections(file, {{"MIDI Input Devices", {{"0", "In"}}}}));
    EXPECT_NE(Text().find("[MIDI Input Devices]\r\n0=In\r\n; the second keyboard"), std::string::npos);
    // One replacement: when it fails, neither section has changed.
    const std::string before = Text();
    // With two sections in one call, a failure must not leave the first one written and the second
    // one old.
    SimulateProfileDiskFull(true);
    EXPECT_FALSE(
        ProfileWriteSections(file, {{"MIDI Input Devices", {{"0", "X"}}}, {"MIDI Output Devices", {{"0", "Y"}}}}));
    EXPECT_EQ(Text(), before);
}

// The replacement is a new file: it must look like the old one, or the
// file is written in place.
TEST_F(IniProfile, ReplacementKeepsModeOwnerAndLinks) {
    Put("[S]\nK=1\n");
    ::chmod(file.c_str(), 0604);
    // As root the file is given to another user, whom the replacement must keep.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    // Taken after the chmod and chown, so the comparison works for both cases: the other user's
    // ids as root, the caller's own otherwise.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_TRUE(ProfileWriteString(file, "S", "K", "2"));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A file from mkstemp has mode 0600 and one made under the usual umask 0644, so 0604 can only
    // come from copying the old mode.
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    const fs::path other = dir / "hard.ini";
    fs::create_hard_link(file, other);
    // A replacement would give this name a new file and leave the other name on the old one.
    // Writing in place keeps both on the same data, as the link count of 2 confirms.
    ASSERT_TRUE(ProfileWriteString(other.string(), "S", "K", "3"));
    EXPECT_EQ(Text(), "[S]\nK=3\n");  // both names still see one file
    EXPECT_EQ(fs::hard_link_count(file), 2u);
    EXPECT_EQ(DirEntries().size(), 2u);
}

// What a killed writer leaves: its temporary files go with the next write
// (others' files stay), and a copy into a linked file cut short is read
// from its journal until the next write finishes it.
TEST_F(IniProfile, TheNextWriteCleansUpAfterAKilledWriter) {
    Put("[S]\nK=1\n");
    for (const char* name :
         {".user.inu.Ab12Cd", ".user.inu.new", ".user.inu.new.abcdef", ".other.ini.Ab12Cd", ".user.inu.backup"})
        std::ofstream(dir / name) << "[S]\nK=junk\n";
    ASSERT_TRUE(ProfileWriteString(file, "S", "K", "2"));
    std::vector<std::string> left = DirEntries();
    std::sort(left.begin(), left.end());
    // The name ending in "backup" has as many letters after the last dot as the one ending in
    // "Ab12Cd", yet it must stay, so length alone does not mark a temporary.
    EXPECT_EQ(left, (std::vector<std::string>{".other.ini.Ab12Cd", ".user.inu.backup", "user.inu"}));

    const fs::path other = dir / "hard.ini";
    fs::create_hard_link(file, other);
    // Killed halfway through the copy of "K=3" into both names.
    std::ofstream(dir / ".user.inu.journal") << "[S]\nK=3\nL=x\n";
    { std::ofstream(file, std::ios::binary | std::ios::in) << "[S]\nK=3\nL"; }
    // The file now ends in a bare "L", which is no key, so the value x can only come from the
    // journal.
    EXPECT_EQ(ProfileGetString(file, "S", "L", ""), "x");
    EXPECT_EQ(ProfileGetSection(file, "S"), (ProfileEntries{{"K", "3"}, {"L", "x"}}));
    // The new key is added to the journal's text, not to the half-copied file, so L=x survives.
    // Afterwards both names still share one file and the journal is gone.
    ASSERT_TRUE(ProfileWriteString(file, "S", "M", "4"));
    EXPECT_EQ(Text(), "[S]\nK=3\nL=x\nM=4\n");
    EXPECT_TRUE(fs::equivalent(file, other));
    EXPECT_FALSE(fs::exists(dir / ".user.inu.journal"));
}

// Runs `write` as an ordinary user: as root in a child that has given up
// root for the user "nobody" (root may write any folder and chown any
// file), otherwise right here.
bool AsOrdinaryUser(const std::function<bool()>& write) {
    if (::geteuid() != 0) return write();
    const pid_t child = ::fork();
    // A failed fork counts as a failed write, so the calling test reports it.
    if (child < 0) return false;
    if (child == 0) {
        // The group must go first: once the user id is given up, the process may no longer change
        // its group. The child leaves through _exit so that it runs no exit handlers and does not
        // carry on with the parent's tests.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && write() ? 0 : 1);
    }
    int status = 0;
    // Only the exit status comes back, 0 for success; a child ended by a signal counts as failure.
    // What write changes in memory is lost with the child, so callers check the files instead.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
}

// A user who may write the settings file but not its folder.
TEST_F(IniProfile, FileInAnUnwritableFolderIsWrittenInPlace) {
    const fs::path folder = dir / "user";
    fs::create_directory(folder);
    const std::string inu = (folder / "user.inu").string();
    { std::ofstream(inu, std::ios::binary) << "[ActiveTime]\r\nNoteModeActiveTotal=0 0 0\r\n"; }
    ::chmod(inu.c_str(), 0666);
    ::chmod(dir.c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    // mkdtemp made the outer directory 0700, so it was opened to 0755 to let the other user reach
    // the folder. Mode 0555 on the folder forbids new names in it, which rules out a temporary
    // file, while 0666 lets the file itself be written.
    const bool ok = AsOrdinaryUser([&] {
        // The first value has the same length as the one it replaces, the second write makes the
        // file longer; both must work without a replacement file.
        return ProfileWriteString(inu, "ActiveTime", "NoteModeActiveTotal", "1 2 3") &&
               ProfileWriteString(inu, "Lessons", "LessonsDir", "/l") &&
               !ProfileWriteString((folder / "new.inu").string(), "S", "K", "V");  // cannot be made
    });
    ::chmod(folder.c_str(), 0755);
    // Checked only after the folder is writable again, since TearDown could not remove its
    // contents otherwise as an ordinary user.
    EXPECT_TRUE(ok);
    std::ifstream in(inu, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[ActiveTime]\r\nNoteModeActiveTotal=1 2 3\r\n[Lessons]\r\nLessonsDir=/l\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(inu.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"user.inu"});
}

// A shared file of another owner that the user may write: a replacement
// could not be given that owner, so the file is written in place.
TEST_F(IniProfile, FileOfAnotherOwnerIsWrittenInPlaceKeepingItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, made as root";
    Put("[S]\nK=1\n");
    ::chmod(file.c_str(), 0666);
    ::chmod(dir.c_str(), 0777);
    // The directory is open to everyone here, so a temporary file could be made; what rules out
    // the replacement is only that the child cannot give it to root.
    const bool ok = AsOrdinaryUser([&] { return ProfileWriteString(file, "S", "K", "2"); });
    ::chmod(dir.c_str(), 0700);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Text(), "[S]\nK=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The file was made as root; a replacement renamed over it by the child would belong to user
    // 65534 instead.
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"user.inu"});
}

}  // namespace
