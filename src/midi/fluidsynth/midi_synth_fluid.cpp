// The synthesizer over FluidSynth, in a module of its own that the platform
// library loads when the device is first opened: programs that never sound
// it start without FluidSynth and its audio libraries.
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/midi_jack_audio.h"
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
    // Applies the waiting messages in order; `apply` answering false
    // leaves that message and the later ones for the next drain.
    template <class F>
    void Drain(F&& apply) {
        uint32_t tail = tail_.load(std::memory_order_relaxed);
        uint32_t head = head_.load(std::memory_order_acquire);
        for (; tail != head; ++tail)
            if (!apply(slots_[tail % slots_.size()])) break;
        tail_.store(tail, std::memory_order_release);
    }
    bool Empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_relaxed); }

private:
    std::array<uint32_t, 8192> slots_{};
    std::atomic<uint32_t> head_{0}, tail_{0};
};

constexpr int kChannels = 16;
// The channels above the sixteen MIDI ones hold presets that are about to
// be played (those a lesson will ask for, and each channel's last preset
// change), so that their samples are loaded by the loading thread before
// the audio thread selects them: dynamic sample loading keeps only the
// presets selected on some channel in memory.
constexpr int kWarmChannel = kChannels;
constexpr int kWarmChannels = kChannels;
// How long a preset change waits for its samples at most (then the audio
// thread applies it and the synth loads them there).
constexpr int kMaxHoldMs = 500;
// Seconds of silence after which the audio thread stops running the synth.
constexpr int kQuietAfterSeconds = 4;
// The drum channel and its first kit (bank 128, program 0): a General MIDI
// kit is the biggest preset of a soundfont (some 30 MB in FluidR3), loaded
// only once the drum channel is about to sound.
constexpr int kDrumChannel = 9;
constexpr int kDrumKit = 128 << 7;

class FluidOutput final : public MidiOutputConnection, public AudioRenderer {
public:
    FluidOutput() {
        for (auto& w : warm_) w.store(-1);
    }
    ~FluidOutput() override {
        // The driver first: its thread renders from the synth.
        if (driver_) delete_fluid_audio_driver(driver_);
        jack_.reset();
        if (loader_.joinable()) {
            {
                std::lock_guard lock(loadMutex_);
                stop_ = true;
            }
            loadWake_.notify_one();
            loader_.join();
        }
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    MMRESULT Open(const std::string& soundFont, const std::string& driver, int period, int rate, bool offline,
                  bool autoConnect) {
        settings_ = new_fluid_settings();
        if (!settings_) return MMSYSERR_NOMEM;
        fluid_settings_setint(settings_, "audio.period-size", period);
        fluid_settings_setint(settings_, "audio.periods", 2);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
        // Only the presets in use take memory (a General MIDI soundfont is
        // some 150 MB of samples, a lesson plays a few of them).
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings_, "synth.midi-channels", 2 * kChannels);
        offline_ = offline;
        // The sound's way out first: on JACK the server's rate and period
        // are the synth's. Its callbacks sound nothing until the synth is made.
        if (!offline && !OpenAudio(driver, autoConnect, &rate, &period)) return kSynthNoAudio;
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return MMSYSERR_NOMEM;
        // No presets selected by the loading: every channel but the drum
        // channel takes its first program now, the drum channel its kit on
        // its first note or program change.
        if (soundFont.empty() || (font_ = fluid_synth_sfload(synth_, soundFont.c_str(), 0)) == FLUID_FAILED)
            return kSynthNoSoundFont;
        for (int ch = 0; ch < kChannels; ++ch)
            if (ch != kDrumChannel) fluid_synth_program_change(synth_, ch, 0);
        quietAfter_ = uint32_t(rate / std::max(period, 1) * kQuietAfterSeconds);
        // Offline, a preset change loads where it is applied: nobody waits
        // for the rendering.
        maxHold_ = uint32_t(std::max(1, rate / std::max(period, 1) * kMaxHoldMs / 1000));
        if (!offline) {
            for (int i = 0; i < kWarmChannels; ++i) fluid_synth_unset_program(synth_, kWarmChannel + i);
            for (int ch = 0; ch < kChannels; ++ch) bank_[ch] = ch == kDrumChannel ? 128 : 0;
            loader_ = std::thread([this] { Load(); });
        }
        ready_.store(true, std::memory_order_release);
        if (jack_) jack_->Start(this);
        return MMSYSERR_NOERROR;
    }

