// Which MIDI backend serves the devices when nobody chose one.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "midi/midi_backend.h"

namespace vexa::mm {

bool ParseMidiBackend(const std::string& name, MidiBackend* out) {
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    MidiBackend b;
    if (lower == "alsa") b = MidiBackend::Alsa;
    else if (lower == "jack") b = MidiBackend::Jack;
    else if (lower == "virtual") b = MidiBackend::Virtual;
    else return false;
    if (out) *out = b;
    return true;
}

const char* MidiBackendName(MidiBackend backend) {
    switch (backend) {
    case MidiBackend::Alsa: return "alsa";
    case MidiBackend::Jack: return "jack";
    case MidiBackend::Virtual: return "virtual";
    }
    return "virtual";
}

bool AlsaSequencerAvailable() {
    // Opening the device ourselves spares the sequencer library's complaints
    // on standard error when there is none.
    int fd = ::open("/dev/snd/seq", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Used by the device layer when no backend was selected.
MidiBackend DefaultMidiBackend() {
    const char* env = std::getenv("VEXA_MIDI");
    MidiBackend b;
    if (env && ParseMidiBackend(env, &b)) return b;
    if (AlsaSequencerAvailable()) return MidiBackend::Alsa;
    if (JackServerRunning()) return MidiBackend::Jack;
    return MidiBackend::Virtual;
}

}  // namespace vexa::mm
