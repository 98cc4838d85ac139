// The names under which the system's MIDI ports are shown and remembered:
// short enough for the 31 characters that the device table and RITMO32.INI
// hold, unique among the ports listed together, and the same in every run.
#pragma once

#include <string>
#include <vector>

namespace vexa::mm {

constexpr size_t kMaxDeviceName = 31;

// One name per port name of the system (ALSA "client:port c:p", JACK
// "client:port", the a2j and PipeWire bridges' names), in the same order:
// without numbers that change between runs (ALSA client:port numbers,
// process ids, bridge client numbers), without the client's name where the
// port repeats it, shortened in the middle to 31 characters, and numbered
// " #2", " #3" ... where two would still be the same.
std::vector<std::string> ShortMidiDeviceNames(const std::vector<std::string>& portNames);

// One name alone, without the uniqueness step.
std::string ShortMidiDeviceName(const std::string& portName);

}  // namespace vexa::mm
