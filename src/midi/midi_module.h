// Modules of the MIDI library (the RtMidi backends, the synthesizer),
// loaded on first use from beside the library itself.
#pragma once

namespace vexa::mm {

// dlopen of `fileName` in this library's folder, else by the plain name
// (the loader's search path); null when neither loads.
void* OpenMidiModule(const char* fileName);

}  // namespace vexa::mm
