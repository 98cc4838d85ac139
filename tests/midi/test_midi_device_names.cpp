// Device names as real ALSA and JACK systems report their ports.
#include <gtest/gtest.h>

#include <set>

#include "midi/midi_default_devices.h"
#include "midi/midi_device_names.h"

using vexa::mm::kMaxDeviceName;
using vexa::mm::ShortMidiDeviceName;
using vexa::mm::ShortMidiDeviceNames;

// Each row pairs a port string with the name expected for it. The trailing "client#:port#" and
// digits tied to one run go, so "Client-130:Port 0 130:0" gives "Client:Port 0" and
// "fluidsynth-4711:midi_00" gives "fluidsynth:midi_00". The client part is dropped where the port
// repeats it, as in "TiMidity:TiMidity port 0", but stays in "seq:out", where the port alone would
// say little. Digits that belong to the name, like the 32 of "Arturia KeyStep 32", must survive.
// An empty port gives an empty name.
TEST(MidiDeviceNames, ShortStableNamesOfRealPorts) {
    struct Case {
        const char* port;
        const char* name;
    } cases[] = {
        // ALSA, as RtMidi lists it: "client:port client#:port#".
        {"Midi Through:Midi Through Port-0 14:0", "Midi Through Port-0"},
        {"USB Keyboard:USB Keyboard MIDI 1 20:0", "USB Keyboard MIDI 1"},
        {"Arturia KeyStep 32:Arturia KeyStep 32 MIDI 1 28:0", "Arturia KeyStep 32 MIDI 1"},
        {"FLUID Synth (12345):Synth input port (12345:0) 128:0", "FLUID Synth:Synth input port"},
        {"TiMidity:TiMidity port 0 129:0", "TiMidity port 0"},
        {"Client-130:Port 0 130:0", "Client:Port 0"},
        {"Launchkey MK3 25:Launchkey MK3 25 LKMK3 MIDI In 24:0", "Launchkey MK3 25 LKMK3 MIDI In"},
        {"Roland Digital Piano:Roland Digital Piano MIDI 1 24:0", "Roland Digital Piano MIDI 1"},
        {"Scarlett 2i4 USB:Scarlett 2i4 USB MIDI 1 32:0", "Scarlett 2i4 USB MIDI 1"},
        {"Virtual Raw MIDI 1-0:VirMIDI 1-0 24:0", "VirMIDI 1-0"},
        // JACK and its bridges.
        {"system:midi_capture_1", "system:midi_capture_1"},
        {"seq:out", "seq:out"},
        {"fluidsynth-4711:midi_00", "fluidsynth:midi_00"},
        {"a2j:Keystation 49 [20] (capture): Keystation 49 MIDI 1", "Keystation 49 MIDI 1"},
        {"a2j:Midi Through [14] (playback): Midi Through Port-0", "Midi Through Port-0"},
        {"Midi-Bridge:USB Keyboard at usb-0000:00:14.0-2, full speed:(capture_0) USB Keyboard MIDI 1",
         "USB Keyboard MIDI 1"},
        {"Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0", "Midi Through Port-0"},
        {"FLUID Synth (qsynth):Synth input port (qsynth:0) 128:0", "Synth input port (qsynth:0)"},
        // Too long even so: both ends are kept.
        {"Yamaha Portable Grand Keyboard:Yamaha Portable Grand DGX-670 MIDI 1 24:0", "Yamaha Portabl...DGX-670 MIDI 1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        std::string name = ShortMidiDeviceName(c.port);
        EXPECT_EQ(name, c.name);
        // The limit holds for every row. The Yamaha port is 36 characters without its client and
        // numbers; 14 from the front, three dots and 14 from the end make 31.
        EXPECT_LE(name.size(), kMaxDeviceName);
    }
}

TEST(MidiDeviceNames, PortsThatWouldLookAlikeStayApart) {
    // Two ports of one long-named keyboard differ only at the end; two
    // keyboards of one model differ only in their client numbers.
    std::vector<std::string> ports{
        "Yamaha Portable Grand Keyboard:Yamaha Portable Grand DGX-670 MIDI 1 24:0",
        "Yamaha Portable Grand Keyboard:Yamaha Portable Grand DGX-670 MIDI 2 24:1",
        "USB Keyboard:USB Keyboard MIDI 1 20:0",
        "USB Keyboard:USB Keyboard MIDI 1 28:0",
        "USB Keyboard:USB Keyboard MIDI 1 32:0",
    };
    // The whole list is named in one call because a duplicate shows only beside its siblings. The
    // first of several equal names stays bare and later ones get " #2", " #3" in list order.
    std::vector<std::string> names = ShortMidiDeviceNames(ports);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Yamaha Portabl...DGX-670 MIDI 1", "Yamaha Portabl...DGX-670 MIDI 2",
                                        "USB Keyboard MIDI 1", "USB Keyboard MIDI 1 #2", "USB Keyboard MIDI 1 #3"}));
    // The same ports in another run, with other client numbers and pids.
    ports[2] = "USB Keyboard:USB Keyboard MIDI 1 24:0";
    // Names must not depend on client numbers, or settings remembered by name would miss the
    // device in the next run.
    EXPECT_EQ(ShortMidiDeviceNames(ports), names);
}