    bool Send(const uint8_t* bytes, size_t size) override {
        if (size == 0) return false;
        uint32_t packed = bytes[0] | uint32_t(size > 1 ? bytes[1] : 0) << 8 | uint32_t(size > 2 ? bytes[2] : 0) << 16;
        if (!offline_) Foresee(packed);
        return ring_.Push(packed);
    }

    bool Render(int16_t* interleaved, size_t frames) {
        ring_.Drain([this](uint32_t m) { return Apply(m); });
        return fluid_synth_write_s16(synth_, int(frames), interleaved, 0, 2, interleaved, 1, 2) == FLUID_OK;
    }

private:
    // The configured driver, else PipeWire, PulseAudio, ALSA and JACK in
    // turn; JACK through our own client, whose callback renders.
    bool OpenAudio(const std::string& driver, bool autoConnect, int* rate, int* period) {
        std::vector<std::string> order{"pipewire", "pulseaudio", "alsa", "jack"};
        if (!driver.empty() && driver != "auto") order = {driver};
        for (const std::string& name : order) {
            if (name == "jack") {
                if (!(jack_ = OpenJackAudio(autoConnect))) continue;
                *rate = int(jack_->SampleRate());
                *period = int(jack_->PeriodFrames());
                return true;
            }
            fluid_settings_setnum(settings_, "synth.sample-rate", *rate);
            if (fluid_settings_setstr(settings_, "audio.driver", name.c_str()) != FLUID_OK) continue;
            if ((driver_ = new_fluid_audio_driver2(settings_, &FluidOutput::Process, this))) return true;
        }
        return false;
    }

    // Our JACK client's thread, once per period (the buffers come zeroed).
    void RenderAudio(uint32_t frames, float* left, float* right) override {
        if (!ready_.load(std::memory_order_acquire) || Quiet()) return;
        ring_.Drain([this](uint32_t m) { return Apply(m); });
        float* mixed[4] = {left, right, left, right};
        float* out[2] = {left, right};
        fluid_synth_process(synth_, int(frames), 4, mixed, 2, out);
    }

    // The audio driver's thread, once per audio period: the messages that
    // came since the last period, then the sound of this one.
    static int Process(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
        auto* self = static_cast<FluidOutput*>(data);
        if (!self->ready_.load(std::memory_order_acquire) || self->Quiet()) {
            // Silence without running the synth; the next message wakes it.
            for (int i = 0; i < nout; ++i) std::memset(out[i], 0, sizeof(float) * size_t(len));
            for (int i = 0; i < nfx; ++i) std::memset(fx[i], 0, sizeof(float) * size_t(len));
            return FLUID_OK;
        }
        self->ring_.Drain([self](uint32_t m) { return self->Apply(m); });
        if (nfx == 0) {
            // Drivers without effect buffers: reverb and chorus into the dry mix.
            float* mixed[4] = {out[0], out[1], out[0], out[1]};
            return fluid_synth_process(self->synth_, len, 4, mixed, nout, out);
        }
        return fluid_synth_process(self->synth_, len, nfx, fx, nout, out);
    }

    static int Preset(int bank, int program) { return bank << 7 | program; }
    static std::array<int, kChannels> Unset() {
        std::array<int, kChannels> a;
        a.fill(-1);
        return a;
    }

