// The synthesizer's settings, its soundfont, and the connection that the
// device layer opens; FluidSynth itself is in the module
// libvexa_midi_synth.so (midi_synth_fluid.cpp), loaded on first opening.
#include "midi/midi_synth.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "midi/midi_backend.h"
#include "midi/midi_module.h"
#include "platform/ini_profile.h"
#include "ritmo32/settings_path.h"

namespace vexa::mm {
namespace {

// The name is passed to OpenMidiModule the first time Module() is called.
constexpr const char* kModuleName = "libvexa_midi_synth.so";

// Each pointer stays null when the module or that symbol is not found, so callers test a pointer
// before they use it. Opening needs open and render; without preload the samples are simply not
// loaded ahead.
struct SynthModule {
    MidiOutputConnection* (*open)(const char*, const char*, int, int, int, int, uint32_t*) = nullptr;
    int (*render)(MidiOutputConnection*, int16_t*, size_t) = nullptr;
    void (*preload)(MidiOutputConnection*, const uint16_t*, size_t) = nullptr;
};

const SynthModule& Module() {
    static SynthModule module;
    static std::once_flag once;
    // The load is tried once per run. After a failed try the pointers stay null, and later
    // openings report kSynthNoLibrary without searching again.
    std::call_once(once, [] {
        void* h = OpenMidiModule(kModuleName);
        if (!h) return;
        using Open = MidiOutputConnection* (*)(const char*, const char*, int, int, int, int, uint32_t*);
        using Render = int (*)(MidiOutputConnection*, int16_t*, size_t);
        module.open = reinterpret_cast<Open>(dlsym(h, "VexaOpenSynth"));
        module.render = reinterpret_cast<Render>(dlsym(h, "VexaRenderSynth"));
        module.preload = reinterpret_cast<void (*)(MidiOutputConnection*, const uint16_t*, size_t)>(
            dlsym(h, "VexaPreloadSynth"));
    });
    return module;
}

// One mutex guards all fields. The connection pointers do not own: a SynthConnection enters itself
// when it is made and takes itself out when it is destroyed.
struct State {
    std::mutex m;
    std::optional<SynthConfig> config;
    class SynthConnection* offline = nullptr;  // the open offline synthesizer
    std::vector<class SynthConnection*> open;  // every open synthesizer
    std::vector<uint16_t> preload;             // what a song will ask for
};
State& S() {
    // Never deleted, so a connection that closes during program exit still finds the mutex and the
    // lists.
    static State* s = new State;
    return *s;
}

// The module's connection; an offline one is the one RenderSynth renders.
class SynthConnection final : public MidiOutputConnection {
public:
    // Takes ownership of inner. Registering and preloading happen under one lock, so a
    // PreloadSynthPresets call on another thread comes either wholly before, and its list is read
    // here, or wholly after, and finds this connection in the open list.
    SynthConnection(MidiOutputConnection* inner, bool offline) : inner_(inner), offline_(offline) {
        std::lock_guard lock(S().m);
        if (offline_) S().offline = this;
        S().open.push_back(this);
        Preload(S().preload);
    }
    ~SynthConnection() override {
        std::lock_guard lock(S().m);
        // A later offline synthesizer may have taken the place already; closing the older one must
        // not clear it.
        if (S().offline == this) S().offline = nullptr;
        std::erase(S().open, this);
    }
    // Takes no lock itself, because both callers already hold the state's mutex, which cannot be
    // locked twice by one thread.
    void Preload(const std::vector<uint16_t>& presets) {
        if (Module().preload) Module().preload(inner_.get(), presets.data(), presets.size());
    }
    bool Send(const uint8_t* bytes, size_t size) override { return inner_->Send(bytes, size); }
    bool Render(int16_t* interleaved, size_t frames) {
        return Module().render && Module().render(inner_.get(), interleaved, frames);
    }

private:
    std::unique_ptr<MidiOutputConnection> inner_;
    bool offline_;
};

}  // namespace

SynthConfig ReadSynthConfig(const std::string& iniPath) {
    SynthConfig c;
    c.soundFont = ProfileGetString(iniPath, "Synth", "SoundFont", "");
    c.audioDriver = ProfileGetString(iniPath, "Synth", "AudioDriver", "");
    // An entry of 1000 becomes 256 and one of 16 becomes 64. The sample rate and the offline flag
    // are not read from the file and keep their defaults.
    c.periodFrames = std::clamp(ProfileGetInt(iniPath, "Synth", "PeriodFrames", 128), 64, 256);
    c.autoConnect = ProfileGetInt(iniPath, "Synth", "AutoConnect", 1) != 0;
    return c;
}

void SetSynthConfig(const SynthConfig& config) {
    std::lock_guard lock(S().m);
    S().config = config;
}

SynthConfig CurrentSynthConfig() {
    {
        // The lock ends with this block, so the settings file is read without holding up rendering
        // or preloading.
        std::lock_guard lock(S().m);
        if (S().config) return *S().config;
    }
    return ReadSynthConfig(VexaPath(VexaFile::ProgramSettings));
}

const std::vector<std::string>& DefaultSoundFonts() {
    static const std::vector<std::string> files{
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",         // fluid-soundfont-gm
        "/usr/share/sounds/sf3/MuseScore_General.sf3",  // musescore-general-soundfont-small
        "/usr/share/sounds/sf2/MuseScore_General.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",  // timgm6mb-soundfont
    };
    return files;
}

std::string FindSoundFont(const std::string& configured) {
    // A configured file that cannot be read gives an empty result; the defaults are tried only
    // when nothing is configured.
    if (!configured.empty()) return access(configured.c_str(), R_OK) == 0 ? configured : "";
    for (const std::string& f : DefaultSoundFonts())
        if (access(f.c_str(), R_OK) == 0) return f;
    return "";
}

// The soundfont is looked for before the module is loaded, so a missing soundfont is reported
// first. error must not be null; it is written only on failure.
std::unique_ptr<MidiOutputConnection> OpenSynthOutput(MMRESULT* error) {
    SynthConfig c = CurrentSynthConfig();
    std::string soundFont = FindSoundFont(c.soundFont);
    if (soundFont.empty()) {
        *error = kSynthNoSoundFont;
        return nullptr;
    }
    const SynthModule& m = Module();
    if (!m.open || !m.render) {
        *error = kSynthNoLibrary;
        return nullptr;
    }
    // Starts as a general error, so a module that fails without setting a code still reports one.
    // A null result with a "no error" code is turned into a general error below for the same
    // reason.
    uint32_t code = MMSYSERR_ERROR;
    // Clamped again because SetSynthConfig stores the caller's value as it is.
    MidiOutputConnection* inner = m.open(soundFont.c_str(), c.audioDriver.c_str(), std::clamp(c.periodFrames, 64, 256),
                                         c.sampleRate, c.offline, c.autoConnect, &code);
    if (!inner) {
        *error = code == MMSYSERR_NOERROR ? MMSYSERR_ERROR : code;
        return nullptr;
    }
    return std::make_unique<SynthConnection>(inner, c.offline);
}

void PreloadSynthPresets(const std::vector<uint16_t>& presets) {
    std::lock_guard lock(S().m);
    // The same list again costs nothing: the open synthesizers were given it when it was set or
    // when they opened.
    if (presets == S().preload) return;
    S().preload = presets;
    for (SynthConnection* c : S().open) c->Preload(presets);
}

std::vector<uint16_t> PreloadedSynthPresets() {
    std::lock_guard lock(S().m);
    return S().preload;
}

bool RenderSynth(int16_t* interleaved, size_t frames) {
    // Held for the whole rendering, so the connection's destructor waits here and the synthesizer
    // cannot vanish halfway.
    std::lock_guard lock(S().m);
    return S().offline && S().offline->Render(interleaved, frames);
}

}  // namespace vexa::mm
