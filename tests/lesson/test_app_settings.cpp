// The application settings against prepared settings files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "lesson/app_settings.h"
#include "platform/ini_profile.h"

namespace vexa {
namespace {

// Checks how AppSettings reads, corrects and writes its two files: MIDI and metronome values in
// the program file, pass criteria, active time and the lessons folder in the user file. The
// fixture gives each test a folder of its own with paths for both files, which do not exist until
// something writes them. Tests either prepare text with Write and look at the fields after a Read
// call, or set fields, call a writer and parse the file back with ProfileGetSection. The
// parameterised fixtures derive from it and run one table row per test.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised tests have "Name/0"
        // Test name and process id together keep tests that run in parallel out of each other's
        // files.
        dir_ = ::testing::TempDir() + "vexa_settings_" + name + "_" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0755);
        mkdir((dir_ + "/user").c_str(), 0755);
        program_ = dir_ + "/vexa.INI";
        user_ = dir_ + "/user/user.inu";
    }
    // rmdir removes only empty folders, so the files go first and the inner folder before the
    // outer one. A test that creates another file must remove it itself. Files or folders that are
    // already gone are ignored, which lets a test call this early.
    void TearDown() override {
        std::remove(program_.c_str());
        std::remove(user_.c_str());
        rmdir((dir_ + "/user").c_str());
        rmdir(dir_.c_str());
    }
    // Opening truncates the file, so a call replaces whatever an earlier case wrote. The temporary
    // stream closes at the end of the statement, before the settings read the file.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Keeps the keys in the order the section returns them, so that a comparison checks order too.
    // A section that was never written gives an empty list.
    static std::vector<std::string> Keys(const std::string& file, const char* section) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : ProfileGetSection(file, section)) keys.push_back(k);
        return keys;
    }

    std::string dir_, program_, user_;
};

TEST_F(SettingsFiles, MissingFilesGiveTheDefaults) {
    AppSettings s(program_, user_);
    s.ReadPassCriteria();
    s.ReadMidi();
    s.ReadMetronome();
    s.ReadActiveTime();
    EXPECT_EQ(s.NotePassLevel, 1);
    EXPECT_EQ(s.PassPercentage, 95u);
    EXPECT_EQ(s.AccuracyStartPercentage, 25u);
    EXPECT_EQ(s.AccuracyDurationPercentage, 50u);
    const MidiDeviceRecord& m = s.Midi;
    EXPECT_EQ(m.ShareMidiDevs, 0u);
    // Fields that share a default are checked by their sum: three ports at 1 give 3, three
    // channels at 0 give 0.
    EXPECT_EQ(m.PortTarget + m.PortResult + m.PortThru, 3);
    EXPECT_EQ(m.ChanTarget + m.ChanResult + m.ChanThru, 0);
    EXPECT_EQ(m.ThruOn, 1u);
    EXPECT_EQ(m.TargetOn + m.ResultsOn, 2u);
    EXPECT_EQ(m.AccompOn, 0u);
    const SeqMetronome& t = s.Metronome;
    EXPECT_EQ(t.PlaybackOn + t.RecordOn + t.CountIn, 3u);
    EXPECT_EQ(t.Port, 1);
    EXPECT_EQ(t.AccentPitch, 42);
    EXPECT_EQ(t.NormalPitch, 42);
    EXPECT_EQ(t.AccentChan, 10);
    EXPECT_EQ(t.NormalChan, 10);
    EXPECT_EQ(t.AccentDur + t.NormalDur, 2u);
    EXPECT_EQ(t.AccentVel, 90);
    EXPECT_EQ(t.NormalVel, 50);
    EXPECT_EQ(t.ShowBeatCount + t.ShowBeatFlash, 2u);
    EXPECT_EQ(s.NoteModeTotal + s.PhraseModeTotal, 0);
    EXPECT_EQ(s.ReadLessonsDir(), "");
}