    // On the sender's side: a preset change is loaded ahead, on the
    // loading thread. The bank select is followed here as the synth does.
    void Foresee(uint32_t message) {
        int status = int(message & 0xFF), ch = status & 0x0F;
        int d1 = int(message >> 8 & 0x7F), d2 = int(message >> 16 & 0x7F);
        if ((status & 0xF0) == 0xB0 && d1 == 0 && ch != kDrumChannel) bank_[ch] = d2;
        // A drum note before any kit was asked for: the first kit, loaded
        // now (the note waits for it a bounded time).
        const bool firstDrum = (status & 0xF0) == 0x90 && ch == kDrumChannel && d2 && !drumAsked_;
        if ((status & 0xF0) != 0xC0 && !firstDrum) return;
        if (ch == kDrumChannel) drumAsked_ = true;
        {
            std::lock_guard lock(loadMutex_);
            wanted_[ch] = firstDrum ? kDrumKit : Preset(bank_[ch], d1);
        }
        loadWake_.notify_one();
    }

public:
    // The presets a lesson will ask for, kept loaded from now on.
    void Preload(const uint16_t* presets, size_t count) {
        if (offline_) return;
        {
            std::lock_guard lock(loadMutex_);
            pinned_.assign(presets, presets + count);
        }
        loadWake_.notify_one();
    }

private:
    // What the warm channels should hold: each channel's last change, then
    // the lesson's presets, as many as there are warm channels.
    std::vector<int> Desired() const {
        std::vector<int> desired;
        auto add = [&](int preset) {
            if (preset >= 0 && std::find(desired.begin(), desired.end(), preset) == desired.end() &&
                desired.size() < size_t(kWarmChannels))
                desired.push_back(preset);
        };
        for (int preset : wanted_) add(preset);
        for (int preset : pinned_) add(preset);
        return desired;
    }
    bool Held(int preset) const {
        for (const auto& w : warm_)
            if (w.load() == preset) return true;
        return false;
    }

    // The loading thread: selects each desired preset on a warm channel,
    // which loads its samples and keeps them while it holds it.
    void Load() {
        std::unique_lock lock(loadMutex_);
        for (;;) {
            loadWake_.wait(lock, [this] {
                if (stop_) return true;
                for (int preset : Desired())
                    if (!Held(preset)) return true;
                return false;
            });
            if (stop_) return;
            const std::vector<int> desired = Desired();
            for (int preset : desired) {
                if (Held(preset)) continue;
                int slot = 0;
                while (slot < kWarmChannels &&
                       std::find(desired.begin(), desired.end(), warm_[slot].load()) != desired.end())
                    ++slot;
                if (slot == kWarmChannels) break;
                lock.unlock();
                const int ch = kWarmChannel + slot;
                if (fluid_synth_program_select(synth_, ch, font_, preset >> 7, preset & 0x7F) != FLUID_OK)
                    fluid_synth_program_select(synth_, ch, font_, 0, preset & 0x7F);
                lock.lock();
                warm_[slot].store(preset, std::memory_order_release);
            }
        }
    }

    // On the audio thread: whether the samples of a preset change are in
    // (the bank aside: the sender kept it); a change waits a bounded time.
    bool StillLoading(int program) {
        for (int p : applied_)
            if ((p & 0x7F) == program) return false;
        for (const auto& w : warm_)
            if (w.load(std::memory_order_acquire) >= 0 && (w.load() & 0x7F) == program) return false;
        return ++heldPeriods_ <= maxHold_;
    }

    // On the audio thread: whether the drum channel may take a note or a
    // kit change now. A kit is selected there once a warm channel holds its
    // samples (or offline, or after the bounded wait), never by the soundfont's
    // loading; until then the drum channel has no preset.
    bool DrumReady(int kind, int program) {
        const int kit = kDrumKit | (kind == 0xC0 ? program : 0);
        if (kind == 0x90 && drumKit_ >= 0) return true;
        if (kind == 0xC0 && drumKit_ == kit) return true;
        bool warm = offline_;
        for (const auto& w : warm_)
            if (w.load(std::memory_order_acquire) == kit) warm = true;
        if (!warm && ++heldPeriods_ <= maxHold_) return false;
        fluid_synth_program_change(synth_, kDrumChannel, kit & 0x7F);
        drumKit_ = kit;
        return true;
    }

