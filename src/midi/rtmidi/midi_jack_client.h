// The one JACK client of the process, named kMidiClientName: every port of
// ours (our own "Vexa input" and "Vexa output", the ports that link to the
// system's MIDI ports, the synthesizer's audio) is a port of it, and one
// process callback serves them all, so that the server wakes one client of
// ours per period.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace vexa::mm {

// A part of the client that runs in its process callback.
class JackSlot {
public:
    virtual ~JackSlot() = default;
    // On the JACK thread, once per period: must neither block nor allocate.
    virtual void Process(jack_nframes_t frames) = 0;
};

class JackClient {
public:
    // The client, made and activated on first use and kept while anyone
    // holds it; null when no server runs. A client whose server went away
    // is made anew.
    static std::shared_ptr<JackClient> Get();
    // Whether a server runs; the client made to find out is kept for the
    // run (it is the one the devices use).
    static bool ServerRunning();

    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    jack_client_t* Handle() const { return client_; }
    bool Alive() const { return alive_.load(); }
    // A port of the client under a name of its own: `base`, else `base`
    // with a number.
    jack_port_t* Register(const std::string& base, const char* type, unsigned long flags);
    void Unregister(jack_port_t* port);

    // A slot joins the callback; after Remove returns the callback no
    // longer runs it (nor will again).
    bool Add(JackSlot* slot);
    void Remove(JackSlot* slot);

private:
    JackClient() = default;
    bool Open();
    static int OnProcess(jack_nframes_t frames, void* arg);
    static void OnShutdown(void* arg);

    static constexpr int kSlots = 64;
    jack_client_t* client_ = nullptr;
    std::atomic<bool> alive_{false};
    std::atomic<JackSlot*> slots_[kSlots] = {};
    std::atomic<uint64_t> cycles_{0};
    std::atomic<bool> inCycle_{false};
};

}  // namespace vexa::mm
