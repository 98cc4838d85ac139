// MIDI devices as the sequencer library uses them: counted and named
// devices, inputs that deliver short messages to a callback on one driver
// thread, outputs that send short messages at once and in call order.
// Backends: ALSA sequencer and JACK (through RtMidi) and an in-process
// virtual backend for tests and headless runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa::mm {

using MMRESULT = uint32_t;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

struct MidiInDevice;
struct MidiOutDevice;
using HMIDIIN = MidiInDevice*;
using HMIDIOUT = MidiOutDevice*;

// Kinds of input callback calls.
constexpr uint32_t MIM_OPEN = 0x3C1;
constexpr uint32_t MIM_CLOSE = 0x3C2;
constexpr uint32_t MIM_DATA = 0x3C3;
constexpr uint32_t MIM_ERROR = 0x3C5;

// Called once per received short message (MIM_DATA, param1 = status |
// data1 << 8 | data2 << 16, param2 = milliseconds since the input started)
// and once per erroneous message (MIM_ERROR); one thread, arrival order.
using MidiInProc = void (*)(HMIDIIN in, uint32_t kind, uintptr_t instance, uintptr_t param1, uintptr_t param2);

enum class MidiBackend { Alsa, Jack, Virtual };

// The backend is chosen before the first device call: explicitly, or from
// the environment variable VEXA_MIDI ("alsa", "jack", "virtual"), or the
// default: ALSA when /dev/snd/seq opens, else JACK when a server runs
// (never started by us), else virtual. Select refuses (false) while any
// device is open. Parse returns false for an unknown name.
bool ParseMidiBackend(const std::string& name, MidiBackend* out);
bool SelectMidiBackend(MidiBackend backend);
MidiBackend CurrentMidiBackend();
const char* MidiBackendName(MidiBackend backend);

// Our own ALSA/JACK client; its ports are never listed as devices.
constexpr const char* kMidiClientName = "Vexa";

// Counting takes a fresh look at the system's ports; device numbers refer
// to that list until the next count.
uint32_t midiInGetNumDevs();
uint32_t midiOutGetNumDevs();
// Device names are stable across sessions (no client:port numbers), so a
// remembered name finds the same device after a restart. They are not cut
// to any length. A failed query leaves the name empty and returns an error.
MMRESULT midiInGetDevCaps(uint32_t device, std::string* name);
MMRESULT midiOutGetDevCaps(uint32_t device, std::string* name);

// A device is opened at most once at a time per direction
// (MMSYSERR_ALLOCATED otherwise). The callback gets MIM_OPEN from midiInOpen
// and MIM_CLOSE from midiInClose, on the caller's thread. Deliveries of all
// inputs are serialised under one lock, as if they came from one driver
// thread; after midiInStop, midiInReset or midiInClose returns, no data
// call is running or will start until the next midiInStart.
MMRESULT midiInOpen(HMIDIIN* out, uint32_t device, MidiInProc callback, uintptr_t instance);
MMRESULT midiInStart(HMIDIIN in);
MMRESULT midiInStop(HMIDIIN in);
MMRESULT midiInReset(HMIDIIN in);
MMRESULT midiInClose(HMIDIIN in);
std::string midiInGetErrorText(MMRESULT error);

MMRESULT midiOutOpen(HMIDIOUT* out, uint32_t device);
// Sends 1, 2 or 3 bytes as the status byte requires; any thread, one device's
// messages leave in call order. A message without a status byte, or a
// system-exclusive status, is refused with MMSYSERR_ERROR.
MMRESULT midiOutShortMsg(HMIDIOUT out, uint32_t message);
// Silences the device: a note-off for every note sent and not yet released,
// then All Notes Off (control 123) on each of the 16 channels.
MMRESULT midiOutReset(HMIDIOUT out);
MMRESULT midiOutClose(HMIDIOUT out);
std::string midiOutGetErrorText(MMRESULT error);

// The virtual backend's devices, for tests and tools.
namespace virt {
struct SentMessage {
    int64_t nanos;  // monotonic clock when it was sent
    uint32_t message;
};
// Replaces the virtual device set (default: one input "Virtual In" and one
// output "Virtual Out") and clears the sent logs. Refused (false) while a
// virtual device is open.
bool SetDevices(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
// Devices plugged in: appended to the set, open ones stay open with their
// numbers.
void AddDevices(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
// Delivers a message to the callback of input `device` if it is open and
// started, synchronously on the caller's thread but under the same lock as
// every other input delivery (as on a driver thread): MIM_DATA for a short
// message, MIM_ERROR for one without a status byte or with a data byte of
// 0x80 or more. Returns whether the callback was called (false: not open,
// not started, or a system-exclusive byte, which is ignored). Do not call it
// from inside an input callback.
bool FeedInput(uint32_t device, uint32_t message);
// Everything output `device` sent since the last clear, in sending order
// (the latest kSentLogLimit at most, then the oldest half is dropped); the
// log outlives opening and closing.
constexpr size_t kSentLogLimit = size_t(1) << 20;
std::vector<SentMessage> Sent(uint32_t device);
void ClearSent(uint32_t device);
// Every later opening of a virtual device takes this long first (0: none),
// as a device that is slow to come up does.
void SetOpenDelay(int milliseconds);
// While held, every opening of a virtual device waits (on its own thread)
// until the hold is let go: a device that comes up exactly when a test says.
void HoldOpen(bool hold);
}  // namespace virt

}  // namespace vexa::mm