    // Whether the audio thread may skip the synth: nothing waits to be
    // applied and nothing has sounded for a few seconds.
    bool Quiet() {
        if (!ring_.Empty()) {
            silentPeriods_ = 0;
            return false;
        }
        if (silentPeriods_ >= quietAfter_) return true;
        if (fluid_synth_get_active_voice_count(synth_) > 0) silentPeriods_ = 0;
        else ++silentPeriods_;
        return false;
    }

    // False: a preset change whose samples are still loading; it and what
    // follows wait for a later period, so that no note sounds with the old
    // preset or the audio thread waits for the disk.
    bool Apply(uint32_t message) {
        int status = int(message & 0xFF), ch = status & 0x0F;
        int d1 = int(message >> 8 & 0x7F), d2 = int(message >> 16 & 0x7F);
        if (ch == kDrumChannel && ((status & 0xF0) == 0xC0 || ((status & 0xF0) == 0x90 && d2))) {
            if (!DrumReady(status & 0xF0, d1)) return false;
        } else if ((status & 0xF0) == 0xC0) {
            if (!offline_ && StillLoading(d1)) return false;
            applied_[ch] = d1;
        }
        heldPeriods_ = 0;
        switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
        case 0x90:
            if (d2) fluid_synth_noteon(synth_, ch, d1, d2);
            else fluid_synth_noteoff(synth_, ch, d1);
            break;
        case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
        case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
        case 0xC0:
            if (ch != kDrumChannel) fluid_synth_program_change(synth_, ch, d1);  // the kit's is made
            break;
        case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
        case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | d2 << 7); break;
        default:  // system messages mean nothing to a synthesizer
            break;
        }
        return true;
    }

    MessageRing ring_;
    int font_ = FLUID_FAILED;
    bool offline_ = false;
    uint32_t quietAfter_ = 0, silentPeriods_ = 0;  // audio periods
    // Presets by MIDI channel (bank << 7 | program): wanted by the sender,
    // loaded by the loading thread; the bank as the sender selected it.
    std::mutex loadMutex_;
    std::condition_variable loadWake_;
    bool stop_ = false;
    std::array<int, kChannels> bank_{};  // the sender's only
    bool drumAsked_ = false;             // the sender's only: a kit was asked for
    int drumKit_ = -1;                   // the audio thread's: the drum channel's kit (-1: none)
    // Under loadMutex_: each MIDI channel's last preset change (-1: none)
    // and the lesson's presets; bank << 7 | program.
    std::array<int, kChannels> wanted_ = Unset();
    std::vector<int> pinned_;
    // What each warm channel holds (-1: nothing), set by the loading thread.
    std::array<std::atomic<int>, kWarmChannels> warm_;
    uint32_t heldPeriods_ = 0, maxHold_ = 1;  // audio periods
    std::array<int, kChannels> applied_{};    // the audio thread's programs by channel
    std::thread loader_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    std::unique_ptr<JackAudio> jack_;
    std::atomic<bool> ready_{false};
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

extern "C" __attribute__((visibility("default"))) void VexaPreloadSynth(vexa::mm::MidiOutputConnection* out,
                                                                        const uint16_t* presets, size_t count) {
    static_cast<vexa::mm::FluidOutput*>(out)->Preload(presets, count);
}

extern "C" __attribute__((visibility("default"))) int VexaRenderSynth(vexa::mm::MidiOutputConnection* out,
                                                                      int16_t* interleaved, size_t frames) {
    return static_cast<vexa::mm::FluidOutput*>(out)->Render(interleaved, frames) ? 1 : 0;
}
