// Devices that come and go while Vexa runs. An open device whose port
// disappears (unplugged, its program ended) stays open as a handle but is
// lost: its messages go nowhere. When a port of the same name is back, the
// device is connected to it again. A remembered device that was not there
// when its user opened the devices is awaited: the same check opens it by
// its name once it is there. The user-interface thread calls the check
// every two seconds; it never waits on a device.
#pragma once

#include <string>
#include <vector>

namespace vexa::mm {

// Checks every open device against the ports there are now, then lets the
// awaited devices' owner open those that have come; returns the number of
// devices that are lost or still awaited after the check.
int ReconnectMidiDevices();

struct LostMidiDevice {
    bool input;
    std::string name;
    bool operator==(const LostMidiDevice&) const = default;
};
// The open devices that are lost, then the awaited ones, for the MIDI lamp.
std::vector<LostMidiDevice> LostMidiDevices();

// The owner of awaited devices (the sequencer library) registers itself
// while it has devices to wait for. Both calls come from the thread that
// runs the check, never under a lock of the device layer, so they may open
// devices.
class AwaitedMidiDevices {
public:
    virtual ~AwaitedMidiDevices() = default;
    // Opens the awaited devices that are there now; returns how many are
    // still awaited.
    virtual int OpenArrived() = 0;
    virtual std::vector<LostMidiDevice> Awaited() = 0;
};
// Null unregisters.
void SetAwaitedMidiDevices(AwaitedMidiDevices* owner);

}  // namespace vexa::mm
