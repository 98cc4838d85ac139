/*
 * Builds MIDI connections and the synthesizer's audio output out of ports and slots on the shared
 * JACK client. Opening registers a port, links it to a peer if one is named, and last adds a slot,
 * from which moment the JACK thread calls its Process each period. Input events go straight from
 * that thread to the device; output messages cross to it through a ring buffer. Closing runs the
 * other way: the slot leaves the callback before its port is unregistered, and the client is let
 * go last.
 */
#include "midi/rtmidi/midi_jack_ports.h"

#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cstring>

#include "midi/midi_port_names.h"
#include "midi/rtmidi/midi_jack_client.h"

namespace vexa::mm {
namespace {

// Frees what JACK allocated for a port list.
struct PortList {
    const char** names;
    ~PortList() {
        if (names) jack_free(names);
    }
};

class InPort final : public JackSlot {
public:
    InPort(jack_port_t* port, MidiInDevice* device) : port_(port), device_(device) {}
    // Runs on the JACK thread, so DeliverMidiInput is called there and is bound by the same rule:
    // no blocking and no allocating.
    void Process(jack_nframes_t frames) override {
        void* in = jack_port_get_buffer(port_, frames);
        const uint32_t count = jack_midi_get_event_count(in);
        for (uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, in, i) == 0 && ev.size) DeliverMidiInput(device_, ev.buffer, ev.size);
        }
    }

private:
    jack_port_t* port_;
    MidiInDevice* device_;
};

