// The INI profile files over any file text and any names and values: the
// input is the file, then a list of reads and writes. After each write the
// key holds what was written and every other key of the file reads as
// before; a write that fails (the disk full halfway) leaves the file as it
// was, byte for byte.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "fuzz_support.h"
#include "platform/ini_profile.h"

namespace vexa::fuzz {
namespace {

// Every section's keys as they read, by lower-case names (names compare
// without regard to ASCII case).
using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Blanks around names do not count.
constexpr const char* kBlanks = " \t\r\v\f";
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(kBlanks);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(kBlanks) - a + 1);
}

Snapshot Take(const std::string& file) {
    Snapshot s;
    for (const std::string& section : ProfileGetSectionNames(file))
        for (const auto& [key, value] : ProfileGetSection(file, section))
            s.emplace(std::make_pair(Lower(section), Lower(key)), value);
    return s;
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The snapshots agree on every key but the one named.
void CheckOthersKept(const Snapshot& before, const Snapshot& after, const std::string& section,
                     const std::string& key) {
    const auto changed = std::make_pair(Lower(Trim(section)), Lower(Trim(key)));
    for (const auto& [name, value] : before) {
        if (name == changed) continue;
        const auto it = after.find(name);
        FUZZ_CHECK(it != after.end() && it->second == value);
    }
    for (const auto& [name, value] : after) FUZZ_CHECK(name == changed || before.count(name));
}

// A folder of the run's own, removed when the run ends. In memory where
// there is such a folder: every write is flushed.
struct Folder {
    Folder() {
        path = access("/dev/shm", W_OK) == 0 ? "/dev/shm/vexa-fuzz-ini-XXXXXX" : "/tmp/vexa-fuzz-ini-XXXXXX";
        FUZZ_CHECK(mkdtemp(path.data()));
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

}  // namespace
}  // namespace vexa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    using namespace vexa::fuzz;
    FuzzedDataProvider in(data, size);
    static const Folder folder;
    const std::string file = folder.path + "/settings.ini";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string text = in.ConsumeRandomLengthString(4096);
        out.write(text.data(), std::streamsize(text.size()));
    }
    for (int op = 0; op < 6 && in.remaining_bytes() > 0; ++op) {
        const int what = in.ConsumeIntegralInRange(0, 5);
        const std::string section = in.ConsumeRandomLengthString(24);
        const std::string key = in.ConsumeRandomLengthString(24);
        const std::string value = in.ConsumeRandomLengthString(48);
        const Snapshot before = Take(file);
        switch (what) {
        case 0:
            ProfileGetString(file, section, key, "");
            ProfileGetInt(file, section, key, 7);
            break;
        case 1:
            if (ProfileWriteString(file, section, key, value)) {
                FUZZ_CHECK(ProfileGetString(file, section, key, "\x01") == value);
                CheckOthersKept(before, Take(file), section, key);
            }
            break;
        case 2:
            if (ProfileDeleteKey(file, section, key)) {
                FUZZ_CHECK(ProfileGetString(file, section, key, "\x01") == "\x01");
                CheckOthersKept(before, Take(file), section, key);
            }
            break;
        case 3:
            if (ProfileDeleteSection(file, section)) FUZZ_CHECK(ProfileGetSection(file, section).empty());
            break;
        case 4: {
            const std::string old = Bytes(file);
            SimulateProfileDiskFull(true);
            const bool written = ProfileWriteString(file, section, key, value);
            SimulateProfileDiskFull(false);
            if (!written) FUZZ_CHECK(Bytes(file) == old);
            break;
        }
        case 5: {
            ProfileSection s{section, {{key, value}, {key + "2", value + value}}};
            if (ProfileWriteSections(file, {s})) {
                const ProfileEntries entries = ProfileGetSection(file, section);
                FUZZ_CHECK(ProfileGetString(file, section, key, "\x01") == value);
                FUZZ_CHECK(ProfileGetString(file, section, key + "2", "\x01") == value + value);
                (void)entries;
            }
            break;
        }
        }
    }
    ProfileGetSectionNames(file);
    return 0;
}