// The suffix has to come out of the same limit. With " #2" added, the shortened name gives up one
// character in front of the dots and two behind them, 13 + 3 + 12 + 3 = 31, so the number itself
// is never cut off.
TEST(MidiDeviceNames, NumberingFitsWithinTheLimit) {
    std::vector<std::string> ports(2, "Yamaha Portable Grand Keyboard:Yamaha Portable Grand DGX-670 MIDI 1 24:0");
    std::vector<std::string> names = ShortMidiDeviceNames(ports);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(names[1], "Yamaha Portab...X-670 MIDI 1 #2");
    for (const auto& n : names) EXPECT_LE(n.size(), kMaxDeviceName);
}

TEST(MidiDefaultDevices, TheSynthesizerAndTheKeyboardForAUserWithoutDevices) {
    using vexa::DeviceList;
    struct Case {
        const char* what;
        DeviceList outputs;
        std::vector<bool> chosen;
    } cases[] = {
        {"only Midi Through",
         {{"Midi Through Port-0", "Vexa output", "Vexa Synthesizer"}, {false, false, false}},
         {false, false, true}},
        {"a real synthesizer",
         {{"Midi Through Port-0", "FLUID Synth:Synth input port", "Vexa Synthesizer"}, {false, false, false}},
         {false, false, false}},
        {"a choice made already", {{"Midi Through Port-0", "Vexa Synthesizer"}, {true, false}}, {true, false}},
        {"no synthesizer offered", {{"Midi Through Port-0"}, {false}}, {false}},
    };
    // The loop variable is not const, as the call marks its choice in the row's own output list.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each row, so a selection from the row before cannot pass for a default.
        // Midi Through does not count as a keyboard, which is why Computer Keyboard is chosen each
        // time, whatever the outputs hold.
        DeviceList inputs{{"Midi Through Port-0", "Computer Keyboard"}, {false, false}};
        vexa::mm::PreselectDefaultDevices(&inputs, &c.outputs);
        EXPECT_EQ(c.outputs.selected, c.chosen);
        EXPECT_EQ(inputs.selected, (std::vector<bool>{false, true}));
    }
    // A real keyboard is left for the user to choose: nothing is selected and the result is false.
    // A null list for the other direction is accepted.
    DeviceList keyboard{{"USB Keyboard MIDI 1", "Computer Keyboard"}, {false, false}};
    EXPECT_FALSE(vexa::mm::PreselectDefaultDevices(&keyboard, nullptr));
    EXPECT_EQ(keyboard.selected, (std::vector<bool>{false, false}));
}
