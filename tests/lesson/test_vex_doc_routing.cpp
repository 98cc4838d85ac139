/*
 * Drives an opened lesson document through routing, grid, tempo, hints, stage selection and
 * positioning, and checks what reaches the tracks, the views, the frame and the sequencer. A test
 * opens a recipe first, changes settings or lesson state directly, and then makes the document
 * call that acts on them. State().Mode is shared by several paths: it picks which views receive a
 * hint. The frame records its calls as text, so tests clear that list just before the step they
 * check.
 */
#include <gtest/gtest.h>

#include "doc_fakes.h"

using vexa::HintGridChanged;
using vexa::HintNoteModeStage;
using vexa::HintPhraseTry;
using vexa::HintResultsChanged;
using vexa::HintStageChanged;
using vexa::ViewKind;

namespace vexa {

namespace {

// The names become tracks 1 to 4 in order: the tests treat 1 and 2 as the targets, and 3 and 4 as
// the tracks that AccompOn switches.
LessonRecipe WithAccompaniment() {
    LessonRecipe recipe;
    recipe.names = {"RH", "LH", "Band {/Accomp}", "Drums {/Accomp}"};
    return recipe;
}

TEST_F(DocTest, RoutingSetsPortsAndChannelsAndSilencesTheWrongNotes) {
    ASSERT_TRUE(Open(WithAccompaniment()));
    NewTrack(doc->Song(), TrackNo::Performance, MidiTrack);
    settings->Midi.ChanTarget = 20;  // at most 16
    // Ports are counted from 1 in the settings and from 0 on a track, so 2 becomes 1 and 1 becomes
    // 0. Channels keep their number.
    settings->Midi.PortTarget = 2;
    settings->Midi.ChanResult = 3;
    settings->Midi.PortResult = 1;
    // Starts at 0, the sounding state, so the 1 expected below can only come from the routing.
    track(254)->PlayState = 0;
    doc->ApplyRouting();
    for (int32_t n : {1, 2}) {
        EXPECT_EQ(track(n)->Channel.load(), 16) << n;
        EXPECT_EQ(track(n)->Port.load(), 1) << n;
    }
    EXPECT_EQ(track(256)->Channel.load(), 3);
    EXPECT_EQ(track(256)->Port.load(), 0);
    EXPECT_EQ(PlayState(254), 1);
    EXPECT_EQ(PlayState(255), 1);
}

// The three switches against listening and the held mutes.
TEST_F(DocTest, RoutingSwitchesDecideWhatSounds) {
    // A play state of 0 sounds and 1 is muted. A target needs its switch on, listening allowed and
    // no held mute. The third row shows that listening also gates the performance track: its
    // switch is on, yet it stays at 1.
    struct Case {
        uint32_t targetOn, resultsOn, accompOn;
        int listening, targetsHeld, performanceHeld;
        int target, performance, accomp;  // play states after routing, from all muted
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 1, 1, 1},
        {1, 1, 1, 1, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0, 1, 1, 1},  // listening not allowed: stays muted
        {1, 1, 1, 1, 1, 0, 1, 0, 0},  // targets held
        {1, 1, 1, 1, 0, 1, 0, 1, 0},  // performance held
    };
    // clang-format on
    ASSERT_TRUE(Open(WithAccompaniment()));
    NewTrack(doc->Song(), TrackNo::Performance, MidiTrack);
    LessonState& s = doc->State();
    for (const Case& c : cases) {
        // Each row restarts from muted, so an expected 0 proves that this call unmuted the track
        // and nothing carries over from the row before.
        for (int32_t n : {1, 2, 3, 4, 256}) track(n)->PlayState = 1;
        settings->Midi.TargetOn = c.targetOn;
        settings->Midi.ResultsOn = c.resultsOn;
        settings->Midi.AccompOn = c.accompOn;
        s.ListeningAllowed = c.listening;
        s.TargetsHeldMute = c.targetsHeld;
        s.PerformanceHeldMute = c.performanceHeld;
        doc->ApplyRouting();
        // The row number comes from the address of c, which works only because the loop variable
        // is a reference into the array.
        const std::string id = std::to_string(&c - cases);
        EXPECT_EQ(PlayState(1), c.target) << id;
        EXPECT_EQ(PlayState(2), c.target) << id;
        EXPECT_EQ(PlayState(256), c.performance) << id;
        EXPECT_EQ(PlayState(3), c.accomp) << id;
        EXPECT_EQ(PlayState(4), c.accomp) << id;
    }
}

TEST_F(DocTest, RoutingNeverTouchesAFixedTrack) {
    ASSERT_TRUE(Open(WithAccompaniment()));
    // State 2 marks a fixed track. The two switches below pull in opposite directions, off for the
    // targets and on for the accompaniment, and neither may replace the 2.
    track(1)->PlayState = 2;
    track(3)->PlayState = 2;
    settings->Midi.TargetOn = 0;
    settings->Midi.AccompOn = 1;
    doc->ApplyRouting();
    EXPECT_EQ(PlayState(1), 2);
    EXPECT_EQ(PlayState(3), 2);
    // The ordinary target beside the fixed one is muted, which shows that the routing did run.
    EXPECT_EQ(PlayState(2), 1);
}

TEST_F(DocTest, GridIndexSetsResolutionAndWindows) {
    // The grid is the division halved once per index, and each window is the grid plus its
    // percentage, rounded down. With 480 and index 3 the grid is 60, the start window 60 + 15 = 75
    // and the duration window 60 + 30 = 90.
    struct Case {
        uint16_t division;
        int32_t index;
        uint32_t startPercent, durationPercent;
        int32_t grid, startWindow, durationWindow;
    };
    // clang-format off
    const Case cases[] = {
        {480, 3, 25, 50, 60, 75, 90},
        {96, 3, 25, 50, 12, 15, 18},
        {480, 2, 25, 50, 120, 150, 180},
        {480, 0, 0, 100, 480, 480, 960},
        {2, 3, 25, 50, 1, 1, 1},  // a coarse division keeps a grid of one tick
    };
    // clang-format on
    for (const Case& c : cases) {
        LessonRecipe recipe;
        recipe.division = c.division;
        ASSERT_TRUE(Open(recipe));
        settings->AccuracyStartPercentage = c.startPercent;
        settings->AccuracyDurationPercentage = c.durationPercent;
        ASSERT_TRUE(doc->SetGridIndex(c.index));
        const std::string id = std::to_string(&c - cases);
        EXPECT_EQ(doc->GridResolution(), c.grid) << id;
        EXPECT_EQ(doc->DurationResolution(), c.grid) << id;
        EXPECT_EQ(doc->StartWindow(), c.startWindow) << id;
        EXPECT_EQ(doc->DurationWindow(), c.durationWindow) << id;
        EXPECT_EQ(doc->Snap().q, c.grid) << id;
    }
}

TEST_F(DocTest, GridIndexReachesEveryViewAndHintsTheCurrentMode) {
    ASSERT_TRUE(Open());
    FakeView note(ViewKind::NoteMode), phrase(ViewKind::PhraseMode);
    doc->AddView(&note);
    doc->AddView(&phrase);
    doc->State().Mode = 2;
    EXPECT_TRUE(doc->SetGridIndex(1));
    EXPECT_EQ(note.grids, std::vector<int32_t>{240});
    EXPECT_EQ(phrase.grids, std::vector<int32_t>{240});
    EXPECT_TRUE(note.hints.empty());
    EXPECT_EQ(phrase.hints, std::vector<int32_t>{HintGridChanged});
    // Valid indexes run from 0 to 3. One just outside either end is refused, keeps the old grid
    // and, as the count after the loop shows, is not passed to the views.
    for (int32_t bad : {4, -1}) {
        EXPECT_FALSE(doc->SetGridIndex(bad));
        EXPECT_EQ(doc->GridIndex(), 1);
        EXPECT_EQ(doc->GridResolution(), 240);
    }
    EXPECT_EQ(phrase.grids.size(), 1u);
}

TEST_F(DocTest, TempoFactorIsClampedAndShown) {
    ASSERT_TRUE(Open());
    // The last row and the -1 fit a factor cut to its low 16 bits before clamping to 10 to 250:
    // 65586 becomes 50, and -1 becomes 65535, hence 250.
    const std::pair<int32_t, int32_t> cases[] = {{5, 10}, {300, 250}, {-1, 250}, {100, 100}, {65536 + 50, 50}};
    for (auto [in, out] : cases) {
        frame.calls.clear();
        EXPECT_EQ(doc->SetTempoFactor(in), out) << in;
        EXPECT_EQ(SeqGetTempoFactor(), uint32_t(out)) << in;
        ASSERT_EQ(frame.calls.size(), 1u);
        // The frame is given beats per minute, not the percentage: at the lesson's 120, a factor
        // of 50 shows 60.
        EXPECT_EQ(frame.calls[0], "tempo " + FakeFrame::Fixed(120.0f * float(out) / 100.0f)) << in;
    }
    frame.calls.clear();
    doc->ShowTempoFactor(80);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"percent 80"});
}