// The key also decides which section the text is written to and which field is looked at, so a row
// needs no more than these three values.
struct CriterionCase {
    const char* key;
    const char* text;
    uint32_t expected;
};

class PassCriteria : public SettingsFiles, public ::testing::WithParamInterface<CriterionCase> {};

TEST_P(PassCriteria, AreCheckedOnReading) {
    const CriterionCase& c = GetParam();
    // The level is the one criterion kept under [NoteMode]; the percentages are under
    // [PhraseMode].
    const bool level = std::string(c.key) == "NotePassLevel";
    Write(user_, std::string(level ? "[NoteMode]\n" : "[PhraseMode]\n") + c.key + "=" + c.text + "\n");
    AppSettings s(program_, user_);
    s.ReadPassCriteria();
    const std::string key = c.key;
    // The level is signed and is converted for the common comparison. A -1 that got through would
    // show as 4294967295, not as the expected 0.
    const uint32_t got = level                              ? uint32_t(s.NotePassLevel)
                         : key == "PassPercentage"          ? s.PassPercentage
                         : key == "AccuracyStartPercentage" ? s.AccuracyStartPercentage
                                                            : s.AccuracyDurationPercentage;
    EXPECT_EQ(got, c.expected) << c.key << "=" << c.text;
}

// A level outside its range falls back to 0 instead of to the nearest limit: 9 and -1 both give 0,
// while 5 stays. Percentages are limited: PassPercentage to 1 through 100, the two accuracies to 0
// through 100. A negative percentage ends at the upper limit, since as an unsigned number it is
// huge: -5 gives 100, not 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, PassCriteria,
    ::testing::Values(CriterionCase{"NotePassLevel", "9", 0}, CriterionCase{"NotePassLevel", "-1", 0},
                      CriterionCase{"NotePassLevel", "5", 5}, CriterionCase{"NotePassLevel", "0", 0},
                      CriterionCase{"PassPercentage", "0", 1}, CriterionCase{"PassPercentage", "250", 100},
                      CriterionCase{"PassPercentage", "-5", 100}, CriterionCase{"PassPercentage", "60", 60},
                      CriterionCase{"AccuracyStartPercentage", "150", 100},
                      CriterionCase{"AccuracyStartPercentage", "0", 0},
                      CriterionCase{"AccuracyDurationPercentage", "-1", 100},
                      CriterionCase{"AccuracyDurationPercentage", "100", 100}));

TEST_F(SettingsFiles, PassCriteriaAreWrittenInOrder) {
    AppSettings s(program_, user_);
    s.NotePassLevel = 3;
    s.PassPercentage = 80;
    s.AccuracyStartPercentage = 10;
    s.AccuracyDurationPercentage = 0;
    s.WritePassCriteria();
    // Whole sections are compared, so an additional key or a changed order fails as well as a
    // wrong value.
    EXPECT_EQ(ProfileGetSection(user_, "NoteMode"), (ProfileEntries{{"NotePassLevel", "3"}}));
    EXPECT_EQ(ProfileGetSection(user_, "PhraseMode"),
              (ProfileEntries{
                  {"PassPercentage", "80"}, {"AccuracyStartPercentage", "10"}, {"AccuracyDurationPercentage", "0"}}));
}

