// Settings files of one test: a program settings file and a user settings
// file in a fresh folder, with lines of their own that no dialog writes,
// and an AppSettings over them with three output devices.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "lesson/app_settings.h"
#include "platform/ini_profile.h"

namespace vexa {

// Tests change the settings object, then read the files back through Program and User, which go to
// disk and not to memory. The object is created only after both files are written, because the
// Read calls take their values from them.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        // The process id separates test programs running at once, and the counter separates the
        // tests within one, so no folder is shared.
        dir_ = std::filesystem::temp_directory_path() /
               ("vexa_dialogs_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(dir_ / "user");
        program_ = (dir_ / "vexa.INI").string();
        user_ = (dir_ / "user" / "user.inu").string();
        // Both streams are temporaries and close at the end of their statements, so the text is on
        // disk before AppSettings opens it.
        std::ofstream(program_) << "; written by hand\n[WindowSettings]\nMainWindowState=12 0 1\n"
                                   "[MIDI]\nPortTarget = 2\nChanTarget=3\n";
        std::ofstream(user_) << "[PhraseMode]\nPassPercentage=90\n\n[Lessons]\nLessonsDir=/x\n";
        settings = std::make_unique<vexa::AppSettings>(program_, user_);
        settings->ReadMidi();
        settings->ReadMetronome();
        settings->ReadPassCriteria();
        SetOutputs({"Out A", "Out B", "Out C"});
    }
    void TearDown() override {
        // The settings object goes before the files it works on.
        settings.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void SetOutputs(const std::vector<std::string>& names) {
        SeqDeviceTable& t = settings->Midi.Devices;
        // Clears the inputs as well as the outputs, so a test starts with exactly the devices
        // named here.
        std::memset(&t, 0, sizeof t);
        t.outputCount = uint16_t(names.size());
        for (std::size_t i = 0; i < names.size() && i < kSeqMaxDevices; ++i) {
            t.outputs[i].selected = 1;
            // Copying one byte less than the field holds leaves the last zero from the memset, so
            // a long name is cut but still terminated.
            std::strncpy(t.outputs[i].name, names[i].c_str(), sizeof t.outputs[i].name - 1);
        }
    }
    std::string Program(const char* section, const char* key) const {
        // The default tells a missing key from one stored with an empty value.
        return vexa::ProfileGetString(program_, section, key, "(none)");
    }
    std::string User(const char* section, const char* key) const {
        return vexa::ProfileGetString(user_, section, key, "(none)");
    }

    std::filesystem::path dir_;
    std::string program_, user_;
    std::unique_ptr<vexa::AppSettings> settings;
};

// Everything a settings dialog could change: both files byte for byte and
// the settings held in memory.
struct SettingsSnapshot {
    std::string program, user;
    MidiDeviceRecord midi;
    SeqMetronome metronome;
    int32_t level;
    uint32_t pass, start, duration;

    static SettingsSnapshot Of(const vexa::AppSettings& s, const std::string& program, const std::string& user) {
        // The initialisers follow the order of the members; reordering the fields means reordering
        // these too.
        SettingsSnapshot snap{
            vexa::test::FileBytes(program), vexa::test::FileBytes(user), {}, {}, s.NotePassLevel, s.PassPercentage,
            s.AccuracyStartPercentage,      s.AccuracyDurationPercentage};
        // Copies the raw bytes, padding included, because ExpectSame uses memcmp and plain
        // assignment need not preserve padding. Both records must therefore stay trivially
        // copyable.
        std::memcpy(&snap.midi, &s.Midi, sizeof snap.midi);
        std::memcpy(&snap.metronome, &s.Metronome, sizeof snap.metronome);
        return snap;
    }
    // Uses EXPECT throughout, so one run reports every part that changed, each labelled with what.
    void ExpectSame(const SettingsSnapshot& o, const char* what) const {
        EXPECT_EQ(program, o.program) << what;
        EXPECT_EQ(user, o.user) << what;
        EXPECT_EQ(std::memcmp(&midi, &o.midi, sizeof midi), 0) << what;
        EXPECT_EQ(std::memcmp(&metronome, &o.metronome, sizeof metronome), 0) << what;
        EXPECT_EQ(level, o.level) << what;
        EXPECT_EQ(pass, o.pass) << what;
        EXPECT_EQ(start, o.start) << what;
        EXPECT_EQ(duration, o.duration) << what;
    }
};

}  // namespace vexa
