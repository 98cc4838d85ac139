// Device selection, the settings file, opening, suspension and the device
// table: the virtual devices, a scripted dialog and a private RITMO32.INI.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "midi/midi_reconnect.h"
#include "platform/device_dialog.h"
#include "platform/memory.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "seq_settings_file.h"

namespace vexa {

namespace {

using vexa::MsgButtons;
using vexa::MsgIcon;
using vexa::MsgResult;
using vexa::ShownMessage;
namespace virt = vexa::mm::virt;

constexpr char kCaption[] = "Vexa Sequencer";
const char* const kInputQuestion =
    "No MIDI Input Device is selected, \n so you won't be able to record anything. \n Continue?";
const char* const kOutputQuestion = "No MIDI Output Device is selected, \n so you won't hear anything. \n Continue?";

// Fixture with two virtual inputs and three virtual outputs. System devices are numbered from 0 in
// the order given here, so "Out C" is 2; the place of a device in the library's table is a
// separate number. Message boxes and the device dialog are recorded and answered from a script.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        vexa::mm::SelectMidiBackend(vexa::mm::MidiBackend::Virtual);
        ASSERT_TRUE(virt::SetDevices({"In 1", "In 2"}, {"Out A", "Out B", "Out C"}));
    }
    void TearDown() override {
        SeqCaptureOff();
        // Turns simulated allocation failure off, in case a test stopped before doing so itself.
        vexa::FailAllocationAfter(-1);
        // The library keeps its active table for the next test: leave it empty.
        settings.Write({}, {});
        SeqInitMidi(0);
        SeqCloseMidi();
    }
    // A snapshot: tests call it again after each change to see new states.
    SeqDeviceTable Devices() {
        SeqDeviceTable t{};
        EXPECT_EQ(SeqGetMidiDevices(&t), 1u);
        return t;
    }
    static std::vector<std::string> Names(const SeqDeviceEntry* e, uint32_t n) {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < n; ++i) names.emplace_back(e[i].name);
        return names;
    }

    // In these tests state 1 is an open device, 3 one that could not be opened (missing or in
    // use), and 0 one that is closed or was not tried.
    static std::vector<uint32_t> States(const SeqDeviceEntry* e, uint32_t n) {
        std::vector<uint32_t> states;
        for (uint32_t i = 0; i < n; ++i) states.push_back(e[i].state);
        return states;
    }
    std::string FileBytes() {
        std::ifstream in(settings.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Whether the note came out of virtual output `device` (and only it).
    static bool CameOut(uint32_t device, uint32_t message) {
        // Exactly one message may be in the log, so callers empty it with ClearSent before they
        // feed the note.
        std::vector<virt::SentMessage> sent = virt::Sent(device);
        return sent.size() == 1 && sent[0].message == message;
    }

    SeqSettingsFile settings;
    vexa::ScopedMessageRecorder messages;
    vexa::ScopedDeviceDialog dialog;
};

// Note-on for channel 1, packed from the low byte up: status 90, key 3C (60), velocity 40 (64).
constexpr uint32_t kNoteOn = 0x403C90;

// A keyboard and a sound module remembered but switched off at start: the
// program starts without a word and without rewriting the choice, and takes
// them into use at the check after they are switched on.
TEST_F(DeviceTest, RememberedDevicesMissingAtStartAreOpenedWhenTheyCome) {
    ASSERT_TRUE(virt::SetDevices({}, {}));
    settings.Write({"Keys In"}, {"Keys Out"});
    const std::string file = FileBytes();

    ASSERT_EQ(SeqInitMidi(0), 1u);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(messages.beeps, 0);
    EXPECT_TRUE(dialog.shown.empty());
    SeqDeviceTable t = Devices();
    EXPECT_EQ(Names(t.inputs, t.inputCount), std::vector<std::string>{"Keys In"});
    EXPECT_EQ(Names(t.outputs, t.outputCount), std::vector<std::string>{"Keys Out"});
    EXPECT_EQ(t.inputs[0].state, 3u);
    EXPECT_EQ(t.outputs[0].state, 3u);
    EXPECT_STREQ(t.outputs[0].status, "is not connected \nand is opened when it comes");
    // Thru to it, and capture, are set up before it is there.
    EXPECT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
    ASSERT_EQ(SeqCaptureOn(1), 1u);
    EXPECT_EQ(vexa::mm::ReconnectMidiDevices(), 2);
    EXPECT_EQ(vexa::mm::LostMidiDevices(),
              (std::vector<vexa::mm::LostMidiDevice>{{true, "Keys In"}, {false, "Keys Out"}}));

    ASSERT_TRUE(virt::SetDevices({"Keys In"}, {"Keys Out"}));
    EXPECT_EQ(vexa::mm::ReconnectMidiDevices(), 0);
    EXPECT_TRUE(vexa::mm::LostMidiDevices().empty());
    t = Devices();
    EXPECT_EQ(t.inputs[0].state, 1u);
    EXPECT_EQ(t.outputs[0].state, 1u);
    EXPECT_STREQ(t.outputs[0].status, "Opened");
    virt::ClearSent(0);                        // the reset on opening
    EXPECT_TRUE(virt::FeedInput(0, kNoteOn));  // an input delivers from its opening
    EXPECT_TRUE(CameOut(0, kNoteOn));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(FileBytes(), file);
}

// The device indices of tracks, thru and metronome are the places in the
// file: a missing device keeps its own, before it comes and after.
TEST_F(DeviceTest, DeviceMissingAtStartKeepsTheIndicesOfTheOthers) {
    settings.Write({"Gone In", "In 2"}, {"Out A", "Gone", "Out C"});
    ASSERT_EQ(SeqInitMidi(0), 1u);
    EXPECT_TRUE(messages.shown.empty());
    SeqDeviceTable t = Devices();
    EXPECT_EQ(Names(t.outputs, t.outputCount), (std::vector<std::string>{"Out A", "Gone", "Out C"}));
    EXPECT_EQ(States(t.outputs, t.outputCount), (std::vector<uint32_t>{1, 3, 1}));
    EXPECT_EQ(States(t.inputs, t.inputCount), (std::vector<uint32_t>{3, 1}));
    // Device 3 is "Out C" (system device 2), fed from "In 2" (device 2).
    ASSERT_EQ(SeqSetMidiThru(1, 3, 0), 1u);
    ASSERT_EQ(SeqCaptureOn(1), 1u);
    virt::ClearSent(2);
    EXPECT_TRUE(virt::FeedInput(1, kNoteOn));
    EXPECT_TRUE(CameOut(2, kNoteOn));

    // Plugged in while the others are open: system devices 2 and 3.
    virt::AddDevices({"Gone In"}, {"Gone"});
    EXPECT_EQ(vexa::mm::ReconnectMidiDevices(), 0);
    t = Devices();
    EXPECT_EQ(States(t.outputs, t.outputCount), (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(States(t.inputs, t.inputCount), (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(t.outputs[1].id, 3);
    ASSERT_EQ(SeqSetMidiThru(1, 2, 0), 1u);
    virt::ClearSent(3);
    EXPECT_TRUE(virt::FeedInput(2, kNoteOn));
    EXPECT_TRUE(CameOut(3, kNoteOn));
    ASSERT_EQ(SeqAllNotesOff(3, 1), 1u);
    // The note-on, its release when thru moved away, and the 128 releases.
    EXPECT_EQ(virt::Sent(2).size(), 130u);
    EXPECT_TRUE(messages.shown.empty());
}

// While the devices are given up nothing is opened; taking them back finds
// each by its name, also those that came and went meanwhile.
TEST_F(DeviceTest, ResumingFindsTheDevicesByName) {
    settings.Write({}, {"Out A", "Gone", "Out C"});
    ASSERT_EQ(SeqInitMidi(0), 1u);
    SeqDeviceTable copy = Devices();
    // The first argument 1 gives the devices up and 0 takes them back; the table passed in
    // receives the new states.
    ASSERT_EQ(SeqSuspendMidi(1, &copy), 1u);
    // "Out A" unplugged, "Gone" plugged in, "Out C" now system device 1.
    ASSERT_TRUE(virt::SetDevices({}, {"Gone", "Out C"}));
    EXPECT_EQ(vexa::mm::ReconnectMidiDevices(), 1);
    // "Gone" is installed by now but stays closed, because the devices are given up.
    EXPECT_EQ(Devices().outputs[1].state, 0u);

    ASSERT_EQ(SeqSuspendMidi(0, &copy), 1u);
    // "Out A" is missing now, while "Gone" and "Out C" are found under the new system numbers 0
    // and 1.
    EXPECT_EQ(States(copy.outputs, copy.outputCount), (std::vector<uint32_t>{3, 1, 1}));
    EXPECT_EQ(vexa::mm::LostMidiDevices(), (std::vector<vexa::mm::LostMidiDevice>{{false, "Out A"}}));
    ASSERT_EQ(SeqAllNotesOff(3, 1), 1u);
    // Device 3 is still "Out C", which is now reached as system device 1.
    EXPECT_EQ(virt::Sent(1).size(), 128u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeviceTest, FirstStartAsksThenWritesTheChoiceAndAsksAboutTheMissingInput) {
    for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        // Without the file the library takes this for a first start, so the second round asks
        // again.
        std::filesystem::remove(settings.path());
        messages.Clear();
        dialog.shown.clear();
        dialog.ChooseNames({}, {"Out B"});
        // One answer for each message in order: Ok for the request to select devices, then the
        // answer to the question about the missing input.
        messages.answers = {MsgResult::Ok, answer};

        // Answering No makes the call return 0, but the checks below hold for both answers: the
        // choice is already written and the output open.
        EXPECT_EQ(SeqInitMidi(0), answer == MsgResult::Yes ? 1u : 0u);
        EXPECT_EQ(messages.shown,
                  (std::vector<ShownMessage>{
                      {"Please select MIDI devices ...", kCaption, MsgIcon::Information, MsgButtons::Ok},
                      {kInputQuestion, kCaption, MsgIcon::Information, MsgButtons::YesNo}}));
        ASSERT_EQ(dialog.shown.size(), 1u);
        // The second list holds the preselected rows; none is set, since nothing is remembered
        // yet.
        EXPECT_EQ(dialog.shown[0].inputs, (vexa::DeviceList{{"In 1", "In 2"}, {false, false}}));
        EXPECT_EQ(dialog.shown[0].outputs, (vexa::DeviceList{{"Out A", "Out B", "Out C"}, {false, false, false}}));
        EXPECT_EQ(settings.Names("MIDI Output Devices"), std::vector<std::string>{"Out B"});
        EXPECT_TRUE(settings.Names("MIDI Input Devices").empty());
        // The chosen output is open either way; the program ends on No.
        SeqDeviceTable t = Devices();
        EXPECT_EQ(t.inputCount, 0);
        ASSERT_EQ(t.outputCount, 1);
        EXPECT_STREQ(t.outputs[0].name, "Out B");
        // The system number of "Out B", although it is the first and only entry of the table.
        EXPECT_EQ(t.outputs[0].id, 1);
        EXPECT_EQ(t.outputs[0].state, 1u);
        EXPECT_STREQ(t.outputs[0].status, "Opened");
    }
}

// Cancel at the first start runs without devices (the lamp says so) and
// asks again at the next start.
TEST_F(DeviceTest, CancelAtFirstStartRunsWithoutDevicesAndWritesNothing) {
    dialog.Cancel();
    EXPECT_EQ(SeqInitMidi(0), 1u);
    EXPECT_FALSE(settings.Exists());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please select MIDI devices ..."});
    EXPECT_EQ(Devices().outputCount, 0);
}

// Select MIDI Devices lists what there is now: a remembered device that is
// gone has no row, and confirming the dialog forgets it.
TEST_F(DeviceTest, DialogOnRequestOffersTheInstalledDevicesOnly) {
    settings.Write({"In 2"}, {"Gone", "Out C"});
    dialog.ChooseNames({"In 2"}, {"Out C"});
    // The argument 1 brings up the dialog although the file already names devices. With 0, the
    // tests here see it just when there is no settings file.
    EXPECT_EQ(SeqInitMidi(1), 1u);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].inputs.selected, (std::vector<bool>{false, true}));
    EXPECT_EQ(dialog.shown[0].outputs, (vexa::DeviceList{{"Out A", "Out B", "Out C"}, {false, false, true}}));
    EXPECT_EQ(settings.Names("MIDI Output Devices"), std::vector<std::string>{"Out C"});
    SeqDeviceTable t = Devices();
    EXPECT_EQ(Names(t.outputs, t.outputCount), std::vector<std::string>{"Out C"});
    // Table place 0 holds "In 2", which is system device 1.
    EXPECT_EQ(t.inputs[0].id, 1);
}

TEST_F(DeviceTest, ChosenOutputsTakeTheirDeviceIndexFromTheFileOrder) {
    // The file lists the outputs in the reverse of the system's order, so the two numberings
    // cannot be confused.
    settings.Write({"In 1"}, {"Out C", "Out A"});
    ASSERT_EQ(SeqInitMidi(0), 1u);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(dialog.shown.empty());
    SeqDeviceTable t = Devices();
    EXPECT_EQ(Names(t.outputs, t.outputCount), (std::vector<std::string>{"Out C", "Out A"}));
    // Device index 0 (a track's port 0) is "Out C", system device 2.
    virt::ClearSent(0);
    virt::ClearSent(2);
    // SeqAllNotesOff counts devices from 1, so 1 is table place 0. It sends 128 messages, one for
    // each key, and all of them must reach "Out C".
    ASSERT_EQ(SeqAllNotesOff(1, 1), 1u);
    EXPECT_EQ(virt::Sent(2).size(), 128u);
    EXPECT_TRUE(virt::Sent(0).empty());
}

TEST_F(DeviceTest, DialogOnRequestOffersTheSavedChoiceAndCancelKeepsIt) {
    settings.Write({"In 1"}, {"Out B"});
    dialog.Cancel();
    // Cancelling returns 1 here and 0 at a first start: the saved choice is still there and is
    // opened.
    EXPECT_EQ(SeqInitMidi(1), 1u);
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].outputs.selected, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(messages.shown.empty());
    SeqDeviceTable t = Devices();
    EXPECT_EQ(Names(t.outputs, t.outputCount), std::vector<std::string>{"Out B"});
    EXPECT_EQ(t.outputs[0].state, 1u);
    EXPECT_EQ(settings.Names("MIDI Output Devices"), std::vector<std::string>{"Out B"});
}

// A RITMO32.INI kept by hand: the new choice replaces only the device keys,
// in one replacement, keeping the comments and the CRLF line ends; a write
// that fails leaves the remembered devices as they were, and the new choice
// holds for the session.
TEST_F(DeviceTest, NewChoiceKeepsTheCommentsAndLineEndsOfTheFile) {
    const std::string text =
        "; my studio\r\n"
        "[MIDI Input Devices]\r\n"
        "0=In 1\r\n"
        "\r\n"
        "; the synthesizer first\r\n"
        "[MIDI Output Devices]\r\n"
        "0=Out B\r\n";
    { std::ofstream(settings.path(), std::ios::binary) << text; }
    auto contents = [&] {
        std::ifstream in(settings.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    vexa::SimulateProfileDiskFull(true);
    dialog.ChooseNames({"In 2"}, {"Out C"});
    EXPECT_EQ(SeqInitMidi(1), 1u);
    vexa::SimulateProfileDiskFull(false);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Error writing to Sequencer .INI file"});
    EXPECT_EQ(contents(), text);
    SeqDeviceTable session = Devices();
    EXPECT_EQ(Names(session.outputs, session.outputCount), std::vector<std::string>{"Out C"});
    EXPECT_EQ(Names(session.inputs, session.inputCount), std::vector<std::string>{"In 2"});

    dialog.ChooseNames({"In 2"}, {"Out C", "Out A"});
    EXPECT_EQ(SeqInitMidi(1), 1u);
    EXPECT_EQ(contents(),
              "; my studio\r\n"
              "[MIDI Input Devices]\r\n"
              "0=In 2\r\n"
              "\r\n"
              "; the synthesizer first\r\n"
              "[MIDI Output Devices]\r\n"
              "0=Out A\r\n"
              "1=Out C\r\n");
}

TEST_F(DeviceTest, NoDevicesAtAllIsReportedBeforeTheDialog) {
    ASSERT_TRUE(virt::SetDevices({}, {}));
    dialog.Cancel();
    EXPECT_EQ(SeqInitMidi(0), 1u);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Please select MIDI devices ...",
                                        "No MIDI device drivers were found. \n If you have MIDI devices installed, "
                                        "please check that the ALSA sequencer is loaded (the snd-seq module) or "
                                        "that a JACK server runs."}));
    EXPECT_EQ(dialog.shown.size(), 1u);
}

// The first start where the choice cannot be remembered: the program
// starts with the chosen devices, and the next start asks again.
TEST_F(DeviceTest, UnwritableSettingsFileKeepsTheChoiceForTheSession) {
    settings.Unwritable();
    dialog.ChooseNames({"In 1"}, {"Out A"});
    EXPECT_EQ(SeqInitMidi(0), 1u);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1],
              (ShownMessage{"Error writing to Sequencer .INI file", kCaption, MsgIcon::None, MsgButtons::Ok}));
    EXPECT_EQ(messages.beeps, 1);
    SeqDeviceTable t = Devices();
    EXPECT_EQ(Names(t.outputs, t.outputCount), std::vector<std::string>{"Out A"});
    EXPECT_EQ(t.outputs[0].state, 1u);
    EXPECT_FALSE(settings.Exists());
}

