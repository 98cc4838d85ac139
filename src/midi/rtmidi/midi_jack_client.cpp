/*
 * Opens the shared JACK client, gives out ports on it and runs the registered slots in its process
 * callback. Get finds the living client through a weak pointer or opens a new one; the shutdown
 * callback marks a client dead, so the next Get replaces it. Slots sit in a table of atomic
 * pointers, so Add and Remove work while the JACK thread walks it without a lock. inCycle_ and
 * cycles_ tell Remove when the callback has let go of a slot.
 */
#include "midi/rtmidi/midi_jack_client.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "ritmo32/mm_midi.h"

namespace vexa::mm {
namespace {

// The JACK library writes every failed connection to standard error.
void Silent(const char*) {}

struct Shared {
    std::mutex m;
    std::weak_ptr<JackClient> client;
    std::shared_ptr<JackClient> kept;  // the one a probe made
};
Shared& S() {
    static Shared* s = new Shared;
    return *s;
}

}  // namespace

std::shared_ptr<JackClient> JackClient::Get() {
    // Held through Open, so two threads cannot each make a client.
    std::lock_guard lock(S().m);
    if (auto c = S().client.lock(); c && c->Alive()) return c;
    if (S().kept && !S().kept->Alive()) S().kept.reset();
    std::shared_ptr<JackClient> c(new JackClient);
    if (!c->Open()) return nullptr;
    S().client = c;
    return c;
}

bool JackClient::ServerRunning() {
    std::shared_ptr<JackClient> c = Get();
    if (!c) return false;
    std::lock_guard lock(S().m);
    S().kept = c;
    return true;
}

bool JackClient::Open() {
    jack_set_error_function(Silent);
    jack_set_info_function(Silent);
    jack_status_t status;
    // Our name exactly; a second Vexa gets the server's numbered one.
    client_ = jack_client_open(kMidiClientName, JackOptions(JackNoStartServer | JackUseExactName), &status);
    if (!client_) client_ = jack_client_open(kMidiClientName, JackNoStartServer, &status);
    if (!client_) return false;
    // Both callbacks must be set before jack_activate, after which the process callback may run at
    // once.
    jack_set_process_callback(client_, &JackClient::OnProcess, this);
    jack_on_shutdown(client_, &JackClient::OnShutdown, this);
    if (jack_activate(client_) != 0) return false;
    alive_ = true;
    return true;
}

JackClient::~JackClient() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
}

jack_port_t* JackClient::Register(const std::string& base, const char* type, unsigned long flags) {
    for (int n = 1; n < 100; ++n) {
        // The names tried are "base", "base 2" and so on up to "base 99".
        const std::string name = n == 1 ? base : base + " " + std::to_string(n);
        if (jack_port_t* p = jack_port_register(client_, name.c_str(), type, flags, 0)) return p;
    }
    return nullptr;
}

void JackClient::Unregister(jack_port_t* port) {
    if (port && alive_) jack_port_unregister(client_, port);
}

// The callback may run the slot before Add returns, so it must be ready beforehand. False when all
// places are taken.
bool JackClient::Add(JackSlot* slot) {
    for (auto& s : slots_) {
        JackSlot* empty = nullptr;
        if (s.compare_exchange_strong(empty, slot)) return true;
    }
    return false;
}

void JackClient::Remove(JackSlot* slot) {
    for (auto& s : slots_) {
        JackSlot* mine = slot;
        s.compare_exchange_strong(mine, nullptr);
    }
    // A period that began before the slot went may still be running it
    // (a server that goes away ends it too).
    if (!inCycle_.load()) return;
    // If this reads 41, the wait ends at 42, when the running period is over. Never call Remove
    // from a slot's Process: it would wait for its own period.
    const uint64_t cycle = cycles_.load();
    while (alive_.load() && cycles_.load() == cycle) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

int JackClient::OnProcess(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackClient*>(arg);
    // Set before the table is read: either Remove sees the period running and waits, or the
    // callback already finds the place empty.
    self->inCycle_.store(true);
    for (auto& s : self->slots_)
        if (JackSlot* slot = s.load()) slot->Process(frames);
    self->inCycle_.store(false);
    self->cycles_.fetch_add(1);
    return 0;
}

void JackClient::OnShutdown(void* arg) { static_cast<JackClient*>(arg)->alive_ = false; }

}  // namespace vexa::mm
