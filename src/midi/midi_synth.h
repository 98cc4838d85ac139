// The built-in synthesizer: an output device "Vexa Synthesizer" in every
// backend's output list, sounding through FluidSynth. It takes the short
// messages the sequencer sends from any thread without waiting on audio: a
// ring that the audio thread drains at the start of each audio period.
// Offline, it has no audio driver and the caller renders its sound (the
// lesson tool's --wav).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ritmo32/mm_midi.h"

namespace vexa::mm {

constexpr const char* kSynthDeviceName = "Vexa Synthesizer";

// Open failures of the synthesizer; midiOutGetErrorText says what to install.
constexpr MMRESULT kSynthNoSoundFont = 0x100;
constexpr MMRESULT kSynthNoAudio = 0x101;
constexpr MMRESULT kSynthNoLibrary = 0x102;

struct SynthConfig {
    std::string soundFont;    // empty: the first soundfont a Debian package installs
    std::string audioDriver;  // empty or "auto": PipeWire, PulseAudio, ALSA, JACK in turn
    int periodFrames = 128;   // audio period, 64 to 256 frames
    int sampleRate = 44100;
    bool offline = false;  // no audio driver: RenderSynth makes the sound
    // On JACK, the audio ports connect to the system's playback ports when
    // the synthesizer opens, so that it is heard without patching.
    bool autoConnect = true;
};

// The [Synth] section of a settings file: "SoundFont", "AudioDriver",
// "PeriodFrames" (kept within 64 to 256), "AutoConnect" (0 or 1); defaults
// for what is missing.
SynthConfig ReadSynthConfig(const std::string& iniPath);
// In force for the next opening of the synthesizer. Until set, the
// [Synth] section of vexa.INI beside the running program.
void SetSynthConfig(const SynthConfig& config);
SynthConfig CurrentSynthConfig();

// The soundfonts of Debian's General MIDI packages, in order of preference.
const std::vector<std::string>& DefaultSoundFonts();
// The configured file when it exists, else the first default that exists;
// empty when there is none.
std::string FindSoundFont(const std::string& configured);

// The presets (bank << 7 | program) a song will ask for: the open
// synthesizer, and one opened later, loads their samples ahead, off the
// audio thread, so that the first note after a preset change is not late.
void PreloadSynthPresets(const std::vector<uint16_t>& presets);
// The presets last asked for ahead.
std::vector<uint16_t> PreloadedSynthPresets();

// Offline only: renders `frames` stereo frames (interleaved, 16-bit) from the
// open offline synthesizer. False when none is open.
bool RenderSynth(int16_t* interleaved, size_t frames);

}  // namespace vexa::mm
