// Where the sequencer library keeps its device choice: RITMO32.INI beside
// libritmo32.so, or the file named by VEXA_RITMO32_INI. Inline, so that the
// library and the programs that read the remembered choice find the same
// file without the library exporting more than its calls.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "ritmo32/ritmo32.h"

namespace vexa::seq {

inline std::string SeqSettingsPath() {
    if (const char* own = std::getenv("VEXA_RITMO32_INI"); own && *own) return own;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&SeqInitMidi), &info) || !info.dli_fname) return "RITMO32.INI";
    const std::string lib = info.dli_fname;
    const size_t slash = lib.rfind('/');
    return slash == std::string::npos ? "RITMO32.INI" : lib.substr(0, slash + 1) + "RITMO32.INI";
}

}  // namespace vexa::seq
