// MIDI devices for the tool's commands that play or listen: the backend
// chosen with --midi, and the input and output chosen by name with --in and
// --out (else the sequencer library's remembered choice).
#pragma once

#include <string>

#include "tools/tool_options.h"

namespace vexa::tool {

// Selects the backend named by --midi, if given. On failure `error` names it.
bool SelectMidiBackendOption(const ToolArgs& args, std::string* error);

// Whether the system has an input (or output) of that name among the first
// eight, the ones the library opens.
bool HasMidiDevice(bool input, const std::string& name);

// Opens the devices through the library (SeqInitMidi). Named devices are
// chosen through the scripted device dialog, with a settings file of the
// run's own, so that the library's remembered choice stays as it was. A
// name the system does not have is reported on standard error.
bool OpenToolDevices(const ToolArgs& args);

}  // namespace vexa::tool
