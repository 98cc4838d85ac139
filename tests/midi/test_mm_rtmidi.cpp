/*
 * Checks the port-name helpers on plain strings, then runs the midiIn and midiOut calls over the
 * ALSA and JACK backends on a machine without the matching server. The chosen backend is shared
 * state, so TearDown hands the virtual one back before the next test runs.
 */
#include <gtest/gtest.h>

#include "midi/midi_backend.h"
#include "midi/midi_port_names.h"
#include "ritmo32/mm_midi.h"

using namespace vexa::mm;

// Two kinds of number go: a digit pair at the end, such as " 14:0", and a number in square
// brackets, such as " [20]". "(1234:0)" inside a name stays, and "12:3a" or "1:" is not a full
// digit pair, so those names stay whole.
TEST(MidiPortNames, DropTheNumbersThatChangeBetweenSessions) {
    struct Case {
        const char* port;
        const char* name;
        // clang-format off
    } cases[] = {
        {"Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
        {"USB Keyboard:USB Keyboard MIDI 1 20:0", "USB Keyboard:USB Keyboard MIDI 1"},
        {"FLUID Synth (1234):Synth input port (1234:0) 128:0",
         "FLUID Synth (1234):Synth input port (1234:0)"},
        {"system:midi_capture_1", "system:midi_capture_1"},  // JACK: nothing to drop
        {"a2j:Keystation [20] (capture): Keystation MIDI 1",
         "a2j:Keystation (capture): Keystation MIDI 1"},
        {"Port 12:3a", "Port 12:3a"},
        {"Synth 1:", "Synth 1:"},
        {"", ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(StableMidiPortName(c.port), c.name) << c.port;
}

// The part before the colon decides: the bare name, or the name with a dash and digits. A match
// after the colon does not count.
TEST(MidiPortNames, RecogniseOurOwnPorts) {
    EXPECT_TRUE(IsOwnMidiPort("Vexa:Vexa In 129:0"));
    EXPECT_TRUE(IsOwnMidiPort("Vexa-01:Vexa Out"));
    EXPECT_FALSE(IsOwnMidiPort("Vexatious:Out 130:0"));
    EXPECT_FALSE(IsOwnMidiPort("Vexa-x:Out"));
    EXPECT_FALSE(IsOwnMidiPort("system:Vexa"));
}

namespace {
// Selects a backend for one test and goes back to the virtual one after.
class RtMidiWithoutServer : public ::testing::TestWithParam<MidiBackend> {
protected:
    void TearDown() override { SelectMidiBackend(MidiBackend::Virtual); }
    // Every value but Alsa is answered by the JACK check, so another backend in the suite would
    // need its own branch.
    static bool ServerPresent(MidiBackend b) {
        return b == MidiBackend::Alsa ? AlsaSequencerAvailable() : JackServerRunning();
    }
};
}  // namespace

TEST_P(RtMidiWithoutServer, OffersOnlyTheBuiltInDevicesAndKeepsRunning) {
    if (ServerPresent(GetParam())) GTEST_SKIP() << "this machine has the server";
    ASSERT_TRUE(SelectMidiBackend(GetParam()));
    EXPECT_EQ(CurrentMidiBackend(), GetParam());
    // The old text shows that a successful call overwrites the name; the call for device 1 fails
    // and must still clear it.
    std::string name = "stale";
    ASSERT_EQ(midiInGetNumDevs(), 1u);
    EXPECT_EQ(midiInGetDevCaps(0, &name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, "Computer Keyboard");
    ASSERT_EQ(midiOutGetNumDevs(), 1u);
    EXPECT_EQ(midiOutGetDevCaps(0, &name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, "Vexa Synthesizer");
    EXPECT_EQ(midiInGetDevCaps(1, &name), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(name, "");
    HMIDIIN in = nullptr;
    HMIDIOUT out = nullptr;
    EXPECT_EQ(midiInOpen(&in, 1, nullptr, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiOutOpen(&out, 1), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_INVALHANDLE);
}

// The backend names become part of the test names, so they must be unique and fit for an
// identifier.
INSTANTIATE_TEST_SUITE_P(Backends, RtMidiWithoutServer, ::testing::Values(MidiBackend::Alsa, MidiBackend::Jack),
                         [](const auto& info) { return std::string(MidiBackendName(info.param)); });
