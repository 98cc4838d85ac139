/*
 * Reads and writes the settings as keyed text in two files: MIDI routing and metronome go to the
 * program file, while pass criteria, practice time and the lessons folder go to the user file.
 * Path helpers derive both file names and the lesson paths from the program's path. An AppSettings
 * object starts with built-in defaults and touches no file until one of its read or write methods
 * is called. The read methods replace the fields, and changes stay in memory until the matching
 * write. CheckPorts is the exception: it corrects ports and saves them itself, so the MIDI and
 * metronome sections should be read before it runs.
 */
#include "lesson/app_settings.h"

#include <cstdio>

#include "platform/ini_profile.h"
#include "platform/read_number.h"

namespace vexa {
namespace {

// Keeps the trailing slash, so callers append a name directly: "/opt/app/trainer" gives
// "/opt/app/". A path without a slash gives an empty string, which makes the results relative to
// the current directory.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Hours, minutes and seconds as one total; wraps instead of overflowing.
int32_t ReadHms(const std::string& text) {
    // All three calls share pos, so their order decides which number counts as hours, minutes and
    // seconds.
    std::size_t pos = 0;
    const uint32_t h = uint32_t(ReadNumber(text, pos));
    const uint32_t m = uint32_t(ReadNumber(text, pos));
    const uint32_t s = uint32_t(ReadNumber(text, pos));
    // "1 2 3" gives 3600 + 120 + 3 = 3723.
    return int32_t(h * 3600u + m * 60u + s);
}

// The stored form that ReadHms takes back: 3723 becomes "1 2 3". Hours are not cut at 24.
std::string Hms(int32_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d %d %d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// The unsigned parameter also catches negative settings: -1 arrives as 4294967295 and becomes 100.
uint32_t AtMost100(uint32_t v) { return v > 100 ? 100 : v; }

void WriteUnsigned(const std::string& file, const char* section, const char* key, uint32_t v) {
    ProfileWriteString(file, section, key, std::to_string(v));
}

// A port that names no usable output device is set to the first one.
bool FixPort(uint8_t& port, uint32_t outputCount) {
    // Usable ports run from 1 to the output count, and never beyond 8.
    if (port != 0 && port <= outputCount && port <= 8) return false;
    // With no outputs even port 1 fails the test above, but it stays 1 and counts as unchanged, so
    // it causes no write to the file.
    const bool changed = port != 1;
    port = 1;
    return changed;
}

// Each section name is shared by a read and a write method, which keeps the pair on the same
// section.
constexpr char kMidi[] = "MIDI";
constexpr char kMetronome[] = "Metronome";
constexpr char kActiveTime[] = "ActiveTime";

}  // namespace

std::string ProgramSettingsPath(const std::string& programPath) {
    const std::size_t slash = programPath.find_last_of('/');
    const std::size_t dot = programPath.find_last_of('.');
    // Only a dot of the file name itself starts an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return programPath + ".INI";
    // "/opt/app/trainer.bin" gives "/opt/app/trainer.INI"; "/opt/app.d/trainer" has its last dot
    // in the folder, so it took the branch above and became "/opt/app.d/trainer.INI".
    return programPath.substr(0, dot) + ".INI";
}

std::string UserSettingsPath(const std::string& programPath) {
    return FolderOf(programPath) + "user/user.inu";
}

std::string DefaultLessonsDir(const std::string& programPath) {
    return FolderOf(programPath) + "Lessons";
}

std::string FirstLessonPath(const std::string& programPath) {
    return DefaultLessonsDir(programPath) + "/Begin01.vex";
}

// The form with colons and padded fields: 3723 gives "1:02:03". The settings file uses the form
// made by Hms instead.
std::string FormatActiveTime(int32_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// These defaults are repeated as the fallback values in the read methods, so a changed default has
// to be changed in both places.
AppSettings::AppSettings(std::string programFile, std::string userFile)
    : programFile_(std::move(programFile)), userFile_(std::move(userFile)) {
    Midi.PortTarget = Midi.PortResult = Midi.PortThru = 1;
    Midi.ThruOn = 1;
    // ReadMidi and WriteMidi have no keys for these two, so they are not kept between runs.
    Midi.TargetOn = Midi.ResultsOn = 1;
    SeqMetronome& m = Metronome;
    m.PlaybackOn = m.RecordOn = m.CountIn = 1;
    m.Port = 1;
    m.AccentPitch = m.NormalPitch = 42;
    m.AccentChan = m.NormalChan = 10;
    m.AccentDur = m.NormalDur = 1;
    // By default only the velocity sets an accented beat apart; pitch, channel and duration are
    // equal.
    m.AccentVel = 90;
    m.NormalVel = 50;
    m.ShowBeatCount = m.ShowBeatFlash = 1;
}

void AppSettings::ReadPassCriteria() {
    const std::string& f = userFile_;
    const int level = ProfileGetInt(f, "NoteMode", "NotePassLevel", 1);
    // A level out of range becomes 0 rather than the nearest bound or the default: 7 gives 0,
    // while a missing key gives 1.
    NotePassLevel = level >= 0 && level <= 5 ? level : 0;
    // Read unsigned: a negative text counts as above the upper bound.
    const uint32_t pass = uint32_t(ProfileGetInt(f, "PhraseMode", "PassPercentage", 95));
    // Unlike the two accuracy values, this one may not be 0: 0 becomes 1, and 250 becomes 100.
    PassPercentage = pass < 1 ? 1 : AtMost100(pass);
    AccuracyStartPercentage = AtMost100(uint32_t(ProfileGetInt(f, "PhraseMode", "AccuracyStartPercentage", 25)));
    AccuracyDurationPercentage =
        AtMost100(uint32_t(ProfileGetInt(f, "PhraseMode", "AccuracyDurationPercentage", 50)));
}

// Stores the fields as they stand; the ranges are applied in ReadPassCriteria.
void AppSettings::WritePassCriteria() const {
    ProfileWriteInt(userFile_, "NoteMode", "NotePassLevel", NotePassLevel);
    WriteUnsigned(userFile_, "PhraseMode", "PassPercentage", PassPercentage);
    WriteUnsigned(userFile_, "PhraseMode", "AccuracyStartPercentage", AccuracyStartPercentage);
    WriteUnsigned(userFile_, "PhraseMode", "AccuracyDurationPercentage", AccuracyDurationPercentage);
}

// Ports and channels keep only the low 8 bits of the number read. Ports are not checked against
// the devices here, since that needs the output count given to CheckPorts: a port of 300 is held
// as 44 until CheckPorts makes it 1.
void AppSettings::ReadMidi() {
    const std::string& f = programFile_;
    Midi.ShareMidiDevs = uint32_t(ProfileGetInt(f, kMidi, "ShareMidiDevs", 0));
    Midi.PortTarget = uint8_t(ProfileGetInt(f, kMidi, "PortTarget", 1));
    Midi.ChanTarget = uint8_t(ProfileGetInt(f, kMidi, "ChanTarget", 0));
    Midi.PortResult = uint8_t(ProfileGetInt(f, kMidi, "PortResult", 1));
    Midi.ChanResult = uint8_t(ProfileGetInt(f, kMidi, "ChanResult", 0));
    Midi.ThruOn = uint32_t(ProfileGetInt(f, kMidi, "ThruOn", 1));
    Midi.PortThru = uint8_t(ProfileGetInt(f, kMidi, "PortThru", 1));
    Midi.ChanThru = uint8_t(ProfileGetInt(f, kMidi, "ChanThru", 0));
}

// Uses the same keys as ReadMidi; a key added to one belongs in the other too.
void AppSettings::WriteMidi() const {
    const std::string& f = programFile_;
    ProfileWriteInt(f, kMidi, "ShareMidiDevs", int(Midi.ShareMidiDevs));
    ProfileWriteInt(f, kMidi, "PortTarget", Midi.PortTarget);
    ProfileWriteInt(f, kMidi, "ChanTarget", Midi.ChanTarget);
    ProfileWriteInt(f, kMidi, "PortResult", Midi.PortResult);
    ProfileWriteInt(f, kMidi, "ChanResult", Midi.ChanResult);
    ProfileWriteInt(f, kMidi, "ThruOn", int(Midi.ThruOn));
    ProfileWriteInt(f, kMidi, "PortThru", Midi.PortThru);
    ProfileWriteInt(f, kMidi, "ChanThru", Midi.ChanThru);
}

void AppSettings::ReadMetronome() {
    const std::string& f = programFile_;
    SeqMetronome& m = Metronome;
    m.PlaybackOn = uint32_t(ProfileGetInt(f, kMetronome, "PlaybackOn", 1));
    m.RecordOn = uint32_t(ProfileGetInt(f, kMetronome, "RecordOn", 1));
    m.CountIn = uint32_t(ProfileGetInt(f, kMetronome, "CountIn", 1));
    m.Port = uint8_t(ProfileGetInt(f, kMetronome, "Port", 1));
    m.AccentPitch = uint8_t(ProfileGetInt(f, kMetronome, "AccentPitch", 42));
    m.NormalPitch = uint8_t(ProfileGetInt(f, kMetronome, "NormalPitch", 42));
    m.AccentChan = uint8_t(ProfileGetInt(f, kMetronome, "AccentChan", 10));
    m.NormalChan = uint8_t(ProfileGetInt(f, kMetronome, "NormalChan", 10));
    m.AccentDur = uint32_t(ProfileGetInt(f, kMetronome, "AccentDur", 1));
    m.NormalDur = uint32_t(ProfileGetInt(f, kMetronome, "NormalDur", 1));
    m.AccentVel = uint8_t(ProfileGetInt(f, kMetronome, "AccentVel", 90));
    m.NormalVel = uint8_t(ProfileGetInt(f, kMetronome, "NormalVel", 50));
    m.ShowBeatCount = uint32_t(ProfileGetInt(f, kMetronome, "ShowBeatCount", 1));
    m.ShowBeatFlash = uint32_t(ProfileGetInt(f, kMetronome, "ShowBeatFlash", 1));
}

void AppSettings::WriteMetronome() const {
    const std::string& f = programFile_;
    const SeqMetronome& m = Metronome;
    ProfileWriteInt(f, kMetronome, "PlaybackOn", int(m.PlaybackOn));
    ProfileWriteInt(f, kMetronome, "RecordOn", int(m.RecordOn));
    ProfileWriteInt(f, kMetronome, "CountIn", int(m.CountIn));
    ProfileWriteInt(f, kMetronome, "Port", m.Port);
    ProfileWriteInt(f, kMetronome, "AccentPitch", m.AccentPitch);
    ProfileWriteInt(f, kMetronome, "NormalPitch", m.NormalPitch);
    ProfileWriteInt(f, kMetronome, "AccentChan", m.AccentChan);
    ProfileWriteInt(f, kMetronome, "NormalChan", m.NormalChan);
    ProfileWriteInt(f, kMetronome, "AccentDur", int(m.AccentDur));
    ProfileWriteInt(f, kMetronome, "NormalDur", int(m.NormalDur));
    ProfileWriteInt(f, kMetronome, "AccentVel", m.AccentVel);
    ProfileWriteInt(f, kMetronome, "NormalVel", m.NormalVel);
    ProfileWriteInt(f, kMetronome, "ShowBeatCount", int(m.ShowBeatCount));
    ProfileWriteInt(f, kMetronome, "ShowBeatFlash", int(m.ShowBeatFlash));
}

int AppSettings::CheckPorts(uint32_t outputCount) {
    bool midi = FixPort(Midi.PortTarget, outputCount);
    // The |= operator evaluates its right side even when midi is already true. A short-circuiting
    // || would leave the later ports uncorrected after the first change.
    midi |= FixPort(Midi.PortResult, outputCount);
    midi |= FixPort(Midi.PortThru, outputCount);
    const bool metronome = FixPort(Metronome.Port, outputCount);
    // Writes every key of the section from memory, so values not read beforehand would be replaced
    // by the defaults.
    if (midi) WriteMidi();
    if (metronome) WriteMetronome();
    return midi || metronome;
}

void AppSettings::ReadActiveTime() {
    // Reading again in mid-run also clears the session counters and drops any time not yet
    // written.
    NoteModeSession = PhraseModeSession = 0;
    NoteModeTotal = ReadHms(ProfileGetString(userFile_, kActiveTime, "NoteModeActiveTotal", "0 0 0"));
    PhraseModeTotal = ReadHms(ProfileGetString(userFile_, kActiveTime, "PhraseModeActiveTotal", "0 0 0"));
}

void AppSettings::WriteActiveTime() const {
    ProfileWriteString(userFile_, kActiveTime, "NoteModeActiveTotal", Hms(NoteModeTotal));
    ProfileWriteString(userFile_, kActiveTime, "PhraseModeActiveTotal", Hms(PhraseModeTotal));
    // Added as unsigned so that a sum out of range wraps, as in ReadHms. The sum is derived at
    // each write and ReadActiveTime does not read it back.
    const int32_t sum = int32_t(uint32_t(NoteModeTotal) + uint32_t(PhraseModeTotal));
    ProfileWriteString(userFile_, kActiveTime, "ActiveTotal", Hms(sum));
}

// Session and total grow together, in memory only; WriteActiveTime stores the total but not the
// session.
void AppSettings::AddNoteModeSeconds(int32_t n) {
    NoteModeSession += n;
    NoteModeTotal += n;
}

void AppSettings::AddPhraseModeSeconds(int32_t n) {
    PhraseModeSession += n;
    PhraseModeTotal += n;
}

std::string AppSettings::ReadLessonsDir() const {
    // A path of 118 bytes is kept, and one of 119 comes back empty, the same as a missing key.
    std::string dir = ProfileGetString(userFile_, "Lessons", "LessonsDir", "");
    // A cut path would name some other folder: too long reads as unset.
    return dir.size() > kLessonsDirMax ? std::string() : dir;
}

void AppSettings::WriteLessonsDir(const std::string& dir) const {
    ProfileWriteString(userFile_, "Lessons", "LessonsDir", dir);
}

}  // namespace vexa
