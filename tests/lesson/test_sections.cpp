// Sections: whole extent, file markers and fixed-length slices, with the
// random choices scripted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "lesson/sections.h"
#include "lesson/stages.h"
#include "lesson_fixture.h"
#include "platform/ini_profile.h"

namespace vexa {

namespace {

// Stands in for the document and counts what the stage code asks of it, so a test can tell a
// section that was applied from one that was left alone.
class CountingHost : public StageHost {
public:
    // One number holds both kinds of call: those with notification add 1 and those without add
    // 100, so 201 would mean one with and two without.
    void ResultsFlags(int notify) override { results += notify ? 1 : 100; }
    void RecomputeListening() override { ++listening; }
    void NotifyViews(int32_t hint) override { hints.push_back(hint); }
    int results = 0, listening = 0;
    std::vector<int32_t> hints;
};

// Lesson builds the song and counts its stages, Compute puts the request into the state and runs
// ComputeSection, and the Expect helpers read the answer from the same state. Lesson must come
// first. The state carries over from one Compute to the next, which several tests use to see what
// a later call keeps or clears.
class SectionTest : public ::testing::Test {
protected:
    // Targets 1 and 2 over measures `first` to `last`; markers as given.
    void Lesson(int32_t first, int32_t last, std::vector<std::pair<int32_t, const char*>> markers = {}) {
        lesson.Named({"RH", "LH"});
        // Track 2 gets notes in the first measure alone, so the end of the stage's extent has to
        // come from track 1.
        lesson.Measures(1, first, last).Measures(2, first, first);
        for (const auto& [measure, text] : markers) lesson.MarkerAt(measure, text);
        lesson.Ready();
        stages.CountStages(1);
    }
    // Mode 0 asks for the whole extent, 1 for sections between markers and 2 for slices of
    // `length` measures. The request is either a section index or one of the SectionRequest
    // values.
    void Compute(int32_t mode, int32_t request, int32_t length = 16) {
        state.SectionMode = mode;
        state.SectionRequest = request;
        state.SectionLength = length;
        stages.ComputeSection();
    }
    void ExpectSection(int32_t first, int32_t last, int32_t index) {
        EXPECT_EQ(state.SectionFirstMeasure, first);
        EXPECT_EQ(state.SectionLastMeasure, last);
        EXPECT_EQ(state.SectionIndex, index);
    }
    void ExpectFlags(int example, int normal, int isExample) {
        EXPECT_EQ(state.ExampleSectionsExist, example);
        EXPECT_EQ(state.NormalSectionsExist, normal);
        EXPECT_EQ(state.SectionIsExample, isExample);
    }

