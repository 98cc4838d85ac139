/*
 * Loads and saves the application's settings through tables that tie a member to its section, key,
 * default and range. Pass criteria, practice time and the lesson folders live in the user file,
 * MIDI and metronome in the program file. The constructor only fills in defaults and reads no
 * file; each group is then read and written by its own pair of methods. CheckPorts works on the
 * values in memory, so it belongs after the MIDI and metronome reads.
 */
#include "lesson/app_settings.h"

#include <cstdio>

#include "lesson/setting_keys.h"
#include "platform/ini_profile.h"

namespace vexa {
namespace {

// A port that names no usable output device is set to the first one.
bool FixPort(uint8_t& port, uint32_t outputCount) {
    // Ports count from 1. With 3 outputs, 1 to 3 are kept and 4 becomes 1; with 12 outputs, 9
    // still becomes 1 because of the limit of 8.
    if (port != 0 && port <= outputCount && port <= 8) return false;
    // With no outputs at all, a port that is already 1 ends up here too. It does not count as
    // changed, which spares a needless write of the section.
    const bool changed = port != 1;
    port = 1;
    return changed;
}

constexpr char kMidi[] = "MIDI";
constexpr char kMetronome[] = "Metronome";
constexpr char kActiveTime[] = "ActiveTime";

using KS = KeyStorage;
using KR = KeyRange;

// Rows in file order: a section is written in the order of its rows.
constexpr SettingKey<AppSettings> kPassCriteriaKeys[] = {
    {&AppSettings::NotePassLevel, {"NoteMode", "NotePassLevel", 1, KS::Signed, KR::OrMinimum, 0, 5}},
    {&AppSettings::PassPercentage, {"PhraseMode", "PassPercentage", 95, KS::Unsigned, KR::Clamp, 1, 100}},
    {&AppSettings::AccuracyStartPercentage,
     {"PhraseMode", "AccuracyStartPercentage", 25, KS::Unsigned, KR::Clamp, 0, 100}},
    {&AppSettings::AccuracyDurationPercentage,
     {"PhraseMode", "AccuracyDurationPercentage", 50, KS::Unsigned, KR::Clamp, 0, 100}},
};

// These defaults also fill a new AppSettings through ApplyKeyDefaults, so Midi has usable values
// before ReadMidi. The same holds for the metronome table and its record.
constexpr SettingKey<MidiDeviceRecord> kMidiKeys[] = {
    {&MidiDeviceRecord::ShareMidiDevs, {kMidi, "ShareMidiDevs", 0}},
    {&MidiDeviceRecord::PortTarget, {kMidi, "PortTarget", 1}},
    {&MidiDeviceRecord::ChanTarget, {kMidi, "ChanTarget", 0}},
    {&MidiDeviceRecord::PortResult, {kMidi, "PortResult", 1}},
    {&MidiDeviceRecord::ChanResult, {kMidi, "ChanResult", 0}},
    {&MidiDeviceRecord::ThruOn, {kMidi, "ThruOn", 1}},
    {&MidiDeviceRecord::PortThru, {kMidi, "PortThru", 1}},
    {&MidiDeviceRecord::ChanThru, {kMidi, "ChanThru", 0}},
};

constexpr SettingKey<SeqMetronome> kMetronomeKeys[] = {
    {&SeqMetronome::PlaybackOn, {kMetronome, "PlaybackOn", 1}},
    {&SeqMetronome::RecordOn, {kMetronome, "RecordOn", 1}},
    {&SeqMetronome::CountIn, {kMetronome, "CountIn", 1}},
    {&SeqMetronome::Port, {kMetronome, "Port", 1}},
    {&SeqMetronome::AccentPitch, {kMetronome, "AccentPitch", 42}},
    {&SeqMetronome::NormalPitch, {kMetronome, "NormalPitch", 42}},
    {&SeqMetronome::AccentChan, {kMetronome, "AccentChan", 10}},
    {&SeqMetronome::NormalChan, {kMetronome, "NormalChan", 10}},
    {&SeqMetronome::AccentDur, {kMetronome, "AccentDur", 1}},
    {&SeqMetronome::NormalDur, {kMetronome, "NormalDur", 1}},
    {&SeqMetronome::AccentVel, {kMetronome, "AccentVel", 90}},
    {&SeqMetronome::NormalVel, {kMetronome, "NormalVel", 50}},
    {&SeqMetronome::ShowBeatCount, {kMetronome, "ShowBeatCount", 1}},
    {&SeqMetronome::ShowBeatFlash, {kMetronome, "ShowBeatFlash", 1}},
};

// The key names differ from the members: NoteModeTotal is stored as "NoteModeActiveTotal".
// Renaming a key would lose the time users have already saved under it.
constexpr SettingKey<AppSettings> kActiveTimeKeys[] = {
    {&AppSettings::NoteModeTotal, {kActiveTime, "NoteModeActiveTotal", 0, KS::Hms}},
    {&AppSettings::PhraseModeTotal, {kActiveTime, "PhraseModeActiveTotal", 0, KS::Hms}},
};
// Written after the totals for the user to read; never read back.
constexpr KeyRule kActiveTotal = {kActiveTime, "ActiveTotal", 0, KS::Hms};

}  // namespace

std::string FormatActiveTime(int32_t seconds) {
    char text[48];
    // 45296 seconds give 12 hours, 754 % 60 = 34 minutes and 56 seconds, so "12:34:56". Hours are
    // not wrapped into days.
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

AppSettings::AppSettings(std::string programFile, std::string userFile)
    : programFile_(std::move(programFile)), userFile_(std::move(userFile)) {
    ApplyKeyDefaults(kMidiKeys, Midi);
    // These two fields have no row in kMidiKeys, so ReadMidi and WriteMidi leave them out and they
    // start at 1 in every run.
    Midi.TargetOn = Midi.ResultsOn = 1;
    ApplyKeyDefaults(kMetronomeKeys, Metronome);
}

// The pass criteria are not covered by ApplyKeyDefaults in the constructor. Before this call they
// hold the initial values from the class, which must be kept equal to the defaults in the table.
void AppSettings::ReadPassCriteria() { ReadKeys(userFile_, kPassCriteriaKeys, *this); }

void AppSettings::WritePassCriteria() const { WriteKeys(userFile_, kPassCriteriaKeys, *this); }

void AppSettings::ReadMidi() { ReadKeys(programFile_, kMidiKeys, Midi); }

void AppSettings::WriteMidi() const { WriteKeys(programFile_, kMidiKeys, Midi); }

void AppSettings::ReadMetronome() { ReadKeys(programFile_, kMetronomeKeys, Metronome); }

void AppSettings::WriteMetronome() const { WriteKeys(programFile_, kMetronomeKeys, Metronome); }

bool AppSettings::CheckPorts(uint32_t outputCount) {
    bool midi = FixPort(Midi.PortTarget, outputCount);
    // The |= makes each port get checked and corrected; a short-circuiting || would stop at the
    // first one that changed.
    midi |= FixPort(Midi.PortResult, outputCount);
    midi |= FixPort(Midi.PortThru, outputCount);
    const bool metronome = FixPort(Metronome.Port, outputCount);
    // The sections are written separately, so a bad metronome port does not cause the MIDI section
    // to be rewritten.
    if (midi) WriteMidi();
    if (metronome) WriteMetronome();
    return midi || metronome;
}

void AppSettings::ReadActiveTime() {
    // Call this at the start of a run: a later call drops the session counts and reads the totals
    // from the file again, losing seconds added since the last WriteActiveTime.
    NoteModeSession = PhraseModeSession = 0;
    ReadKeys(userFile_, kActiveTimeKeys, *this);
}

void AppSettings::WriteActiveTime() const {
    WriteKeys(userFile_, kActiveTimeKeys, *this);
    // The sum is made in unsigned arithmetic because overflow of signed integers is undefined.
    // Totals of 3600 and 1800 seconds are written as 5400.
    WriteKey(userFile_, kActiveTotal, int32_t(uint32_t(NoteModeTotal) + uint32_t(PhraseModeTotal)));
}

// Session and total grow together, but in memory only; WriteActiveTime has to run before the new
// total outlives the program.
void AppSettings::AddNoteModeSeconds(int32_t n) {
    NoteModeSession += n;
    NoteModeTotal += n;
}

void AppSettings::AddPhraseModeSeconds(int32_t n) {
    PhraseModeSession += n;
    PhraseModeTotal += n;
}

std::string AppSettings::ReadLessonsDir() const {
    // The empty fallback makes a missing key look the same as an empty one. A path of exactly 118
    // bytes is still returned, one of 119 is not.
    std::string dir = ProfileGetString(userFile_, "Lessons", "LessonsDir", "");
    // A cut path would name some other folder: too long reads as unset.
    return dir.size() > kLessonsDirMax ? std::string() : dir;
}

void AppSettings::WriteLessonsDir(const std::string& dir) const {
    ProfileWriteString(userFile_, "Lessons", "LessonsDir", dir);
}

// Unlike the lessons folder, this path has no length limit here and is returned as read.
std::string AppSettings::ReadOpenDir() const { return ProfileGetString(userFile_, "Lessons", "OpenDir", ""); }

void AppSettings::WriteOpenDir(const std::string& dir) const {
    ProfileWriteString(userFile_, "Lessons", "OpenDir", dir);
}

}  // namespace vexa
