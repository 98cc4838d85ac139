// The synthesizer over FluidSynth, in a module of its own that the platform
// library loads when the device is first opened: programs that never sound
// it start without FluidSynth and its audio libraries.
#include <fluidsynth.h>

#include <cstdint>
#include <string>

#include "platform/midi_backend.h"
#include "platform/midi_synth.h"

namespace vexa::mm {
namespace {

// FluidSynth would print every failed driver attempt on standard error; a
// failure is reported to the user as one message instead.
void Quiet(int, const char*, void*) {}

class FluidOutput final : public MidiOutputConnection {
public:
    ~FluidOutput() override {
        // The driver first: its thread renders from the synth.
        if (driver_) delete_fluid_audio_driver(driver_);
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    MMRESULT Open(const std::string& soundFont, const std::string& driver, int period, int rate,
                  bool offline) {
        settings_ = new_fluid_settings();
        if (!settings_) return MMSYSERR_NOMEM;
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_settings_setint(settings_, "audio.period-size", period);
        fluid_settings_setint(settings_, "audio.periods", 2);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
        fluid_settings_setstr(settings_, "audio.jack.id", "Vexa Synthesizer");
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return MMSYSERR_NOMEM;
        if (soundFont.empty() || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED)
            return kSynthNoSoundFont;
        if (offline) return MMSYSERR_NOERROR;
        const char* order[] = {"pipewire", "pulseaudio", "alsa", "jack"};
        if (!driver.empty() && driver != "auto") {
            fluid_settings_setstr(settings_, "audio.driver", driver.c_str());
            driver_ = new_fluid_audio_driver(settings_, synth_);
        } else {
            for (const char* name : order) {
                if (fluid_settings_setstr(settings_, "audio.driver", name) != FLUID_OK) continue;
                if ((driver_ = new_fluid_audio_driver(settings_, synth_))) break;
            }
        }
        return driver_ ? MMSYSERR_NOERROR : kSynthNoAudio;
    }

    bool Send(const uint8_t* bytes, size_t size) override {
        if (size == 0) return false;
        int ch = bytes[0] & 0x0F;
        int d1 = size > 1 ? bytes[1] : 0, d2 = size > 2 ? bytes[2] : 0;
        switch (bytes[0] & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth_, ch, d1);
            break;
        case 0x90:
            if (d2)
                fluid_synth_noteon(synth_, ch, d1, d2);
            else
                fluid_synth_noteoff(synth_, ch, d1);
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, ch, d1, d2);
            break;
        case 0xB0:
            fluid_synth_cc(synth_, ch, d1, d2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth_, ch, d1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth_, ch, d1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth_, ch, d1 | d2 << 7);
            break;
        default:  // system messages mean nothing to a synthesizer
            break;
        }
        return true;  // a note past the polyphony is dropped, as a hardware synth does
    }

    bool Render(int16_t* interleaved, size_t frames) {
        return fluid_synth_write_s16(synth_, int(frames), interleaved, 0, 2, interleaved, 1, 2) == FLUID_OK;
    }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace
}  // namespace vexa::mm

// The module's entry points, found with dlsym by the platform library.
extern "C" __attribute__((visibility("default"))) vexa::mm::MidiOutputConnection*
VexaOpenSynth(const char* soundFont, const char* driver, int period, int rate, int offline, uint32_t* error) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, vexa::mm::Quiet, nullptr);
    auto* out = new vexa::mm::FluidOutput;
    *error = out->Open(soundFont, driver, period, rate, offline != 0);
    if (*error == vexa::mm::MMSYSERR_NOERROR) return out;
    delete out;
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) int VexaRenderSynth(vexa::mm::MidiOutputConnection* out,
                                                                      int16_t* interleaved, size_t frames) {
    return static_cast<vexa::mm::FluidOutput*>(out)->Render(interleaved, frames) ? 1 : 0;
}
