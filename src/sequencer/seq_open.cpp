// Opening, closing, suspending and resuming the devices of the active table.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <vector>

#include "midi/midi_reconnect.h"
#include "platform/memory.h"
#include "platform/message_service.h"
#include "sequencer/seq_devices.h"
#include "sequencer/seq_run.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

// Moves the chosen devices between open, closed, suspended and awaited, keeping the table entry,
// handle, callback data and awaited flag of one index in step. Opening sets the counts and gives
// an entry a handle or marks it awaited; the reconnection check, through AwaitedDevices, or
// ResumeDevices opens awaited ones later. Suspending drops only the handles, while CloseDevices
// also clears callback data, counts and flags. Both end the run first, then close inputs, release
// thru notes and close outputs, so that the last releases still find an open output.
constexpr char kOpened[] = "Opened";
constexpr char kClosedText[] = "Closed";
constexpr char kInUseStatus[] = "is already in use \nand could not be opened";
constexpr char kAwaitedStatus[] = "is not connected \nand is opened when it comes";

// Chosen devices that were not there to open, by device index. Written on
// the user-interface thread; read there too, atomic for the odd reader.
std::atomic<bool> gInputAwaited[kSeqMaxDevices];
std::atomic<bool> gOutputAwaited[kSeqMaxDevices];
// While suspended the devices belong to others: nothing awaited is opened.
bool gSuspended = false;

// A name of 31 characters gives at most 95 characters of text, so the buffer does not cut it.
std::string InUseText(bool input, const char* name) {
    char text[128];
    std::snprintf(text, sizeof text, "MIDI %s Device\n\"%s\"\nis already in use and could not be opened.",
                  input ? "Input" : "Output", name);
    return text;
}

// Records a failed open in the entry (and the caller's copy); when `report`,
// tells the user.
void Failed(bool input, SeqDeviceEntry* entry, SeqDeviceEntry* copy, mm::MMRESULT code, bool report) {
    std::string systemText = input ? mm::midiInGetErrorText(code) : mm::midiOutGetErrorText(code);
    // Only a device in use gets the library's own wording; any other code shows the system's error
    // text.
    bool inUse = code == mm::MMSYSERR_ALLOCATED;
    SetEntryState(entry, kFailed, code, inUse ? kInUseStatus : systemText);
    if (copy) SetEntryState(copy, kFailed, code, inUse ? kInUseStatus : systemText);
    if (!report) return;
    Beep();
    ShowMessage(inUse ? InUseText(input, entry->name) : systemText, kSeqCaption, MsgIcon::None, MsgButtons::Ok);
}

void Opened(SeqDeviceEntry* entry, SeqDeviceEntry* copy) {
    SetEntryState(entry, kOpen, 0, kOpened);
    if (copy) SetEntryState(copy, kOpen, 0, kOpened);
}

void Closed(SeqDeviceEntry* entry, SeqDeviceEntry* copy) {
    SetEntryState(entry, kClosed, 0, kClosedText);
    if (copy) SetEntryState(copy, kClosed, 0, kClosedText);
}

// The block's address is stored in the data as its handle, which FreeInputData later gives to
// MemFree. The queue starts null and is set by GiveQueue or JoinRun.
InputData* NewInputData(uint16_t id) {
    void* block = MemAlloc(sizeof(InputData));
    if (!block) return nullptr;
    auto* d = new (block) InputData{block, id, {nullptr}, 0};
    return d;
}

OutputData* NewOutputData(uint16_t id) {
    void* block = MemAlloc(sizeof(OutputData));
    if (!block) return nullptr;
    return new (block) OutputData{block, id, 0};
}

void FreeInputData(uint32_t i) {
    if (InputData* d = g.inputData[i]) {
        // Read before the destructor runs, since the address is kept inside the object being
        // destroyed.
        void* block = d->handle;
        d->~InputData();
        MemFree(block);
    }
    g.inputData[i] = nullptr;
}

void FreeOutputData(uint32_t i) {
    if (OutputData* d = g.outputData[i]) MemFree(d->handle);
    g.outputData[i] = nullptr;
}

