// What each MIDI backend provides to the device layer (midi_devices.cpp),
// which owns the handles, their checks and the reset, and what the device
// layer provides to the backends: the input delivery (midi_input_delivery.h)
// with its one input lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ritmo32/mm_midi.h"

namespace vexa::mm {

struct MidiPortInfo {
    std::string key;   // finds the port again when opening (the full port name)
    std::string name;  // shown and remembered
};

// Where a backend's input thread hands received bytes (midi_input_delivery.cpp);
// `device` is the handle the connection was opened for.
// True when the input's callback was called.
bool DeliverMidiInput(MidiInDevice* device, const uint8_t* bytes, size_t size);
bool DeliverMidiInputPacked(MidiInDevice* device, uint32_t message);

class MidiInputConnection {
public:
    // Returns only when the backend will call DeliverMidiInput no more.
    virtual ~MidiInputConnection() = default;
};

class MidiOutputConnection {
public:
    virtual ~MidiOutputConnection() = default;
    // Called under the device's lock: never concurrently for one connection.
    virtual bool Send(const uint8_t* bytes, size_t size) = 0;
};

class MidiBackendImpl {
public:
    virtual ~MidiBackendImpl() = default;
    virtual std::vector<MidiPortInfo> InputPorts() = 0;
    virtual std::vector<MidiPortInfo> OutputPorts() = 0;
    virtual std::unique_ptr<MidiInputConnection> OpenInput(const std::string& key, MidiInDevice* device,
                                                           MMRESULT* error) = 0;
    virtual std::unique_ptr<MidiOutputConnection> OpenOutput(const std::string& key, MMRESULT* error) = 0;
    // Whether our connection to a listed port still holds (a port that went
    // away and came back under the same name has lost it).
    virtual bool Linked(const std::string& /*key*/, bool /*input*/) { return true; }
};

std::unique_ptr<MidiBackendImpl> MakeRtMidiBackend(MidiBackend api);
std::unique_ptr<MidiBackendImpl> MakeVirtualMidiBackend();

// The built-in devices (midi_builtin.cpp), listed after a backend's ports
// and opened by the device layer instead of the backend.
std::vector<MidiPortInfo> BuiltInPorts(bool input, MidiBackend backend);
bool IsBuiltInKey(const std::string& key);
std::unique_ptr<MidiInputConnection> OpenBuiltInInput(const std::string& key, MidiInDevice* device, MMRESULT* error);
std::unique_ptr<MidiOutputConnection> OpenBuiltInOutput(const std::string& key, MMRESULT* error);
// The synthesizer connection (midi_synth.cpp).
std::unique_ptr<MidiOutputConnection> OpenSynthOutput(MMRESULT* error);
// Whether a test replaced the virtual device set (midi_virtual.cpp).
bool VirtualDevicesReplaced();

// Default choice probes (midi_backend_choice.cpp).
bool AlsaSequencerAvailable();
bool JackServerRunning();
// VEXA_MIDI when it names a backend, else the probes in order.
MidiBackend DefaultMidiBackend();

}  // namespace vexa::mm
