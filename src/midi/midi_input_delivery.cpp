/*
 * Turns what backend threads receive into callback calls, one at a time across all inputs. A
 * message is classified first; then, under the lock, data goes to the observer, and data or an
 * error goes to the callback of a started device. Opening, starting, stopping and closing take the
 * same lock, so another thread cannot change a device in the middle of its callback.
 */
#include "midi/midi_input_delivery.h"

#include <chrono>
#include <mutex>

#include "midi/midi_input_observer.h"
#include "midi/midi_message.h"

namespace vexa::mm {
namespace {

// Never destroyed: backend threads may still deliver while the process ends.
std::recursive_mutex& DeliveryLock() {
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Deliver(MidiInDevice* device, InputEvent ev) {
    if (ev.kind == InputKind::Ignore) return false;
    std::lock_guard lock(DeliveryLock());
    if (device->closed) return false;
    // Stands before the `started` check, so the observer also sees data from a stopped input;
    // errors are not shown to it.
    if (ev.kind == InputKind::Data) ObserveMidiInput(ev.packed);
    if (!device->started || !device->proc) return false;
    // Whole milliseconds: 2,500,000 ns after the start give 2.
    uintptr_t ms = uintptr_t((NowNanos() - device->startNanos) / 1000000);
    device->proc(device, ev.kind == InputKind::Data ? MIM_DATA : MIM_ERROR, device->instance, ev.packed, ms);
    return true;
}

}  // namespace

bool DeliverMidiInput(MidiInDevice* device, const uint8_t* bytes, size_t size) {
    return Deliver(device, ClassifyInput(bytes, size));
}

bool DeliverMidiInputPacked(MidiInDevice* device, uint32_t message) { return Deliver(device, ClassifyPacked(message)); }

void NotifyMidiInputOpened(MidiInDevice* device) {
    std::lock_guard lock(DeliveryLock());
    if (device->proc) device->proc(device, MIM_OPEN, device->instance, 0, 0);
}

void StartMidiInput(MidiInDevice* device) {
    std::lock_guard lock(DeliveryLock());
    if (!device->started) {
        device->startNanos = NowNanos();
        device->started = true;
    }
}

void StopMidiInput(MidiInDevice* device) {
    std::lock_guard lock(DeliveryLock());
    device->started = false;
}

void CloseMidiInput(MidiInDevice* device) {
    std::lock_guard lock(DeliveryLock());
    device->started = false;
    // Never cleared here, so a message still waiting for the lock is dropped in Deliver.
    device->closed = true;
    if (device->proc) device->proc(device, MIM_CLOSE, device->instance, 0, 0);
}

}  // namespace vexa::mm
