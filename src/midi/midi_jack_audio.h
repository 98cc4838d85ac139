// Sound through the one JACK client of ours: the synthesizer's two audio
// ports are ports of the client "Vexa" that holds our MIDI ports, and the
// synthesizer renders in that client's process callback (the JACK module,
// rtmidi/, implements it; the synthesizer module asks for it here).
#pragma once

#include <cstdint>
#include <memory>

namespace vexa::mm {

class AudioRenderer {
public:
    virtual ~AudioRenderer() = default;
    // On the JACK thread, once per period: `left` and `right` come zeroed
    // and take the period's sound.
    virtual void RenderAudio(uint32_t frames, float* left, float* right) = 0;
};

class JackAudio {
public:
    // Returns once the renderer is called no more; the ports go with it.
    virtual ~JackAudio() = default;
    virtual uint32_t SampleRate() const = 0;
    virtual uint32_t PeriodFrames() const = 0;
    // The renderer is called from the next period on.
    virtual void Start(AudioRenderer* renderer) = 0;
};

// The ports "Synthesizer left" and "Synthesizer right", linked to the
// system's first two playback ports when `autoConnect`. Null when no JACK
// server runs (or the JACK module is missing).
std::unique_ptr<JackAudio> OpenJackAudio(bool autoConnect);

}  // namespace vexa::mm
