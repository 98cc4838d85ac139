// Opening and closing the MIDI devices.
//
// MINIMAL VERSION: until the device selection (settings file, dialog,
// device tables, suspension) is built, SeqInitMidi opens the backend's
// outputs in their order (up to eight) and its first input.
#include <algorithm>

#include "sequencer/ritmo32.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

void CloseAll() {
    for (uint32_t i = 0; i < kSeqMaxDevices; ++i) {
        if (mm::HMIDIIN in = g.inputs[i].exchange(nullptr)) {
            mm::midiInStop(in);
            mm::midiInReset(in);
            mm::midiInClose(in);
        }
        if (mm::HMIDIOUT out = g.outputs[i].exchange(nullptr)) mm::midiOutClose(out);
    }
    g.inputCount = 0;
    g.outputCount = 0;
}

}  // namespace
}  // namespace vexa::seq

using vexa::seq::g;
namespace mm = vexa::mm;

uint32_t SeqInitMidi(uint32_t) {
    if (g.midiInitialised) vexa::seq::CloseAll();
    g.midiInitialised = true;
    uint32_t outs = std::min(mm::midiOutGetNumDevs(), kSeqMaxDevices);
    uint32_t opened = 0;
    for (; opened < outs; ++opened) {
        mm::HMIDIOUT out = nullptr;
        if (mm::midiOutOpen(&out, opened) != mm::MMSYSERR_NOERROR) break;
        mm::midiOutReset(out);
        g.outputs[opened] = out;
    }
    g.outputCount = opened;
    if (mm::midiInGetNumDevs() > 0) {
        mm::HMIDIIN in = nullptr;
        if (mm::midiInOpen(&in, 0, SeqMidiInHandler, 0) == mm::MMSYSERR_NOERROR) {
            mm::midiInReset(in);
            g.inputs[0] = in;
            g.inputCount = 1;
        }
    }
    return 1;
}

uint32_t SeqCloseMidi() {
    if (!g.midiInitialised) return 0;
    vexa::seq::CloseAll();
    g.midiInitialised = false;
    return 1;
}

uint32_t SeqResetMidiIn() {
    for (uint32_t i = 0; i < std::min(g.inputCount.load(), kSeqMaxDevices); ++i)
        if (mm::HMIDIIN in = g.inputs[i].load()) mm::midiInReset(in);
    return 1;
}

uint32_t SeqResetMidiOut() {
    for (uint32_t i = 0; i < std::min(g.outputCount.load(), kSeqMaxDevices); ++i)
        if (mm::HMIDIOUT out = g.outputs[i].load()) mm::midiOutReset(out);
    return 1;
}

// MINIMAL VERSION: no device table yet.
uint32_t SeqGetMidiDevices(SeqDeviceTable*) { return 0; }

// MINIMAL VERSION: no device dialog yet.
int32_t SeqSelectMidiDlgProc(vexa::WindowHandle, uint32_t, uint32_t, int32_t) { return 0; }

// MINIMAL VERSION: suspension is not built yet.
uint32_t SeqSuspendMidi(uint32_t, SeqDeviceTable*) { return 0; }