TEST_F(DeviceTest, DeviceInUseFailsItsEntryAndLeavesTheLaterOnesClosed) {
    settings.Write({}, {"Out A", "Out B", "Out C"});
    vexa::mm::HMIDIOUT taken = nullptr;
    // Takes system device 1, "Out B", before the library starts, so that its own attempt finds the
    // device in use.
    ASSERT_EQ(vexa::mm::midiOutOpen(&taken, 1), vexa::mm::MMSYSERR_NOERROR);
    // Still returns 1: a device in use is reported in a message and in its table entry, not by the
    // result.
    EXPECT_EQ(SeqInitMidi(0), 1u);
    vexa::mm::midiOutClose(taken);
    EXPECT_EQ(messages.shown,
              (std::vector<ShownMessage>{{"MIDI Output Device\n\"Out B\"\nis already in use and could not be opened.",
                                          kCaption, MsgIcon::None, MsgButtons::Ok}}));
    SeqDeviceTable t = Devices();
    EXPECT_EQ(t.outputs[0].state, 1u);
    EXPECT_EQ(t.outputs[1].state, 3u);
    EXPECT_EQ(t.outputs[1].error, vexa::mm::MMSYSERR_ALLOCATED);
    EXPECT_STREQ(t.outputs[1].status, "is already in use \nand could not be opened");
    // State 0 and not 3: the outputs are opened in table order and the first one in use ends the
    // run, so "Out C" was never tried.
    EXPECT_EQ(t.outputs[2].state, 0u);
}

