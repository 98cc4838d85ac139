/*
 * Checks what opening a lesson leaves behind: the song, the sequencer's clock and tempo, the
 * lesson state and the calls that reached the frame. A test builds a small lesson, puts settings
 * into the user file first where it needs them, opens the lesson through the DocTest fixture and
 * then reads the document. That order matters, because the settings are picked up while the lesson
 * opens. Failure is covered too: a refused lesson must show a message, leave the document closed
 * and send the frame nothing.
 */
#include <gtest/gtest.h>

#include "doc_fakes.h"
#include "platform/ini_profile.h"
#include "platform/recording_message_service.h"
#include "song/song_maps.h"

using vexa::ScopedMessageRecorder;

namespace vexa {

namespace {

TEST_F(DocTest, OpenRegistersTheSongAndShowsItsSettings) {
    LessonRecipe recipe;
    recipe.tempo = 600000;  // 100 beats per minute
    // NewStage on the fourth name begins the second stage, so stage 1 keeps three tracks and
    // StageCount comes to 2.
    recipe.names = {"RH", "LH", "Band {/Accomp}", "RH2 {/NewStage}", "LH2"};
    ASSERT_TRUE(Open(recipe));
    EXPECT_TRUE(doc->IsOpen());
    EXPECT_EQ(doc->PathName(), path);
    // Tempo factor, tempo, stages, the stage's stored grid and tempo factor
    // (defaults), its hint pane, then the grid again and the hint pane.
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"tempo 100.0", "percent 100", "tempo 100.0", "stages 1 1 2", "grid 2",
                                        "tempo 100.0", "percent 100", "hint 0", "grid 2", "hint 0"}));
    float tpq = 0;
    SeqGetTicksPerQ(&tpq);
    EXPECT_EQ(tpq, 480.0f);
    EXPECT_EQ(SeqGetTime(), 0u);
    EXPECT_EQ(SeqGetTempoFactor(), 100u);

    const LessonState& s = doc->State();
    EXPECT_EQ(s.StageCount, 2);
    EXPECT_EQ(s.CurrentStage, 1);
    EXPECT_EQ(s.TargetTrackA, 1);
    EXPECT_EQ(s.TargetTrackB, 2);
    EXPECT_EQ(s.Stage.TrackCount, 3);
    EXPECT_EQ(s.SectionMode, 1);
    EXPECT_EQ(s.SectionLength, 16);
    EXPECT_EQ(s.WrongNoteHeads, 0);
    EXPECT_EQ(s.WrongNoteRolls, 1);
    // Grid index 2 at 480 ticks a quarter gives steps of 480 / 4 = 120 ticks, a sixteenth.
    EXPECT_EQ(doc->GridIndex(), 2);
    EXPECT_EQ(doc->GridResolution(), 120);
    EXPECT_EQ(doc->FirstUseDone(), 0);
    // The wrong-note tracks exist, empty and silent; every music track is muted.
    for (int32_t n : {254, 255}) {
        // Fatal on failure, since the next check dereferences the track.
        ASSERT_NE(track(n), nullptr);
        EXPECT_EQ(track(n)->Count, 0u);
        EXPECT_EQ(PlayState(n), 1);
    }
    // Track 0 and the five named tracks, including those of the stage that is not selected.
    for (int32_t n : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(PlayState(n), 1) << n;
}

// Without key, tempo or time signature the lesson is C major at 120 beats
// per minute in 4/4.
TEST_F(DocTest, OpenFillsInMissingKeyTempoAndMetre) {
    LessonRecipe recipe;
    recipe.tempo = 0;
    recipe.metre = false;
    recipe.key = LessonRecipe::kNoKey;
    ASSERT_TRUE(Open(recipe));
    // Opening adds a key track although the lesson brings none; its one event has message 0, which
    // KeyAtMeasure reports as key 0, mode 0.
    ASSERT_NE(track(TrackNo::KeySig), nullptr);
    ASSERT_EQ(track(TrackNo::KeySig)->Count, 1u);
    EXPECT_EQ(track(TrackNo::KeySig)->Events[0].message, 0u);
    // None of these start values equals an expected answer, so a call that leaves its outputs
    // untouched is noticed.
    int32_t key = -1, mode = -1, num = 0, den = 0;
    EXPECT_TRUE(doc->KeyAtMeasure(2, &key, &mode));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(doc->MetreAtMeasure(1, &num, &den));
    EXPECT_EQ(num, 4);
    EXPECT_EQ(den, 4);
    float tempo = 0;
    SeqGetTempo(&tempo);
    EXPECT_EQ(tempo, 120.0f);
}

