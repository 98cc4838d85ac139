// The application-wide settings: pass criteria, MIDI routing, metronome,
// the practice-time counters and the lessons folder, with the two settings
// files they live in.
#pragma once

#include <cstdint>
#include <string>

#include "lesson/seq_records.h"

namespace vexa {

// Where the files are kept: VexaPath of "ritmo32/settings_path.h".

// "%d:%02d:%02d" hours (unlimited), minutes, seconds.
std::string FormatActiveTime(int32_t seconds);

constexpr std::size_t kLessonsDirMax = 118;

class AppSettings {
public:
    AppSettings(std::string programFile, std::string userFile);

    const std::string& ProgramFile() const { return programFile_; }
    const std::string& UserFile() const { return userFile_; }

    // Pass criteria ("NoteMode", "PhraseMode" of the user settings file).
    void ReadPassCriteria();
    void WritePassCriteria() const;
    int32_t NotePassLevel = 1;              // 0 to 5
    uint32_t PassPercentage = 95;           // 1 to 100
    uint32_t AccuracyStartPercentage = 25;  // 0 to 100
    uint32_t AccuracyDurationPercentage = 50;

    // "MIDI" and "Metronome" of the program settings file.
    void ReadMidi();
    void WriteMidi() const;
    void ReadMetronome();
    void WriteMetronome() const;
    // Ports that are 0, above the output count or above 8 become 1; a
    // section with a changed port is written back whole. Returns whether
    // anything changed.
    bool CheckPorts(uint32_t outputCount);
    MidiDeviceRecord Midi{};
    SeqMetronome Metronome{};

    // Practice time ("ActiveTime"): session counters start at 0 every run.
    void ReadActiveTime();
    void WriteActiveTime() const;
    void AddNoteModeSeconds(int32_t n);
    void AddPhraseModeSeconds(int32_t n);
    int32_t NoteModeSession = 0, NoteModeTotal = 0;
    int32_t PhraseModeSession = 0, PhraseModeTotal = 0;

    // "LessonsDir" ("Lessons"); empty means the default folder.
    std::string ReadLessonsDir() const;
    void WriteLessonsDir(const std::string& dir) const;
    // "OpenDir" ("Lessons"): the folder File > Open last took a lesson
    // from, where it starts next time; empty when none.
    std::string ReadOpenDir() const;
    void WriteOpenDir(const std::string& dir) const;

private:
    std::string programFile_;
    std::string userFile_;
};

}  // namespace vexa
