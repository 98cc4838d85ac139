// A private RITMO32.INI for one test: a fresh folder, the library pointed
// at it, removed again at the end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ini_profile.h"

class SeqSettingsFile {
public:
    SeqSettingsFile() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexa-seq-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        path_ = dir_ + "/RITMO32.INI";
        setenv("VEXA_RITMO32_INI", path_.c_str(), 1);
    }
    ~SeqSettingsFile() {
        unsetenv("VEXA_RITMO32_INI");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SeqSettingsFile(const SeqSettingsFile&) = delete;
    SeqSettingsFile& operator=(const SeqSettingsFile&) = delete;

    const std::string& path() const { return path_; }
    // Points the library at a file it cannot write (its folder is missing).
    void Unwritable() {
        path_ = dir_ + "/missing/RITMO32.INI";
        setenv("VEXA_RITMO32_INI", path_.c_str(), 1);
    }

    void Write(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
        std::ofstream f(path_);
        f << "[MIDI Input Devices]\n";
        for (size_t k = 0; k < inputs.size(); ++k) f << k << "=" << inputs[k] << "\n";
        f << "[MIDI Output Devices]\n";
        for (size_t k = 0; k < outputs.size(); ++k) f << k << "=" << outputs[k] << "\n";
    }
    bool Exists() const { return std::filesystem::exists(path_); }
    // The values of a section in key order.
    std::vector<std::string> Names(const char* section) const {
        std::vector<std::string> names;
        for (const auto& [key, value] : vexa::ProfileGetSection(path_, section)) names.push_back(value);
        return names;
    }

private:
    std::string dir_, path_;
};