TEST_F(DocTest, MapsAnswerForTheLessonsMetreAndKey) {
    LessonRecipe recipe;
    recipe.numerator = 3;
    // The exponent is a power of two, as in a MIDI time signature: 2^3 = 8, and 3 * 480 * 4 / 8
    // gives the measure length.
    recipe.exponent = 3;  // 3/8: 720 ticks a measure
    recipe.key = -3;
    ASSERT_TRUE(Open(recipe));
    int32_t num = 0, den = 0, key = 0, mode = -1;
    EXPECT_TRUE(doc->MetreAtMeasure(0, &num, &den));
    EXPECT_EQ(num, 3);
    EXPECT_EQ(den, 8);
    EXPECT_TRUE(doc->KeyAtMeasure(1, &key, &mode));
    EXPECT_EQ(key, -3);
    vexa::MeasureAt m;
    // 1500 / 720 is 2 with 60 left over, so the tick lies in measure 2, counted from 0, which
    // starts at 2 * 720 = 1440.
    ASSERT_TRUE(doc->MeasureAtTick(1500, &m));
    EXPECT_EQ(m.measure, 2);
    EXPECT_EQ(m.length, 720u);
    EXPECT_EQ(m.start, 1440);
}

// A lesson that cannot be opened shows why and leaves nothing behind.
TEST_F(DocTest, FailedOpenShowsItsMessageAndFreesTheSong) {
    struct Case {
        const char* name;
        smf::Bytes bytes;
        vexa::ShownMessage message;
    };
    LessonRecipe badMetre;
    // 2^8 would be a denominator of 256, which is refused with the metre map's message, not the
    // reader's.
    badMetre.exponent = 8;
    smf::Bytes notMidi = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    const Case cases[] = {
        {"metre",
         BuildLesson(badMetre),
         {"Metre Map Error", "Vexa: Error", vexa::MsgIcon::Error, vexa::MsgButtons::Ok}},
        {"not a lesson", notMidi, {"Error reading file", "File: Error", vexa::MsgIcon::Error, vexa::MsgButtons::Ok}},
    };
    // The same document takes one bad lesson after the other, so a failed open must also leave it
    // able to try again.
    for (const Case& c : cases) {
        // A new recorder for each case, so the last message shown belongs to that case.
        ScopedMessageRecorder messages;
        const std::string p = WriteLesson(c.bytes);
        EXPECT_FALSE(doc->OnOpenDocument(p.c_str(), &frame)) << c.name;
        ASSERT_FALSE(messages.shown.empty()) << c.name;
        // Copied because the detail names the temporary file and so cannot stand in the table: it
        // is checked apart, then cleared before the whole message is compared.
        vexa::ShownMessage shown = messages.shown.back();
        // The file's name and the reason are the box's details.
        if (!shown.detail.empty()) {
            EXPECT_EQ(shown.detail, p + "\nIt is not a Standard MIDI File.") << c.name;
            shown.detail.clear();
        }
        EXPECT_EQ(shown, c.message) << c.name;
        EXPECT_FALSE(doc->IsOpen());
        EXPECT_EQ(doc->Song()->Head, nullptr) << c.name;
    }
    ScopedMessageRecorder messages;
    EXPECT_FALSE(doc->OnOpenDocument((dir_ / "missing.vex").c_str(), &frame));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "File: Error");
    // Nothing above clears the recorded calls, so this covers all three failed opens.
    EXPECT_TRUE(frame.calls.empty());
}

