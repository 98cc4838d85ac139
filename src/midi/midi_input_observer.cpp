/*
 * Keeps one process-wide observer and calls it for each message handed in.
 */
#include "midi/midi_input_observer.h"

#include <mutex>

namespace vexa::mm {
namespace {

struct Observer {
    std::mutex m;
    MidiInputObserver fn = nullptr;
    void* user = nullptr;
};
Observer& O() {
    static Observer* o = new Observer;
    return *o;
}

}  // namespace

void SetMidiInputObserver(MidiInputObserver observer, void* user) {
    std::lock_guard lock(O().m);
    O().fn = observer;
    O().user = user;
}

void ObserveMidiInput(uint32_t message) {
    // Held during the call, so a removed observer is no longer running when SetMidiInputObserver
    // returns; the observer must not call that function itself.
    std::lock_guard lock(O().m);
    if (O().fn) O().fn(message, O().user);
}

}  // namespace vexa::mm