// g.inputData[i] must be in place before this call: its address is the instance value that
// SeqMidiInHandler turns back into InputData. The slot takes the handle only on success, and the
// result is 0 then, so callers test it directly as a failure.
mm::MMRESULT OpenInput(uint32_t i) {
    mm::HMIDIIN h = nullptr;
    mm::MMRESULT r = mm::midiInOpen(&h, gActive.inputs[i].id, SeqMidiInHandler, uintptr_t(g.inputData[i]));
    if (r == mm::MMSYSERR_NOERROR) g.inputs[i] = h;
    return r;
}

mm::MMRESULT OpenOutput(uint32_t i) {
    mm::HMIDIOUT h = nullptr;
    mm::MMRESULT r = mm::midiOutOpen(&h, gActive.outputs[i].id);
    if (r == mm::MMSYSERR_NOERROR) g.outputs[i] = h;
    return r;
}

bool CloseInput(uint32_t i) {
    // Taking the handle out first means that later loads of the slot find null and that a second
    // close does nothing.
    mm::HMIDIIN in = g.inputs[i].exchange(nullptr);
    if (!in) return false;
    // After these return no delivery runs, so the callback data may go.
    mm::midiInStop(in);
    mm::midiInReset(in);
    mm::midiInClose(in);
    return true;
}

bool CloseOutput(uint32_t i) {
    // From here on Output finds null for this device, so a later Send returns false instead of
    // using a closed handle.
    mm::HMIDIOUT out = g.outputs[i].exchange(nullptr);
    if (!out) return false;
    mm::midiOutClose(out);
    return true;
}

// Without a caller's table this gives null, which Opened, Closed and Failed take as no copy to
// update.
SeqDeviceEntry* CopyOf(SeqDeviceTable* caller, bool input, uint32_t i) {
    return caller ? (input ? &caller->inputs[i] : &caller->outputs[i]) : nullptr;
}

// A device the system does not offer now: no open, no message.
void Await(bool input, uint32_t i, SeqDeviceTable* caller) {
    (input ? gInputAwaited : gOutputAwaited)[i].store(true);
    SeqDeviceEntry* entry = input ? &gActive.inputs[i] : &gActive.outputs[i];
    SetEntryState(entry, kFailed, mm::MMSYSERR_BADDEVICEID, kAwaitedStatus);
    if (SeqDeviceEntry* copy = CopyOf(caller, input, i))
        SetEntryState(copy, kFailed, mm::MMSYSERR_BADDEVICEID, kAwaitedStatus);
}

// Counts flags, not indexes: an input and an output awaited at the same index make two.
uint32_t AwaitedCount() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < kSeqMaxDevices; ++i) n += gInputAwaited[i].load() + gOutputAwaited[i].load();
    return n;
}

// An input that arrives joins what runs: a recording's queue.
void JoinRun(uint32_t i) {
    if (g.state.load() & kSeqRecording) g.inputData[i]->queue.store(g.captureQueue, std::memory_order_release);
}

// An open input delivers until it closes: what is played sounds through
// thru in every state, and capture and recording only choose where else
// it goes.
void StartInput(uint32_t i) { mm::midiInStart(g.inputs[i].load()); }

// What tells the two kinds of device apart here: their entries, handles,
// callback data and awaited flags.
struct InputKind {
    static constexpr bool kInput = true;
    static constexpr char kNoCallbackData[] = "Could't allocate input callback data.";
    static uint32_t Chosen() { return gActive.inputCount; }
    static std::atomic<uint32_t>& Count() { return g.inputCount; }
    static SeqDeviceEntry* Entry(uint32_t i) { return &gActive.inputs[i]; }
    static std::atomic<bool>& Awaited(uint32_t i) { return gInputAwaited[i]; }
    static bool IsOpen(uint32_t i) { return g.inputs[i].load(); }
    static InputData*& Data(uint32_t i) { return g.inputData[i]; }
    static InputData* NewData(uint16_t id) { return NewInputData(id); }
    static void FreeData(uint32_t i) { FreeInputData(i); }
    static mm::MMRESULT Open(uint32_t i) { return OpenInput(i); }
    static void Reset(uint32_t i) { mm::midiInReset(g.inputs[i].load()); }
    static void Start(uint32_t i) { StartInput(i); }
    static void Arrived(uint32_t i) { JoinRun(i); }
};

