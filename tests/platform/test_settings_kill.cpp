// Settings writes killed at random moments: a child writes the program's
// two settings files key by key through the profile layer until it is
// killed with SIGKILL; after each kill both files must read as a whole
// state of the child's writes (every key its old or its new value), hold
// each key once, keep their links, and have at most the one leftover the
// next write removes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ini_profile.h"

using namespace vexa;
namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 12;
constexpr int kKills = 200;

std::string Section(int key) { return "Section" + std::to_string(key % 3); }
std::string Key(int key) { return "K" + std::to_string(key); }

// Generation `gen` of a key: its number, then a length that changes from
// one generation to the next, so that a torn file shows.
std::string Value(int gen, int key) {
    const std::size_t length = 200 + std::size_t((gen * 37 + key * 11) % 6000);
    return std::to_string(gen) + ":" + std::string(length, char('a' + (gen + key) % 26));
}

// The generation a value belongs to, or -1 when it is none of them.
int GenerationOf(const std::string& value, int key) {
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0) return -1;
    const int gen = std::atoi(value.substr(0, colon).c_str());
    return Value(gen, key) == value ? gen : -1;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Links {
    int count;
    const char* name;
};

class SettingsKill : public ::testing::TestWithParam<Links> {
protected:
    void SetUp() override {
        // Memory-backed where there is one: the test is about the order of
        // the writes, not the disk's speed.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "vexa-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "bin" / "user");
        fs::create_directories(dir / "backup");
        files = {dir / "bin" / "vexa.INI", dir / "bin" / "user" / "user.inu"};
        for (const fs::path& f : files) {
            for (int k = 0; k < kKeys; ++k) ASSERT_TRUE(ProfileWriteString(f, Section(k), Key(k), Value(0, k)));
            // The second link lives in another folder, as a backup would.
            if (GetParam().count == 2) fs::create_hard_link(f, dir / "backup" / f.filename());
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // The generations of every key of both files, in the order the child
    // writes them (each key into both files, then the next key); -1 for a
    // value never written.
    std::vector<int> Generations() const {
        // A section at a time: reading the file once a key would be slow
        // under the sanitizers.
        std::vector<std::map<std::string, std::string>> keys(files.size());
        for (std::size_t f = 0; f < files.size(); ++f)
            for (int section = 0; section < 3; ++section)
                for (auto& [key, value] : ProfileGetSection(files[f], Section(section))) keys[f][key] = value;
        std::vector<int> gens;
        for (int k = 0; k < kKeys; ++k)
            for (std::size_t f = 0; f < files.size(); ++f) {
                auto it = keys[f].find(Key(k));
                gens.push_back(it == keys[f].end() ? -1 : GenerationOf(it->second, k));
            }
        return gens;
    }

    // Carries on where the last child was killed, generation after
    // generation, signalling after its first write.
    [[noreturn]] void Child(int ready) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const std::vector<int> gens = Generations();
        int gen = gens.front();
        std::size_t at = 0;
        while (at < gens.size() && gens[at] == gen) ++at;
        if (at == gens.size()) {
            ++gen;
            at = 0;
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool signalled = false;
        while (std::chrono::steady_clock::now() < give_up) {
            for (; at < gens.size(); ++at) {
                const int k = int(at / files.size());
                if (!ProfileWriteString(files[at % files.size()], Section(k), Key(k), Value(gen, k))) ::_exit(3);
                if (!signalled) signalled = ::write(ready, "x", 1) == 1;
            }
            ++gen;
            at = 0;
        }
        ::_exit(2);
    }

    // The files as the program reads them: every key of one generation or
    // of the one before, in the order the child writes them, and none older
    // than at the last check.
    void CheckReadsWhole(int& lastGen) {
        const std::vector<int> gens = Generations();
        for (std::size_t i = 0; i < gens.size(); ++i) {
            const fs::path& f = files[i % files.size()];
            const int k = int(i / files.size());
            ASSERT_GE(gens[i], 0) << f << " " << Key(k) << " holds a value never written: "
                                  << ProfileGetString(f, Section(k), Key(k), "").substr(0, 40);
            if (i > 0) {
                ASSERT_LE(gens[i], gens[i - 1]) << f << " " << Key(k);
            }
        }
        ASSERT_LE(gens.front() - gens.back(), 1);
        ASSERT_GE(gens.front(), lastGen) << "a write was lost";
        lastGen = gens.front();
    }

    // The bytes themselves: headers and keys only, each once.
    static void CheckTextWhole(const std::string& text, const fs::path& f) {
        std::map<std::string, int> seen;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            const bool header = line.size() > 2 && line.front() == '[' && line.back() == ']';
            const std::size_t eq = line.find('=');
            ASSERT_TRUE(header || (eq != std::string::npos && eq > 0))
                << f << " has a torn line: " << line.substr(0, 40);
            const std::string name = header ? line : line.substr(0, eq);
            ASSERT_EQ(++seen[name], 1) << f << " holds " << name << " twice";
        }
        ASSERT_EQ(seen.size(), std::size_t(3 + kKeys)) << f;
        ASSERT_TRUE(text.empty() || text.back() == '\n') << f;
    }

    void CheckFolder(const fs::path& folder, std::vector<std::string> expected, int& leftovers) {
        int extra = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) ++extra;
        }
        // A kill leaves at most one file of its own, and the next write
        // removes what the kill before left.
        ASSERT_LE(extra, 1) << folder;
        leftovers += extra;
    }

    void CheckAfterKill(int& lastGen, int& leftovers) {
        CheckReadsWhole(lastGen);
        for (const fs::path& f : files) {
            const fs::path journal = f.parent_path() / ("." + f.filename().string() + ".journal");
            // While a killed copy's journal is there, readers read it and
            // the next writer finishes the copy.
            if (!fs::exists(journal)) CheckTextWhole(ReadText(f), f);
            if (GetParam().count == 2) {
                const fs::path other = dir / "backup" / f.filename();
                ASSERT_TRUE(fs::equivalent(f, other)) << "the link of " << f << " was broken";
                ASSERT_EQ(fs::hard_link_count(f), 2u);
            }
        }
        CheckFolder(dir / "bin", {"vexa.INI", "user"}, leftovers);
        CheckFolder(dir / "bin" / "user", {"user.inu"}, leftovers);
    }

    fs::path dir;
    std::vector<fs::path> files;
};

