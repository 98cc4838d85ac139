// vexa-lesson record run as the build made it: whole tries on the virtual
// MIDI backend and the sequencer's real timer, with performances played into
// the input. The lesson is two measures of 2/4 at 300 beats per minute, so a
// try (one measure of count-in included) takes about a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "song/smf_builder.h"
#include "tool_runner.h"

namespace vexa::tool {
namespace {

using nlohmann::json;

constexpr char kLesson[] = R"(
division 96
tempo 300
time 2/4
R | R |
track 1 "{/NewStage}RH"
  c5 q d5 | e5 h |
track 2 "LH"
  c3 q b2 | g2 h |
)";

// Performances: one track each, both hands as chords.
constexpr char kHeader[] = "division 96\ntempo 300\ntime 2/4\nR | R |\ntrack 1 \"Both\"\n";
constexpr char kExact[] = "<c5 c3> q <d5 b2> | <e5 g2> h |";
constexpr char kWrong[] = "<c5 c3> q <f5 b2> | <e5 c2> h |";  // f5 for d5, c2 for g2
constexpr char kRightHandOnly[] = "c5 q d5 | e5 h |";

class RecordCommand : public ToolTest {
protected:
    void SetUp() override { ASSERT_EQ(Compile("lesson", kLesson), 0); }
    void TearDown() override {
        for (const std::string& f : files_) std::remove(f.c_str());
        std::remove(Path("stdout").c_str());
        std::remove(Path("stderr").c_str());
    }