struct OutputKind {
    static constexpr bool kInput = false;
    static constexpr char kNoCallbackData[] = "Couldn't allocate output callback data.";
    static uint32_t Chosen() { return gActive.outputCount; }
    static std::atomic<uint32_t>& Count() { return g.outputCount; }
    static SeqDeviceEntry* Entry(uint32_t i) { return &gActive.outputs[i]; }
    static std::atomic<bool>& Awaited(uint32_t i) { return gOutputAwaited[i]; }
    static bool IsOpen(uint32_t i) { return g.outputs[i].load(); }
    static OutputData*& Data(uint32_t i) { return g.outputData[i]; }
    static OutputData* NewData(uint16_t id) { return NewOutputData(id); }
    static void FreeData(uint32_t i) { FreeOutputData(i); }
    static mm::MMRESULT Open(uint32_t i) { return OpenOutput(i); }
    static void Reset(uint32_t i) { mm::midiOutReset(g.outputs[i].load()); }
    static void Start(uint32_t) {}
    static void Arrived(uint32_t) {}
};

// Callback data for a device opened again: kept from its last opening, or
// new (an input that failed at the start has none yet).
template <class Kind>
bool KeepData(uint32_t i) {
    const uint16_t id = Kind::Entry(i)->id;
    if (!Kind::Data(i) && !(Kind::Data(i) = Kind::NewData(id))) return false;
    Kind::Data(i)->id = id;
    return true;
}

// An awaited device whose name the last count found. A failure keeps it
// awaited, tried again at the next check; nobody is asked.
template <class Kind>
void OpenArrived(uint32_t i) {
    SeqDeviceEntry* entry = Kind::Entry(i);
    if (!KeepData<Kind>(i)) return;
    if (mm::MMRESULT r = Kind::Open(i)) {
        Failed(Kind::kInput, entry, nullptr, r, false);
        return;
    }
    Kind::Awaited(i).store(false);
    Opened(entry, nullptr);
    Kind::Reset(i);
    Kind::Arrived(i);
    Kind::Start(i);
}

template <class Kind>
void OpenArrivedOfKind() {
    for (uint32_t i = 0; i < Kind::Count().load(); ++i)
        if (Kind::Awaited(i).load() && Kind::Entry(i)->id != kNoDevice) OpenArrived<Kind>(i);
}

template <class Kind>
void OpenAll() {
    uint32_t n = std::min<uint32_t>(Kind::Chosen(), kSeqMaxDevices);
    Kind::Count() = n;
    for (uint32_t i = 0; i < n; ++i) {
        SeqDeviceEntry* entry = Kind::Entry(i);
        if (entry->id == kNoDevice) {
            Await(Kind::kInput, i, nullptr);
            continue;
        }
        if (!(Kind::Data(i) = Kind::NewData(entry->id))) {
            Beep();
            ShowMessage(Kind::kNoCallbackData, kSeqCaption, MsgIcon::None, MsgButtons::Ok);
            return;
        }
        if (mm::MMRESULT r = Kind::Open(i)) {
            Kind::FreeData(i);
            Failed(Kind::kInput, entry, nullptr, r, true);
            return;
        }
        Opened(entry, nullptr);
        Kind::Reset(i);
        Kind::Start(i);
    }
}

// The devices of a kind that are not open; the first failure ends the kind.
template <class Kind>
void Resume(SeqDeviceTable* caller) {
    for (uint32_t i = 0; i < Kind::Count().load(); ++i) {
        if (Kind::IsOpen(i)) continue;
        SeqDeviceEntry* entry = Kind::Entry(i);
        if (entry->id == kNoDevice) {
            Await(Kind::kInput, i, caller);
            continue;
        }
        SeqDeviceEntry* copy = CopyOf(caller, Kind::kInput, i);
        if (!KeepData<Kind>(i)) {
            Failed(Kind::kInput, entry, copy, mm::MMSYSERR_NOMEM, false);
            return;
        }
        if (mm::MMRESULT r = Kind::Open(i)) {
            Failed(Kind::kInput, entry, copy, r, false);
            return;
        }
        Kind::Awaited(i).store(false);
        Opened(entry, copy);
        Kind::Arrived(i);
        Kind::Start(i);
    }
}

