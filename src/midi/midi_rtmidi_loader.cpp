// The ALSA and JACK backends live in a module of their own, loaded on first
// use: programs that never touch a MIDI port (the lesson tool's reading
// commands, the tests) start without loading RtMidi, ALSA and JACK, and a
// machine without those libraries still runs with the virtual devices.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "midi/midi_backend.h"
#include "midi/midi_jack_audio.h"
#include "midi/midi_module.h"

namespace vexa::mm {
namespace {

constexpr const char* kModuleName = "libvexa_midi_rtmidi.so";

struct RtMidiModule {
    MidiBackendImpl* (*make)(int) = nullptr;
    int (*jackRunning)() = nullptr;
    JackAudio* (*jackAudio)(int) = nullptr;
};

// Beside this library, where the build and an installation put it.
const RtMidiModule& Module() {
    static RtMidiModule module;
    static std::once_flag once;
    std::call_once(once, [] {
        void* h = OpenMidiModule(kModuleName);
        if (!h) return;
        module.make = reinterpret_cast<MidiBackendImpl* (*)(int)>(dlsym(h, "VexaMakeRtMidiBackend"));
        module.jackRunning = reinterpret_cast<int (*)()>(dlsym(h, "VexaJackServerRunning"));
        module.jackAudio = reinterpret_cast<JackAudio* (*)(int)>(dlsym(h, "VexaOpenJackAudio"));
    });
    return module;
}

// Without the module there are simply no ALSA or JACK devices.
class NoDevicesBackend final : public MidiBackendImpl {
public:
    std::vector<MidiPortInfo> InputPorts() override { return {}; }
    std::vector<MidiPortInfo> OutputPorts() override { return {}; }
    std::unique_ptr<MidiInputConnection> OpenInput(const std::string&, MidiInDevice*, MMRESULT* error) override {
        if (error) *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
    std::unique_ptr<MidiOutputConnection> OpenOutput(const std::string&, MMRESULT* error) override {
        if (error) *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<MidiBackendImpl> MakeRtMidiBackend(MidiBackend api) {
    const RtMidiModule& m = Module();
    if (m.make)
        if (MidiBackendImpl* impl = m.make(static_cast<int>(api))) return std::unique_ptr<MidiBackendImpl>(impl);
    return std::make_unique<NoDevicesBackend>();
}

std::unique_ptr<JackAudio> OpenJackAudio(bool autoConnect) {
    const RtMidiModule& m = Module();
    if (!m.jackAudio) return nullptr;
    return std::unique_ptr<JackAudio>(m.jackAudio(autoConnect ? 1 : 0));
}

bool JackServerRunning() {
    const RtMidiModule& m = Module();
    return m.jackRunning && m.jackRunning() != 0;
}

}  // namespace vexa::mm
