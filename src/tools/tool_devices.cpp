#include "tools/tool_devices.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/device_dialog.h"
#include "platform/ini_profile.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/settings_path.h"

namespace vexa::tool {
namespace {

// A settings file of the run's own, pointed at for the life of the object.
class PrivateSeqSettings {
public:
    PrivateSeqSettings() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexa-devices-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        std::string path = dir_ + "/RITMO32.INI";
        // Present but empty: nothing remembered, and no first-start notice.
        if (std::FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
        setenv("VEXA_RITMO32_INI", path.c_str(), 1);
    }
    ~PrivateSeqSettings() {
        unsetenv("VEXA_RITMO32_INI");
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    PrivateSeqSettings(const PrivateSeqSettings&) = delete;
    PrivateSeqSettings& operator=(const PrivateSeqSettings&) = delete;

private:
    std::string dir_;
};

}  // namespace

bool SelectMidiBackendOption(const ToolArgs& args, std::string* error) {
    if (!args.Has("midi")) return true;
    mm::MidiBackend backend;
    if (!mm::ParseMidiBackend(args.Value("midi"), &backend)) {
        *error = "unknown MIDI backend " + args.Value("midi");
        return false;
    }
    mm::SelectMidiBackend(backend);
    return true;
}

bool HasMidiDevice(bool input, const std::string& name) {
    uint32_t n = input ? mm::midiInGetNumDevs() : mm::midiOutGetNumDevs();
    for (uint32_t i = 0; i < n && i < kSeqMaxDevices; ++i) {
        std::string found;
        if ((input ? mm::midiInGetDevCaps(i, &found) : mm::midiOutGetDevCaps(i, &found)) == mm::MMSYSERR_NOERROR &&
            found == name)
            return true;
    }
    return false;
}

// The first device of each kind, for a run without a remembered choice.
std::string FirstDevice(bool input) {
    std::string name;
    if ((input ? mm::midiInGetNumDevs() : mm::midiOutGetNumDevs()) == 0) return name;
    if ((input ? mm::midiInGetDevCaps(0, &name) : mm::midiOutGetDevCaps(0, &name)) != mm::MMSYSERR_NOERROR)
        name.clear();
    return name;
}

bool OpenToolDevices(const ToolArgs& args) {
    if (!args.Has("in") && !args.Has("out")) {
        // The user's remembered choice when there is one; otherwise the first
        // devices for this run only, without asking (a tool has nobody to ask)
        // and without remembering them.
        if (!ProfileGetSection(seq::SeqSettingsPath(), "MIDI Output Devices").empty()) return SeqInitMidi(0) != 0;
        PrivateSeqSettings settings;
        ScopedDeviceDialog dialog;
        std::vector<std::string> ins, outs;
        if (std::string in = FirstDevice(true); !in.empty()) ins.push_back(in);
        if (std::string out = FirstDevice(false); !out.empty()) outs.push_back(out);
        if (outs.empty()) return false;
        dialog.ChooseNames(ins, outs);
        return SeqInitMidi(1) != 0;
    }
    for (bool input : {true, false}) {
        const char* option = input ? "in" : "out";
        if (args.Has(option) && !HasMidiDevice(input, args.Value(option))) {
            std::fprintf(stderr, "vexa-lesson: no %s device named %s\n", input ? "input" : "output",
                         args.Value(option).c_str());
            return false;
        }
    }
    PrivateSeqSettings settings;
    ScopedDeviceDialog dialog;
    std::vector<std::string> ins, outs;
    if (args.Has("in")) ins.push_back(args.Value("in"));
    if (args.Has("out")) outs.push_back(args.Value("out"));
    dialog.ChooseNames(ins, outs);
    return SeqInitMidi(1) != 0;
}

}  // namespace vexa::tool