TEST_F(DocTest, HintsGoToTheViewsOfTheCurrentModeOnly) {
    ASSERT_TRUE(Open());
    FakeView note(ViewKind::NoteMode), phrase(ViewKind::PhraseMode);
    doc->AddView(&note);
    doc->AddView(&phrase);
    doc->NotifyViews(HintResultsChanged);  // mode 0: nobody
    doc->State().Mode = 1;
    doc->NotifyViewsFrom(&note, HintNoteModeStage);  // the sender is told too
    doc->State().Mode = 2;
    doc->NotifyViews(HintPhraseTry);
    EXPECT_EQ(note.hints, std::vector<int32_t>{HintNoteModeStage});
    EXPECT_EQ(note.senders, std::vector<vexa::DocView*>{&note});
    EXPECT_EQ(phrase.hints, std::vector<int32_t>{HintPhraseTry});
    doc->RemoveView(&phrase);
    // Mode is still 2 here, so only the removal keeps this hint from the phrase view.
    doc->NotifyViews(HintResultsChanged);
    EXPECT_EQ(phrase.hints.size(), 1u);
    // Pausing ignores the current mode: the note view is paused although Mode is 2.
    EXPECT_EQ(doc->PauseNoteViews(), 1);
    EXPECT_EQ(note.pauses, 1);
    doc->RemoveView(&note);
    EXPECT_EQ(doc->PauseNoteViews(), 0);
}