TEST_F(DocTest, OpenReadsTheLessonSettingsOfTheUserFile) {
    // The values must be in the file before Open reads them. Heads 1 and rolls 0 are the reverse
    // of the defaults, so defaults cannot pass for them.
    const std::string f = UserFile();
    vexa::ProfileWriteString(f, "DocSettings", "DocSectionMode", "2");
    // The blank before the number and the text after it do no harm: this reads as 2.
    vexa::ProfileWriteString(f, "DocSettings", "DocSectionLength", " 2 extra");
    vexa::ProfileWriteString(f, "Score", "WrongNoteHeads", "1");
    vexa::ProfileWriteString(f, "Score", "WrongNoteRolls", "0");
    vexa::ProfileWriteString(f, "Score", "SoftenSyncopation", "0");
    // Reads as 0. The key is spelled differently from the field it fills, MultiBeatRests.
    vexa::ProfileWriteString(f, "Score", "CompMultbeatRests", "-0");
    ASSERT_TRUE(Open());
    const LessonState& s = doc->State();
    EXPECT_EQ(s.SectionMode, 2);
    EXPECT_EQ(s.SectionLength, 2);
    EXPECT_EQ(s.WrongNoteHeads, 1);
    EXPECT_EQ(s.WrongNoteRolls, 0);
    EXPECT_EQ(s.SoftenSyncopation, 0);
    EXPECT_EQ(s.MultiBeatRests, 0);
    // Fixed length 2 over 4 measures: one of the two slices.
    EXPECT_EQ(s.SectionLastMeasure - s.SectionFirstMeasure, 1);
    // With position 0, rfind can match only at the start, so the caption's beginning is checked
    // and the rest left open.
    EXPECT_EQ(std::string(s.SectionCaption).rfind("Section: 2 measures", 0), 0u);
}

// The stage's stored grid and tempo factor are applied when it is selected.
TEST_F(DocTest, OpenAppliesTheFirstStagesStoredGridAndTempo) {
    // Written first, because the lesson's path names the section that holds its stage settings.
    const std::string lesson = WriteLesson(BuildLesson({}));
    // The first number returns as grid index 1, which is 480 / 2 = 240 ticks, and the second as
    // tempo factor 80; the other two are not checked here.
    vexa::ProfileWriteString(UserFile(), lesson, "PhStage1", "1 80 8 90");
    ASSERT_TRUE(doc->OnOpenDocument(lesson.c_str(), &frame));
    EXPECT_EQ(doc->GridIndex(), 1);
    EXPECT_EQ(doc->GridResolution(), 240);
    EXPECT_EQ(SeqGetTempoFactor(), 80u);
    // Opening sends the tempo factor more than once, so the call is looked for anywhere in the
    // list.
    EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "percent 80"), frame.calls.end());
}

TEST_F(DocTest, LessonTextsAreTheReadersTexts) {
    smf::Track t;
    t.Meta(0, 0x03, "Title").Meta(0, 0x02, "(c) 2024").EndOfTrack();
    smf::Track rh, lh;
    rh.Meta(0, 0x03, "RH").On(0, 0, 60).Off(480, 0, 60).EndOfTrack();
    lh.Meta(0, 0x03, "LH").On(0, 0, 48).Off(480, 0, 48).EndOfTrack();
    const std::string p = WriteLesson(smf::File(1, 480).Add(t).Add(rh).Add(lh).Build());
    ASSERT_TRUE(doc->OnOpenDocument(p.c_str(), &frame));
    const vexa::LessonTextSet texts = doc->LessonTexts();
    EXPECT_EQ(texts.Title, doc->Song()->Title);
    EXPECT_EQ(texts.Copyright, doc->Song()->Copyright);
    // Two null pointers would satisfy the equality above, so null is ruled out before the text is
    // compared.
    ASSERT_NE(texts.Copyright, nullptr);
    EXPECT_STREQ(texts.Copyright, "(c) 2024");
}

}  // namespace

}  // namespace vexa
