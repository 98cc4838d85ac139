// Devices that come and go while Vexa runs. An open device whose port
// disappears (unplugged, its program ended) stays open as a handle but is
// lost: its messages go nowhere. When a port of the same name is back, the
// device is connected to it again. The user-interface thread calls the
// check every two seconds; it never waits on a device.
#pragma once

#include <string>
#include <vector>

namespace vexa::mm {

// Checks every open device against the ports there are now; returns the
// number of devices that are lost after the check.
int ReconnectMidiDevices();

struct LostMidiDevice {
    bool input;
    std::string name;
    bool operator==(const LostMidiDevice&) const = default;
};
// The open devices that are lost, for the MIDI lamp.
std::vector<LostMidiDevice> LostMidiDevices();

}  // namespace vexa::mm