// Selecting another stage tells the views, moves the stage control (except
// for HintStageChanged) and shows the Note Mode hint of a stage that asks for it.
TEST_F(DocTest, StageSelectionNotifiesViewsAndFrame) {
    LessonRecipe recipe;
    // The tag on the third name starts stage 2 there, so its first target is track 3.
    recipe.names = {"RH", "LH", "RH2 {/NewStage}{/NmActivate}", "LH2"};
    ASSERT_TRUE(Open(recipe));
    FakeView phrase(ViewKind::PhraseMode);
    doc->AddView(&phrase);
    doc->State().Mode = 2;
    frame.calls.clear();
    doc->Stages().SelectStageAndNotify(2, HintPhraseTry);
    EXPECT_EQ(doc->State().CurrentStage, 2);
    EXPECT_EQ(doc->State().TargetTrackA, 3);
    // The stage's stored grid, its section, then the hint asked for.
    EXPECT_EQ(phrase.hints, (std::vector<int32_t>{HintGridChanged, HintResultsChanged, HintPhraseTry}));
    EXPECT_EQ(frame.calls.back(), "stage 2");
    EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "hint 1"), frame.calls.end());
    EXPECT_TRUE(doc->NoteModeHintShown());
    doc->ClearNoteModeHint();
    EXPECT_FALSE(doc->NoteModeHintShown());
    EXPECT_EQ(frame.calls.back(), "hint 0");

    frame.calls.clear();
    phrase.hints.clear();
    doc->Stages().SelectStageAndNotify(1, HintStageChanged);
    EXPECT_EQ(doc->State().TargetTrackA, 1);
    EXPECT_EQ(phrase.hints, (std::vector<int32_t>{HintGridChanged, HintResultsChanged, HintStageChanged}));
    // The views get the same sequence as before; only the frame's stage call is left out.
    EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "stage 1"), 0);
}

TEST_F(DocTest, PositionAtMeasureMovesTheSequencerOnlyWhenIdle) {
    LessonRecipe recipe;
    recipe.measures = 6;
    ASSERT_TRUE(Open(recipe));
    Track* t = track(TrackNo::Tempo);
    // A measure is 4 * 480 = 1920 ticks, and 60,000,000 / 400,000 microseconds per beat gives 150.
    InsertEvent(t, MakeEvent(2 * 1920, 400000));  // 150 beats per minute from measure 2
    frame.calls.clear();
    doc->PositionAtMeasure(3);
    EXPECT_EQ(SeqGetTime(), 3u * 1920);
    EXPECT_EQ(track(1)->ReadIndex, 3u);  // one note a measure
    EXPECT_EQ(track(1)->SeqIndex.load(), 3u);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"tempo 150.0"});
    // The tempo lookup leaves the tempo track on the tempo in force (event 0);
    // the sequencer must find it where every track is: on its first event
    // from the tick on.
    doc->PositionAtMeasure(1);
    // Tick 1920 lies between the tempo events at 0 and 3840, so the next one to play is index 1.
    EXPECT_EQ(track(TrackNo::Tempo)->SeqIndex.load(), 1u);
    // Returns to measure 3 so that the checks below can tell an untouched sequencer from a moved
    // one.
    doc->PositionAtMeasure(3);

    SeqModState(kSeqPlaying, 1);
    frame.calls.clear();
    doc->PositionAtMeasure(1);
    // While playing, only the document's own read position follows; the sequencer's index, its
    // clock and the tempo display stay put, so playback is not disturbed.
    EXPECT_EQ(track(1)->ReadIndex, 1u);
    EXPECT_EQ(track(1)->SeqIndex.load(), 3u);
    EXPECT_EQ(SeqGetTime(), 3u * 1920);
    EXPECT_TRUE(frame.calls.empty());
}

}  // namespace

}  // namespace vexa