class OutPort final : public JackSlot {
public:
    // The ring has 65536 bytes and is made here, off the JACK thread. Each message takes one
    // length byte and one to three data bytes. The creation can fail, which Ready reports.
    explicit OutPort(jack_port_t* port) : port_(port), queue_(jack_ringbuffer_create(1 << 16)) {}
    ~OutPort() override {
        if (queue_) jack_ringbuffer_free(queue_);
    }
    bool Ready() const { return queue_ != nullptr; }
    // One sender at a time (the device's lock): the ring's single writer.
    bool Send(const uint8_t* bytes, size_t size) {
        // Space for the whole record is checked first, so a message is queued complete or not at
        // all. A full ring gives false instead of a wait.
        if (size == 0 || size > 3 || jack_ringbuffer_write_space(queue_) < size + 1) return false;
        const uint8_t n = uint8_t(size);
        jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(&n), 1);
        jack_ringbuffer_write(queue_, reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    void Process(jack_nframes_t frames) override {
        void* out = jack_port_get_buffer(port_, frames);
        // JACK does not empty an output port's MIDI buffer between periods; without this the last
        // period's events would go out again.
        jack_midi_clear_buffer(out);
        uint8_t msg[4];
        while (jack_ringbuffer_read_space(queue_) >= 1) {
            // Only peeked, so that the length byte stays in the ring if its data is not there yet.
            jack_ringbuffer_peek(queue_, reinterpret_cast<char*>(msg), 1);
            const size_t n = msg[0];
            // Send writes the length and the data in two steps, and this thread may look in
            // between. Note-on 0x90 0x3C 0x64 is stored as 3, 0x90, 0x3C, 0x64: n is 3 and four
            // bytes must be readable. Otherwise the record waits for the next period.
            if (jack_ringbuffer_read_space(queue_) < n + 1) break;
            jack_ringbuffer_read(queue_, reinterpret_cast<char*>(msg), n + 1);
            // Time 0 puts every queued message at the start of the period, in the order sent.
            jack_midi_event_write(out, 0, msg + 1, n);
        }
    }

private:
    jack_port_t* port_;
    jack_ringbuffer_t* queue_;
};

// What a connection of ours holds: the client, its port and its slot,
// given back in that order's reverse.
template <class Slot>
struct Held {
    std::shared_ptr<JackClient> client;
    jack_port_t* port = nullptr;
    std::unique_ptr<Slot> slot;
    // Process uses the port's buffer, so the slot must be out of the callback before the port
    // goes. Remove returns only when no period runs the slot any more, which makes deleting it
    // afterwards possible. An opening that fails halfway ends here too, with only the parts it
    // got.
    ~Held() {
        if (slot) client->Remove(slot.get());
        if (port) client->Unregister(port);
    }
};

class JackInput final : public MidiInputConnection {
public:
    Held<InPort> held;
};

class JackOutput final : public MidiOutputConnection {
public:
    // The slot is there whenever a caller holds this object: OpenJackMidiOutput returns it only
    // after the slot has joined the client.
    bool Send(const uint8_t* bytes, size_t size) override { return held.slot->Send(bytes, size); }
    Held<OutPort> held;
};

class Audio final : public JackAudio, public JackSlot {
public:
    // The same order as in Held: first out of the callback, then the ports. Unregister accepts the
    // null port of a failed registration.
    ~Audio() override {
        if (added_) held_->Remove(this);
        for (jack_port_t* p : ports_) held_->Unregister(p);
    }
    // The ports come before Add, because Process fetches their buffers as soon as the slot has
    // joined. On failure nothing is undone here; the destructor does it.
    bool Open(std::shared_ptr<JackClient> client, bool autoConnect) {
        held_ = std::move(client);
        ports_[0] = held_->Register("Synthesizer left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        ports_[1] = held_->Register("Synthesizer right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        if (!ports_[0] || !ports_[1] || !(added_ = held_->Add(this))) return false;
        if (autoConnect) {
            jack_client_t* c = held_->Handle();
            // Physical ports that take input are the sound card's playback ports.
            PortList playback{
                jack_get_ports(c, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)};
            // Left goes to the first and right to the second; with eight playback ports the other
            // six stay unconnected. A failed connection does not fail the opening, since the ports
            // can still be patched by hand.
            for (int i = 0; i < 2 && playback.names && playback.names[i]; ++i)
                jack_connect(c, jack_port_name(ports_[i]), playback.names[i]);
            // A single playback port takes both sides.
            if (playback.names && playback.names[0] && !playback.names[1])
                jack_connect(c, jack_port_name(ports_[1]), playback.names[0]);
        }
        return true;
    }
    uint32_t SampleRate() const override { return jack_get_sample_rate(held_->Handle()); }
    uint32_t PeriodFrames() const override { return jack_get_buffer_size(held_->Handle()); }
    // Takes effect with the next period that reads the pointer. It does not wait for a running
    // one, so a renderer must live until this object is destroyed, which does wait.
    void Start(AudioRenderer* renderer) override { renderer_.store(renderer); }

    void Process(jack_nframes_t frames) override {
        auto* left = static_cast<float*>(jack_port_get_buffer(ports_[0], frames));
        auto* right = static_cast<float*>(jack_port_get_buffer(ports_[1], frames));
        // JACK does not promise a cleared buffer, so silence is written first; it is what sounds
        // until Start has set a renderer.
        std::memset(left, 0, sizeof(float) * frames);
        std::memset(right, 0, sizeof(float) * frames);
        if (AudioRenderer* r = renderer_.load()) r->RenderAudio(frames, left, right);
    }

private:
    std::shared_ptr<JackClient> held_;
    jack_port_t* ports_[2] = {nullptr, nullptr};
    bool added_ = false;
    std::atomic<AudioRenderer*> renderer_{nullptr};
};

}  // namespace

// Lists the ports an input or output of ours could link to, leaving out our own. The names are
// copied, since JACK's list is freed on return. Empty when no server runs.
std::vector<std::string> JackSystemMidiPorts(bool input) {
    std::shared_ptr<JackClient> c = JackClient::Get();
    if (!c) return {};
    // Our inputs take from the ports that send, our outputs feed the others.
    PortList list{
        jack_get_ports(c->Handle(), nullptr, JACK_DEFAULT_MIDI_TYPE, input ? JackPortIsOutput : JackPortIsInput)};
    std::vector<std::string> names;
    for (const char** p = list.names; p && *p; ++p)
        if (!IsOwnMidiPort(*p)) names.emplace_back(*p);
    return names;
}

// Tells whether the peer is connected to a port of ours, whichever one that is. A peer that no
// longer exists counts as not linked.
bool JackPeerLinked(const std::string& peer) {
    std::shared_ptr<JackClient> c = JackClient::Get();
    if (!c) return true;  // no server: nothing to say
    jack_port_t* port = jack_port_by_name(c->Handle(), peer.c_str());
    if (!port) return false;
    // Asks for all connections, including those made by other clients such as a patch bay.
    PortList links{jack_port_get_all_connections(c->Handle(), port)};
    for (const char** l = links.names; l && *l; ++l)
        if (IsOwnMidiPort(*l)) return true;
    return false;
}

// An empty peer gives a port of our own that others connect to. Each early return destroys conn,
// and Held gives back what was acquired so far. error must not be null and is written only on
// failure.
std::unique_ptr<MidiInputConnection> OpenJackMidiInput(const std::string& name, const std::string& peer,
                                                       MidiInDevice* device, MMRESULT* error) {
    auto conn = std::make_unique<JackInput>();
    Held<InPort>& h = conn->held;
    if (!(h.client = JackClient::Get())) {
        *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
    h.port = h.client->Register(name, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    if (!h.port) {
        *error = MMSYSERR_ERROR;
        return nullptr;
    }
    // JACK wants the sending port first, which is the peer here and our own port in
    // OpenJackMidiOutput. When linking fails, a look for the peer decides the error: gone means a
    // bad device id, still there means a general error.
    if (!peer.empty() && jack_connect(h.client->Handle(), peer.c_str(), jack_port_name(h.port)) != 0) {
        *error = jack_port_by_name(h.client->Handle(), peer.c_str()) ? MMSYSERR_ERROR : MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    h.slot = std::make_unique<InPort>(h.port, device);
    if (!h.client->Add(h.slot.get())) {
        // Dropped here so that Held does not try to remove a slot that never joined.
        h.slot.reset();
        *error = MMSYSERR_NOMEM;
        return nullptr;
    }
    return conn;
}

std::unique_ptr<MidiOutputConnection> OpenJackMidiOutput(const std::string& name, const std::string& peer,
                                                         MMRESULT* error) {
    auto conn = std::make_unique<JackOutput>();
    Held<OutPort>& h = conn->held;
    if (!(h.client = JackClient::Get())) {
        *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
    h.port = h.client->Register(name, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (!h.port) {
        *error = MMSYSERR_ERROR;
        return nullptr;
    }
    if (!peer.empty() && jack_connect(h.client->Handle(), jack_port_name(h.port), peer.c_str()) != 0) {
        *error = jack_port_by_name(h.client->Handle(), peer.c_str()) ? MMSYSERR_ERROR : MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    // The slot comes last, once the port is linked, so nothing is in the callback while the
    // opening can still fail on the peer.
    h.slot = std::make_unique<OutPort>(h.port);
    // Ready is asked first, because Process would use the ring at once. No ring and no free slot
    // both report lack of memory.
    if (!h.slot->Ready() || !h.client->Add(h.slot.get())) {
        h.slot.reset();
        *error = MMSYSERR_NOMEM;
        return nullptr;
    }
    return conn;
}

std::unique_ptr<JackAudio> OpenJackAudioPorts(bool autoConnect) {
    std::shared_ptr<JackClient> c = JackClient::Get();
    if (!c) return nullptr;
    auto audio = std::make_unique<Audio>();
    if (!audio->Open(std::move(c), autoConnect)) return nullptr;
    return audio;
}

}  // namespace vexa::mm

// The synthesizer module reaches the audio ports through the MIDI library,
// which finds this with dlsym.
extern "C" __attribute__((visibility("default"))) vexa::mm::JackAudio* VexaOpenJackAudio(int autoConnect) {
    // The caller takes ownership of the raw pointer and must delete it. Null means that no server
    // runs or that the ports or the slot could not be had.
    return vexa::mm::OpenJackAudioPorts(autoConnect != 0).release();
}
