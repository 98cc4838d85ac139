// The sequencer library over the virtual devices and the built-in ones, on
// manual timers, with an empty song at 120 quarters a minute and the
// synthesizer offline: for tests of the built-in devices and the piano.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_builtin.h"
#include "midi/midi_input_observer.h"
#include "midi/midi_synth.h"
#include "platform/mm_timer.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_settings_file.h"
#include "song/track_store.h"

namespace vexa {

// The names a device list offers now.
inline std::vector<std::string> MidiDeviceNames(bool input) {
    namespace mm = vexa::mm;
    std::vector<std::string> names;
    uint32_t n = input ? mm::midiInGetNumDevs() : mm::midiOutGetNumDevs();
    for (uint32_t i = 0; i < n; ++i) {
        std::string name;
        (input ? mm::midiInGetDevCaps(i, &name) : mm::midiOutGetDevCaps(i, &name));
        names.push_back(name);
    }
    return names;
}

class BuiltInLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace mm = vexa::mm;
        ASSERT_TRUE(mm::SelectMidiBackend(mm::MidiBackend::Virtual));
        ASSERT_TRUE(mm::virt::SetDevices({"Virtual In"}, {"Virtual Out"}));
        mm::SetBuiltInMidiDevices(true);
        mm::SetManualTimers(true);
        mm::SynthConfig synth;
        synth.offline = true;
        mm::SetSynthConfig(synth);
        SeqInit();
        SeqClearTimers();
        SeqMetronome quiet{0, 0, 0, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
        SeqSetMetronome(&quiet);
        TrackList_Init(&song);
        SeqRegisterTrackList(&song);
        SeqSetTicksPerQ(480.0f);
        SeqSetTempo(120.0f);
        SeqSetTime(0);
    }
    void TearDown() override {
        SeqStopRecord();
        SeqCaptureOff();
        SeqSetMidiThru(0, 1, 0);
        SeqCloseMidi();
        vexa::mm::SetMidiInputObserver(nullptr, nullptr);
        TrackList_Clear(&song);
        vexa::mm::SetManualTimers(false);
        vexa::mm::SetBuiltInMidiDevices(false);
    }
    // The library opens what the settings file names.
    void Open(const std::vector<std::string>& ins, const std::vector<std::string>& outs) {
        settings.Write(ins, outs);
        ASSERT_EQ(SeqInitMidi(0), 1u) << ::testing::PrintToString(messages.Texts());
    }

    SeqSettingsFile settings;
    vexa::ScopedMessageRecorder messages;
    TrackList song{};
};

}  // namespace vexa
