// MIDI devices as the sequencer library uses them: counted and named
// devices, inputs that deliver short messages to a callback on one driver
// thread, outputs that send short messages at once and in call order.
// Backends: ALSA sequencer and JACK (through RtMidi) and an in-process
// virtual backend for tests and headless runs.
#pragma once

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
using MidiInProc = void (*)(HMIDIIN in, uint32_t kind, uintptr_t instance, uintptr_t param1,
                            uintptr_t param2);

enum class MidiBackend { Alsa, Jack, Virtual };

// The backend is chosen once, before the first device call: explicitly, or
// from the environment variable VEXA_MIDI ("alsa", "jack", "virtual"), or
// the default: ALSA when the system has a sequencer, else JACK when a
// server runs, else virtual. Parse returns false for an unknown name.
bool ParseMidiBackend(const std::string& name, MidiBackend* out);
void SelectMidiBackend(MidiBackend backend);
MidiBackend CurrentMidiBackend();
const char* MidiBackendName(MidiBackend backend);

uint32_t midiInGetNumDevs();
uint32_t midiOutGetNumDevs();
// Device names are stable across sessions (no client:port numbers).
// A failed query leaves the name empty and returns an error.
MMRESULT midiInGetDevCaps(uint32_t device, std::string* name);
MMRESULT midiOutGetDevCaps(uint32_t device, std::string* name);

MMRESULT midiInOpen(HMIDIIN* out, uint32_t device, MidiInProc callback, uintptr_t instance);
MMRESULT midiInStart(HMIDIIN in);
MMRESULT midiInStop(HMIDIIN in);
MMRESULT midiInReset(HMIDIIN in);
MMRESULT midiInClose(HMIDIIN in);
std::string midiInGetErrorText(MMRESULT error);

MMRESULT midiOutOpen(HMIDIOUT* out, uint32_t device);
MMRESULT midiOutShortMsg(HMIDIOUT out, uint32_t message);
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
// output "Virtual Out"). Open devices must be closed first.
void SetDevices(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
// Delivers a message to the callback of input `device` if it is open and
// started; returns false otherwise. Deliveries are serialised as on a
// driver thread.
bool FeedInput(uint32_t device, uint32_t message);
std::vector<SentMessage> Sent(uint32_t device);  // everything sent since the last clear
void ClearSent(uint32_t device);
}  // namespace virt

}  // namespace vexa::mm