    TestLesson lesson;
    LessonState state;
    ScriptedRandom random;
    CountingHost host;
    // Declared last because its initializer uses the members above, which must already be
    // constructed.
    LessonStages stages{lesson.song(), &state, &random, &host};
};

// Measures are counted from 0 in the state but from 1 in the caption, so 2 to 9 reads "3-10". The
// end tick is the start of the measure after the last, here measure 10. The example flags are set
// beforehand to show that this mode clears them, and the markers have no influence.
TEST_F(SectionTest, WholeExtentWithItsCaptionAndTicks) {
    Lesson(2, 9, {{0, "Intro"}, {4, "Later"}});
    state.ExampleSectionsExist = state.ExampleMode = 1;
    Compute(0, SectionRequest::RandomNormal);
    ExpectSection(2, 9, SectionRequest::Whole);
    EXPECT_STREQ(state.SectionCaption, "Section: Full(Measures 3-10)");
    EXPECT_EQ(state.SectionStartTick, 2 * kMeasure);
    EXPECT_EQ(state.SectionEndTick, 10 * kMeasure);
    EXPECT_EQ(state.ExampleSectionsExist, 0);
    EXPECT_EQ(state.ExampleMode, 0);
    EXPECT_EQ(host.results, 1);  // recomputed with notification
}

TEST_F(SectionTest, NoSectionRequestedOrNoEventsLeavesThePresets) {
    Lesson(0, 3);
    // A whole section would start at tick 0 here, so finding 77 afterwards shows that the ticks
    // were not written.
    state.SectionStartTick = 77;
    Compute(1, SectionRequest::None);
    ExpectSection(0, 32766, SectionRequest::None);
    EXPECT_EQ(state.SectionStartTick, 77u);
    EXPECT_EQ(host.results, 0);

    state.TargetTrackA = 8;  // neither target has events
    state.TargetTrackB = 9;
    Compute(0, SectionRequest::Whole);
    ExpectSection(0, 32766, SectionRequest::None);
    EXPECT_EQ(host.results, 0);
}

// Track 40 has no events, so the extent is that of track 1 alone. It takes both targets without
// events to leave the presets.
TEST_F(SectionTest, AMissingTargetTakesTheOthersExtent) {
    Lesson(3, 6);
    state.TargetTrackB = 40;
    Compute(0, SectionRequest::RandomNormal);
    ExpectSection(3, 6, SectionRequest::Whole);
}

// C has no marker after it to close it, so the draw is between A and B: the number modulo 2 picks
// one, 2 giving A and 5 giving B.
TEST_F(SectionTest, RandomMarkersStopBeforeTheLastMarkerWithoutAFinalOne) {
    Lesson(0, 23, {{0, "A"}, {8, "B"}, {16, "C"}});
    struct {
        uint32_t number;
        int32_t first, last, index;
    } draws[] = {
        {0, 0, 7, 0},
        {1, 8, 15, 1},
        {2, 0, 7, 0},
        {5, 8, 15, 1},
    };
    for (const auto& d : draws) {
        random.Push(d.number);
        Compute(1, SectionRequest::RandomNormal);
        ExpectSection(d.first, d.last, d.index);
        ExpectFlags(0, 1, 0);
    }
    Compute(1, 2);  // reached only by its index
    // With no marker to end it, C runs to the end of the extent, measure 23, and its end tick is
    // the start of measure 24.
    ExpectSection(16, 23, 2);
    EXPECT_STREQ(state.SectionCaption, "C");
    EXPECT_EQ(state.SectionStartTick, 16 * kMeasure);
    EXPECT_EQ(state.SectionEndTick, 24 * kMeasure);
}

// The marker at measure 24 lies just past the last measure and closes C. Now three sections can be
// drawn, and 2 % 3 picks C.
TEST_F(SectionTest, AFinalMarkerMakesTheLastSectionRandom) {
    Lesson(0, 23, {{0, "A"}, {8, "B"}, {16, "C"}, {24, "End"}});
    random.Push(2);
    Compute(1, SectionRequest::RandomNormal);
    ExpectSection(16, 23, 2);
}

// Each kind is drawn from its own markers, but SectionIndex counts through both kinds. The normal
// ones are 0 and 2, so 1 % 2 picks the second, index 2. The single example answers any number: 7 %
// 1 is 0, which is index 1. The empty marker at 24 just closes "Tail".
TEST_F(SectionTest, ExampleMarkersAndTheFlags) {
    Lesson(0, 23, {{0, "Intro"}, {8, "Coda {/Example}"}, {16, "Tail"}, {24, ""}});
    random.Push(1);  // the second normal marker
    Compute(1, SectionRequest::RandomNormal);
    ExpectSection(16, 23, 2);
    ExpectFlags(1, 1, 0);

    random.Push(7);
    Compute(1, SectionRequest::RandomExample);
    ExpectSection(8, 15, 1);
    ExpectFlags(1, 1, 1);
    // The tag is cut from the caption, but the space before it stays.
    EXPECT_STREQ(state.SectionCaption, "Coda ");
}

TEST_F(SectionTest, WhenOnlyOneKindExistsAnyMarkerIsChosen) {
    // The shortened tag {/Ex} marks an example just as {/Example} does.
    Lesson(0, 15, {{0, "{/Ex}One"}, {8, "{/Ex}Two"}});
    random.Push(1);
    Compute(1, SectionRequest::RandomNormal);  // no normal marker
    ExpectSection(0, 7, 0);                    // D + 1 % F with F = 1
    ExpectFlags(1, 0, 1);
    EXPECT_STREQ(state.SectionCaption, "One");

    TestLesson plain;
    plain.Named({"RH", "LH"}).Measures(1, 0, 15).MarkerAt(0, "One").MarkerAt(8, "Two").MarkerAt(16, "");
    plain.Ready();
    LessonState s;
    ScriptedRandom numbers{3};
    LessonStages other(plain.song(), &s, &numbers);
    other.CountStages(1);
    // SectionMode keeps its default, the marker mode. Both markers are normal and closed by the
    // empty one, so the request for an example falls back to them and 3 % 2 picks index 1.
    s.SectionRequest = SectionRequest::RandomExample;
    other.ComputeSection();  // no example marker
    EXPECT_EQ(s.SectionIndex, 1);
    EXPECT_EQ(s.ExampleSectionsExist, 0);
    EXPECT_EQ(s.NormalSectionsExist, 1);
    EXPECT_EQ(s.SectionIsExample, 0);
}

TEST_F(SectionTest, MarkersOutsideTheStageAndOtherRequests) {
    // The stage covers measures 8 to 15, so B and B2 can be drawn and C at 16 closes B2. The index
    // still counts from the song's first marker, which makes B number 1 and not 0.
    Lesson(8, 15, {{0, "A"}, {8, "B"}, {12, "B2"}, {16, "C"}, {20, "D"}});
    Compute(1, SectionRequest::RandomNormal);
    ExpectSection(8, 11, 1);  // only the markers around the stage's ticks
    random.Push(1);
    Compute(1, SectionRequest::RandomNormal);
    ExpectSection(12, 15, 2);

    state.ExampleSectionsExist = 1;
    Compute(1, 50);  // no such marker: the whole extent, the flags stay
    ExpectSection(8, 15, SectionRequest::Whole);
    EXPECT_EQ(state.ExampleSectionsExist, 1);
    // In this fallback the caption is the text of B, the marker at the extent's first measure.
    EXPECT_STREQ(state.SectionCaption, "B");
}

// A section needs a marker to start it and another after it, so with none or one the whole extent
// is used. A lone marker still gives the caption, without its tag.
TEST_F(SectionTest, MarkerModeFallsBackToTheWholeExtent) {
    struct {
        const char* title;
        std::vector<std::pair<int32_t, const char*>> markers;
        const char* caption;
    } cases[] = {
        {"no markers", {}, ""},
        {"one marker", {{0, "Only {/Example}"}}, "Only "},
    };
    for (const auto& c : cases) {
        TestLesson l;
        l.Named({"RH", "LH"}).Measures(1, 0, 5);
        for (const auto& [m, text] : c.markers) l.MarkerAt(m, text);
        l.Ready();
        LessonState s;
        LessonStages st(l.song(), &s, &random);
        st.CountStages(1);
        st.ComputeSection();
        EXPECT_EQ(s.SectionIndex, SectionRequest::Whole) << c.title;
        EXPECT_EQ(s.SectionLastMeasure, 5) << c.title;
        EXPECT_STREQ(s.SectionCaption, c.caption) << c.title;
    }
}

// Ending B just before the next marker would give measure 3, ahead of its own start at 4. Such a
// section runs to the end of the extent instead.
TEST_F(SectionTest, MarkersInOneMeasureRunToTheExtentsEnd) {
    Lesson(0, 11, {{0, "A"}, {4, "B"}, {4, "B again"}, {12, ""}});
    Compute(1, 1);
    ExpectSection(4, 11, 1);
}

// The first five values go in: the stage's measures, the slice length, the request and the
// scripted number, which matters to random requests alone. The last three are the expected
// section.
struct SliceCase {
    int32_t first, last, length, request;
    uint32_t number;
    int32_t sectionFirst, sectionLast, index;
};

// SectionTest is already a test class, so the parameter comes in through the interface;
// TestWithParam would add a second Test base.
class SliceTable : public SectionTest, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(SliceTable, FixedLengthSections) {
    const SliceCase& c = GetParam();
    Lesson(c.first, c.last);
    random.Push(c.number);
    Compute(2, c.request, c.length);
    ExpectSection(c.sectionFirst, c.sectionLast, c.index);
    EXPECT_EQ(state.SectionStartTick, uint32_t(c.sectionFirst) * kMeasure);
    // The end tick follows the full slice, even past the stage's last measure: 8 to 11 ends at the
    // start of measure 12 in a lesson that stops at 9.
    EXPECT_EQ(state.SectionEndTick, uint32_t(c.sectionLast + 1) * kMeasure);
}

// Slices are counted from measure 0 of the song, not from the start of the stage. Measures 0 to 9
// in fours give slices 0 to 2, so request 7 is held to 2 and -3 to 0. A stage over 16 to 31 has
// slices 4 to 7, so request 0 becomes 4, and a random number counts on from the first slice of the
// stage.
INSTANTIATE_TEST_SUITE_P(Slices, SliceTable,
                         ::testing::Values(SliceCase{0, 9, 4, 7, 0, 8, 11, 2},  // clamped to the last
                                           SliceCase{0, 9, 4, 1, 0, 4, 7, 1}, SliceCase{0, 9, 4, -3, 0, 0, 3, 0},
                                           SliceCase{0, 9, 4, SectionRequest::RandomNormal, 5, 8, 11, 2},  // 5 % 3
                                           SliceCase{0, 7, 16, SectionRequest::RandomNormal, 9, 0, 15,
                                                     0},  // shorter than a slice
                                           SliceCase{0, 9, 0, 1, 0, 0, 9, SectionRequest::Whole},  // no length
                                           SliceCase{0, 9, 4, SectionRequest::Whole, 0, 0, 9, SectionRequest::Whole},
                                           // A stage that starts later has only the slices that hold its measures.
                                           SliceCase{16, 31, 4, SectionRequest::RandomNormal, 0, 16, 19, 4},
                                           SliceCase{16, 31, 4, 0, 0, 16, 19, 4},
                                           SliceCase{2, 9, 4, SectionRequest::RandomNormal, 2, 8, 11, 2}));

TEST_F(SectionTest, SliceCaption) {
    Lesson(0, 9);
    // Slice 2 of four measures starts at 2 * 4 = 8, which the caption, counting from 1, shows as
    // 9.
    Compute(2, 2, 4);
    EXPECT_STREQ(state.SectionCaption, "Section: 4 measures (9-12)");
}

// Unlike the marker mode's fallback, an unknown mode leaves the caption empty even though a marker
// stands at the first measure.
TEST_F(SectionTest, UnknownModeGivesTheWholeExtentWithoutCaption) {
    Lesson(0, 5, {{0, "A"}, {2, "B"}});
    Compute(7, SectionRequest::RandomNormal);
    ExpectSection(0, 5, SectionRequest::Whole);
    EXPECT_STREQ(state.SectionCaption, "");
}

TEST_F(SectionTest, StageExtentLeavesTheSectionAlone) {
    lesson.Named({"RH", "LH", "RH2", "LH2"});
    // Stage 2 is tracks 3 and 4, with 4 to 11 and 5 to 12. Its extent runs from the smaller start
    // to the larger end, 4 to 12, while the state keeps stage 1's section of 0 to 3.
    lesson.Measures(1, 0, 3).Measures(3, 4, 11).Measures(4, 5, 12);
    lesson.Ready();
    stages.CountStages(1);
    state.SectionMode = 9;
    stages.ComputeSection();
    int32_t first = -1, last = -1;
    ASSERT_TRUE(stages.StageExtent(2, SectionRequest::Whole, &first, &last));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 12);
    EXPECT_EQ(state.SectionMode, 1);  // an unknown mode is reset
    ExpectSection(0, 3, SectionRequest::Whole);
    // Two stages are counted from 1, so 0 and 3 are both outside and are refused.
    EXPECT_FALSE(stages.StageExtent(0, SectionRequest::Whole, &first, &last));
    EXPECT_FALSE(stages.StageExtent(3, SectionRequest::Whole, &first, &last));
}

// Turning examples on changes the request and recomputes the section at once, and the return value
// is the new setting. A later ordinary Compute is not needed.
TEST_F(SectionTest, ToggleExampleOnlyInMarkerMode) {
    Lesson(0, 23, {{0, "A"}, {8, "B {/Example}"}, {16, "C"}, {24, ""}});
    Compute(1, SectionRequest::RandomNormal);
    ASSERT_EQ(state.ExampleSectionsExist, 1);
    EXPECT_TRUE(stages.ToggleExample());
    EXPECT_EQ(state.SectionRequest, SectionRequest::RandomExample);
    ExpectSection(8, 15, 1);
    EXPECT_EQ(host.listening, 1);
    EXPECT_FALSE(stages.ToggleExample());
    EXPECT_EQ(state.SectionRequest, SectionRequest::RandomNormal);
    EXPECT_EQ(state.SectionIsExample, 0);

    state.SectionMode = 2;
    // Set by hand so that a real toggle would return false; true shows that the setting was kept.
    state.ExampleMode = 1;
    EXPECT_TRUE(stages.ToggleExample());  // untouched in other modes
    EXPECT_EQ(host.listening, 2);
    stages.ResetSectionRequest();
    EXPECT_EQ(state.ExampleMode, 0);
}

// With no example marker to go to, the toggle reports off and the request remains the normal one.
TEST_F(SectionTest, ToggleWithoutExamplesStaysOff) {
    Lesson(0, 15, {{0, "A"}, {8, "B"}, {16, ""}});
    Compute(1, SectionRequest::RandomNormal);
    EXPECT_FALSE(stages.ToggleExample());
    EXPECT_EQ(state.SectionRequest, SectionRequest::RandomNormal);
}

TEST_F(SectionTest, SectionSettingsAreCheckedStoredAndApplied) {
    const std::string file = ::testing::TempDir() + "vexa_sections_" + std::to_string(getpid()) + ".inu";
    // A file left by an earlier run with the same process id would upset the check that refused
    // settings store nothing.
    unlink(file.c_str());
    Lesson(0, 9);
    stages.SetUserSettingsFile(file);
    // Modes 0 to 2 are valid. A refused mode must change neither the file nor the views, which the
    // next checks confirm.
    EXPECT_FALSE(stages.SetSectionSettings(3, 4));
    EXPECT_FALSE(stages.SetSectionSettings(-1, 4));
    EXPECT_TRUE(host.hints.empty());
    EXPECT_EQ(vexa::ProfileGetSection(file, "DocSettings").size(), 0u);

    ASSERT_TRUE(stages.SetSectionSettings(2, 4));
    EXPECT_EQ(state.SectionMode, 2);
    EXPECT_EQ(state.SectionLength, 4);
    EXPECT_EQ(vexa::ProfileGetSection(file, "DocSettings"),
              (vexa::ProfileEntries{{"DocSectionMode", "2"}, {"DocSectionLength", "4"}}));
    EXPECT_EQ(host.hints, std::vector<int32_t>{HintStageChanged});
    // Both ends are included, so four measures differ by 3. Which slice was drawn is left open, as
    // no number is scripted.
    EXPECT_EQ(state.SectionLastMeasure - state.SectionFirstMeasure, 3);
    unlink(file.c_str());
}

}  // namespace

}  // namespace vexa
