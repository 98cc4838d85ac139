/*
 * Checks how a judged try is shown, undone and stepped through in an open document. EvaluateTry
 * compares the performance track with the two target tracks, marks the targets that were hit and
 * puts wrong notes on the wrong-note tracks; ResultsFlags turns the lesson state into display
 * bits, and ClearResults takes everything back. The score options feed the same state and are kept
 * in the user file. The document remembers a position between calls, so tests set it with
 * PositionAtMeasure before judging or asking for chords.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "doc_fakes.h"
#include "notation/score_items.h"
#include "platform/ini_profile.h"

using vexa::HintResultsChanged;
using vexa::ViewKind;

namespace vexa {

namespace {

// Results count as current only when they are valid, switched on and belong to the selected stage
// and section. If one condition fails, the rolls and heads bits go off as well, even with both
// options on: 0x07FF loses 0x0100 and 0x0200 and becomes 0x04FF.
TEST_F(DocTest, ResultsFlagsShowOnlyCurrentResults) {
    struct Case {
        int valid, show, stageDiffers, sectionDiffers, rolls, heads;
        uint16_t flags;
    };
    // From 0x07FF: results bits 0x0100 and 0x2000, rolls 0x0200, heads 0x4000.
    const Case cases[] = {
        {1, 1, 0, 0, 1, 0, 0x27FF}, {1, 1, 0, 0, 0, 1, 0x65FF}, {0, 1, 0, 0, 1, 1, 0x04FF},
        {1, 0, 0, 0, 1, 1, 0x04FF}, {1, 1, 1, 0, 1, 1, 0x04FF}, {1, 1, 0, 1, 1, 1, 0x04FF},
    };
    ASSERT_TRUE(Open());
    FakeView phrase(ViewKind::PhraseMode);
    doc->AddView(&phrase);
    LessonState& s = doc->State();
    s.Mode = 2;
    for (const Case& c : cases) {
        // Set anew for each case, because the calls below leave their result in this field.
        s.DisplayFlags = 0x07FF;
        s.ResultsValid = c.valid;
        s.ShowResults = c.show;
        // Adding 1 makes the results belong to another stage; the section below works the same
        // way.
        s.ResultsStage = s.CurrentStage + c.stageDiffers;
        s.ResultsSection = s.SectionIndex + c.sectionDiffers;
        s.WrongNoteRolls = c.rolls;
        s.WrongNoteHeads = c.heads;
        phrase.hints.clear();
        const std::string id = std::to_string(&c - cases);
        // Argument 0 works out the flags without telling the views; argument 1 also sends the
        // hint, even though the flags already have their final value by then.
        EXPECT_EQ(doc->ResultsFlags(0), c.flags) << id;
        EXPECT_TRUE(phrase.hints.empty()) << id;
        EXPECT_EQ(doc->ResultsFlags(1), c.flags) << id;
        EXPECT_EQ(phrase.hints, std::vector<int32_t>{HintResultsChanged}) << id;
        EXPECT_EQ(s.DisplayFlags, c.flags) << id;
    }
}

TEST_F(DocTest, ScoreOptionsAreStoredOnlyWhenConfirmedAndChanged) {
    ASSERT_TRUE(Open());
    FakeScoreDialog dialog;
    doc->SetScoreOptionsDialog(&dialog);
    FakeView phrase(ViewKind::PhraseMode);
    doc->AddView(&phrase);
    doc->State().Mode = 2;
    // With the file gone, finding it later proves that the dialog's answer was stored.
    std::filesystem::remove(UserFile());

    dialog.answer = vexa::ScoreOptions{};  // as they are
    doc->OnScoreOptions();
    // This time the answer differs but is not confirmed, so it must be dropped just like the
    // unchanged one.
    dialog.confirm = false;
    dialog.answer.WrongNoteHeads = 1;
    doc->OnScoreOptions();
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
    EXPECT_TRUE(phrase.hints.empty());
    EXPECT_EQ(doc->State().WrongNoteHeads, 0);

    dialog.confirm = true;
    // Rolls come before heads here, while the stored section checked below lists heads first.
    dialog.answer = {0, 1, 0, 1};  // rolls, heads, syncopation, rests
    doc->OnScoreOptions();
    EXPECT_EQ(dialog.shown.size(), 3u);
    // The dialog is handed the options in force, which are still the defaults at its first
    // showing.
    EXPECT_EQ(dialog.shown[0], vexa::ScoreOptions{});
    const LessonState& s = doc->State();
    EXPECT_EQ(s.WrongNoteRolls, 0);
    EXPECT_EQ(s.WrongNoteHeads, 1);
    EXPECT_EQ(s.SoftenSyncopation, 0);
    EXPECT_EQ(s.MultiBeatRests, 1);
    // All four options are written, under the same key names that opening a lesson reads.
    const vexa::ProfileEntries written = vexa::ProfileGetSection(UserFile(), "Score");
    EXPECT_EQ(
        written,
        (vexa::ProfileEntries{
            {"WrongNoteHeads", "1"}, {"WrongNoteRolls", "0"}, {"SoftenSyncopation", "0"}, {"CompMultbeatRests", "1"}}));
    // One hint for three dialogs: only the confirmed change reaches the view.
    EXPECT_EQ(phrase.hints, std::vector<int32_t>{HintResultsChanged});
}

// A performance that plays the first measure of both targets right and one
// wrong note: the targets are marked, the wrong note goes to its staff, and
// clearing takes it all away again.
TEST_F(DocTest, EvaluateTryJudgesThePerformanceAndClearResultsUndoesIt) {
    LessonRecipe recipe;
    recipe.measures = 2;
    ASSERT_TRUE(Open(recipe));
    // The whole lesson becomes the section, so both measures are judged: two targets for each
    // hand, 4 in all.
    doc->State().SectionRequest = SectionRequest::Whole;
    doc->Stages().ComputeSection();
    Track* perf = NewTrack(doc->Song(), TrackNo::Performance, MidiTrack);
    // Ten ticks late and 20 short of a full measure of 1920, this still counts as right.
    InsertEvent(perf, MakeEvent(10, MakeMessage(0x90, 72, 64), 1900));
    InsertEvent(perf, MakeEvent(5, MakeMessage(0x90, 60, 64), 1920));
    // Key 90 is no target, so it ends up on track 254, and the second measure's two targets stay
    // unplayed: 2 correct out of 4.
    InsertEvent(perf, MakeEvent(1920, MakeMessage(0x90, 90, 64), 480));
    doc->PositionAtMeasure(0);
    long targets = 0, correct = 0;
    ASSERT_TRUE(doc->EvaluateTry(1, 2, &targets, &correct));
    EXPECT_EQ(targets, 4);
    EXPECT_EQ(correct, 2);
    EXPECT_EQ(track(1)->Events[0].marks & 1, 1);
    EXPECT_EQ(track(2)->Events[0].marks & 1, 1);
    ASSERT_EQ(track(254)->Count, 1u);
    EXPECT_EQ(EventData1(track(254)->Events[0]), 90);
    EXPECT_EQ(doc->State().ResultsValid, 1);
    EXPECT_EQ(doc->State().DisplayFlags & 0x2100, 0x2100);

    // The tracks themselves stay and are only emptied, which is why their counts can still be
    // read.
    ASSERT_TRUE(doc->ClearResults(1, 2));
    EXPECT_EQ(track(1)->Events[0].marks, 0);
    EXPECT_EQ(track(254)->Count, 0u);
    EXPECT_EQ(track(256)->Count, 0u);
    EXPECT_EQ(doc->State().ResultsValid, 0);
    // 0x6300 is 0x0100, 0x0200, 0x2000 and 0x4000 together: the results, rolls and heads bits must
    // all be off.
    EXPECT_EQ(doc->State().DisplayFlags & 0x6300, 0);
}

// Chords more than a grid step apart: the earlier one comes first, the
// later one is found again by the next call; chords outside the section are
// not offered.
TEST_F(DocTest, NextTargetChordsGivesTheEarlierChordFirst) {
    smf::Track conductor;
    conductor.EndOfTrack();
    smf::Track rh, lh;
    rh.Meta(0, 0x03, "RH").On(0, 0, 72).Off(480, 0, 72).On(0, 0, 74).Off(480, 0, 74).EndOfTrack();
    // Times are deltas: 48 sounds from 480 to 960, and a further 3840 - 960 = 2880 ticks put 50 at
    // 3840.
    lh.Meta(0, 0x03, "LH").On(480, 0, 48).Off(480, 0, 48).On(3840 - 960, 0, 50).Off(480, 0, 50).EndOfTrack();
    const std::string p = WriteLesson(smf::File(1, 480).Add(conductor).Add(rh).Add(lh).Build());
    ASSERT_TRUE(doc->OnOpenDocument(p.c_str(), &frame));
    doc->PositionAtMeasure(0);
    LessonState& s = doc->State();
    // Set by hand to end at 1920, which leaves the left hand's chord at 3840 outside.
    s.SectionStartTick = 0;
    s.SectionEndTick = 1920;
    vexa::NotationChord a, b;
    uint32_t startA = 99, startB = 99;
    int endA = 0, endB = 0;
    // The right hand starts at 0 and the left at 480, far more than a 120-tick grid step later, so
    // only the first is given and b comes back empty.
    ASSERT_EQ(doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB), 1);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.notes[0].note, 72);
    EXPECT_EQ(startA, 0u);
    EXPECT_EQ(b.count, 0);
    // The left hand's chord was held back, not used up: it now comes together with 74, both
    // starting at 480, and the result is 2.
    ASSERT_EQ(doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB), 2);
    EXPECT_EQ(a.notes[0].note, 74);
    EXPECT_EQ(b.notes[0].note, 48);
    EXPECT_EQ(startB, 480u);
    // The next chord of B starts at 3840, past the section end.
    EXPECT_EQ(doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB), 0);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(endB, 0);
}

}  // namespace

}  // namespace vexa
