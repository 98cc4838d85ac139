// The window comes before its devices: what the user gives while they are
// still opening (a virtual backend made slow to open) is kept and honoured
// once they are open.
#include <gtest/gtest.h>

#include <fstream>

#include "lesson/command_ids.h"
#include "midi/midi_builtin.h"
#include "ritmo32/mm_midi.h"
#include "shell/devices/midi_lamp.h"
#include "shell/shell_fixture.h"

namespace vexa::test {
namespace {

namespace virt = mm::virt;

class DeviceOpeningTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        virt::SetDevices({"Virtual In"}, {"Virtual Out"});
        mm::SetBuiltInMidiDevices(true);
        // The keyboard plays into the lesson; the lesson sounds on Virtual Out.
        std::ofstream(folder_.Root() + "/RITMO32.INI")
            << "[MIDI Input Devices]\n0=Computer Keyboard\n[MIDI Output Devices]\n0=Virtual Out\n";
        waitForDevices_ = false;
    }
    void TearDown() override {
        virt::HoldOpen(false);
        ShellTest::TearDown();
        mm::SetBuiltInMidiDevices(false);
        virt::SetDevices({"Virtual In"}, {"Virtual Out"});
    }

    // Starts the program with its devices still opening.
    void StartOpening() {
        virt::HoldOpen(true);
        ASSERT_TRUE(Start());
        Frame().StartDevices();
        ASSERT_TRUE(Frame().Devices().Opening());
        EXPECT_FALSE(Frame().Devices().Started());
        EXPECT_EQ(Frame().LampValue(), kLampOpening);
        virt::ClearSent(0);
    }
    bool WaitForOpen() {
        virt::HoldOpen(false);
        return WaitFor([&] { return Frame().Devices().Started(); }, 10000);
    }
    // Whether Virtual Out was sent a note-on of `key` (any channel).
    static bool NoteSent(int key) {
        for (const virt::SentMessage& m : virt::Sent(0))
            if ((m.message & 0xF0u) == 0x90u && int(m.message >> 8 & 0x7Fu) == key && (m.message >> 16 & 0x7Fu))
                return true;
        return false;
    }
    static bool AnyNoteSent() {
        for (const virt::SentMessage& m : virt::Sent(0))
            if ((m.message & 0xF0u) == 0x90u && (m.message >> 16 & 0x7Fu)) return true;
        return false;
    }
};

// Space starts the game and a key is played before the devices are open:
// the game starts once they are, and hears the key (routed through to the
// output as every played note is).
TEST_F(DeviceOpeningTest, AGameStartedAndAKeyPlayedWhileOpeningAreHonoured) {
    StartOpening();
    ASSERT_TRUE(Frame().HandleShortcut(Qt::Key_Space));
    EXPECT_TRUE(mm::ComputerKeyboardSend(0x90u | 61u << 8 | 100u << 16));
    EXPECT_TRUE(mm::ComputerKeyboardSend(0x80u | 61u << 8));
    EXPECT_FALSE(NoteSent(61));
    ASSERT_TRUE(WaitForOpen());
    EXPECT_EQ(Frame().LampValue(), 2);
    EXPECT_TRUE(SeqGetState() & kSeqCapturing);
    EXPECT_TRUE(NoteSent(61));
    Frame().RouteCommand(cmd::StartStop);
}

// Listen given while opening plays the lesson from its start once the
// devices are open (not silently meanwhile), with no message.
TEST_F(DeviceOpeningTest, ListenGivenWhileOpeningPlaysOnceTheDevicesAreOpen) {
    StartOpening();
    Frame().RouteCommand(cmd::PhraseMode);
    Doc()->State().ListeningAllowed = 1;
    const uint32_t start = SeqGetTime();
    Frame().RouteCommand(cmd::Listen);
    EXPECT_TRUE(Frame().Devices().Opening());
    EXPECT_FALSE(SeqGetState() & kSeqPlaying);
    ASSERT_TRUE(WaitForOpen());
    EXPECT_TRUE(SeqGetState() & kSeqPlaying);
    // Begin01 runs 640 ticks a second: playing began as the devices opened,
    // not when Listen was given.
    EXPECT_LT(SeqGetTime() - start, 64u);
    EXPECT_TRUE(WaitFor([] { return AnyNoteSent(); }, 10000));
    Frame().RouteCommand(cmd::Listen);
    EXPECT_TRUE(messages_.shown.empty());
}

// A device that fails to open still says so, in the library's words, but
// over the window with its lesson rather than before it.
TEST_F(DeviceOpeningTest, ADeviceInUseIsReportedOnceTheWindowIsShown) {
    mm::HMIDIOUT other = nullptr;
    ASSERT_EQ(mm::midiOutOpen(&other, 0), mm::MMSYSERR_NOERROR);  // Virtual Out, taken by another
    // A taken output fails at once; the input that is still coming up keeps
    // the devices opening.
    std::ofstream(folder_.Root() + "/RITMO32.INI")
        << "[MIDI Input Devices]\n0=Virtual In\n[MIDI Output Devices]\n0=Virtual Out\n";
    StartOpening();
    EXPECT_TRUE(Frame().isVisible());
    ASSERT_NE(Doc(), nullptr);
    EXPECT_TRUE(messages_.shown.empty());
    ASSERT_TRUE(WaitForOpen());
    EXPECT_TRUE(WaitFor([&] { return !messages_.shown.empty(); }));
    mm::midiOutClose(other);
    ASSERT_EQ(messages_.shown.size(), 1u) << ::testing::PrintToString(messages_.Texts());
    EXPECT_EQ(messages_.shown[0].text,
              "MIDI Output Device\n\"Virtual Out\"\nis already in use and could not be opened.");
    EXPECT_NE(Frame().LampValue(), 2);
}

}  // namespace
}  // namespace vexa::test
