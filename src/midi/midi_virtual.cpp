// The in-process backend: outputs keep a log of what they sent, inputs are
// fed by tests and tools. Its device set lives for the whole run, whichever
// backend serves the devices at the moment.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "midi/midi_backend.h"

namespace vexa::mm {
namespace {

// The vectors run in parallel: logs and outOpen have one entry per name in outs, openIn one per
// name in ins. A device's index is its place in them, so whatever changes the names must resize
// the others under the same locks.
struct VirtualState {
    // Lock order: inMutex before m (a feed's callback may send).
    std::mutex m;  // names, logs, open outputs
    std::vector<std::string> ins{"Virtual In"};
    std::vector<std::string> outs{"Virtual Out"};
    // The number is a count here: one empty log for the one default output.
    std::vector<std::vector<virt::SentMessage>> logs{1};
    std::vector<bool> outOpen{false};

    std::mutex inMutex;  // open inputs; held while feeding one
    // Null marks a closed input, otherwise the device that fed messages go to.
    std::vector<MidiInDevice*> openIn{nullptr};
    bool replaced = false;
};

VirtualState& V() {
    // Never deleted, so connections that close during program exit can still reach it.
    static VirtualState* v = new VirtualState;
    return *v;
}

std::atomic<int> gOpenDelayMs{0};

std::mutex gHoldMutex;
std::condition_variable gHoldChanged;
bool gHeld = false;

// Runs before an opening takes any device lock, so feeding, sending and reading logs go on while
// an opening is slow or held. The delay comes first, then the wait until HoldOpen(false).
void SlowOpen() {
    if (int ms = gOpenDelayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::unique_lock lock(gHoldMutex);
    gHoldChanged.wait(lock, [] { return !gHeld; });
}

const char kInKey[] = "virtual-in:";
const char kOutKey[] = "virtual-out:";

// Turns "virtual-out:3" into 3. A key with the other direction's prefix is refused and leaves
// index unset; whether the number is in range is for the caller to check.
bool IndexFromKey(const std::string& key, const char* prefix, size_t* index) {
    std::string p(prefix);
    if (key.compare(0, p.size(), p) != 0) return false;
    *index = std::strtoul(key.c_str() + p.size(), nullptr, 10);
    return true;
}

class VirtualInput : public MidiInputConnection {
public:
    // The index stays good for the connection's life: SetDevices refuses while a device is open,
    // and AddDevices only appends.
    explicit VirtualInput(size_t index) : index_(index) {}
    ~VirtualInput() override {
        std::lock_guard lock(V().inMutex);  // a feed in progress ends first
        V().openIn[index_] = nullptr;
    }

private:
    size_t index_;
};

class VirtualOutput : public MidiOutputConnection {
public:
    explicit VirtualOutput(size_t index) : index_(index) {}
    ~VirtualOutput() override {
        std::lock_guard lock(V().m);
        V().outOpen[index_] = false;
    }
    bool Send(const uint8_t* bytes, size_t size) override {
        uint32_t message = 0;
        // The first byte goes lowest, as in a packed short message: 0x90 0x3C 0x64 becomes
        // 0x643C90. Four bytes fill the word.
        for (size_t i = 0; i < size; ++i) message |= uint32_t(bytes[i]) << (8 * i);
        // Taken before the lock, so that waiting for another sender or a reader of the log does
        // not shift the time.
        int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
        std::lock_guard lock(V().m);
        std::vector<virt::SentMessage>& log = V().logs[index_];
        // Bounded: the program itself runs on these devices where no system
        // MIDI is, for hours; the oldest half goes when the log is full.
        if (log.size() >= virt::kSentLogLimit) log.erase(log.begin(), log.begin() + ptrdiff_t(log.size() / 2));
        log.push_back({now, message});
        return true;
    }

private:
    size_t index_;
};

class VirtualBackend : public MidiBackendImpl {
public:
    std::vector<MidiPortInfo> InputPorts() override {
        std::lock_guard lock(V().m);
        return List(V().ins, kInKey);
    }
    std::vector<MidiPortInfo> OutputPorts() override {
        std::lock_guard lock(V().m);
        return List(V().outs, kOutKey);
    }
    std::unique_ptr<MidiInputConnection> OpenInput(const std::string& key, MidiInDevice* device,
                                                   MMRESULT* error) override {
        SlowOpen();
        size_t index;
        // Both locks, in the order the state prescribes: inMutex for openIn, m for the names.
        std::lock_guard lock(V().inMutex);
        std::lock_guard names(V().m);
        // The prefix test comes first because index has no value until it succeeds.
        if (!IndexFromKey(key, kInKey, &index) || index >= V().ins.size()) {
            *error = MMSYSERR_BADDEVICEID;
            return nullptr;
        }
        // An input serves one device at a time; a second opening fails until the first connection
        // is destroyed.
        if (V().openIn[index]) {
            *error = MMSYSERR_ALLOCATED;
            return nullptr;
        }
        V().openIn[index] = device;
        return std::make_unique<VirtualInput>(index);
    }
    std::unique_ptr<MidiOutputConnection> OpenOutput(const std::string& key, MMRESULT* error) override {
        SlowOpen();
        size_t index;
        std::lock_guard lock(V().m);
        if (!IndexFromKey(key, kOutKey, &index) || index >= V().outs.size()) {
            *error = MMSYSERR_BADDEVICEID;
            return nullptr;
        }
        if (V().outOpen[index]) {
            *error = MMSYSERR_ALLOCATED;
            return nullptr;
        }
        V().outOpen[index] = true;
        return std::make_unique<VirtualOutput>(index);
    }

private:
    static std::vector<MidiPortInfo> List(const std::vector<std::string>& names, const char* prefix) {
        std::vector<MidiPortInfo> ports;
        // The key is the prefix and the position, so two devices of the same name still have
        // different keys.
        for (size_t i = 0; i < names.size(); ++i) ports.push_back({prefix + std::to_string(i), names[i]});
        return ports;
    }
};

}  // namespace

// Turns true with the first successful SetDevices or with AddDevices, and stays true.
bool VirtualDevicesReplaced() {
    std::lock_guard lock(V().m);
    return V().replaced;
}

std::unique_ptr<MidiBackendImpl> MakeVirtualMidiBackend() { return std::make_unique<VirtualBackend>(); }

namespace virt {

// Replaces the whole set and drops all logs. The checks for open devices come before the first
// change, so a refusal leaves everything as it was.
bool SetDevices(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    VirtualState& v = V();
    std::lock_guard lock(v.inMutex);
    std::lock_guard names(v.m);
    for (bool open : v.outOpen)
        if (open) return false;
    for (MidiInDevice* open : v.openIn)
        if (open) return false;
    v.ins = inputs;
    v.outs = outputs;
    v.logs.assign(outputs.size(), {});
    v.outOpen.assign(outputs.size(), false);
    v.openIn.assign(inputs.size(), nullptr);
    v.replaced = true;
    return true;
}

// Allowed while devices are open, since existing entries keep their index, state and log. With one
// output and two more added, logs grows to three and the first keeps its messages.
void AddDevices(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    VirtualState& v = V();
    std::lock_guard lock(v.inMutex);
    std::lock_guard names(v.m);
    v.ins.insert(v.ins.end(), inputs.begin(), inputs.end());
    v.outs.insert(v.outs.end(), outputs.begin(), outputs.end());
    v.logs.resize(v.outs.size());
    v.outOpen.resize(v.outs.size(), false);
    v.openIn.resize(v.ins.size(), nullptr);
    v.replaced = true;
}

bool FeedInput(uint32_t device, uint32_t message) {
    // Held while the device is called, so closing the input waits for the feed to end. What runs
    // inside the feed may send, which takes only m, but must not open or close a virtual input or
    // change the device set: that would lock this mutex a second time on the same thread.
    std::lock_guard lock(V().inMutex);
    if (device >= V().openIn.size() || !V().openIn[device]) return false;
    return DeliverMidiInputPacked(V().openIn[device], message);
}

std::vector<SentMessage> Sent(uint32_t device) {
    std::lock_guard lock(V().m);
    if (device >= V().logs.size()) return {};
    // Returns a copy, since the log may grow or lose its older half as soon as the lock is
    // released.
    return V().logs[device];
}

void SetOpenDelay(int milliseconds) { gOpenDelayMs = milliseconds; }

void HoldOpen(bool hold) {
    {
        std::lock_guard lock(gHoldMutex);
        gHeld = hold;
    }
    // Wakes every waiting opening, as several threads may be held at once; each looks at gHeld
    // again and sleeps on if it is still set.
    gHoldChanged.notify_all();
}

void ClearSent(uint32_t device) {
    std::lock_guard lock(V().m);
    if (device < V().logs.size()) V().logs[device].clear();
}

}  // namespace virt
}  // namespace vexa::mm
