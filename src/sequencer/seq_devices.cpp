// The device exports: initialising, closing, suspending and resetting the
// MIDI devices, and the device table the application sees.
#include <algorithm>
#include <cstring>

#include "platform/message_service.h"
#include "ritmo32/ritmo32.h"
#include "sequencer/seq_devices.h"
#include "sequencer/seq_state.h"

using vexa::seq::g;
using vexa::seq::gActive;
namespace mm = vexa::mm;
using vexa::kSeqMaxDevices;
using vexa::SeqDeviceTable;

// Returns 1 once a selection was made and the user, where asked, accepted having no output or
// input. A 0 undoes nothing: the library stays initialised, with whatever opened, until
// SeqCloseMidi.
uint32_t SeqInitMidi(uint32_t showDialog) {
    if (g.midiInitialised) {
        // Initialising again must first end the run and free the callback data, since opening puts
        // new data into the same slots without freeing the old.
        vexa::seq::CloseDevices();
    } else {
        gActive.handle = &gActive;
        g.midiInitialised = true;
        vexa::seq::WatchAwaitedDevices(true);
    }
    bool dialogShown = false;
    const bool selected = vexa::seq::SelectDevices(showDialog, &dialogShown);
    // Opening does not wait on the result: after a failed selection it still works through
    // whatever the active table holds.
    vexa::seq::OpenInputs();
    vexa::seq::OpenOutputs();
    if (!selected) return 0;
    // Only a user who has just seen the dialog is asked about an empty list.
    if (dialogShown) {
        using vexa::MsgButtons, vexa::MsgIcon, vexa::MsgResult;
        if (gActive.outputCount == 0 &&
            vexa::ShowMessage("No MIDI Output Device is selected, \n so you won't hear anything. \n Continue?",
                              vexa::seq::kSeqCaption, MsgIcon::Information, MsgButtons::YesNo) == MsgResult::No)
            return 0;
        if (gActive.inputCount == 0 &&
            vexa::ShowMessage(
                "No MIDI Input Device is selected, \n so you won't be able to record anything. \n Continue?",
                vexa::seq::kSeqCaption, MsgIcon::Information, MsgButtons::YesNo) == MsgResult::No)
            return 0;
    }
    return 1;
}

// CloseDevices ends the run and sends the releases still owed before the outputs close. Returns 0
// when nothing was initialised.
uint32_t SeqCloseMidi() {
    if (!g.midiInitialised) return 0;
    vexa::seq::CloseDevices();
    g.midiInitialised = false;
    vexa::seq::WatchAwaitedDevices(false);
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

uint32_t SeqGetMidiDevices(SeqDeviceTable* table) {
    if (!table || !gActive.handle) return 0;
    // The caller's block keeps its own handle.
    void* own = table->handle;
    *table = gActive;
    table->handle = own;
    return 1;
}

// The device dialog over the devices offered now, marked with the active
// choice. 1 on OK, 0 on Cancel; the choice is only shown, not kept: the
// selection of SeqInitMidi stores it.
int32_t SeqSelectMidiDlgProc(vexa::WindowHandle, uint32_t, uint32_t, int32_t) {
    SeqDeviceTable available{};
    vexa::seq::ListAvailable(&available);
    // Matching goes by name, as device numbers change between counts. Unnamed entries never match,
    // and available devices sharing a chosen name are all marked.
    for (uint32_t a = 0; a < available.inputCount; ++a)
        for (uint32_t i = 0; i < gActive.inputCount; ++i)
            if (available.inputs[a].name[0] && !std::strncmp(available.inputs[a].name, gActive.inputs[i].name, 34))
                available.inputs[a].selected = 1;
    for (uint32_t a = 0; a < available.outputCount; ++a)
        for (uint32_t i = 0; i < gActive.outputCount; ++i)
            if (available.outputs[a].name[0] && !std::strncmp(available.outputs[a].name, gActive.outputs[i].name, 34))
                available.outputs[a].selected = 1;
    return vexa::seq::ShowDeviceDialog(&available) ? 1 : 0;
}

// Nonzero closes the devices but keeps their callback data; 0 opens them again, found by name. A
// table, if given, receives the new entry states too. The result is 1 even when a device fails to
// reopen: only its entry state tells.
uint32_t SeqSuspendMidi(uint32_t suspend, SeqDeviceTable* table) {
    if (!g.midiInitialised) return 0;
    if (suspend) vexa::seq::SuspendDevices(table);
    else vexa::seq::ResumeDevices(table);
    return 1;
}
