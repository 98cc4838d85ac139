// ALSA sequencer devices through RtMidi, JACK devices as ports of our one
// JACK client (RtMidi would make a client for each port and each list).
// RtMidi reports failures by throwing (a missing ALSA sequencer already in
// its constructor); nothing of that leaves this file: a backend that cannot
// start simply has no devices.
#include <RtMidi.h>

#include <algorithm>
#include <atomic>

#include "midi/midi_backend.h"
#include "midi/midi_device_names.h"
#include "midi/midi_port_names.h"
#include "midi/rtmidi/midi_jack_client.h"
#include "midi/rtmidi/midi_jack_ports.h"
#include "midi/rtmidi/midi_own_ports.h"

namespace vexa::mm {
namespace {

bool ProbeJackServer();

// Keys of our own ports, which no system port name looks like.
constexpr char kOwnInputKey[] = "\x02vexa:own-input";
constexpr char kOwnOutputKey[] = "\x02vexa:own-output";

// Warnings (e.g. "JACK server not running?") are answered by zero ports;
// errors of a connection mark it failed.
void OnRtMidiError(RtMidiError::Type type, const std::string&, void* user) {
    // With a callback set, RtMidi calls it instead of throwing, so this flag is how an opener or
    // Send learns of an error. The probe objects pass null and their errors are dropped.
    if (user && type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        static_cast<std::atomic<bool>*>(user)->store(true);
}

// Called on RtMidi's input thread with one whole message; the time stamp is not used.
void OnRtMidiInput(double, std::vector<unsigned char>* message, void* user) {
    if (message && !message->empty())
        DeliverMidiInput(static_cast<MidiInDevice*>(user), message->data(), message->size());
}

// Looks the port up anew by its full name, since indices shift when devices come and go. The first
// of equal names wins, and a failure while listing counts as not found.
template <class Port>
int FindPort(Port& port, const std::string& key) {
    try {
        unsigned n = port.getPortCount();
        for (unsigned i = 0; i < n; ++i)
            if (port.getPortName(i) == key) return int(i);
    } catch (...) {
    }
    return -1;
}

// Owns the RtMidi object together with the flag its error callback writes to, so the flag's
// address stays good for as long as the port can report.
class RtInput : public MidiInputConnection {
public:
    explicit RtInput(std::unique_ptr<RtMidiIn> in) : in_(std::move(in)) {}
    ~RtInput() override {
        try {
            in_->closePort();  // joins RtMidi's input thread
            // The input thread has ended by now, so no message can be using the callback while it
            // is removed.
            in_->cancelCallback();
            // Released here and not with the members, so that errors reported while it closes
            // still find `failed` alive.
            in_.reset();
        } catch (...) {
        }
    }
    std::atomic<bool> failed{false};

private:
    std::unique_ptr<RtMidiIn> in_;
};

class RtOutput : public MidiOutputConnection {
public:
    explicit RtOutput(std::unique_ptr<RtMidiOut> out) : out_(std::move(out)) {}
    ~RtOutput() override {
        try {
            out_->closePort();
            out_.reset();
        } catch (...) {
        }
    }
    // The flag is cleared first, so an earlier error does not fail this message. An error during
    // sendMessage arrives through the callback on the flag, an exception through the catch; either
    // gives false.
    bool Send(const uint8_t* bytes, size_t size) override {
        failed.store(false);
        try {
            out_->sendMessage(bytes, size);
        } catch (...) {
            return false;
        }
        return !failed.load();
    }
    std::atomic<bool> failed{false};

private:
    std::unique_ptr<RtMidiOut> out_;
};

// One backend, ALSA or JACK, chosen at construction. Listing on ALSA goes through two long-lived
// probe objects, while an opened ALSA port gets an RtMidi object of its own; JACK work is handed
// to the one JACK client.
class RtMidiBackend : public MidiBackendImpl {
public:
    explicit RtMidiBackend(MidiBackend which)
        : which_(which), api_(which == MidiBackend::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA) {}

    // The system's ports, then our own two when the server runs.
    std::vector<MidiPortInfo> InputPorts() override {
        if (which_ == MidiBackend::Jack) return JackPorts(true);
        // The probe is kept after the first success, so repeated listing makes no new sequencer
        // client. After a failure it stays null and the next call tries again.
        if (!probeIn_) probeIn_ = Make<RtMidiIn>();
        if (!probeIn_) return {};
        std::vector<MidiPortInfo> ports = List(*probeIn_);
        ports.push_back({kOwnInputKey, kOwnInputName});
        return ports;
    }
    std::vector<MidiPortInfo> OutputPorts() override {
        if (which_ == MidiBackend::Jack) return JackPorts(false);
        if (!probeOut_) probeOut_ = Make<RtMidiOut>();
        if (!probeOut_) return {};
        std::vector<MidiPortInfo> ports = List(*probeOut_);
        ports.push_back({kOwnOutputKey, kOwnOutputName});
        return ports;
    }

    bool Linked(const std::string& key, bool input) override {
        // Loss of a link is looked for on JACK alone, and not for our own two ports: they have no
        // fixed peer, as a patchbay links them.
        if (which_ != MidiBackend::Jack || key == kOwnInputKey || key == kOwnOutputKey) return true;
        (void)input;
        return JackPeerLinked(key);
    }

    // The key is one that InputPorts gave out: our own key or a port's full name. A null result
    // comes with a code: no driver when the server or RtMidi cannot be had, bad device when the
    // port is gone, a general error when opening fails.
    std::unique_ptr<MidiInputConnection> OpenInput(const std::string& key, MidiInDevice* device,
                                                   MMRESULT* error) override {
        if (key == kOwnInputKey) {
            if (!ServerAvailable()) return Fail<MidiInputConnection>(error, MMSYSERR_NODRIVER);
            return OpenOwnInput(which_, device, error);
        }
        if (which_ == MidiBackend::Jack) {
            // Tested first, so a port that has gone is reported as a bad device and not as a
            // failed link.
            if (!Listed(JackSystemMidiPorts(true), key)) return Fail<MidiInputConnection>(error, MMSYSERR_BADDEVICEID);
            return OpenJackMidiInput("Vexa In", key, device, error);
        }
        auto in = Make<RtMidiIn>();
        if (!in) return Fail<MidiInputConnection>(error, MMSYSERR_NODRIVER);
        int index = FindPort(*in, key);
        if (index < 0) return Fail<MidiInputConnection>(error, MMSYSERR_BADDEVICEID);
        // The connection takes over the object next, but the setup below still needs it. The
        // connection has to exist first because its flag's address goes into the error callback.
        RtMidiIn* port = in.get();
        auto conn = std::make_unique<RtInput>(std::move(in));
        try {
            port->setErrorCallback(OnRtMidiError, &conn->failed);
            port->ignoreTypes(true, false, false);  // system exclusive only
            // Set before the port opens, so that the first message already goes to the device and
            // not into RtMidi's queue.
            port->setCallback(OnRtMidiInput, device);
            port->openPort(unsigned(index), "Vexa In");
            // Opening may fail without an exception, since errors go to the callback; hence both
            // tests. Returning null destroys the connection, which closes the port.
            if (!port->isPortOpen() || conn->failed) return Fail<MidiInputConnection>(error);
        } catch (...) {
            return Fail<MidiInputConnection>(error);
        }
        return conn;
    }

    std::unique_ptr<MidiOutputConnection> OpenOutput(const std::string& key, MMRESULT* error) override {
        if (key == kOwnOutputKey) {
            if (!ServerAvailable()) return Fail<MidiOutputConnection>(error, MMSYSERR_NODRIVER);
            return OpenOwnOutput(which_, error);
        }
        // Same order as in OpenInput: the listing decides whether the device exists, then the JACK
        // client opens and links the port.
        if (which_ == MidiBackend::Jack) {
            if (!Listed(JackSystemMidiPorts(false), key))
                return Fail<MidiOutputConnection>(error, MMSYSERR_BADDEVICEID);
            return OpenJackMidiOutput("Vexa Out", key, error);
        }
        auto out = Make<RtMidiOut>();
        if (!out) return Fail<MidiOutputConnection>(error, MMSYSERR_NODRIVER);
        int index = FindPort(*out, key);
        if (index < 0) return Fail<MidiOutputConnection>(error, MMSYSERR_BADDEVICEID);
        RtMidiOut* port = out.get();
        auto conn = std::make_unique<RtOutput>(std::move(out));
        try {
            port->setErrorCallback(OnRtMidiError, &conn->failed);
            port->openPort(unsigned(index), "Vexa Out");
            // As for input, a failure shows in the flag or in the port's state, and dropping the
            // connection closes what was opened.
            if (!port->isPortOpen() || conn->failed) return Fail<MidiOutputConnection>(error);
        } catch (...) {
            return Fail<MidiOutputConnection>(error);
        }
        return conn;
    }

private:
    // The JACK server's ports, listed through our one client.
    std::vector<MidiPortInfo> JackPorts(bool input) {
        if (!ServerAvailable()) return {};
        std::vector<std::string> fulls = JackSystemMidiPorts(input);
        // Names and full names are matched by index, so the shortened list must keep the order and
        // length of `fulls`. The full name becomes the key, the short one is for display.
        std::vector<std::string> names = ShortMidiDeviceNames(fulls);
        std::vector<MidiPortInfo> ports;
        for (size_t i = 0; i < fulls.size(); ++i) ports.push_back({fulls[i], names[i]});
        ports.push_back(input ? MidiPortInfo{kOwnInputKey, kOwnInputName}
                              : MidiPortInfo{kOwnOutputKey, kOwnOutputName});
        return ports;
    }
    static bool Listed(const std::vector<std::string>& ports, const std::string& key) {
        return std::find(ports.begin(), ports.end(), key) != ports.end();
    }

    // The type cannot be deduced, so callers name it; that lets one return statement set the code
    // and give a null of the right connection type.
    template <class T>
    static std::unique_ptr<T> Fail(MMRESULT* error, MMRESULT code = MMSYSERR_ERROR) {
        *error = code;
        return nullptr;
    }

    // Asked before any RtMidi object is made, so a missing server gives an empty list or a
    // no-driver error without RtMidi being tried.
    bool ServerAvailable() const { return which_ == MidiBackend::Jack ? ProbeJackServer() : AlsaSequencerAvailable(); }

    // Gives null for a missing server, a wrong API or an exception, so callers have one case to
    // test.
    template <class Port>
    std::unique_ptr<Port> Make() const {
        if (!ServerAvailable()) return nullptr;
        try {
            auto port = std::make_unique<Port>(api_, kMidiLinkClientName);
            // RtMidi quietly takes another API when the asked one is missing.
            if (port->getCurrentApi() != api_) return nullptr;
            // From here on errors go to the callback and not out as exceptions. Without a flag
            // they are ignored; the openers replace this with their connection's flag.
            port->setErrorCallback(OnRtMidiError, nullptr);
            return port;
        } catch (...) {
            return nullptr;
        }
    }

    // Our own ports are left out before the names are shortened, so they have no influence on the
    // short names. If RtMidi throws half way, the ports found so far are still returned.
    template <class Port>
    static std::vector<MidiPortInfo> List(Port& port) {
        std::vector<std::string> fulls;
        try {
            unsigned n = port.getPortCount();
            for (unsigned i = 0; i < n; ++i) {
                std::string full = port.getPortName(i);
                // RtMidi gives an empty name for a port that vanished between the count and this
                // call.
                if (full.empty() || IsOwnMidiPort(full)) continue;
                fulls.push_back(full);
            }
        } catch (...) {
        }
        std::vector<std::string> names = ShortMidiDeviceNames(fulls);
        std::vector<MidiPortInfo> ports;
        for (size_t i = 0; i < fulls.size(); ++i) ports.push_back({fulls[i], names[i]});
        return ports;
    }

    MidiBackend which_;
    RtMidi::Api api_;
    std::unique_ptr<RtMidiIn> probeIn_;
    std::unique_ptr<RtMidiOut> probeOut_;
};

// The client that finds the server is the one the devices use.
bool ProbeJackServer() { return JackClient::ServerRunning(); }

}  // namespace
}  // namespace vexa::mm

// The module's entry points, found with dlsym by the MIDI library.
extern "C" __attribute__((visibility("default"))) vexa::mm::MidiBackendImpl* VexaMakeRtMidiBackend(int api) {
    // Nothing here keeps the pointer; it belongs to the caller. A value other than that of Jack
    // ends up as ALSA in the constructor.
    return new vexa::mm::RtMidiBackend(static_cast<vexa::mm::MidiBackend>(api));
}

extern "C" __attribute__((visibility("default"))) int VexaJackServerRunning() {
    return vexa::mm::ProbeJackServer() ? 1 : 0;
}
