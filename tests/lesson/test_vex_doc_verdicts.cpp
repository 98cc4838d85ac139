// Lessons as users have them, opened through the document: a file of one
// chunk, a section in which one hand rests, and the example flag when the
// section mode changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "doc_fakes.h"
#include "lesson/judge_try.h"

namespace vexa {

namespace {

using vexa::NotationChord;

// The performance track holds exactly these notes (tick, duration, key).
void Perform(vexa::CVexDoc& doc, std::initializer_list<std::array<uint32_t, 3>> notes) {
    Track* perf = NewTrack(doc.Song(), TrackNo::Performance, MidiTrack);
    for (const auto& n : notes)
        InsertEvent(perf, MakeEvent(n[0], MakeMessage(0x90, uint8_t(n[2]), 64), uint16_t(n[1])));
}

std::string Judged(vexa::CVexDoc& doc) {
    const LessonState& s = doc.State();
    doc.PositionAtMeasure(s.SectionFirstMeasure);  // as Rewind leaves the tracks
    long targets = 0, correct = 0;
    if (!doc.EvaluateTry(s.TargetTrackA, s.TargetTrackB, &targets, &correct)) return "failed";
    return vexa::ResultsText(correct, targets);
}

// Format 0: every note in track 0, the lesson's only chunk.
TEST_F(DocTest, OneChunkLessonIsOneStageOfItsTrack) {
    smf::Track t;
    t.Meta(0, 0x03, "Melody").Meta(0, 0x58, {4, 2, 24, 8});
    t.On(0, 0, 48).On(0, 0, 72).Off(480, 0, 48).Off(0, 0, 72);
    t.On(0, 0, 74).Off(480, 0, 74).On(0, 0, 76).Off(480, 0, 76).On(0, 0, 77).Off(480, 0, 77);
    t.On(0, 0, 79).Off(1920, 0, 79).EndOfTrack();
    path = WriteLesson(smf::File(0, 480).Add(t).Build());
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
    const LessonState& s = doc->State();
    EXPECT_EQ(s.StageCount, 1);
    EXPECT_EQ(s.LastStage, 1);
    EXPECT_EQ(s.CurrentStage, 1);
    EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "stages 1 1 1"), frame.calls.end());
    EXPECT_EQ(s.TargetTrackA, 0);
    ASSERT_EQ(s.Stage.TrackCount, 1);
    EXPECT_EQ(s.Stage.Entries[0].Track, 0);
    EXPECT_EQ(s.SectionFirstMeasure, 0);
    EXPECT_EQ(s.SectionLastMeasure, 1);

    // Note Mode asks for the chords of the track, one after the other.
    doc->PositionAtMeasure(0);
    NotationChord a, b;
    uint32_t startA = 99, startB = 99;
    int endA = 0, endB = 0;
    ASSERT_EQ(doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB), 1);
    ASSERT_EQ(a.count, 2);
    EXPECT_EQ(a.notes[0].note, 48);
    EXPECT_EQ(a.notes[1].note, 72);
    EXPECT_EQ(startA, 0u);
    EXPECT_EQ(b.count, 0);
    ASSERT_EQ(doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB), 1);
    EXPECT_EQ(a.notes[0].note, 74);
    EXPECT_EQ(startA, 480u);

    // A try played as written is judged on that track.
    Perform(*doc, {{0, 480, 48}, {0, 480, 72}, {480, 480, 74}, {960, 480, 76}, {1440, 480, 77}, {1920, 1920, 79}});
    EXPECT_EQ(Judged(*doc), "6 out of 6 = 100% correct.");
    EXPECT_EQ(track(TrackNo::WrongUpper)->Count + track(TrackNo::WrongLower)->Count, 0u);
}

// The left hand plays only in the first marker section: in the second one
// only the right hand's notes are asked for.
TEST_F(DocTest, SectionWhereOneHandRestsAsksOnlyForTheOther) {
    smf::Track conductor, rh, lh;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x06, "A").Meta(3840, 0x06, "B").Meta(3840, 0x06, "");
    conductor.EndOfTrack();
    rh.Meta(0, 0x03, "RH");
    for (int m = 0; m < 4; ++m) rh.On(0, 0, 72).Off(1920, 0, 72);
    lh.Meta(0, 0x03, "LH").On(0, 0, 48).Off(1920, 0, 48).On(0, 0, 50).Off(1920, 0, 50);
    path = WriteLesson(smf::File(1, 480).Add(conductor).Add(rh.EndOfTrack()).Add(lh.EndOfTrack()).Build());
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
    LessonState& s = doc->State();
    s.SectionRequest = 1;
    doc->Stages().ComputeSection();
    ASSERT_EQ(s.SectionFirstMeasure, 2);
    ASSERT_EQ(s.SectionLastMeasure, 3);
    Perform(*doc, {{3840, 1920, 72}, {5760, 1920, 72}});
    EXPECT_EQ(Judged(*doc), "2 out of 2 = 100% correct.");
    s.SectionRequest = 0;
    doc->Stages().ComputeSection();
    Perform(*doc, {{0, 1920, 72}, {0, 1920, 48}, {1920, 1920, 72}, {1920, 1920, 50}});
    EXPECT_EQ(Judged(*doc), "4 out of 4 = 100% correct.");
}

// Listening is allowed on a stage not yet passed only while the section is
// an example; a section of another mode is none.
TEST_F(DocTest, ExampleFlagFollowsTheSectionAcrossModeChanges) {
    LessonRecipe recipe;
    recipe.markers = {{0, "Intro {/Example}"}, {2, "Main"}, {4, ""}};
    recipe.measures = 4;
    ASSERT_TRUE(Open(recipe));
    LessonState& s = doc->State();
    ASSERT_EQ(s.SectionIndex, 1);
    EXPECT_EQ(s.SectionIsExample, 0);
    ASSERT_TRUE(doc->Stages().ToggleExample());
    EXPECT_EQ(s.SectionIndex, 0);
    EXPECT_EQ(s.SectionIsExample, 1);
    EXPECT_EQ(s.ListeningAllowed, 1);
    struct Step {
        int32_t mode, length;
    };
    for (const Step& step : {Step{2, 2}, Step{0, 2}, Step{1, 2}}) {
        ASSERT_TRUE(doc->Stages().SetSectionSettings(step.mode, step.length));
        EXPECT_EQ(s.SectionIsExample, 0) << step.mode;
        EXPECT_EQ(s.ListeningAllowed, 0) << step.mode;
    }
    // The example marker's section asked for by its index is an example again.
    s.SectionRequest = 0;
    doc->Stages().ComputeSection();
    EXPECT_EQ(s.SectionIsExample, 1);
    s.SectionRequest = 1;
    doc->Stages().ComputeSection();
    EXPECT_EQ(s.SectionIsExample, 0);
}

}  // namespace

}  // namespace vexa