TEST_F(DeviceTest, MissingCallbackDataIsReportedAndTheInputStaysClosed) {
    settings.Write({"In 1"}, {"Out A"});
    // With 0 the very next allocation fails, which is the one for the input's callback data.
    vexa::FailAllocationAfter(0);
    EXPECT_EQ(SeqInitMidi(0), 1u);
    vexa::FailAllocationAfter(-1);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could't allocate input callback data."});
    SeqDeviceTable t = Devices();
    // The input was given up before an attempt to open it, hence 0 and not 3. The outputs are
    // opened all the same.
    EXPECT_EQ(t.inputs[0].state, 0u);
    EXPECT_EQ(t.outputs[0].state, 1u);
}

TEST_F(DeviceTest, SuspendClosesAndResumeReopensAndStartsTheInputs) {
    settings.Write({"In 1", "In 2"}, {"Out A"});
    ASSERT_EQ(SeqInitMidi(0), 1u);
    SeqDeviceTable copy = Devices();
    copy.handle = &copy;

    ASSERT_EQ(SeqSuspendMidi(1, &copy), 1u);
    for (const SeqDeviceEntry* e : {&copy.inputs[0], &copy.inputs[1], &copy.outputs[0]}) {
        EXPECT_EQ(e->state, 0u);
        EXPECT_STREQ(e->status, "Closed");
    }
    // Another program may take the devices now.
    vexa::mm::HMIDIOUT other = nullptr;
    ASSERT_EQ(vexa::mm::midiOutOpen(&other, 0), vexa::mm::MMSYSERR_NOERROR);
    vexa::mm::midiOutClose(other);

    ASSERT_EQ(SeqSuspendMidi(0, &copy), 1u);
    for (const SeqDeviceEntry* e : {&copy.inputs[0], &copy.inputs[1], &copy.outputs[0]}) {
        EXPECT_EQ(e->state, 1u);
        EXPECT_STREQ(e->status, "Opened");
    }
    EXPECT_EQ(copy.handle, &copy);
    // What is played is heard again at once, without a capture.
    EXPECT_TRUE(virt::FeedInput(0, 0x403C90));
    EXPECT_TRUE(virt::FeedInput(1, 0x403C90));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DeviceTest, ResumeRecordsAnInputTakenMeanwhile) {
    settings.Write({"In 1", "In 2"}, {"Out A"});
    ASSERT_EQ(SeqInitMidi(0), 1u);
    SeqDeviceTable copy = Devices();
    ASSERT_EQ(SeqSuspendMidi(1, &copy), 1u);
    vexa::mm::HMIDIIN taken = nullptr;
    // Another user takes "In 1" while the library has given its devices up, and keeps it until the
    // resume is over.
    ASSERT_EQ(vexa::mm::midiInOpen(&taken, 0, nullptr, 0), vexa::mm::MMSYSERR_NOERROR);
    ASSERT_EQ(SeqSuspendMidi(0, &copy), 1u);
    vexa::mm::midiInClose(taken);
    EXPECT_EQ(copy.inputs[0].state, 3u);
    EXPECT_STREQ(copy.inputs[0].status, "is already in use \nand could not be opened");
    EXPECT_EQ(copy.inputs[1].state, 0u);  // the inputs end at the first failure
    // Inputs and outputs are opened in separate runs, so the failed input does not keep the output
    // closed.
    EXPECT_EQ(copy.outputs[0].state, 1u);
}

TEST_F(DeviceTest, CloseMarksTheDevicesClosedAndOnlyWorksOnce) {
    EXPECT_EQ(SeqSuspendMidi(1, nullptr), 0u);  // never initialised
    settings.Write({"In 1"}, {"Out A"});
    ASSERT_EQ(SeqInitMidi(0), 1u);
    EXPECT_EQ(SeqCloseMidi(), 1u);
    // The second close finds nothing open and returns 0.
    EXPECT_EQ(SeqCloseMidi(), 0u);
    SeqDeviceTable t = Devices();  // the tables stay
    EXPECT_STREQ(t.inputs[0].status, "Closed");
    EXPECT_STREQ(t.outputs[0].status, "Closed");
    // Reopening reuses them and finds the devices free.
    ASSERT_EQ(SeqInitMidi(0), 1u);
    EXPECT_EQ(Devices().outputs[0].state, 1u);
}

}  // namespace

}  // namespace vexa