// The text is hours, minutes and seconds separated by spaces: "1 2 3" is 3600 + 120 + 3 = 3723.
// Numbers left out at the end count as 0, so "5" is 5 * 3600 = 18000. Minutes may exceed 59, as 90
// * 60 = 5400 shows, and a fourth number is ignored.
TEST_F(SettingsFiles, ActiveTimeReadsHoursMinutesSeconds) {
    struct {
        const char* text;
        int32_t seconds;
    } cases[] = {
        {"1 2 3", 3723}, {"5", 18000}, {" 0 90 0", 5400}, {"", 0}, {"0 0 59 77", 59},
    };
    for (const auto& c : cases) {
        Write(user_,
              std::string("[ActiveTime]\nNoteModeActiveTotal=") + c.text + "\nPhraseModeActiveTotal=" + c.text + "\n");
        AppSettings s(program_, user_);
        // A leftover value, to show that reading the totals also starts the session count again at
        // 0.
        s.NoteModeSession = 9;
        s.ReadActiveTime();
        EXPECT_EQ(s.NoteModeTotal, c.seconds) << c.text;
        EXPECT_EQ(s.PhraseModeTotal, c.seconds) << c.text;
        EXPECT_EQ(s.NoteModeSession, 0);
    }
}

// Seconds go to the session and to the total alike. 3600 + 123 = 3723 is written as 1 2 3 and
// 18000 as 5 0 0; their sum 21723 is 6 hours, 2 minutes and 3 seconds.
TEST_F(SettingsFiles, ActiveTimeCountsAndIsWrittenWithItsSum) {
    AppSettings s(program_, user_);
    s.ReadActiveTime();
    s.AddNoteModeSeconds(3600);
    s.AddNoteModeSeconds(123);
    s.AddPhraseModeSeconds(18000);
    EXPECT_EQ(s.NoteModeSession, 3723);
    EXPECT_EQ(s.PhraseModeSession, 18000);
    s.WriteActiveTime();
    EXPECT_EQ(ProfileGetSection(user_, "ActiveTime"),
              (ProfileEntries{
                  {"NoteModeActiveTotal", "1 2 3"}, {"PhraseModeActiveTotal", "5 0 0"}, {"ActiveTotal", "6 2 3"}}));
    // A second object stands for the next run of the program: the total comes back from the file,
    // the session starts at 0.
    AppSettings next(program_, user_);
    next.ReadActiveTime();
    EXPECT_EQ(next.NoteModeTotal, 3723);
    EXPECT_EQ(next.PhraseModeSession, 0);
    // Minutes and seconds are padded to two digits, hours are not and do not roll over into days:
    // 360000 / 3600 = 100.
    EXPECT_EQ(FormatActiveTime(3723), "1:02:03");
    EXPECT_EQ(FormatActiveTime(360000), "100:00:00");
}

TEST_F(SettingsFiles, WithoutTheUserFolderWritesFailQuietly) {
    // Removes both folders; just the outer one is made again, so the user file's folder is missing
    // when the writers run. The fixture calls TearDown once more after the test.
    TearDown();
    mkdir(dir_.c_str(), 0755);
    AppSettings s(program_, user_);
    s.AddNoteModeSeconds(5);
    s.WriteActiveTime();
    s.WritePassCriteria();
    // The writers must not create the missing folder on their own.
    EXPECT_NE(access((dir_ + "/user").c_str(), F_OK), 0);
    // With nothing on disk, reading still ends at the default instead of failing.
    s.ReadPassCriteria();
    EXPECT_EQ(s.PassPercentage, 95u);
}

