#include "notation/draw/stems_beams.h"

#include <tuple>
#include <vector>

#include "../notation_test_util.h"
#include "notation/measure_notation.h"
#include "render_fixture.h"

namespace vexa::test {
namespace {

struct Note {
    int32_t start, ticks, note;
};

// One measure of 4/4 on the treble staff, notated, laid out and placed at
// x = 20 + start (a quarter is 120 pixels), then its stems and beams drawn.
class BeamRender : public RenderTest {
protected:
    BeamRender() {
        e.grid = 15;  // thirty-seconds allowed
        RefreshMetre(e);
    }
    void DrawMeasure(const std::vector<Note>& notes, uint16_t word = kCommonTime) {
        if (word != e.timeSignature) SetTimeSignature(e, word);
        MeasureChordList list;
        list.length = e.metre.measure;
        for (const Note& n : notes) AddChord(list, n.start, n.ticks, {n.note});
        NotationChord carry;
        ASSERT_TRUE(RunMeasurePass(e, kTreble, list, word, &carry, &nm));
        LayoutMeasureChords(e, kTreble, nm);
        for (auto& item : nm.items) {
            item->x = 20 + item->start;
            if (item->Kind() == kChordItem) static_cast<NotationChord&>(*item).layout.x = item->x;
        }
        ASSERT_TRUE(DrawBeams(e, dc, kTreble, nm));
    }
    NotatedMeasure nm;
};

TEST_F(BeamRender, BeamRowsFollowTheBeamUnits) {
    // G4 (position 6) takes stems up: beam y 8 above the top line, rows
    // 5 apart downwards; F5 (position 0) stems down: beam y 24 below it,
    // rows upwards. Runs of the 3-pixel beam pen, ends included.
    struct Case {
        const char* name;
        std::vector<Note> notes;
        std::vector<std::pair<int32_t, std::string>> rows;
    } const cases[] = {
        {"eighth pair", {{0, 60, 67}, {60, 60, 67}}, {{kTop - 8, "28-88"}, {kTop - 3, ""}}},
        {"dotted eighth, sixteenth", {{0, 90, 67}, {90, 30, 67}}, {{kTop - 8, "28-118"}, {kTop - 3, "111-118"}}},
        {"sixteenth, dotted eighth", {{0, 30, 67}, {30, 90, 67}}, {{kTop - 8, "28-58"}, {kTop - 3, "28-35"}}},
        {"four sixteenths",
         {{0, 30, 67}, {30, 30, 67}, {60, 30, 67}, {90, 30, 67}},
         {{kTop - 8, "28-118"}, {kTop - 3, "28-118"}}},
        {"eighth, two sixteenths",
         {{0, 60, 67}, {60, 30, 67}, {90, 30, 67}},
         {{kTop - 8, "28-118"}, {kTop - 3, "88-118"}}},
        {"four thirty-seconds, eighth",
         {{0, 15, 67}, {15, 15, 67}, {30, 15, 67}, {45, 15, 67}, {60, 60, 67}},
         {{kTop - 8, "28-88"}, {kTop - 3, "28-73"}, {kTop + 2, "28-73"}}},
        {"stems down: sixteenth, dotted eighth",
         {{0, 30, 77}, {30, 90, 77}},
         {{kTop + 24, "20-50"}, {kTop + 19, "20-27"}}},
    };
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        nm = NotatedMeasure{};
        DrawMeasure(c.notes);
        for (const auto& [y, runs] : c.rows) EXPECT_EQ(Runs(y), runs) << c.name << ", row " << y;
    }
}

TEST_F(BeamRender, EighthsOfAnX8MeasureShareTheirGroupsBeams) {
    // 3/8 is one group: one main beam over all, the sixteenths' second beam
    // unbroken, as in a beat of 6/8.
    struct Case {
        const char* name;
        uint16_t word;
        std::vector<Note> notes;
        std::vector<std::pair<int32_t, std::string>> rows;
        // clang-format off
    } const cases[] = {
        {"three eighths in 3/8", TimeSigWord(3, 8), {{0, 60, 67}, {60, 60, 67}, {120, 60, 67}},
         {{kTop - 8, "28-148"}, {kTop - 3, ""}}},
        {"six sixteenths in 3/8", TimeSigWord(3, 8),
         {{0, 30, 67}, {30, 30, 67}, {60, 30, 67}, {90, 30, 67}, {120, 30, 67}, {150, 30, 67}},
         {{kTop - 8, "28-178"}, {kTop - 3, "28-178"}}},
        {"eighth, two sixteenths, eighth in 3/8", TimeSigWord(3, 8),
         {{0, 60, 67}, {60, 30, 67}, {90, 30, 67}, {120, 60, 67}}, {{kTop - 8, "28-148"}, {kTop - 3, "88-118"}}},
        {"five eighths in 5/8: 3 + 2", TimeSigWord(5, 8),
         {{0, 60, 67}, {60, 60, 67}, {120, 60, 67}, {180, 60, 67}, {240, 60, 67}},
         {{kTop - 8, "28-148 208-268"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        nm = NotatedMeasure{};
        DrawMeasure(c.notes, c.word);
        for (const auto& [y, runs] : c.rows) EXPECT_EQ(Runs(y), runs) << c.name << ", row " << y;
    }
}

TEST_F(BeamRender, StemsOfAGroupEndOnTheBeam) {
    DrawMeasure({{0, 60, 64}, {60, 60, 72}});  // E4 and C5: stems up, highest head at position 3
    const BeamGroup* g = nm.Group(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->highPosition, 3);
    EXPECT_EQ(g->lowPosition, 8);
    EXPECT_EQ(g->beamY, kTop + 4 * 3 - 4 - 28);
    for (int32_t x : {20, 80}) {
        EXPECT_EQ(At(x + 8, g->beamY + 1), kBlackPixel) << x;
        EXPECT_EQ(At(x + 8, g->beamY - 2), kWhitePixel) << x;
    }
}

TEST_F(BeamRender, LoneNoteStemReachesTheMiddleLine) {
    // F3 lies at position 14: the stem reaches the middle line; a
    // thirty-second's is 8 shorter and its flag carries it on.
    struct Case {
        int32_t ticks, length, flagTop;  // the flag's top row from the stem end
    } const cases[] = {{60, 40, 1}, {15, 32, -7}};
    const int32_t x = 20 + 8, y0 = kTop + 4 * 14 - 1;
    for (const Case& c : cases) {
        image.fill(kWhitePixel);
        nm = NotatedMeasure{};
        DrawMeasure({{0, c.ticks, 53}});
        const int32_t end = y0 - c.length;
        EXPECT_EQ(At(x, end + 1), kBlackPixel) << c.ticks;
        EXPECT_EQ(At(x, y0), kBlackPixel) << c.ticks;
        EXPECT_EQ(At(x, end + c.flagTop), kBlackPixel) << c.ticks;
        EXPECT_EQ(At(x, end + c.flagTop - 1), kWhitePixel) << c.ticks;
        // The flag stands right of the stem.
        bool flag = false;
        for (int32_t y = end + c.flagTop; y < end + 30; ++y) flag |= At(x + 5, y) == kBlackPixel;
        EXPECT_TRUE(flag) << c.ticks;
    }
}

TEST_F(BeamRender, RestsAndWholeNotesDrawNothing) {
    DrawMeasure({{0, 480, 53}});
    EXPECT_TRUE(Blank());
    nm = NotatedMeasure{};
    DrawMeasure({});
    EXPECT_TRUE(Blank());
}

TEST_F(BeamRender, HiddenStaffDrawsNothing) {
    treble().visible = 0;
    MeasureChordList list;
    list.length = 480;
    AddChord(list, 0, 60, {67});
    NotationChord carry;
    RunMeasurePass(e, kTreble, list, kCommonTime, &carry, &nm);
    LayoutMeasureChords(e, kTreble, nm);
    EXPECT_FALSE(DrawBeams(e, dc, kTreble, nm));
    EXPECT_TRUE(Blank());
}

}  // namespace
}  // namespace vexa::test