TEST_P(SettingsKill, EveryKeyHoldsItsOldOrNewValueAfterEachKill) {
    std::mt19937 random(12345 + GetParam().count);
    // Up to a few writes into the child's work, so that the kills fall
    // anywhere in a write and between writes.
    std::uniform_int_distribution<int> delay_us(0, 1500);
    int lastGen = 0;
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipefd[0]);
            Child(pipefd[1]);
        }
        ::close(pipefd[1]);
        char c = 0;
        const bool started = ::read(pipefd[0], &c, 1) == 1;
        ::close(pipefd[0]);
        if (started) ::usleep(useconds_t(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer failed before its first write, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        ASSERT_NO_FATAL_FAILURE(CheckAfterKill(lastGen, leftovers)) << "after kill " << kill + 1;
    }
    // Each child wrote at least once before its kill.
    EXPECT_GE(lastGen, kKills / (2 * kKeys));
    // One more write of each file leaves nothing beside them.
    for (const fs::path& f : files) ASSERT_TRUE(ProfileWriteString(f, "After", "Kills", "done"));
    for (const fs::path& f : files) CheckTextWhole(ReadText(f).substr(0, ReadText(f).find("[After]")), f);
    int none = 0;
    CheckFolder(dir / "bin", {"vexa.INI", "user"}, none);
    CheckFolder(dir / "bin" / "user", {"user.inu"}, none);
    EXPECT_EQ(none, 0);
    RecordProperty("leftovers_seen", leftovers);
}

INSTANTIATE_TEST_SUITE_P(Links, SettingsKill, ::testing::Values(Links{1, "OneLink"}, Links{2, "TwoLinks"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