TEST_F(SettingsFiles, MidiAndMetronomeRoundTripInKeyOrder) {
    // Most values here differ from their defaults and from their neighbours, so a key read into
    // the wrong field is noticed.
    Write(program_,
          "[MIDI]\nShareMidiDevs=1\nPortTarget=2\nChanTarget=3\nPortResult=4\nChanResult=16\nThruOn=0\n"
          "PortThru=5\nChanThru=6\n"
          "[Metronome]\nPlaybackOn=0\nRecordOn=0\nCountIn=2\nPort=3\nAccentPitch=37\nNormalPitch=38\n"
          "AccentChan=9\nNormalChan=1\nAccentDur=12\nNormalDur=7\nAccentVel=127\nNormalVel=1\n"
          "ShowBeatCount=0\nShowBeatFlash=0\n");
    AppSettings s(program_, user_);
    s.ReadMidi();
    s.ReadMetronome();
    EXPECT_EQ(s.Midi.ShareMidiDevs, 1u);
    EXPECT_EQ(s.Midi.PortTarget, 2);
    EXPECT_EQ(s.Midi.ChanResult, 16);
    EXPECT_EQ(s.Midi.ThruOn, 0u);
    EXPECT_EQ(s.Midi.ChanThru, 6);
    EXPECT_EQ(s.Metronome.CountIn, 2u);
    EXPECT_EQ(s.Metronome.Port, 3);
    EXPECT_EQ(s.Metronome.AccentPitch, 37);
    EXPECT_EQ(s.Metronome.NormalChan, 1);
    EXPECT_EQ(s.Metronome.AccentDur, 12u);
    EXPECT_EQ(s.Metronome.AccentVel, 127);
    EXPECT_EQ(s.Metronome.ShowBeatFlash, 0u);

    const std::string original = program_;
    // The second object is built on another path, so its sections start empty and must come wholly
    // from the copied records.
    program_ = dir_ + "/copy.INI";
    AppSettings copy(program_, user_);
    copy.Midi = s.Midi;
    copy.Metronome = s.Metronome;
    copy.WriteMidi();
    copy.WriteMetronome();
    // Comparing the sections as parsed covers key names, order and values at once, including
    // fields not checked one by one above.
    EXPECT_EQ(ProfileGetSection(program_, "MIDI"), ProfileGetSection(original, "MIDI"));
    EXPECT_EQ(ProfileGetSection(program_, "Metronome"), ProfileGetSection(original, "Metronome"));
    // TearDown knows one program file only. The copy is removed here and the old path restored,
    // otherwise a file would stay behind and the folder could not be removed.
    std::remove(program_.c_str());
    program_ = original;
}

// A row gives the number of outputs, the four ports before, the four ports expected after, and
// which of the two sections must have been written.
struct PortCase {
    uint32_t outputs;
    uint8_t target, result, thru, metronome;
    uint8_t target2, result2, thru2, metronome2;
    bool midiWritten, metronomeWritten;
};

class PortCheck : public SettingsFiles, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortCheck, FixesPortsAndWritesChangedSections) {
    const PortCase& c = GetParam();
    AppSettings s(program_, user_);
    s.Midi.PortTarget = c.target;
    s.Midi.PortResult = c.result;
    s.Midi.PortThru = c.thru;
    s.Metronome.Port = c.metronome;
    // The result tells whether a port had to be corrected in either record, which is also when
    // something is written.
    EXPECT_EQ(s.CheckPorts(c.outputs), c.midiWritten || c.metronomeWritten);
    EXPECT_EQ(s.Midi.PortTarget, c.target2);
    EXPECT_EQ(s.Midi.PortResult, c.result2);
    EXPECT_EQ(s.Midi.PortThru, c.thru2);
    EXPECT_EQ(s.Metronome.Port, c.metronome2);
    // The file did not exist before, so an empty section shows that nothing was written. A
    // corrected section is written whole, with its 8 or 14 keys, even if one port changed.
    EXPECT_EQ(Keys(program_, "MIDI").size(), c.midiWritten ? 8u : 0u);
    EXPECT_EQ(Keys(program_, "Metronome").size(), c.metronomeWritten ? 14u : 0u);
}

// With two outputs, ports 3 and 0 become 1 while port 2 stays. The third row has nine outputs and
// still turns 9 into 1 but keeps 8, so 8 is the highest port accepted however many outputs there
// are. With no outputs port 1 remains valid: the fourth row changes and writes nothing, while in
// the last row 2 and 0 both become 1.
INSTANTIATE_TEST_SUITE_P(Ports, PortCheck,
                         ::testing::Values(PortCase{2, 2, 3, 0, 2, 2, 1, 1, 2, true, false},
                                           PortCase{2, 1, 2, 2, 5, 1, 2, 2, 1, false, true},
                                           PortCase{9, 9, 8, 1, 9, 1, 8, 1, 1, true, true},
                                           PortCase{0, 1, 1, 1, 1, 1, 1, 1, 1, false, false},
                                           PortCase{0, 2, 1, 1, 0, 1, 1, 1, 1, true, true}));

