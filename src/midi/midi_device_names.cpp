/*
 * Turns the system's port names into short ones of at most kMaxDeviceName bytes. A name is split
 * into client and port, numbers that belong to one run are dropped, and the two parts are joined
 * again or reduced to one of them, then cut in the middle if still too long. For a whole list,
 * names that came out equal are numbered in list order, so the same ports listed in another order
 * can swap their numbers.
 */
#include "midi/midi_device_names.h"

#include <cctype>
#include <map>
#include <regex>

#include "midi/midi_port_names.h"

namespace vexa::mm {
namespace {

std::string Trim(std::string s) {
    // Runs of blanks become one; none at either end.
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    if (prefix.size() > s.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Numbers that a process or a client number puts into a name: "(1234)",
// "(1234:0)", "[20]", and a client's "-130" or "-01" suffix.
std::string DropRunNumbers(std::string s, bool client) {
    // Takes one blank before the bracket along: "Synth (1234:0)" becomes "Synth".
    static const std::regex parens(R"( ?[\(\[]\d+(:\d+)?[\)\]])");
    s = std::regex_replace(s, parens, "");
    if (client) {
        // Two digits at least, and at the end only: "Synth-01" loses its suffix, "Synth-1" keeps
        // it.
        static const std::regex suffix(R"(-\d{2,}$)");
        s = std::regex_replace(s, suffix, "");
    }
    return Trim(s);
}

// The client's and the port's part of a port name.
void Split(const std::string& name, std::string* client, std::string* port) {
    static const std::string a2j = "a2j:", bridge = "Midi-Bridge:";
    if (name.rfind(a2j, 0) == 0) {
        // "a2j:<client> (capture): <port>"
        std::string rest = name.substr(a2j.size());
        size_t sep = rest.find("): ");
        if (sep != std::string::npos) {
            std::string c = rest.substr(0, sep + 1);
            // The last " (" opens the direction, so brackets in the client's own name stay: "Synth
            // (A) (capture)" gives "Synth (A)".
            size_t open = c.rfind(" (");
            *client = open == std::string::npos ? c : c.substr(0, open);
            *port = rest.substr(sep + 3);
            return;
        }
        *client = "";
        *port = rest;
        return;
    }
    if (name.rfind(bridge, 0) == 0) {
        // "Midi-Bridge:<device> at <bus>:(capture_0) <port>"
        std::string rest = name.substr(bridge.size());
        size_t sep = rest.find(":(capture_");
        if (sep == std::string::npos) sep = rest.find(":(playback_");
        if (sep != std::string::npos) {
            std::string c = rest.substr(0, sep);
            size_t at = c.find(" at ");
            *client = at == std::string::npos ? c : c.substr(0, at);
            size_t close = rest.find(')', sep);
            *port = close == std::string::npos ? "" : rest.substr(close + 1);
            return;
        }
        *client = "";
        *port = rest;
        return;
    }
    size_t colon = name.find(':');
    if (colon == std::string::npos) {
        *client = "";
        *port = name;
        return;
    }
    *client = name.substr(0, colon);
    *port = name.substr(colon + 1);
}

// Keeps both ends, which tell ports apart ("... MIDI 1", "... MIDI 2").
std::string Fit(const std::string& s, size_t room) {
    if (s.size() <= room) return s;
    const std::string dots = "...";
    // The room must be at least 3, or the subtraction wraps around. With a room of 20, keep is 17:
    // 9 bytes from the front and 8 from the end.
    size_t keep = room - dots.size();
    size_t head = (keep + 1) / 2, tail = keep - head;
    std::string h = Trim(s.substr(0, head)), t = s.substr(s.size() - tail);
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return h + dots + t;
}

}  // namespace

std::string ShortMidiDeviceName(const std::string& portName) {
    std::string client, port;
    Split(StableMidiPortName(portName), &client, &port);
    client = DropRunNumbers(Trim(client), true);
    // A port's "-01" ending stays, since it may be all that tells two ports apart.
    port = DropRunNumbers(Trim(port), false);
    std::string name;
    if (client.empty()) name = port;
    else if (port.empty()) name = client;
    else if (StartsWithNoCase(port, client)) name = port;
    else name = client + ":" + port;
    // The port's own name, when the client's makes the whole too long.
    if (name.size() > kMaxDeviceName && port.size() >= 4 && port.size() <= kMaxDeviceName) name = port;
    return Fit(name, kMaxDeviceName);
}

std::vector<std::string> ShortMidiDeviceNames(const std::vector<std::string>& portNames) {
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (const std::string& p : portNames) names.push_back(ShortMidiDeviceName(p));
    for (const std::string& n : names) ++seen[n];
    std::map<std::string, int> given;
    for (std::string& n : names) {
        if (seen[n] < 2) continue;
        int k = ++given[n];
        if (k == 1) continue;  // the first keeps the plain name
        std::string base = n;
        for (;;) {
            std::string suffix = " #" + std::to_string(k);
            // The base gives up the room for the suffix, which thus survives whole.
            std::string candidate = Fit(base, kMaxDeviceName - suffix.size()) + suffix;
            // The plain names count as taken too: with "Piano", "Piano" and "Piano #2" in the
            // list, the second becomes "Piano #3".
            if (!seen.count(candidate)) {
                n = candidate;
                // Two long bases can shrink to the same candidate, so a name given here is taken
                // for the later ones.
                seen[n] = 1;
                break;
            }
            k = ++given[base];
        }
    }
    return names;
}

}  // namespace vexa::mm
