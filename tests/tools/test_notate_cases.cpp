// How `vexa-lesson notate --json` writes small measures of ordinary piano
// writing: held notes under moving ones, rests in odd grids, coarse grids,
// x/8 beaming, stems, dotted seconds, big chords and odd key values. Each
// lesson is written as a MIDI file, so that notes of one track may overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_runner.h"
#include "tools/compiler/tool_smf_writer.h"

namespace vexa::tool {
namespace {

using nlohmann::json;

struct Note {
    uint32_t tick;
    uint8_t key;
    uint32_t duration;
};
struct Metre {
    uint32_t tick;
    uint8_t n, d;
};

struct Lesson {
    uint16_t division = 120;
    std::vector<Metre> metres{{0, 4, 4}};
    int8_t key = 0;
    std::vector<Note> upper, lower;
};

std::vector<uint8_t> LessonFile(const Lesson& l) {
    SmfTrackWriter conductor;
    for (const Metre& m : l.metres) {
        const uint8_t power = uint8_t(std::lround(std::log2(m.d)));
        conductor.AddMeta(m.tick, 0, 0x58, std::string{char(m.n), char(power), char(24), char(8)});
    }
    conductor.AddMeta(0, 0, 0x59, std::string{char(l.key), char(0)});
    std::vector<std::vector<uint8_t>> chunks{conductor.Chunk()};
    const char* names[] = {"{/NewStage}RH", "LH"};
    int i = 0;
    for (const auto* notes : {&l.upper, &l.lower}) {
        SmfTrackWriter t;
        t.AddMeta(0, 0, 0x03, names[i++]);
        for (const Note& n : *notes) {
            t.AddChannel(n.tick, 1, 0x90, n.key, 80);
            t.AddChannel(n.tick + n.duration, 0, 0x80, n.key, 0);
        }
        chunks.push_back(t.Chunk());
    }
    return SmfFile(1, l.division, chunks);
}

// One item: "c0+60/8 g0= 67:1 72:0" (chord start+duration/value, a dot for a
// dotted value, beam group, "=" when beamed, then each note with its tie);
// "r120+60/8 g1" for a rest.
std::string ItemText(const json& it) {
    std::string s = it["kind"] == "rest" ? "r" : "c";
    s += std::to_string(it["start"].get<int>()) + "+" + std::to_string(it["duration"].get<int>()) + "/" +
         std::to_string(it["value"].get<int>()) + (it["dots"].get<int>() ? "." : "");
    s += " g" + std::to_string(it["group"].get<int>()) + (it["beamed"].get<bool>() ? "=" : "");
    for (const json& n : it["notes"])
        s += " " + std::to_string(n["note"].get<int>()) + ":" + std::to_string(n["tie"].get<int>());
    return s;
}

std::vector<std::string> StaffItems(const json& staff) {
    std::vector<std::string> out;
    for (const json& it : staff["items"]) out.push_back(ItemText(it));
    return out;
}

struct Case {
    const char* name;
    Lesson lesson;
    int grid;     // grid index of the toolbar: 0 quarter ... 3 thirty-second
    int measure;  // from 1
    int staff;    // 0 upper, 1 lower
    std::vector<std::string> items;
    std::vector<int> stemEnds = {};  // of the chords, when checked
};

std::vector<Note> Notes(uint32_t from, uint32_t step, uint32_t count, std::vector<uint8_t> keys, uint32_t length = 0) {
    std::vector<Note> out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back({from + i * step, keys[i % keys.size()], length ? length : step});
    return out;
}

std::vector<Note> Join(std::vector<Note> a, const std::vector<Note>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// clang-format off
const Case kCases[] = {
    // 1. A held bass G under moving quarters, through two measures.
    {"held_bass_measure_2", {120, {{0, 4, 4}}, 0, {}, Join({{0, 43, 960}}, Notes(0, 120, 8, {48, 50, 52, 53}))}, 2, 2, 1,
     {"c0+120/16 g0 43:2 48:0", "c120+120/16 g1 43:2 50:0", "c240+120/16 g2 43:2 52:0",
      "c360+120/16 g3 43:-1 53:0"}},
    // 1. A held treble note that starts under another note and outlasts it:
    // the note it starts under is tied over the moment it enters.
    {"held_treble_starts_later",
     {120, {{0, 4, 4}}, 0, {{0, 72, 120}, {60, 67, 420}, {120, 74, 120}, {240, 76, 240}}, {}}, 2, 1, 0,
     {"c0+60/8 g0= 72:1", "c60+60/8 g0= 67:1 72:-1", "c120+120/16 g1 67:2 74:0", "c240+240/32 g2 67:-1 76:0"}},
    // 1. Two notes over the bar line, each carried with its own length.
    {"two_notes_carried", {120, {{0, 4, 4}}, 0, {}, {{0, 43, 960}, {360, 60, 180}}}, 2, 2, 1,
     {"c0+60/8 g0 43:2 60:-1", "c60+180/24. g1 43:2", "c240+240/32 g2 43:-1"}},
    // 2. Rests of real values with the 32nd grid in 2/2 and 6/4.
    {"rests_2_2", {120, {{0, 2, 2}}, 0, {{0, 72, 120}, {225, 74, 15}}, {}}, 3, 1, 0,
     {"c0+120/16 g0 72:0", "r120+90/12. g1", "r210+15/2 g2", "c225+15/2 g3 74:0", "r240+240/32 g4"}},
    {"rests_6_4", {120, {{0, 6, 4}}, 0, {{0, 72, 120}, {195, 74, 165}, {360, 76, 360}}, {}}, 3, 1, 0,
     {"c0+120/16 g0 72:0", "r120+60/8 g1", "r180+15/2 g2", "c195+15/2 g3= 74:1", "c210+30/4 g3= 74:2",
      "c240+120/16 g4 74:-1", "c360+360/48. g5 76:0"}},
    // 3. Eighths in 3/8 with the quarter grid: nothing vanishes.
    {"coarse_grid_m1", {120, {{0, 3, 8}}, 0, Notes(0, 60, 6, {72, 74, 76, 77, 79, 81}), {}}, 0, 1, 0,
     {"c0+120/16 g0 72:0", "c120+60/8 g1 74:1 76:1"}},
    {"coarse_grid_m2", {120, {{0, 3, 8}}, 0, Notes(0, 60, 6, {72, 74, 76, 77, 79, 81}), {}}, 0, 2, 0,
     {"c0+60/8 g0 74:-1 76:-1", "c60+120/16 g1 77:0 79:0"}},
    {"coarse_grid_m3", {120, {{0, 3, 8}}, 0, Notes(0, 60, 6, {72, 74, 76, 77, 79, 81}), {}}, 0, 3, 0,
     {"c0+120/16 g0 81:0", "r120+60/8 g1"}},
    // 4. Eighths beamed in 3/8 (one group), 5/8 (3+2), 7/8 (2+2+3).
    {"beams_3_8", {120, {{0, 3, 8}}, 0, Notes(0, 60, 3, {72, 74, 76}), {}}, 2, 1, 0,
     {"c0+60/8 g0= 72:0", "c60+60/8 g0= 74:0", "c120+60/8 g0= 76:0"}, {36, 36, 36}},
    {"beams_5_8", {120, {{0, 5, 8}}, 0, Notes(0, 60, 5, {72, 74, 76}), {}}, 2, 1, 0,
     {"c0+60/8 g0= 72:0", "c60+60/8 g0= 74:0", "c120+60/8 g0= 76:0", "c180+60/8 g1= 72:0",
      "c240+60/8 g1= 74:0"}},
    {"beams_5_8_two_three", {120, {{0, 5, 8}}, 0, Join({{0, 72, 120}}, Notes(120, 60, 3, {74, 76, 77})), {}}, 2, 1, 0,
     {"c0+120/16 g0 72:0", "c120+60/8 g1= 74:0", "c180+60/8 g1= 76:0", "c240+60/8 g1= 77:0"}},
    {"beams_7_8", {120, {{0, 7, 8}}, 0, Notes(0, 60, 7, {72, 74}), {}}, 2, 1, 0,
     {"c0+60/8 g0= 72:0", "c60+60/8 g0= 74:0", "c120+60/8 g1= 72:0", "c180+60/8 g1= 74:0",
      "c240+60/8 g2= 72:0", "c300+60/8 g2= 74:0", "c360+60/8 g2= 72:0"}},
    // 5. Quarters sharing a half-note beat are not beamed.
    {"quarters_2_2", {120, {{0, 2, 2}}, 0, {{0, 96, 120}, {120, 76, 120}, {240, 72, 240}}, {}}, 2, 1, 0,
     {"c0+120/16 g0 96:0", "c120+120/16 g0 76:0", "c240+240/32 g1 72:0"},
     // Each its own length: 60 pixels down to the middle line from the high
     // C, 28 from the E; a common end would give the C a 71-pixel stem.
     {17, 33, 41}},
    // 6. A dotted chord with a second.
    {"dotted_second", {120, {{0, 4, 4}}, 0, {{0, 67, 180}, {0, 69, 180}, {180, 72, 300}}, {}}, 2, 1, 0,
     {"c0+180/24. g0 67:0 69:0", "c180+60/8 g1 72:1", "c240+240/32 g2 72:-1"}},
    // 7. Seven notes at once are one chord.
    {"seven_notes", {120, {{0, 4, 4}}, 0, {}, Notes(0, 0, 7, {36, 40, 43, 48, 52, 55, 60}, 480)}, 2, 1, 1,
     {"c0+480/64 g0 36:0 40:0 43:0 48:0 52:0 55:0 60:0"}},
};
// clang-format on

class NotateCases : public ToolTest {};

TEST_F(NotateCases, WriteEveryMeasureOfTheTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string vex = Path(std::string(c.name) + ".vex");
        const std::vector<uint8_t> bytes = LessonFile(c.lesson);
        WriteFile(vex, std::string(bytes.begin(), bytes.end()));
        const std::string m = std::to_string(c.measure), grid = std::to_string(c.grid);
        ToolRun run = Run({"notate", vex, "--tracks", "1,2", "--grid", grid, "--measures", "1-" + m, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const json doc = json::parse(run.out);
        const json& measure = doc["measures"][size_t(c.measure - 1)];
        const json& staff = measure["staves"][size_t(c.staff)];
        EXPECT_EQ(StaffItems(staff), c.items);
        if (!c.stemEnds.empty()) {
            std::vector<int> ends;
            for (const json& it : staff["items"])
                if (it["kind"] == "chord") ends.push_back(it["stem_end"].is_null() ? -999 : it["stem_end"].get<int>());
            EXPECT_EQ(ends, c.stemEnds);
        }
        // A measure notated first (as the first of a line) is written the same.
        ToolRun alone = Run({"notate", vex, "--tracks", "1,2", "--grid", grid, "--measures", m + "-" + m, "--json"});
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(json::parse(alone.out)["measures"][0], measure);
    }
}

}  // namespace
}  // namespace vexa::tool