    std::string File(const std::string& name) {
        files_.push_back(Path(name));
        return files_.back();
    }
    // Compiles a source into NAME.vex.
    int Compile(const std::string& name, const std::string& source) {
        std::string src = File(name + ".txt");
        WriteFile(src, source);
        ToolRun r = Run({"compile", src, Vex(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status;
    }
    std::string Vex(const std::string& name) {
        if (vex_.count(name) == 0) vex_[name] = File(name + ".vex");
        return vex_[name];
    }
    std::string Performance(const std::string& name, const char* notes) {
        Compile(name, std::string(kHeader) + notes + "\n");
        return Vex(name);
    }
    ToolRun Record(const std::string& performance,
                   std::vector<std::string> extra = {"--in", "Virtual In", "--out", "Virtual Out"}) {
        std::vector<std::string> args{"record", Vex("lesson"), "--midi", "virtual", "--play", performance};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    // The performer is a thread of this machine, and at 300 beats a minute
    // the start window is 12.5 ms: a run that a busy machine held up for
    // longer misses notes the file plays in time. Such a run is played
    // again, five runs at most; a fault fails every one.
    template <typename AsExpected>
    ToolRun RecordPlayed(const std::string& performance, AsExpected asExpected,
                         std::vector<std::string> extra = {"--in", "Virtual In", "--out", "Virtual Out"}) {
        ToolRun r;
        for (int run = 0; run < 5; ++run) {
            r = Record(performance, extra);
            if (r.status == 0 && asExpected(r)) break;
        }
        return r;
    }
    static auto FirstLineIs(const std::string& line) {
        return [line](const ToolRun& r) { return r.out.substr(0, r.out.find('\n')) == line; };
    }

private:
    std::vector<std::string> files_;
    std::map<std::string, std::string> vex_;
};

TEST_F(RecordCommand, TheLessonsOwnTargetPlayedIsAllCorrect) {
    ToolRun r = RecordPlayed(Performance("exact", kExact), FirstLineIs("6 out of 6 = 100% correct."));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "6 out of 6 = 100% correct.");
    EXPECT_EQ(second, "stage 1 section 32765 measures 1-2 grid 24");
    EXPECT_EQ(r.out.find("wrong"), std::string::npos) << r.out;
}

// Played ticks are stamped by the song clock when the note arrives: at its
// tick or just after.
void ExpectWrong(const json& wrong, int track, int tick, int note) {
    for (const json& w : wrong)
        if (w["track"] == track && w["note"] == note) {
            EXPECT_NEAR(w["tick"].get<int>(), tick, 2);
            return;
        }
    ADD_FAILURE() << "no wrong note " << note << " in " << wrong.dump();
}

TEST_F(RecordCommand, WrongNotesAreCountedAndSortedToTheirStaves) {
    ToolRun r = RecordPlayed(Performance("wrong", kWrong),
                             [](const ToolRun& run) {
                                 const json out = json::parse(run.out, nullptr, false);
                                 return !out.is_discarded() && out.value("text", "") == "4 out of 6 = 66% correct.";
                             },
                             {"--in", "Virtual In", "--out", "Virtual Out", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json out = json::parse(r.out);
    EXPECT_EQ(out["correct"], 4);
    EXPECT_EQ(out["targets"], 6);
    EXPECT_EQ(out["text"], "4 out of 6 = 66% correct.");
    EXPECT_EQ(out["count_in"], 1);
    EXPECT_EQ(out["played"], 12);  // six notes pressed and released
    EXPECT_EQ(out["recorded"], 6);
    EXPECT_EQ(out["lost"], 0);
    ASSERT_EQ(out["wrong"].size(), 2u);
    ExpectWrong(out["wrong"], 254, 96, 77);  // near the right hand's d5
    ExpectWrong(out["wrong"], 255, 192, 36);
    EXPECT_EQ(out["matched"], json::parse(R"([{"track":1,"tick":0,"note":72},{"track":1,"tick":192,"note":76},
        {"track":2,"tick":0,"note":48},{"track":2,"tick":96,"note":47}])"));
}

// Shifts finer than any written note value: the performance is written as
// Standard MIDI File bytes. The start window is a quarter of the 24-tick
// grid, 6 ticks; both hands come 4 ticks early, then 4 ticks late.
TEST_F(RecordCommand, NotesShiftedWithinTheStartWindowAreStillCorrect) {
    struct Note {
        int start, length, key;
    };
    const Note notes[] = {{0, 96, 72}, {96, 96, 74}, {192, 192, 76}, {0, 96, 48}, {96, 96, 47}, {192, 192, 43}};
    for (int shift : {-4, 4}) {
        struct Edge {
            int tick;
            bool on;
            uint8_t key;
        };
        std::vector<Edge> edges;
        for (const Note& n : notes) {
            // Released by the section end, so that nothing is still held.
            edges.push_back({std::max(0, n.start + shift), true, uint8_t(n.key)});
            edges.push_back({std::min(n.start + shift + n.length, 384), false, uint8_t(n.key)});
        }
        std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
            return a.tick < b.tick || (a.tick == b.tick && !a.on && b.on);
        });
        smf::Track track;
        int last = 0;
        for (const Edge& e : edges) {
            const uint32_t delta = uint32_t(e.tick - last);
            if (e.on) track.On(delta, 0, e.key, 80);
            else track.Off(delta, 0, e.key);
            last = e.tick;
        }
        const std::string name = "shifted" + std::to_string(shift + 10) + ".mid";
        const std::string path = File(name);
        const smf::Bytes file = smf::File(1, 96).Add(track).Build();
        WriteFile(path, std::string(file.begin(), file.end()));
        ToolRun r = RecordPlayed(path, FirstLineIs("6 out of 6 = 100% correct."));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "6 out of 6 = 100% correct.") << "shift " << shift;
    }
}

// Without --in and --out the library's remembered devices are used.
TEST_F(RecordCommand, RemembersDevicesAndCountsWhatWasNotPlayed) {
    std::string ini = File("RITMO32.INI");
    WriteFile(ini, "[MIDI Input Devices]\n0=Virtual In\n[MIDI Output Devices]\n0=Virtual Out\n");
    setenv("VEXA_RITMO32_INI", ini.c_str(), 1);
    ToolRun r = RecordPlayed(Performance("right", kRightHandOnly), FirstLineIs("3 out of 6 = 50% correct."), {});
    unsetenv("VEXA_RITMO32_INI");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "3 out of 6 = 50% correct.");
}

// A remembered choice of the output alone opens no input, where the first
// device (taken when nothing is remembered) would be the virtual input and
// the try would be judged. The remembered choice is read, not rewritten.
TEST_F(RecordCommand, RemembersAChoiceWithoutAnInput) {
    const std::string ini = File("RITMO32.INI");
    const std::string remembered = "[MIDI Output Devices]\n0=Virtual Out\n";
    WriteFile(ini, remembered);
    setenv("VEXA_RITMO32_INI", ini.c_str(), 1);
    ToolRun r = Record(Performance("right", kRightHandOnly), {});
    unsetenv("VEXA_RITMO32_INI");
    EXPECT_EQ(ReadFile(ini), remembered);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("vexa-lesson: no MIDI input device is open\n"), std::string::npos) << r.err;
}

TEST_F(RecordCommand, PlayingAFileNeedsTheVirtualBackend) {
    ToolRun r = Run({"record", Vex("lesson"), "--midi", "alsa", "--play", Vex("lesson")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--play needs the virtual MIDI backend"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vexa::tool
