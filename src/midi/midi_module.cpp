/*
 * Finds its own library's folder by asking dladdr about the address of OpenMidiModule itself, and
 * falls back to the plain name when that path has no slash or does not load.
 */
#include "midi/midi_module.h"

#include <dlfcn.h>

#include <string>

namespace vexa::mm {

void* OpenMidiModule(const char* fileName) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OpenMidiModule), &info) && info.dli_fname) {
        std::string self = info.dli_fname;
        auto slash = self.rfind('/');
        if (slash != std::string::npos)
            if (void* h = dlopen((self.substr(0, slash + 1) + fileName).c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace vexa::mm
