// The machine-readable outputs of vexa-lesson's play, monitor, notate,
// stages, judge and render, on one small lesson compiled per test.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>
#include <QString>

#include <nlohmann/json.hpp>

#include "tool_runner.h"
#include "tools/compiler/tool_smf_writer.h"

namespace vexa::tool {
namespace {

using nlohmann::json;

// Three measures of 4/4 in F at a quick tempo. Stage 1 is tracks 1 and 2
// with the accompaniment track 3; stage 2 is tracks 4 and 5. Track 1 has
// no bar lines, so that its E can be tied over the first bar line.
constexpr char kLesson[] = R"(
division 96
tempo 600
time 4/4
key F
marker "A"
R | R |
marker "B {/Example}"
R |
marker "End"
track 1 "Piano {/PM Right hand}{/NewStage}"
  channel 1
  c4 q. d4 e e4 w g4 h b4 h bb4 h
track 2 "LH"
  channel 2
  c3 w | g2 w | c3 w |
track 3 "Band {/Accomp}"
  channel 3
  f2 w | R | R |
track 4 "RH2 {/NewStage}{/NmActivate}"
  channel 4
  R | e4 w | R |
track 5 "LH2"
  channel 5
  R | R | c2 w |
)";

// A note as the dump command reports it, in lesson ticks. The low four bits of status hold the
// channel, which ExpectPlays uses to tell equal keys apart. The note ends at tick + duration, and
// that is where PerformanceFile puts its release.
struct LessonNote {
    int track, tick, status, key, duration;
};

// Parses without throwing and records a bad document as a failure that shows both output streams.
// The check is not fatal, since a function that returns a value cannot use ASSERT. A caller that
// then indexes a discarded document gets an exception, which also fails the test.
json ParseJson(const ToolRun& run) {
    json doc = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << run.out << run.err;
    return doc;
}

// Splits at newlines and adds no empty entry for a final one, so "a\nb\n" gives "a" and "b".
// PlayLogSendsEveryNoteOnceAndReleasesIt relies on this when it takes lines.back() as the summary.
// Empty text gives an empty list, so check for that before calling back().
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline still counts; the next start then lies past the end and
        // stops the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

class ToolCommands : public ToolTest {
protected:
    // A settings file of the test's own, naming the virtual backend's
    // devices, so that no run reads the real one or asks for devices.
    void SetUp() override {
        // mkdtemp needs a writable buffer ending in six X characters and replaces them in place,
        // so the real folder name can be copied to dir_ only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vexa-tool-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ini_ = dir_ + "/RITMO32.INI";
        WriteFile(ini_, kDevices);
        // This has to come before the first Run of a test, or the tool would look for its devices
        // elsewhere. The last argument replaces a value already in the environment.
        setenv("VEXA_RITMO32_INI", ini_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VEXA_RITMO32_INI");
        // With an error code, remove_all reports a failed deletion without throwing, so a leftover
        // file cannot fail a test that has passed.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Both file names are fixed, so a second call in the same test would overwrite the first
    // lesson. A compile failure is recorded but does not stop the test; the path is returned
    // either way.
    std::string Compile(const std::string& source = kLesson) {
        std::string src = Path("lesson.txt"), vex = Path("lesson.vex");
        WriteFile(src, source);
        ToolRun run = Run({"compile", src, vex});
        EXPECT_EQ(run.status, 0) << run.err;
        return vex;
    }

    // The notes of the lesson as the tool reads them back.
    std::vector<LessonNote> NotesOf(const std::string& vex) {
        // The expected notes come from the compiled file and not from kLesson, so the tests follow
        // the ticks the compiler really wrote. Only note-ons with a velocity above zero are kept,
        // because a note-on with velocity 0 is a release. Events without a status are skipped. The
        // list runs track by track, not in time order.
        std::vector<LessonNote> notes;
        json doc = ParseJson(Run({"dump", vex, "--json"}));
        for (const auto& t : doc["tracks"])
            for (const auto& e : t["events"])
                if (e.contains("status") && (e["status"].get<int>() & 0xF0) == 0x90 && e["data2"].get<int>() > 0)
                    notes.push_back({t["number"], e["tick"], e["status"], e["data1"], e["duration"]});
        return notes;
    }

    // The tests also compare the settings file with this text after a run, to show that playing
    // and monitoring leave the stored choice alone.
    static constexpr char kDevices[] = "[MIDI Input Devices]\n0=Virtual In\n[MIDI Output Devices]\n0=Virtual Out\n";
    std::string dir_, ini_;
};

// ---- play --log

struct Sent {
    int tick, status, key, velocity;
};

// Turns the play log into messages and skips lines without "bytes", such as the closing counts.
// The parse here throws, so a stray line that is not JSON fails the test.
std::vector<Sent> SentOf(const std::vector<std::string>& lines) {
    std::vector<Sent> sent;
    for (const auto& line : lines) {
        json j = json::parse(line);
        if (!j.contains("bytes")) continue;
        // The milliseconds come from a real clock and differ between runs, so only their type is
        // checked; the timing checks use ticks.
        EXPECT_TRUE(j["ms"].is_number()) << line;
        sent.push_back({j["tick"], j["bytes"][0], j["bytes"][1], j["bytes"][2]});
    }
    return sent;
}

// Checks that `sent` plays exactly `notes`, in tick order, each released
// at its end (the library releases a song note one tick before its end).
void ExpectPlays(const std::vector<LessonNote>& notes, const std::vector<Sent>& sent) {
    // Per channel and key, the lesson's notes in time order.
    std::map<std::pair<int, int>, std::vector<LessonNote>> byKey;
    // A release names only its channel and key, not the note it ends. Grouping by that pair lets
    // the nth release be matched with the nth note of the group.
    for (const auto& n : notes) byKey[{n.status & 0x0F, n.key}].push_back(n);
    for (auto& [k, list] : byKey)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });

