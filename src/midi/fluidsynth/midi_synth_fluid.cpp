// The synthesizer over FluidSynth, in a module of its own that the platform
// library loads when the device is first opened: programs that never sound
// it start without FluidSynth and its audio libraries.
#include <fluidsynth.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "midi/midi_backend.h"
#include "midi/midi_synth.h"

namespace vexa::mm {
namespace {

// FluidSynth would print every failed driver attempt on standard error; a
// failure is reported to the user as one message instead.
void Quiet(int, const char*, void*) {}

// The messages on their way to the synthesizer: the device layer's lock
// makes one sender at a time (the ring's one producer); the audio thread,
// or the offline renderer, is its one consumer. Senders never wait for the
// audio, and FluidSynth is called from one thread only.
class MessageRing {
public:
    bool Push(uint32_t message) {
        uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= slots_.size()) return false;
        slots_[head % slots_.size()] = message;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    template <class F>
    void Drain(F&& apply) {
        uint32_t tail = tail_.load(std::memory_order_relaxed);
        uint32_t head = head_.load(std::memory_order_acquire);
        for (; tail != head; ++tail) apply(slots_[tail % slots_.size()]);
        tail_.store(tail, std::memory_order_release);
    }

private:
    std::array<uint32_t, 8192> slots_{};
    std::atomic<uint32_t> head_{0}, tail_{0};
};

class FluidOutput final : public MidiOutputConnection {
public:
    ~FluidOutput() override {
        // The driver first: its thread renders from the synth.
        if (driver_) delete_fluid_audio_driver(driver_);
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    MMRESULT Open(const std::string& soundFont, const std::string& driver, int period, int rate, bool offline,
                  bool autoConnect) {
        settings_ = new_fluid_settings();
        if (!settings_) return MMSYSERR_NOMEM;
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_settings_setint(settings_, "audio.period-size", period);
        fluid_settings_setint(settings_, "audio.periods", 2);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
        fluid_settings_setstr(settings_, "audio.jack.id", "Vexa Synthesizer");
        // As FluidSynth's own program does: heard on JACK without patching.
        fluid_settings_setint(settings_, "audio.jack.autoconnect", autoConnect ? 1 : 0);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return MMSYSERR_NOMEM;
        if (soundFont.empty() || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED)
            return kSynthNoSoundFont;
        if (offline) return MMSYSERR_NOERROR;
        const char* order[] = {"pipewire", "pulseaudio", "alsa", "jack"};
        if (!driver.empty() && driver != "auto") {
            fluid_settings_setstr(settings_, "audio.driver", driver.c_str());
            driver_ = new_fluid_audio_driver2(settings_, &FluidOutput::Process, this);
        } else {
            for (const char* name : order) {
                if (fluid_settings_setstr(settings_, "audio.driver", name) != FLUID_OK) continue;
                if ((driver_ = new_fluid_audio_driver2(settings_, &FluidOutput::Process, this))) break;
            }
        }
        return driver_ ? MMSYSERR_NOERROR : kSynthNoAudio;
    }

    bool Send(const uint8_t* bytes, size_t size) override {
        if (size == 0) return false;
        uint32_t packed = bytes[0] | uint32_t(size > 1 ? bytes[1] : 0) << 8 | uint32_t(size > 2 ? bytes[2] : 0) << 16;
        return ring_.Push(packed);
    }

    bool Render(int16_t* interleaved, size_t frames) {
        ring_.Drain([this](uint32_t m) { Apply(m); });
        return fluid_synth_write_s16(synth_, int(frames), interleaved, 0, 2, interleaved, 1, 2) == FLUID_OK;
    }

private:
    // The audio driver's thread, once per audio period: the messages that
    // came since the last period, then the sound of this one.
    static int Process(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
        auto* self = static_cast<FluidOutput*>(data);
        self->ring_.Drain([self](uint32_t m) { self->Apply(m); });
        if (nfx == 0) {
            // Drivers without effect buffers: reverb and chorus into the dry mix.
            float* mixed[4] = {out[0], out[1], out[0], out[1]};
            return fluid_synth_process(self->synth_, len, 4, mixed, nout, out);
        }
        return fluid_synth_process(self->synth_, len, nfx, fx, nout, out);
    }

    void Apply(uint32_t message) {
        int status = int(message & 0xFF), ch = status & 0x0F;
        int d1 = int(message >> 8 & 0x7F), d2 = int(message >> 16 & 0x7F);
        switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
        case 0x90:
            if (d2) fluid_synth_noteon(synth_, ch, d1, d2);
            else fluid_synth_noteoff(synth_, ch, d1);
            break;
        case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
        case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
        case 0xC0: fluid_synth_program_change(synth_, ch, d1); break;
        case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
        case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | d2 << 7); break;
        default:  // system messages mean nothing to a synthesizer
            break;
        }
    }

    MessageRing ring_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace
}  // namespace vexa::mm

// The module's entry points, found with dlsym by the MIDI library.
extern "C" __attribute__((visibility("default"))) vexa::mm::MidiOutputConnection* VexaOpenSynth(
    const char* soundFont, const char* driver, int period, int rate, int offline, int autoConnect, uint32_t* error) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, vexa::mm::Quiet, nullptr);
    auto* out = new vexa::mm::FluidOutput;
    *error = out->Open(soundFont, driver, period, rate, offline != 0, autoConnect != 0);
    if (*error == vexa::mm::MMSYSERR_NOERROR) return out;
    delete out;
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) int VexaRenderSynth(vexa::mm::MidiOutputConnection* out,
                                                                      int16_t* interleaved, size_t frames) {
    return static_cast<vexa::mm::FluidOutput*>(out)->Render(interleaved, frames) ? 1 : 0;
}