TEST_F(SettingsFiles, MidiSectionIsWrittenInTableOrder) {
    AppSettings s(program_, user_);
    s.WriteMidi();
    s.WriteMetronome();
    EXPECT_EQ(Keys(program_, "MIDI"),
              (std::vector<std::string>{"ShareMidiDevs", "PortTarget", "ChanTarget", "PortResult", "ChanResult",
                                        "ThruOn", "PortThru", "ChanThru"}));
    EXPECT_EQ(Keys(program_, "Metronome"),
              (std::vector<std::string>{"PlaybackOn", "RecordOn", "CountIn", "Port", "AccentPitch", "NormalPitch",
                                        "AccentChan", "NormalChan", "AccentDur", "NormalDur", "AccentVel", "NormalVel",
                                        "ShowBeatCount", "ShowBeatFlash"}));
}

// Every writer into empty files: the exact text, so that a key renamed,
// reordered or stored another way shows. Unsigned pass criteria are written
// unsigned, the MIDI and metronome words as signed numbers.
TEST_F(SettingsFiles, EveryWriterProducesTheSameText) {
    AppSettings s(program_, user_);
    // The writers store what the fields hold. -2 and 101 are out of range and still go out
    // unchanged, because the criteria are checked on reading.
    s.NotePassLevel = -2;
    s.PassPercentage = 4000000000u;
    s.AccuracyStartPercentage = 7;
    s.AccuracyDurationPercentage = 101;
    // The same bits as the pass percentage above but written as a signed number: 4000000000 -
    // 4294967296 = -294967296. CountIn with all bits set becomes -1 in the same way.
    s.Midi.ShareMidiDevs = 4000000000u;
    s.Midi.PortTarget = 255;
    s.Midi.ChanResult = 16;
    s.Metronome.CountIn = 0xFFFFFFFFu;
    s.Metronome.AccentVel = 200;
    s.Metronome.NormalDur = 65536;
    s.NoteModeTotal = 3723;
    // Integer division truncates toward zero, so -61 gives 0 hours, -1 minutes and -1 seconds. The
    // sum with 3723 is 3662, written as 1 1 2.
    s.PhraseModeTotal = -61;
    s.WritePassCriteria();
    s.WriteActiveTime();
    s.WriteLessonsDir("/a b/Lessons");
    s.WriteMidi();
    s.WriteMetronome();
    std::stringstream user, program;
    user << std::ifstream(user_).rdbuf();
    program << std::ifstream(program_).rdbuf();
    // Both files started without content, so the sections stand in the order of the writer calls
    // above. Reordering those calls changes the expected text.
    EXPECT_EQ(user.str(),
              "[NoteMode]\nNotePassLevel=-2\n"
              "[PhraseMode]\nPassPercentage=4000000000\nAccuracyStartPercentage=7\n"
              "AccuracyDurationPercentage=101\n"
              "[ActiveTime]\nNoteModeActiveTotal=1 2 3\nPhraseModeActiveTotal=0 -1 -1\nActiveTotal=1 1 2\n"
              "[Lessons]\nLessonsDir=/a b/Lessons\n");
    EXPECT_EQ(program.str(),
              "[MIDI]\nShareMidiDevs=-294967296\nPortTarget=255\nChanTarget=0\nPortResult=1\nChanResult=16\n"
              "ThruOn=1\nPortThru=1\nChanThru=0\n"
              "[Metronome]\nPlaybackOn=1\nRecordOn=1\nCountIn=-1\nPort=1\nAccentPitch=42\nNormalPitch=42\n"
              "AccentChan=10\nNormalChan=10\nAccentDur=1\nNormalDur=65536\nAccentVel=200\nNormalVel=50\n"
              "ShowBeatCount=1\nShowBeatFlash=1\n");
}

