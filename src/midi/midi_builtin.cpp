// The built-in devices in the device lists and the Computer Keyboard input.
#include "midi/midi_builtin.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/midi_synth.h"

namespace vexa::mm {
namespace {

// Keys no backend makes: backends' keys are port names of the system.
constexpr char kSynthKey[] = "\x01vexa:synthesizer";
// The leading \x01 is what IsBuiltInKey tests. The character after it must not be a hex digit, or
// the escape would swallow that too.
constexpr char kKeyboardKey[] = "\x01vexa:computer-keyboard";

std::atomic<int> gShown{-1};  // -1: the default

struct Keyboard {
    std::mutex m;  // held while sending, so that closing waits for a send
    MidiInDevice* open = nullptr;
    bool hold = false;
    std::vector<uint32_t> held;
};
Keyboard& K() {
    // Never destroyed, so a thread that still sends while the program exits finds a valid mutex.
    static Keyboard* k = new Keyboard;
    return *k;
}

class KeyboardInput final : public MidiInputConnection {
public:
    ~KeyboardInput() override {
        // Waits for a send in progress, so no delivery reaches the device afterwards. An input
        // callback must not close this input itself: the mutex it runs under is not recursive.
        std::lock_guard lock(K().m);
        K().open = nullptr;
    }
};

}  // namespace

void SetBuiltInMidiDevices(bool on) { gShown = on ? 1 : 0; }

std::vector<MidiPortInfo> BuiltInPorts(bool input, MidiBackend backend) {
    int shown = gShown.load();
    // An explicit choice wins over a test's device set; only the unset -1 gives way to it.
    if (shown == 0 || (shown < 0 && backend == MidiBackend::Virtual && VirtualDevicesReplaced())) return {};
    if (input) return {{kKeyboardKey, kKeyboardDeviceName}};
    return {{kSynthKey, kSynthDeviceName}};
}

bool IsBuiltInKey(const std::string& key) { return !key.empty() && key[0] == '\x01'; }

std::unique_ptr<MidiInputConnection> OpenBuiltInInput(const std::string& key, MidiInDevice* device, MMRESULT* error) {
    if (key != kKeyboardKey) {
        *error = MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    std::lock_guard lock(K().m);
    // One connection at a time: a second would overwrite the device, and the end of either would
    // cut off both.
    if (K().open) {
        *error = MMSYSERR_ALLOCATED;
        return nullptr;
    }
    K().open = device;
    return std::make_unique<KeyboardInput>();
}

std::unique_ptr<MidiOutputConnection> OpenBuiltInOutput(const std::string& key, MMRESULT* error) {
    if (key != kSynthKey) {
        *error = MMSYSERR_BADDEVICEID;
        return nullptr;
    }
    return OpenSynthOutput(error);
}

bool ComputerKeyboardSend(uint32_t message) {
    std::lock_guard lock(K().m);
    if (K().hold) {
        // When full, the new message is refused and the 256 kept ones stay.
        if (K().held.size() >= kHeldKeyboardMessages) return false;
        K().held.push_back(message);
        return true;
    }
    return K().open && DeliverMidiInputPacked(K().open, message);
}

void HoldComputerKeyboard(bool hold) {
    std::lock_guard lock(K().m);
    K().hold = hold;
    if (hold) return;
    // The lock is held throughout, so a message sent meanwhile comes after the kept ones.
    for (uint32_t message : K().held)
        if (K().open) DeliverMidiInputPacked(K().open, message);
    K().held.clear();
}

}  // namespace vexa::mm
