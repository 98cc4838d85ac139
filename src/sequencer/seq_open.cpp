// Opening, closing, suspending and resuming the devices of the active table.
#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/memory.h"
#include "platform/message_service.h"
#include "sequencer/seq_devices.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

constexpr char kOpened[] = "Opened";
constexpr char kClosedText[] = "Closed";
constexpr char kInUseStatus[] = "is already in use \nand could not be opened";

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
    mm::HMIDIIN in = g.inputs[i].exchange(nullptr);
    if (!in) return false;
    // After these return no delivery runs, so the callback data may go.
    mm::midiInStop(in);
    mm::midiInReset(in);
    mm::midiInClose(in);
    return true;
}

bool CloseOutput(uint32_t i) {
    mm::HMIDIOUT out = g.outputs[i].exchange(nullptr);
    if (!out) return false;
    mm::midiOutClose(out);
    return true;
}

SeqDeviceEntry* CopyOf(SeqDeviceTable* caller, bool input, uint32_t i) {
    return caller ? (input ? &caller->inputs[i] : &caller->outputs[i]) : nullptr;
}

}  // namespace

void OpenInputs() {
    uint32_t n = std::min<uint32_t>(gActive.inputCount, kSeqMaxDevices);
    g.inputCount = n;
    for (uint32_t i = 0; i < n; ++i) {
        SeqDeviceEntry* entry = &gActive.inputs[i];
        if (!(g.inputData[i] = NewInputData(entry->id))) {
            Beep();
            ShowMessage("Could't allocate input callback data.", kSeqCaption, MsgIcon::None, MsgButtons::Ok);
            return;
        }
        if (mm::MMRESULT r = OpenInput(i)) {
            FreeInputData(i);
            Failed(true, entry, nullptr, r, true);
            return;
        }
        Opened(entry, nullptr);
        mm::midiInReset(g.inputs[i].load());
    }
}

void OpenOutputs() {
    uint32_t n = std::min<uint32_t>(gActive.outputCount, kSeqMaxDevices);
    g.outputCount = n;
    for (uint32_t i = 0; i < n; ++i) {
        SeqDeviceEntry* entry = &gActive.outputs[i];
        if (!(g.outputData[i] = NewOutputData(entry->id))) {
            Beep();
            ShowMessage("Couldn't allocate output callback data.", kSeqCaption, MsgIcon::None, MsgButtons::Ok);
            return;
        }
        if (mm::MMRESULT r = OpenOutput(i)) {
            FreeOutputData(i);
            Failed(false, entry, nullptr, r, true);
            return;
        }
        Opened(entry, nullptr);
        mm::midiOutReset(g.outputs[i].load());
    }
}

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
}

void SuspendDevices(SeqDeviceTable* caller) {
    StopRun();
    for (uint32_t i = 0; i < g.inputCount.load(); ++i) {
        CloseInput(i);
        Closed(&gActive.inputs[i], CopyOf(caller, true, i));
    }
    ReleaseThruNotes();
    for (uint32_t i = 0; i < g.outputCount.load(); ++i) {
        CloseOutput(i);
        Closed(&gActive.outputs[i], CopyOf(caller, false, i));
    }
}

void ResumeDevices(SeqDeviceTable* caller) {
    for (uint32_t i = 0; i < g.inputCount.load(); ++i) {
        if (g.inputs[i].load()) continue;
        SeqDeviceEntry* entry = &gActive.inputs[i];
        // An input that failed at the start has no callback data yet.
        if (!g.inputData[i] && !(g.inputData[i] = NewInputData(entry->id))) {
            Failed(true, entry, CopyOf(caller, true, i), mm::MMSYSERR_NOMEM, false);
            break;
        }
        if (mm::MMRESULT r = OpenInput(i)) {
            Failed(true, entry, CopyOf(caller, true, i), r, false);
            break;
        }
        Opened(entry, CopyOf(caller, true, i));
    }
    for (uint32_t i = 0; i < g.outputCount.load(); ++i) {
        if (g.outputs[i].load()) continue;
        SeqDeviceEntry* entry = &gActive.outputs[i];
        if (!g.outputData[i] && !(g.outputData[i] = NewOutputData(entry->id))) {
            Failed(false, entry, CopyOf(caller, false, i), mm::MMSYSERR_NOMEM, false);
            break;
        }
        if (mm::MMRESULT r = OpenOutput(i)) {
            Failed(false, entry, CopyOf(caller, false, i), r, false);
            break;
        }
        Opened(entry, CopyOf(caller, false, i));
    }
}

}  // namespace vexa::seq