class AwaitedDevices : public mm::AwaitedMidiDevices {
public:
    int OpenArrived() override {
        if (!g.midiInitialised || gSuspended || AwaitedCount() == 0) return int(AwaitedCount());
        RenumberActive();
        OpenArrivedOfKind<InputKind>();
        OpenArrivedOfKind<OutputKind>();
        return int(AwaitedCount());
    }
    std::vector<mm::LostMidiDevice> Awaited() override {
        std::vector<mm::LostMidiDevice> awaited;
        for (uint32_t i = 0; i < g.inputCount.load(); ++i)
            if (gInputAwaited[i].load()) awaited.push_back({true, gActive.inputs[i].name});
        for (uint32_t i = 0; i < g.outputCount.load(); ++i)
            if (gOutputAwaited[i].load()) awaited.push_back({false, gActive.outputs[i].name});
        return awaited;
    }
};

// Has static storage, so the pointer registered by WatchAwaitedDevices does not depend on any
// call's lifetime.
AwaitedDevices gAwaitedDevices;

}  // namespace

// Lets OpenOutputCount count an absent output as present, so that the devices after it keep their
// place. An index out of range gives false.
bool OutputAwaited(uint32_t index) { return index < kSeqMaxDevices && gOutputAwaited[index].load(); }

void WatchAwaitedDevices(bool watch) { mm::SetAwaitedMidiDevices(watch ? &gAwaitedDevices : nullptr); }

void OpenInputs() { OpenAll<InputKind>(); }

void OpenOutputs() { OpenAll<OutputKind>(); }

// An output closes only once it has been sent every release it owes: the
// run's note-off tracks (the run ends first) and the keys held through thru
// (whose inputs are closed by then).
void CloseDevices() {
    StopRun();
    for (uint32_t i = 0; i < kSeqMaxDevices; ++i) {
        if (CloseInput(i)) Closed(&gActive.inputs[i], nullptr);
        FreeInputData(i);
    }
    ReleaseThruNotes();
    for (uint32_t i = 0; i < kSeqMaxDevices; ++i) {
        if (CloseOutput(i)) Closed(&gActive.outputs[i], nullptr);
        FreeOutputData(i);
    }
    g.inputCount = 0;
    g.outputCount = 0;
    // OpenInputs and OpenOutputs set flags but do not clear them. One left over would make the
    // next check open a device of the new selection a second time.
    for (uint32_t i = 0; i < kSeqMaxDevices; ++i) {
        gInputAwaited[i].store(false);
        gOutputAwaited[i].store(false);
    }
    gSuspended = false;
}

void SuspendDevices(SeqDeviceTable* caller) {
    // Set before anything closes, so that the reconnection check opens nothing from here until
    // ResumeDevices.
    gSuspended = true;
    StopRun();
    for (uint32_t i = 0; i < g.inputCount.load(); ++i) {
        CloseInput(i);
        // Marks every counted entry closed, even one that had no handle, in both tables. The
        // callback data stays for ResumeDevices to use again.
        Closed(&gActive.inputs[i], CopyOf(caller, true, i));
    }
    ReleaseThruNotes();
    for (uint32_t i = 0; i < g.outputCount.load(); ++i) {
        CloseOutput(i);
        Closed(&gActive.outputs[i], CopyOf(caller, false, i));
    }
}

void ResumeDevices(SeqDeviceTable* caller) {
    gSuspended = false;
    // Devices may have come and gone meanwhile: each is found by its name.
    RenumberActive();
    Resume<InputKind>(caller);
    Resume<OutputKind>(caller);
}

}  // namespace vexa::seq
