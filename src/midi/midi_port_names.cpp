/*
 * Works on port names as plain text: one function cuts out session numbers, the other compares the
 * client part before the first colon with our own client names. A name that does not fit a pattern
 * exactly is left as it is, or counts as foreign.
 */
#include "midi/midi_port_names.h"

#include <cctype>
#include <cstring>

#include "ritmo32/mm_midi.h"

namespace vexa::mm {

static bool AllDigits(const std::string& s, size_t from, size_t to) {
    // An empty range is no number, so "a b:" keeps its ending.
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::string StableMidiPortName(const std::string& portName) {
    std::string name = portName;
    // ALSA: "<client>:<port> <c>:<p>".
    size_t space = name.rfind(' ');
    if (space != std::string::npos) {
        size_t colon = name.find(':', space);
        if (colon != std::string::npos && AllDigits(name, space + 1, colon) && AllDigits(name, colon + 1, name.size()))
            name.erase(space);
    }
    // The JACK bridge: "a2j:<client> [<c>] (capture): <port>".
    if (name.rfind("a2j:", 0) == 0) {
        size_t open = name.find(" [");
        if (open != std::string::npos) {
            size_t close = name.find(']', open);
            // The space before the bracket goes too: " [20]" is removed as five characters.
            if (close != std::string::npos && AllDigits(name, open + 2, close)) name.erase(open, close + 1 - open);
        }
    }
    return name;
}

bool IsOwnMidiPort(const std::string& portName) {
    size_t colon = portName.find(':');
    if (colon == std::string::npos) return false;
    std::string client = portName.substr(0, colon);
    for (const char* own : {kMidiLinkClientName, kMidiClientName}) {
        size_t n = std::strlen(own);
        if (client.compare(0, n, own) != 0) continue;
        if (client.size() == n) return true;
        // "Vexa link-01" is ours, "Vexa linker" and "Vexa link-" are not.
        if (client[n] == '-' && AllDigits(client, n + 1, client.size())) return true;
    }
    return false;
}

}  // namespace vexa::mm