// Texts that are not plain in-range numbers: read as the platform reader
// reads them, then cut to the field's width without clamping.
TEST_F(SettingsFiles, MidiAndMetronomeKeepWhatTheReaderGives) {
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        // Widens the field to 32 bits for the comparison. A byte field has already lost its upper
        // bits by then, which is what the expected values show.
        std::function<uint32_t(const AppSettings&)> field;
        uint32_t expected;
    };
    // Byte fields keep the low eight bits: 300 - 256 = 44, 257 gives 1, -1 gives 255 and -128
    // gives 128. Words keep 32 bits, so 4294967297 becomes 1 and -3 becomes 0xFFFFFFFD, while
    // 70000 fits. Reading stops at the first character that is no digit: " 7x" is 7, and "abc" is
    // 0 rather than the field's default.
    const Case cases[] = {
        {"MIDI", "ShareMidiDevs", "-1", [](const AppSettings& s) { return s.Midi.ShareMidiDevs; }, 0xFFFFFFFFu},
        {"MIDI", "PortTarget", "300", [](const AppSettings& s) { return uint32_t(s.Midi.PortTarget); }, 44},
        {"MIDI", "ChanTarget", "-1", [](const AppSettings& s) { return uint32_t(s.Midi.ChanTarget); }, 255},
        {"MIDI", "PortResult", "abc", [](const AppSettings& s) { return uint32_t(s.Midi.PortResult); }, 0},
        {"MIDI", "ChanResult", " 7x", [](const AppSettings& s) { return uint32_t(s.Midi.ChanResult); }, 7},
        {"MIDI", "ThruOn", "4294967297", [](const AppSettings& s) { return s.Midi.ThruOn; }, 1},
        {"MIDI", "PortThru", "", [](const AppSettings& s) { return uint32_t(s.Midi.PortThru); }, 0},
        {"Metronome", "CountIn", "-3", [](const AppSettings& s) { return s.Metronome.CountIn; }, 0xFFFFFFFDu},
        {"Metronome", "Port", "257", [](const AppSettings& s) { return uint32_t(s.Metronome.Port); }, 1},
        {"Metronome", "AccentDur", "70000", [](const AppSettings& s) { return s.Metronome.AccentDur; }, 70000},
        {"Metronome", "NormalVel", "-128", [](const AppSettings& s) { return uint32_t(s.Metronome.NormalVel); }, 128},
        {"Metronome", "ShowBeatFlash", "x1", [](const AppSettings& s) { return s.Metronome.ShowBeatFlash; }, 0},
    };
    for (const Case& c : cases) {
        // The file holds a single key per case; the other fields come from the defaults and are
        // not looked at.
        Write(program_, std::string("[") + c.section + "]\n" + c.key + "=" + c.text + "\n");
        AppSettings s(program_, user_);
        s.ReadMidi();
        s.ReadMetronome();
        EXPECT_EQ(c.field(s), c.expected) << c.section << " " << c.key << "=" << c.text;
    }
}

TEST_F(SettingsFiles, LessonsDirUpToItsLimit) {
    AppSettings s(program_, user_);
    // The slash replaces the first letter, so the path stored next has exactly the greatest length
    // allowed.
    const std::string fits(kLessonsDirMax, 'd');
    s.WriteLessonsDir("/" + fits.substr(1));
    EXPECT_EQ(s.ReadLessonsDir(), "/" + fits.substr(1));
    s.WriteLessonsDir(fits + "x");  // cut it would name another folder
    // The shorter path stored before must not come back either: a path over the limit reads as no
    // folder at all.
    EXPECT_EQ(s.ReadLessonsDir(), "");
}

}  // namespace
}  // namespace vexa
