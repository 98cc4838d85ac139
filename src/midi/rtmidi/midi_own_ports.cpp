// The own ports over the ALSA sequencer API directly (RtMidi makes one
// client per port), and on JACK as two ports of our one client.
#include "midi/rtmidi/midi_own_ports.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/midi_port_names.h"
#include "midi/rtmidi/midi_jack_ports.h"

namespace vexa::mm {
namespace {

// What the two ports share: the input device to deliver to and the bytes
// waiting to be sent.
class OwnClient {
public:
    // Deleting through the base runs the ALSA destructor, which has to join its reader thread; the
    // connections hold the client only as an OwnClient.
    virtual ~OwnClient() = default;
    virtual bool Send(const uint8_t* bytes, size_t size) = 0;
    // After it returns with null, no delivery to the old device runs.
    void SetInput(MidiInDevice* device) {
        // The pointer is swapped first and the flag waited on second, while Deliver raises the
        // flag first and reads the pointer second. In that order a delivery either sees null or is
        // seen here and waited for. A call with null from inside a delivery would wait for itself
        // without end.
        input_.store(device);
        if (!device)
            while (delivering_.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

protected:
    void Deliver(const uint8_t* bytes, size_t size) {
        delivering_.store(true);
        if (MidiInDevice* d = input_.load()) DeliverMidiInput(d, bytes, size);
        delivering_.store(false);
    }

private:
    std::atomic<MidiInDevice*> input_{nullptr};
    std::atomic<bool> delivering_{false};
};

// One ALSA client with both ports. A reader thread blocks in poll and delivers input, while
// senders call in from their own threads; the mutex keeps the two apart.
class AlsaOwnClient final : public OwnClient {
public:
    // May stop half way: the members start as null or -1, so the destructor frees just what was
    // made. The thread starts last, when the handle, the coders and the pipe it uses exist.
    bool Open() {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
        snd_seq_set_client_name(seq_, kMidiClientName);
        const unsigned type = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;
        // Capabilities are seen from the other clients: they write to our input port and read from
        // our output port.
        in_ = snd_seq_create_simple_port(seq_, kOwnInputName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                         type);
        out_ = snd_seq_create_simple_port(seq_, kOwnOutputName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                          type);
        if (in_ < 0 || out_ < 0 || snd_midi_event_new(64, &decoder_) < 0 || snd_midi_event_new(16, &encoder_) < 0 ||
            pipe(wake_) != 0)
            return false;
        snd_midi_event_no_status(decoder_, 1);  // every message whole, with its status byte
        thread_ = std::thread([this] { Run(); });
        return true;
    }
    // The thread is joined before the descriptors, coders and handle go, since Run uses them until
    // it returns.
    ~AlsaOwnClient() override {
        if (thread_.joinable()) {
            // The flag is set before the byte is written, so the woken thread finds it. Run does
            // not read the byte, so the pipe stays readable and a poll that begins after the write
            // returns at once too.
            stop_ = true;
            char c = 0;
            (void)!write(wake_[1], &c, 1);
            thread_.join();
        }
        for (int fd : wake_)
            if (fd >= 0) close(fd);
        if (decoder_) snd_midi_event_free(decoder_);
        if (encoder_) snd_midi_event_free(encoder_);
        if (seq_) snd_seq_close(seq_);
    }
    // Takes exactly one whole message per call. When the encoder stops before the last byte, or
    // has no finished event after it, nothing is sent and the result is false.
    bool Send(const uint8_t* bytes, size_t size) override {
        std::lock_guard lock(m_);
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        snd_midi_event_reset_encode(encoder_);
        if (snd_midi_event_encode(encoder_, bytes, long(size), &ev) != long(size) || ev.type == SND_SEQ_EVENT_NONE)
            return false;
        // Addressed to whatever is subscribed to our output port, and direct, so that it passes no
        // queue and goes out at once.
        snd_seq_ev_set_source(&ev, out_);
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        return snd_seq_event_output_direct(seq_, &ev) >= 0;
    }

private:
    void Run() {
        std::vector<pollfd> fds;
        {
            // The handle is shared with Send from the start, so even the setup takes the lock.
            // Slot 0 is kept for the wake pipe and ALSA's descriptors follow from slot 1.
            std::lock_guard lock(m_);
            int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
            fds.resize(size_t(n) + 1);
            snd_seq_poll_descriptors(seq_, fds.data() + 1, unsigned(n), POLLIN);
        }
        fds[0] = {wake_[0], POLLIN, 0};
        while (!stop_) {
            // Waits without a timeout; an interrupted poll goes back to the test of stop_.
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            // One wake-up may stand for several events, so they are read until the non-blocking
            // handle has no more; the break also releases the lock.
            for (;;) {
                uint8_t bytes[64];
                long size = 0;
                {
                    // The event lies in memory of the handle, so it is decoded under the same lock
                    // that read it. The lock ends before Deliver, so a receiver that sends from
                    // its callback does not block on m_.
                    std::lock_guard lock(m_);
                    snd_seq_event_t* ev = nullptr;
                    if (snd_seq_event_input(seq_, &ev) < 0 || !ev) break;
                    snd_midi_event_reset_decode(decoder_);
                    size = snd_midi_event_decode(decoder_, bytes, sizeof bytes, ev);
                }
                if (size > 0) Deliver(bytes, size_t(size));
            }
        }
    }

    std::mutex m_;  // the sequencer handle and its coders, across the two threads
    snd_seq_t* seq_ = nullptr;
    int in_ = -1, out_ = -1;
    snd_midi_event_t* decoder_ = nullptr;
    snd_midi_event_t* encoder_ = nullptr;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The one ALSA client, shared by the two ports' connections.
struct Shared {
    std::mutex m;
    // Weak, so that the connections alone keep the client alive and the last one to go closes it.
    std::weak_ptr<OwnClient> client;
};
Shared& S() {
    // Not deleted, so the mutex stays usable for connections that end while the process is
    // shutting down.
    static Shared* s = new Shared;
    return *s;
}

// The lock is held through Open, so two ports opened at once cannot make two clients. A failed
// Open leaves the weak pointer empty and the next call tries again.
std::shared_ptr<OwnClient> AlsaClient() {
    std::lock_guard lock(S().m);
    if (auto c = S().client.lock()) return c;
    std::shared_ptr<OwnClient> c;
    if (auto a = std::make_shared<AlsaOwnClient>(); a->Open()) c = a;
    S().client = c;
    return c;
}

class OwnInput final : public MidiInputConnection {
public:
    OwnInput(std::shared_ptr<OwnClient> client, MidiInDevice* device) : client_(std::move(client)) {
        client_->SetInput(device);
    }
    // The client may live on through an OwnOutput, so the device is taken out here; the wait in
    // SetInput lets the caller free it afterwards.
    ~OwnInput() override { client_->SetInput(nullptr); }

private:
    std::shared_ptr<OwnClient> client_;
};

class OwnOutput final : public MidiOutputConnection {
public:
    explicit OwnOutput(std::shared_ptr<OwnClient> client) : client_(std::move(client)) {}
    bool Send(const uint8_t* bytes, size_t size) override { return client_->Send(bytes, size); }

private:
    std::shared_ptr<OwnClient> client_;
};

}  // namespace

std::unique_ptr<MidiInputConnection> OpenOwnInput(MidiBackend backend, MidiInDevice* device, MMRESULT* error) {
    if (backend == MidiBackend::Jack) return OpenJackMidiInput(kOwnInputName, "", device, error);
    auto c = AlsaClient();
    if (!c) {
        *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
    return std::make_unique<OwnInput>(c, device);
}

std::unique_ptr<MidiOutputConnection> OpenOwnOutput(MidiBackend backend, MMRESULT* error) {
    if (backend == MidiBackend::Jack) return OpenJackMidiOutput(kOwnOutputName, "", error);
    auto c = AlsaClient();
    if (!c) {
        *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
    return std::make_unique<OwnOutput>(c);
}

}  // namespace vexa::mm