    // Counts of presses and releases for each pair, used also as the index of the next note in its
    // list. As long as a key is released before it sounds again, the two differ by one at most.
    std::map<std::pair<int, int>, size_t> ons, offs;
    int lastLessonTick = -1, lastTick = -1;
    // Ninety-six ticks are one quarter, which lasts 100 ms at the lesson's tempo of 600.
    const int slack = 96;  // the clock may run a little past an event on a loaded machine
    for (const Sent& s : sent) {
        SCOPED_TRACE(testing::Message() << "tick " << s.tick << " bytes " << s.status << " " << s.key);
        EXPECT_GE(s.tick, lastTick);
        lastTick = s.tick;
        const std::pair<int, int> k{s.status & 0x0F, s.key};
        // A channel and key the lesson lacks get an empty list here, so the size check below fails
        // with 0 < 0 before anything is read from the list.
        const auto& list = byKey[k];
        const bool on = (s.status & 0xF0) == 0x90 && s.velocity > 0;
        if (on) {
            EXPECT_EQ(ons[k], offs[k]) << "sounded again before its release";
            ASSERT_LT(ons[k], list.size()) << "a note the lesson does not hold";
            const LessonNote& n = list[ons[k]++];
            EXPECT_EQ(s.status, n.status);
            // The lesson source sets no velocity, and 80 is what such notes are expected to carry.
            EXPECT_EQ(s.velocity, 80);
            EXPECT_GE(s.tick, n.tick);
            EXPECT_LE(s.tick, n.tick + slack);
            // The slack is wider than some gaps between notes, so the tick limits alone could let
            // two notes change places. D at 144 and E at 192 are 48 ticks apart: E sent at 195 and
            // D at 200 would both be within their limits, but the lesson tick would fall from 192
            // to 144. Notes that start together pass in either order.
            EXPECT_GE(n.tick, lastLessonTick) << "out of tick order";
            lastLessonTick = n.tick;
        } else {
            // A release may be a note-off or a note-on with velocity 0. Any other message in the
            // log, a controller for instance, ends the check here.
            ASSERT_TRUE((s.status & 0xF0) == 0x80 || (s.status & 0xF0) == 0x90) << "not a note message";
            ASSERT_LT(offs[k], ons[k]) << "released without sounding";
            const LessonNote& n = list[offs[k]++];
            // The first C starts at 0 and lasts 144 ticks, so its release may be stamped from 143
            // to 239.
            EXPECT_GE(s.tick, n.tick + n.duration - 1);
            EXPECT_LE(s.tick, n.tick + n.duration - 1 + slack);
        }
    }
    // The loop above sees only what was sent, so a note that was left out or left sounding shows
    // up only in these totals.
    for (const auto& [k, list] : byKey) {
        EXPECT_EQ(ons[k], list.size()) << "channel " << k.first << " key " << k.second;
        EXPECT_EQ(offs[k], list.size()) << "channel " << k.first << " key " << k.second;
    }
}

TEST_F(ToolCommands, PlayLogSendsEveryNoteOnceAndReleasesIt) {
    const std::string vex = Compile();
    const std::vector<LessonNote> all = NotesOf(vex);
    // Tracks 1 to 5 hold 6, 3, 1, 1 and 1 notes. The E tied over the bar line is a single note.
    ASSERT_EQ(all.size(), 12u);

    struct Case {
        std::vector<std::string> range;
        // The first tick is included and the last is not. A 4/4 measure has 4 * 96 = 384 ticks, so
        // measure 2 is 384 to 768 and the whole lesson ends at 1152.
        int from, to;  // lesson ticks of the notes that should play
    };
    for (const Case& c : std::vector<Case>{{{}, 0, 1152}, {{"--from", "2", "--to", "2"}, 384, 768}}) {
        SCOPED_TRACE(c.from);
        std::vector<std::string> args{"play", vex, "--midi", "virtual", "--log"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        ToolRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<LessonNote> expected;
        // A note belongs to the range it starts in. For measure 2 that leaves three: the G of
        // track 1 at 576, the G of track 2 and the E of track 4 at 384. The E of track 1 started
        // at 192 and is still held at the bar line, but it must not be sounded again.
        for (const auto& n : all)
            if (n.tick >= c.from && n.tick < c.to) expected.push_back(n);
        std::vector<std::string> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty());
        ExpectPlays(expected, SentOf(lines));
        // The log closes with its own counts. They are compared as JSON, so the order of the keys
        // does not matter.
        EXPECT_EQ(json::parse(lines.back()), json({{"notes", expected.size()}, {"releases", expected.size()}}));
    }
    EXPECT_EQ(ReadFile(ini_), kDevices);  // the device choice is left as it was
}

// ---- monitor --json

TEST_F(ToolCommands, MonitorWithNothingFedEndsWithZeroCounts) {
    // The steady clock cannot be set back or forward during the run, so the measured time can be
    // trusted as a duration.
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = Run({"monitor", "--midi", "virtual", "--json", "--seconds", "0.5"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 0) << run.err;
    // Compared as text, which also fixes the order of the keys and the newline at the end.
    EXPECT_EQ(run.out, "{\"captured\":0,\"echoed\":0,\"lost\":0}\n");
    // Only a lower limit is set, because starting the process adds a time that depends on the
    // machine.
    EXPECT_GE(seconds, 0.5);  // it listens for the time asked

    // Devices named on the command line are used for this run only.
    ToolRun named = Run(
        {"monitor", "--midi", "virtual", "--in", "Virtual In", "--out", "Virtual Out", "--seconds", "0.1"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, "captured 0, echoed 0, lost 0\n");
    EXPECT_EQ(ReadFile(ini_), kDevices);

    // A device name that is not found ends the run with an error instead of falling back to
    // another device, and no count document is written even with --json.
    ToolRun absent = Run({"monitor", "--midi", "virtual", "--in", "No Such In", "--seconds", "0.1", "--json"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_NE(absent.err.find("No Such In"), std::string::npos) << absent.err;
}

// ---- notate --json

struct Item {
    // One entry of a staff, with start counted from the beginning of its measure. In the expected
    // values a whole note is 64 and dots are already included: a dotted quarter is 16 + 8 = 24
    // with dots 1. A tie of 1 leads into the next measure and -1 comes from the one before.
    std::string kind;
    int start, duration, value, dots, tie;
    std::vector<int> notes;
    bool operator==(const Item&) const = default;
};
// Lets gtest print readable items when a comparison fails. It has to stay in the same namespace as
// Item to be found.
std::ostream& operator<<(std::ostream& o, const Item& i) {
    o << "{" << i.kind << " " << i.start << "+" << i.duration << " v" << i.value << " d" << i.dots << " t" << i.tie
      << " [";
    for (int n : i.notes) o << n << " ";
    return o << "]}";
}

// Reduces a staff to the fields that Item compares. Spelling and placement are left out and are
// checked note by note in the notate test.
std::vector<Item> ItemsOf(const json& staff) {
    std::vector<Item> items;
    for (const auto& i : staff["items"]) {
        std::vector<int> notes;
        for (const auto& n : i["notes"]) notes.push_back(n["note"]);
        items.push_back({i["kind"], i["start"], i["duration"], i["value"], i["dots"], i["tie"], notes});
    }
    return items;
}

TEST_F(ToolCommands, NotateWritesDottedValuesTiesAndAccidentals) {
    const std::string vex = Compile();
    ToolRun run = Run({"notate", vex, "--tracks", "1,2", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    json doc = ParseJson(run);
    EXPECT_EQ(doc["ok"], true);
    EXPECT_EQ(doc["ticks_per_quarter"], 96);
    EXPECT_EQ(doc["grid"], 24);
    EXPECT_EQ(doc["tracks"], json({1, 2}));
    EXPECT_EQ(doc["messages"], json::array());
    ASSERT_EQ(doc["measures"].size(), 3u);  // up to the last measure either track sounds in

    // The E starts at 192 and lasts 384 ticks, so the bar line at 384 cuts it in two halves of
    // 192, tied 1 and -1. The G after it, at lesson tick 576, therefore starts at 576 - 384 = 192
    // in measure 2.
    const std::vector<std::vector<Item>> treble = {
        {{"chord", 0, 144, 24, 1, 0, {60}}, {"chord", 144, 48, 8, 0, 0, {62}}, {"chord", 192, 192, 32, 0, 1, {64}}},
        {{"chord", 0, 192, 32, 0, -1, {64}}, {"chord", 192, 192, 32, 0, 0, {67}}},
        {{"chord", 0, 192, 32, 0, 0, {71}}, {"chord", 192, 192, 32, 0, 0, {70}}},
    };
    const std::vector<int> bass = {48, 43, 48};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m + 1);
        const json& measure = doc["measures"][m];
        EXPECT_EQ(measure["measure"], m + 1);
        EXPECT_EQ(measure["numerator"], 4);
        EXPECT_EQ(measure["denominator"], 4);
        // Key signatures count flats as negative numbers, so F major with its one flat is -1.
        EXPECT_EQ(measure["key"], -1);
        ASSERT_EQ(measure["staves"].size(), 2u);
        const json& upper = measure["staves"][0];
        const json& lower = measure["staves"][1];
        EXPECT_EQ(upper["track"], 1);
        EXPECT_EQ(upper["clef"], "treble");
        EXPECT_EQ(lower["track"], 2);
        EXPECT_EQ(lower["clef"], "bass");
        EXPECT_EQ(ItemsOf(upper), treble[m]);
        EXPECT_EQ(ItemsOf(lower), (std::vector<Item>{{"chord", 0, 384, 64, 0, 0, {bass[m]}}}));
        // The shortest duration in the measure: 48 for the eighth in the first, 192 for the halves
        // in the others.
        EXPECT_EQ(upper["shortest"], (std::vector<int>{48, 192, 192}[m]));
        // What is still sounding at the end of the measure and passes into the next one. Only the
        // E does so, with 192 ticks left after the first bar line.
        EXPECT_EQ(upper["carry"], m == 0 ? json({{"duration", 192}, {"notes", {64}}})
                                         : json({{"duration", 0}, {"notes", json::array()}}));
    }

    // Spelling and placement: middle C below the treble staff, the bass C in
    // the second space; in F, B natural needs its sign and the B flat after
    // it in the same measure needs the flat back.
    auto note = [&](int m, int staff, int item) {
        // Takes the first note of the chosen item, which is enough here because the lesson has no
        // chords.
        return doc["measures"][m]["staves"][staff]["items"][item]["notes"][0];
    };
    // Letters count up from C as 0, so B is 6. The octave is the key number divided by 12: 60
    // gives 5 and 48 gives 4.
    EXPECT_EQ(note(0, 0, 0)["letter"], 0);
    EXPECT_EQ(note(0, 0, 0)["octave"], 5);
    // Positions count downwards in staff steps from the top line. In the treble staff that line is
    // F, so the B on the middle line is 4 and middle C, six steps lower, is 10. In the bass staff
    // the top line is A, which puts the C at 5.
    EXPECT_EQ(note(0, 0, 0)["position"], 10);
    EXPECT_EQ(note(0, 0, 0)["drawn"], 5);
    EXPECT_EQ(note(0, 1, 0)["position"], 5);
    EXPECT_EQ(note(0, 1, 0)["octave"], 4);
    EXPECT_EQ(note(2, 0, 0)["letter"], 6);
    EXPECT_EQ(note(2, 0, 0)["accidental"], 0);
    EXPECT_EQ(note(2, 0, 0)["drawn"], 0);
    EXPECT_EQ(note(2, 0, 1)["letter"], 6);
    // The two fields differ for this note. B flat already belongs to the key of F, and a sign has
    // to be drawn only because of the natural earlier in the same measure.
    EXPECT_EQ(note(2, 0, 1)["accidental"], 5);
    EXPECT_EQ(note(2, 0, 1)["drawn"], 2);
    EXPECT_EQ(note(2, 0, 1)["position"], 4);

    // A measure notated on its own knows the tie that reaches it.
    ToolRun second = Run({"notate", vex, "--tracks", "1,2", "--measures", "2-2", "--json"});
    ASSERT_EQ(second.status, 0) << second.err;
    json alone = ParseJson(second)["measures"];
    ASSERT_EQ(alone.size(), 1u);
    // The whole object is compared, so the measure number stays 2 and the E keeps its tie of -1
    // although measure 1 was not asked for.
    EXPECT_EQ(alone[0], doc["measures"][1]);
}

TEST_F(ToolCommands, NotateRefusesTracksThatAreNotMusic) {
    const std::string vex = Compile();
    ToolRun run = Run({"notate", vex, "--tracks", "1,9", "--json"});
    // A refusal still writes a complete JSON document with ok false and no measures, while the
    // reason goes to the error output.
    EXPECT_EQ(run.status, 1);
    json doc = ParseJson(run);
    EXPECT_EQ(doc["ok"], false);
    EXPECT_EQ(doc["measures"], json::array());
    EXPECT_NE(run.err.find("vexa-lesson: " + vex + " has no music track 9\n"), std::string::npos) << run.err;
}

// Division 1 and a second note at tick 2^23: two million empty measures
// lie between the two notes.
std::string FarNoteLesson() {
    // Track chunks in a Standard MIDI File state their own length in bytes, so a change to the
    // events needs the matching length changed too.
    const unsigned char bytes[] = {
        'M',  'T',  'h',  'd',  0,    0,    0,  6,  0,    1,    0,    2, 0,    1,           // two tracks, division 1
        'M',  'T',  'r',  'k',  0,    0,    0,  19, 0,    0xFF, 0x51, 3, 0x07, 0xA1, 0x20,  // tempo
        0,    0xFF, 0x58, 4,    4,    2,    24, 8,  0,    0xFF, 0x2F, 0,                    // 4/4, end
        'M',  'T',  'r',  'k',  0,    0,    0,  29, 0,    0xFF, 0x03, 2, 'R',  'H',         // named
        0,    0x90, 60,   64,   1,    0x80, 60, 0,                                          // at 0
        0x83, 0xFF, 0xFF, 0x7F, 0x90, 62,   64, 1,  0x80, 62,   0,                          // at 2^23
        0,    0xFF, 0x2F, 0};
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Refused at once rather than written out for a minute; chosen measures
// near the far note are notated.
TEST_F(ToolCommands, NotateRefusesMillionsOfMeasuresAndNotatesTheChosenOnes) {
    const std::string vex = Path("far.vex");
    WriteFile(vex, FarNoteLesson());
    // Only one track of this file has notes, so it is named for both staves.
    ToolRun all = Run({"notate", vex, "--tracks", "1,1", "--json"}, 10000);
    EXPECT_EQ(all.status, 1);
    json doc = ParseJson(all);
    EXPECT_EQ(doc["ok"], false);
    EXPECT_EQ(doc["measures"], json::array());
    // At division 1 a 4/4 measure is 4 ticks long. Tick 2^23 = 8388608 has 8388608 / 4 = 2097152
    // full measures before it, so the far note opens measure 2097153.
    EXPECT_NE(all.err.find("vexa-lesson: " + vex +
                           ": measures 1 to 2097153 are more than notate writes at once (50000); choose some with "
                           "--measures M-N\n"),
              std::string::npos)
        << all.err;

    ToolRun chosen = Run({"notate", vex, "--tracks", "1,1", "--measures", "2097152-2097153", "--json"}, 10000);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    json measures = ParseJson(chosen)["measures"];
    ASSERT_EQ(measures.size(), 2u);
    EXPECT_EQ(measures[1]["measure"], 2097153);
    // The far note stands at the very start of its measure, so it is the first item there, with no
    // rest before it.
    EXPECT_EQ(measures[1]["staves"][0]["items"][0]["kind"], "chord");
    EXPECT_EQ(measures[1]["staves"][0]["items"][0]["notes"][0]["note"], 62);
}

// ---- stages --json

TEST_F(ToolCommands, StagesFollowTheTrackNamesBraceCommands) {
    const std::string vex = Compile();
    ToolRun run = Run({"stages", vex, "--length", "2", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    json doc = ParseJson(run);
    EXPECT_EQ(doc["ok"], true);
    EXPECT_EQ(doc["section_length"], 2);
    EXPECT_EQ(doc["messages"], json::array());
    ASSERT_EQ(doc["stage_count"], 2);
    ASSERT_EQ(doc["stages"].size(), 2u);

    // Builds the expected entry for one track. The three names differ by which brace commands add
    // text: "Piano {/PM Right hand}{/NewStage}" reads "Piano Right hand" as pm_name and "Piano "
    // in the other two. The space before the brace is kept.
    auto track = [](int number, const char* pm, const char* nm, const char* accomp, bool newStage, bool isAccomp,
                    bool nmActivate) {
        return json{{"number", number},         {"pm_name", pm},         {"nm_name", nm},
                    {"accomp_name", accomp},    {"new_stage", newStage}, {"accomp", isAccomp},
                    {"nm_activate", nmActivate}};
    };
    const json& one = doc["stages"][0];
    EXPECT_EQ(one["stage"], 1);
    EXPECT_EQ(one["tracks"], json({track(1, "Piano Right hand", "Piano ", "Piano ", true, false, false),
                                   track(2, "LH", "LH", "LH", false, false, false),
                                   track(3, "Band ", "Band ", "Band ", false, true, false)}));
    EXPECT_EQ(one["nm_activate"], false);
    // Measure numbers in the document count from 0, while the captions below count from 1.
    EXPECT_EQ(one["first_measure"], 0);
    EXPECT_EQ(one["last_measure"], 2);
    // Builds the expected entry for one section; both measure numbers are included in the section.
    auto section = [](int index, int first, int last, const char* caption, bool example) {
        return json{{"index", index},
                    {"first_measure", first},
                    {"last_measure", last},
                    {"caption", caption},
                    {"example", example}};
    };
    EXPECT_EQ(one["sections"]["whole"], json({section(32765, 0, 2, "Section: Full(Measures 1-3)", false)}));
    // "End" stands at the very end and starts no section.
    EXPECT_EQ(one["sections"]["markers"], json({section(0, 0, 1, "A", false), section(1, 2, 2, "B ", true)}));
    // Sections of a fixed length are not cut at the end of the lesson. Three measures in twos give
    // 0 to 1 and 2 to 3, and the second caption names a measure 4 that the lesson does not have.
    EXPECT_EQ(one["sections"]["fixed_length"], json({section(0, 0, 1, "Section: 2 measures (1-2)", false),
                                                     section(1, 2, 3, "Section: 2 measures (3-4)", false)}));

    const json& two = doc["stages"][1];
    EXPECT_EQ(two["stage"], 2);
    EXPECT_EQ(two["tracks"], json({track(4, "RH2 ", "RH2 ", "RH2 ", true, false, true),
                                   track(5, "LH2", "LH2", "LH2", false, false, false)}));
    // The command stands in the name of track 4 only and holds for the whole stage.
    EXPECT_EQ(two["nm_activate"], true);
    // Tracks 4 and 5 both rest in the first measure, so the stage begins with the E of track 4 in
    // measure 2, which is index 1.
    EXPECT_EQ(two["first_measure"], 1);
    EXPECT_EQ(two["last_measure"], 2);
    EXPECT_EQ(two["sections"]["whole"], json({section(32765, 1, 2, "Section: Full(Measures 2-3)", false)}));
}

// ---- judge --json

// A performance of `notes` in one track, at `division` ticks per quarter.
std::string PerformanceFile(const std::vector<LessonNote>& notes, int division) {
    // Both hands go into one track on one channel at velocity 80. The track and status of the
    // given notes are dropped, so the judge has to work out the hands by itself.
    SmfTrackWriter track;
    // Scales lesson ticks to the file: 1 at division 96 and 2 at 192. This is a whole-number
    // division, so the division must be a multiple of 96; a smaller one would give 0 and put all
    // events at tick 0.
    const int k = division / 96;
    for (const auto& n : notes) {
        track.AddChannel(uint32_t(n.tick * k), 1, 0x90, uint8_t(n.key), 80);
        track.AddChannel(uint32_t((n.tick + n.duration) * k), 0, 0x80, uint8_t(n.key), 0);
    }
    std::vector<uint8_t> bytes = SmfFile(1, uint16_t(division), {track.Chunk()});
    return std::string(bytes.begin(), bytes.end());
}

using Matched = std::set<std::tuple<int, int, int>>;  // track, tick, note

// A set makes the comparison independent of the order in which the tool lists its matches. A
// repeated entry would disappear in it.
Matched MatchedOf(const json& list) {
    Matched out;
    for (const auto& m : list) out.insert({m["track"].get<int>(), m["tick"].get<int>(), m["note"].get<int>()});
    return out;
}

TEST_F(ToolCommands, JudgeOfTheLessonsOwnNotesIsAllCorrect) {
    const std::string vex = Compile();
    std::vector<LessonNote> targets;
    for (const auto& n : NotesOf(vex))
        if (n.track == 1 || n.track == 2) targets.push_back(n);
    // Six notes of track 1 and three of track 2. The accompaniment in track 3 belongs to the stage
    // but is not judged.
    ASSERT_EQ(targets.size(), 9u);
    Matched all;
    for (const auto& n : targets) all.insert({n.track, n.tick, n.key});

    // One D missing and one note too many, on the beat after the first.
    std::vector<LessonNote> flawed;
    // The D at tick 144 is the only note with key 62, so one target goes unplayed.
    for (const auto& n : targets)
        if (n.key != 62) flawed.push_back(n);
    flawed.push_back({0, 96, 0x90, 90, 48});
    Matched flawedMatched = all;
    // A wrong note matches no lesson track, so it is reported under 254, the number that stands
    // for the upper staff. The track 0 given to the extra note above has no effect, since
    // PerformanceFile does not write it.
    const json extra = json::array({{{"track", 254}, {"tick", 96}, {"note", 90}}});
    flawedMatched.erase({1, 144, 62});

    struct Case {
        const char* what;
        std::vector<LessonNote> played;
        int division;
        std::string text;
        Matched matched;
        json wrong;
    };
    // Results are expected in lesson ticks whatever the division of the performance. At division
    // 192 the extra note is written at tick 192 and must still be reported at 96.
    const std::vector<Case> cases = {
        {"as written", targets, 96, "9 out of 9 = 100% correct.", all, json::array()},
        {"at twice the division", targets, 192, "9 out of 9 = 100% correct.", all, json::array()},
        {"flawed", flawed, 96, "8 out of 9 = 88% correct.", flawedMatched, extra},
        {"flawed at twice the division", flawed, 192, "8 out of 9 = 88% correct.", flawedMatched, extra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string perf = Path("performance.mid");
        WriteFile(perf, PerformanceFile(c.played, c.division));
        ToolRun run = Run({"judge", vex, perf, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        json doc = ParseJson(run);
        EXPECT_EQ(doc["lesson"], vex);
        EXPECT_EQ(doc["performance"], perf);
        EXPECT_EQ(doc["stage"], 1);
        EXPECT_EQ(doc["section"], 32765);
        EXPECT_EQ(doc["first_measure"], 0);
        EXPECT_EQ(doc["last_measure"], 2);
        EXPECT_EQ(doc["grid_ticks"], 24);
        EXPECT_EQ(doc["start_window"], 30);     // 125 % of the grid
        EXPECT_EQ(doc["duration_window"], 36);  // 150 %
        EXPECT_EQ(doc["targets"], 9);
        EXPECT_EQ(doc["correct"], int(c.matched.size()));
        // Percentages are cut off, not rounded: 8 * 100 / 9 is 88, though the exact value is
        // nearly 88.9.
        EXPECT_EQ(doc["percent"], int(c.matched.size()) * 100 / 9);
        EXPECT_EQ(doc["text"], c.text);
        EXPECT_EQ(MatchedOf(doc["matched"]), c.matched);
        EXPECT_EQ(doc["wrong"], c.wrong);
        EXPECT_EQ(doc["messages"], json::array());

        // The text output leads with the same line.
        ToolRun text = Run({"judge", vex, perf});
        EXPECT_EQ(text.status, 0);
        // at() throws when there is no output, so an empty result fails the test instead of
        // reading past the end.
        EXPECT_EQ(Lines(text.out).at(0), c.text);
    }

    // The grid option sets the grid and both windows; another stage has
    // other targets.
    const std::string perf = Path("performance.mid");
    // The last case above left the flawed performance in this file, so the full one is written
    // again.
    WriteFile(perf, PerformanceFile(targets, 96));
    // An eighth-note grid is 384 / 8 = 48 ticks, and the windows grow with it: 125 % is 60 and 150
    // % is 72.
    json coarse = ParseJson(Run({"judge", vex, perf, "--grid", "8", "--json"}));
    EXPECT_EQ(coarse["grid_ticks"], 48);
    EXPECT_EQ(coarse["start_window"], 60);
    EXPECT_EQ(coarse["duration_window"], 72);
    EXPECT_EQ(coarse["text"], "9 out of 9 = 100% correct.");
    json second = ParseJson(Run({"judge", vex, perf, "--stage", "2", "--json"}));
    EXPECT_EQ(second["stage"], 2);
    EXPECT_EQ(second["first_measure"], 1);
    EXPECT_EQ(second["targets"], 2);
    // The performance holds only stage 1's notes. Its E starts at 192, far outside the window
    // around stage 2's E at 384, and the low C of track 5 is not played at all.
    EXPECT_EQ(second["correct"], 0);
    EXPECT_EQ(second["text"], "0 out of 2 = 0% correct.");
}

// ---- render --out

// A page the tool wrote, or a null image. Loading a PNG needs no GUI
// application.
QImage ReadPng(const std::string& path) { return QImage(QString::fromStdString(path)); }

TEST_F(ToolCommands, RenderWritesAPageOfTheRequestedSize) {
    const std::string vex = Compile();
    const std::string page = Path("page.png"), big = Path("big.png");
    ToolRun run = Run({"render", vex, "--size", "400x300", "--out", page});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image = ReadPng(page);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 400);
    EXPECT_EQ(image.height(), 300);
    size_t dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A pixel counts as dark only when all three colours are in the lower half, so a
            // strongly coloured pixel is not taken for ink.
            if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++dark;
        }
    // A lower limit and not an exact count, so that small changes in the drawing do not break the
    // test; a blank white page would give 0.
    EXPECT_GT(dark, 400u) << "staves and notes should be drawn";

    // --scale enlarges the finished page with whole pixels: every pixel of
    // the page becomes a 2 x 2 block of its colour. The drawing is the same
    // at every run, so the blocks are compared with the page above.
    ToolRun scaled = Run({"render", vex, "--size", "400x300", "--scale", "2", "--out", big});
    ASSERT_EQ(scaled.status, 0) << scaled.err;
    const QImage twice = ReadPng(big);
    ASSERT_FALSE(twice.isNull());
    // The sizes must be right before the pixels are compared. The last pixel, 799 by 599, then
    // maps to 399 by 299, the last one of the page.
    ASSERT_EQ(twice.width(), 800);
    ASSERT_EQ(twice.height(), 600);
    ASSERT_EQ(twice.format(), image.format());
    size_t differ = 0;
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x)
            if (twice.pixel(x, y) != image.pixel(x / 2, y / 2)) ++differ;
    EXPECT_EQ(differ, 0u);

    // The lesson's other notation variant: 4/4 as the common-time symbol,
    // which takes other pixels than the two digits.
    const std::string symbol = Path("symbol.png");
    ToolRun common = Run({"render", vex, "--size", "400x300", "--common-time", "--out", symbol});
    ASSERT_EQ(common.status, 0) << common.err;
    const QImage withSymbol = ReadPng(symbol);
    ASSERT_FALSE(withSymbol.isNull());
    ASSERT_EQ(withSymbol.width(), image.width());
    size_t changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != withSymbol.pixel(x, y)) ++changed;
    // Only the time signature should change, so a small number of different pixels is enough.
    EXPECT_GT(changed, 20u);

    // A judged performance is reported as it is drawn.
    std::vector<LessonNote> targets;
    for (const auto& n : NotesOf(vex))
        if (n.track == 1 || n.track == 2) targets.push_back(n);
    const std::string perf = Path("performance.mid");
    WriteFile(perf, PerformanceFile(targets, 96));
    // This writes over page.png. The checks above are not affected, because that image was already
    // loaded into memory.
    ToolRun judged = Run({"render", vex, "--performance", perf, "--size", "400x300", "--out", page});
    EXPECT_EQ(judged.status, 0) << judged.err;
    EXPECT_EQ(judged.out, "9 out of 9 = 100% correct.\n");
}

TEST_F(ToolCommands, RenderWritesNothingWhenTheLessonIsMissingOrThePageTooSmall) {
    const std::string vex = Compile();
    const std::string page = Path("page.png");
    EXPECT_EQ(Run({"render", Path("none.vex"), "--out", page}).status, 1);
    EXPECT_FALSE(Exists(page));
    // This size passes the argument check but is too small for a page, so the status is 1. The
    // 10x10 in the usage test is refused as an argument and gives 2.
    ToolRun small = Run({"render", vex, "--size", "100x64", "--out", page});
    EXPECT_EQ(small.status, 1);
    EXPECT_NE(small.err.find("100x64"), std::string::npos) << small.err;
    EXPECT_FALSE(Exists(page));
}

// ---- errors common to the commands

TEST_F(ToolCommands, UsageErrorsExitWithTwoAndShowTheUsage) {
    const std::string vex = Compile();
    // The lesson used here is valid, so status 2 can come only from the arguments: a file name
    // absent or one too many, an unknown option, a value out of range, a reversed range, or two
    // options that exclude each other, such as --stage with --tracks.
    const std::vector<std::vector<std::string>> cases = {
        {"play"},
        {"play", vex, vex},
        {"play", vex, "--midi", "carrier-pigeon"},
        {"play", vex, "--from", "3", "--to", "2"},
        {"play", vex, "--tempo-factor", "0"},
        {"play", vex, "--bogus"},
        {"monitor", "--seconds", "0"},
        {"monitor", "--seconds", "soon"},
        {"monitor", "--thru-channel", "17"},
        {"monitor", vex},
        {"notate", vex},
        {"notate", vex, "--tracks", "1"},
        {"notate", vex, "--tracks", "1,2", "--measures", "3-2"},
        {"notate", vex, "--tracks", "1,2", "--grid", "4"},
        {"stages"},
        {"stages", vex, "--length", "many"},
        {"judge", vex},
        {"judge", vex, vex, "--grid", "12"},
        {"judge", vex, vex, "--stage", "0"},
        {"render", vex},
        {"render", vex, "--size", "10x10", "--out", Path("page.png")},
        {"render", vex, "--scale", "9", "--out", Path("page.png")},
        {"render", vex, "--stage", "1", "--tracks", "1,2", "--out", Path("page.png")},
        {"render", "--out", Path("page.png")},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        ToolRun run = Run(args);
        EXPECT_EQ(run.status, 2) << run.err;
        // The usage shown must be that of the command that was called, not a general one.
        EXPECT_NE(run.err.find("usage: vexa-lesson " + args[0]), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Several render cases name this page, and a refused command line must not leave a file
    // behind.
    EXPECT_FALSE(Exists(Path("page.png")));
}

TEST_F(ToolCommands, MissingFilesExitWithOne) {
    const std::string vex = Compile();
    const std::string none = Path("none.vex");
    const std::string perf = Path("performance.mid");
    // A valid performance, so that judging the absent lesson can fail only because of the lesson.
    WriteFile(perf, PerformanceFile({{1, 0, 0x90, 60, 96}}, 96));
    const std::vector<std::vector<std::string>> cases = {
        {"play", none, "--midi", "virtual", "--log"},
        {"notate", none, "--tracks", "1,2", "--json"},
        {"stages", none, "--json"},
        {"judge", none, perf, "--json"},
        {"judge", vex, none, "--json"},
    };
    for (const auto& args : cases) {
        // Reads three arguments, so a new case needs at least that many.
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        ToolRun run = Run(args);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("none.vex"), std::string::npos) << run.err;
        // The JSON documents still say what happened.
        if (args[0] == "notate" || args[0] == "stages") {
            EXPECT_EQ(ParseJson(run)["ok"], false);
        } else {
            EXPECT_EQ(run.out, "");
        }
    }
}

}  // namespace
}  // namespace vexa::tool
