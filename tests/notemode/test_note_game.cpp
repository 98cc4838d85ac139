// The game through the real views: levels and panes, launches with the
// adaptation and the pass, the section wraps, settling, the shields, a
// missed target, pause and resume, Restart, the hints and the commands.
#include <gtest/gtest.h>

#include "notemode/anim_messages.h"
#include "notemode_fixture.h"

namespace nmtest {
namespace {

using namespace vexa;

// Four measures of one chord each: every refill of 9 reads past the end.
smf::Bytes ShortLesson() {
    // Each measure holds one note per staff, so a launch shows two targets, and a full answer
    // counts two hits. The pitches differ from measure to measure.
    return GameLesson(4, {{0, {72}}, {1, {74}}, {2, {76}}, {3, {77}}}, {{0, {48}}, {1, {50}}, {2, {52}}, {3, {53}}});
}

// The fall time is twice the level base, and the pane shows it in seconds at 40 ms a frame: 250
// gives 500 frames or 20.00 s, 5 gives 10 frames or 0.40 s.
TEST_F(NoteModeTest, LevelsSetTheFallTimeAndPanes) {
    struct Case {
        int32_t level, base, fall;
        const char* time;
    } cases[] = {{0, 250, 500, "Time: 20.00"}, {5, 5, 10, "Time: 0.40"}};
    for (const Case& c : cases) {
        OpenWindow(ShortLesson(), c.level);
        EXPECT_EQ(game().Level().base, c.base);
        EXPECT_EQ(game().FallTime(), c.fall);
        EXPECT_EQ(Pane(kPaneTime), c.time);
        EXPECT_EQ(Pane(kPaneStage), "Stage 1/1");
        EXPECT_EQ(Pane(kPaneMeasure), "Meas 1");
        EXPECT_EQ(Pane(kPaneShields), "Shields: 100");
        EXPECT_EQ(Pane(kPaneSessionTime), "0:00:00");
        // Opening the window alone raises event 12, once, and puts the document in mode 1; no game
        // has been started yet.
        EXPECT_EQ(flow.events, std::vector<int32_t>{12});
        EXPECT_EQ(doc->State().Mode, 1);
        // Both are put back for the next case. Otherwise the list would hold two 12s, and the mode
        // would already be 1 before the window opened.
        flow.events.clear();
        doc->State().Mode = 0;
    }
}

// The start command doesn't show a target itself. It turns capture on, sets the timer and leaves
// the game in the launch state; the first tick then draws the chord and sets the ball falling.
TEST_F(NoteModeTest, StartLaunchesATargetAndTheBallFalls) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    EXPECT_EQ(game().State(), kGameLaunch);
    EXPECT_EQ(timers.Period(chord.get(), kGameTimerId), 120u);
    EXPECT_TRUE(SeqGetState() & kSeqCapturing);
    Step(120);
    ASSERT_EQ(game().State(), kGameFalling);
    // The target stands at 237. Wrong notes are drawn 96 to its left, at 141, and correct ones 96
    // to its right, at 333, so the three columns stay apart.
    EXPECT_EQ(game().TargetX(), 210 + 27);
    EXPECT_EQ(game().WrongX(), 237 - 96);
    EXPECT_EQ(game().CorrectX(), 237 + 96);
    EXPECT_EQ(game().Countdown(), 500);
    // Targets are counted by note, not by launch: one in the treble and one in the bass make 2.
    EXPECT_EQ(game().Targets(), 2);
    EXPECT_EQ(bomb->State(), KBombVw::kAnimFalling);
    EXPECT_EQ(bomb->BallX(), 237);
    EXPECT_EQ(bomb->TotalFrames(), 500u);
    EXPECT_GT(TargetPixels(kBlack), 20);
    EXPECT_EQ(Pane(kPaneTargets), "Targets: 2");
    CmdUI ui(kCmdStartStop);
    EXPECT_TRUE(chord->OnUpdateCommand(ui));
    EXPECT_EQ(ui.checked, std::optional<bool>(true));
}

// Fast answers from a fresh board: the average starts at twice the level
// base, so eight answers are needed before it drops below the base, eight
// launches below it make the streak, and a section wrap must have come.
TEST_F(NoteModeTest, FastAnswersPassTheStageAfterASectionWrap) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    int launches = 0;
    // The limit of 40 ends the loop should the pass never come.
    while (flow.events.size() < 2 && launches < 40) {
        // The launch that passes the stage pauses the game instead of showing a target, so the
        // wait fails there and that launch isn't counted.
        if (!StepUntil(kGameFalling, 50)) break;
        ++launches;
        EXPECT_GE(game().SectionWraps(), 1) << launches;  // four chords: every refill wraps
        Answer();
        EXPECT_EQ(game().State(), kGameAnswered);
        EXPECT_EQ(bomb->State(), KBombVw::kAnimIdle);
        EXPECT_EQ(timers.Period(chord.get(), kGameTimerId), 40u);
    }
    EXPECT_EQ(launches, 15);  // the sixteenth launch ends the game
    EXPECT_EQ(flow.events, (std::vector<int32_t>{12, 21}));
    EXPECT_EQ(game().State(), kGamePaused);
    // The average is below the base from the ninth launch on, so launches 9 to 16 make the streak
    // of 8.
    EXPECT_EQ(game().PassStreak(), 8);
    EXPECT_FALSE(SeqGetState() & kSeqCapturing);
    // Fifteen answers of two notes each.
    EXPECT_EQ(game().Hits(), 30);
    // Each answer comes before a frame has passed, with the response counted as 1, so all fifteen
    // score alike and the total is a plain product.
    EXPECT_EQ(game().Points(), 15 * HitPoints(2, 1, 500));
}

TEST_F(NoteModeTest, NoPassWithoutASectionWrap) {
    // 30 measures: the first refill reads 9 of them, the second 9 more.
    OpenWindow(GameLesson(30, Every(30, {72}), Every(30, {48})));
    Command(kCmdStartStop);
    // By the eighteenth launch the streak has run since the ninth and stands at 10. That is more
    // than a pass needs, so the missing wrap is all that holds it back.
    for (int launch = 0; launch < 18; ++launch) {
        ASSERT_TRUE(StepUntil(kGameFalling, 50));
        Answer();
    }
    // Refills of 9 end at measures 9, 18 and 27; the fourth is the first to need more than the 30
    // there are.
    EXPECT_EQ(game().SectionWraps(), 0);
    EXPECT_GT(game().PassStreak(), 7);
    EXPECT_EQ(flow.events, std::vector<int32_t>{12});
    // The fourth refill runs past the end: the next launch passes.
    for (int launch = 0; launch < 20 && flow.events.size() < 2; ++launch) {
        ASSERT_TRUE(StepUntil(kGameFalling, 50));
        Answer();
        // The result is left unchecked because the launch that passes never reaches the falling
        // state; the loop condition then sees the second event.
        StepUntil(kGameFalling, 50);
    }
    EXPECT_EQ(game().SectionWraps(), 1);
    EXPECT_EQ(flow.events, (std::vector<int32_t>{12, 21}));
}

// A new target waits until the keys of the last answer are up.
TEST_F(NoteModeTest, HeldCorrectChordDelaysTheNextLaunch) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    // These are copies, so the same keys can be released later whatever the game has done with its
    // own chords by then.
    const NotationChord up = game().Play(0).target, low = game().Play(1).target;
    Press(up);
    Press(low);
    EXPECT_EQ(game().State(), kGameAnswered);
    // Twenty ticks outlast the answered state; with the keys still down the game stops at settling
    // and goes no further.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(game().State(), kGameSettling);
    EXPECT_GT(TargetPixels(kGreen), 20);  // still shown, green
    Release(up);
    Release(low);
    // The first tick after the release wipes the old target, and the launch takes a second one.
    Step();
    EXPECT_EQ(game().State(), kGameLaunch);
    EXPECT_EQ(TargetPixels(kGreen), 0);
    Step();
    EXPECT_EQ(game().State(), kGameFalling);
}

// A wrong note costs 2 shields, so 50 of them use up the 100. Running out doesn't stop the target
// in play.
TEST_F(NoteModeTest, FiftyWrongNotesEndTheGameAtTheNextLaunch) {
    flow.answerShieldsExpired = true;
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    // The notes 90 to 99 lie outside the lesson's chords. Each is released before the next, so
    // every note-on counts anew and no held wrong note keeps the later answer open.
    for (int i = 0; i < 50; ++i) {
        Play(NoteOn(uint8_t(90 + i % 10)));
        Play(NoteOff(uint8_t(90 + i % 10)));
    }
    EXPECT_EQ(game().Shields(), 0);
    EXPECT_EQ(game().Misses(), 50);
    EXPECT_EQ(Pane(kPaneMisses), "-: 50");
    EXPECT_EQ(Pane(kPaneShields), "Shields: 0");
    EXPECT_EQ(bomb->Shields(), 0);
    EXPECT_EQ(game().State(), kGameFalling);  // not at once
    Answer();
    StepUntil(kGameIdle, 10);
    // Event 22 at the launch; the flow's hint 18 raises 18 and resets the board.
    EXPECT_EQ(flow.events, (std::vector<int32_t>{12, 22, 18}));
    EXPECT_EQ(game().State(), kGameIdle);
    EXPECT_EQ(game().Shields(), 100);
    EXPECT_EQ(bomb->Shields(), 100);
}

TEST_F(NoteModeTest, MissedTargetExplodesAndRecords800) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    // Kept from the fall, so the pixels are looked for where the target stood.
    const int x = game().TargetX();
    // The ball falls for 500 frames of 40 ms and lands one tick later.
    ASSERT_TRUE(StepUntil(kGameExploding, 600));
    EXPECT_EQ(timers.Period(chord.get(), kGameTimerId), 40u);
    // The countdown, which held the frames of the fall, now holds those of the explosion.
    EXPECT_EQ(game().Countdown(), 10);
    EXPECT_GT(CountColour(x, 9, Rgb(255, 250, 200)), 10);  // frame 1: the white-hot flash
    Step();
    EXPECT_GT(CountColour(x, 9, Rgb(255, 216, 0)), 10);  // frame 2: yellow sparks
    ASSERT_TRUE(StepUntil(kGameExploded, 20));
    // A miss is recorded as a response of 800, slower than the whole fall of 500 frames, so it
    // counts against the average.
    EXPECT_EQ(game().LastResponse(), 800);
    EXPECT_EQ(game().History(0), 800);
    EXPECT_EQ(game().HistoryIndex(), 1);
    EXPECT_EQ(CountColour(x, 9, kBlack), 0);
    // Letting a target land is not a wrong note: it costs neither a miss nor a shield.
    EXPECT_EQ(game().Misses(), 0);
    EXPECT_EQ(game().Shields(), 100);
}

TEST_F(NoteModeTest, PauseHidesTheTargetAndForgetsHeldNotes) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    // The treble target is this one note, so playing it completes that staff and turns its head
    // green while the bass stays open.
    Play(NoteOn(72));
    EXPECT_GT(TargetPixels(kGreen), 10);
    Play(NoteOn(100));
    EXPECT_GT(WrongPixels(kRed), 10);
    Command(kCmdPause);
    EXPECT_EQ(game().State(), kGamePaused);
    // The state is remembered because the start command goes back to it when the game is paused.
    EXPECT_EQ(game().StateBeforePause(), kGameFalling);
    EXPECT_FALSE(SeqGetState() & kSeqCapturing);
    EXPECT_FALSE(timers.IsSet(chord.get(), kGameTimerId));
    EXPECT_EQ(bomb->State(), KBombVw::kAnimPaused);
    EXPECT_EQ(TargetPixels(kBlack), 0);
    EXPECT_EQ(TargetPixels(kGreen), 0);
    EXPECT_EQ(WrongPixels(kRed), 0);
    Command(kCmdStartStop);
    EXPECT_EQ(game().State(), kGameFalling);
    EXPECT_EQ(timers.Period(chord.get(), kGameTimerId), 120u);
    EXPECT_EQ(bomb->State(), KBombVw::kAnimFalling);
    EXPECT_GT(TargetPixels(kBlack), 20);
    // Capture was off during the pause, so a key let go then would not have been heard. The game
    // therefore resumes as if no key were down.
    EXPECT_EQ(game().Play(0).correct.count, 0);
    EXPECT_EQ(game().Play(0).wrong.count, 0);
    EXPECT_EQ(game().Play(0).complete, 0);
    EXPECT_EQ(TargetPixels(kGreen), 0);  // shown black: the held note was forgotten
    EXPECT_EQ(WrongPixels(kRed), 0);
    EXPECT_EQ(game().AllReleased(), 1);
}

// The pane counts while the game runs; the pause adds the time to the
// session, and the pane stands still until the game goes on.
TEST_F(NoteModeTest, PauseCountsTheActiveTime) {
    // Static, so the lambda can read it without a capture. Only the differences matter, not the
    // starting value.
    static std::time_t now = 1000;
    SetCalendarClock([] { return now; });
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    now += 40;
    ASSERT_TRUE(StepUntil(kGameFalling));  // the game's frames refresh the panes
    EXPECT_EQ(Pane(kPaneSessionTime), "0:00:40");
    now += 35;
    Command(kCmdPause);
    // 40 s and 35 s make 75 s, shown as 0:01:15.
    EXPECT_EQ(settings->NoteModeSession, 75);
    EXPECT_EQ(Pane(kPaneSessionTime), "0:01:15");
    now += 100;
    // Called by hand, since a paused game has no timer to refresh the panes.
    chord->UpdatePanes();
    EXPECT_EQ(Pane(kPaneSessionTime), "0:01:15");
    // The clock is global, so this test's lambda must not stay in place for the tests that follow.
    SetCalendarClock(nullptr);
}

// While no game runs the view says how to start one, over the staves; the
// game's own image has nothing of it.
TEST_F(NoteModeTest, TheViewSaysHowToStartWhileNoGameRuns) {
    OpenWindow(ShortLesson());
    // Counts the pixels in the hint's rectangle where the widget as painted differs from the
    // game's image. Text laid over the image gives a positive count, no text gives 0.
    const auto hintPixels = [&] {
        const QImage shown = chord->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = chord->StartHintRect();
        int differ = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) differ += shown.pixel(x, y) != chord->Image().pixel(x, y);
        return differ;
    };
    EXPECT_EQ(chord->StartHint(), "Press Space to start");
    EXPECT_GT(hintPixels(), 50);
    Command(kCmdStartStop);
    EXPECT_EQ(chord->StartHint(), "");
    EXPECT_EQ(hintPixels(), 0);
    // A pause during the game is no start: the board says nothing new.
    ASSERT_TRUE(StepUntil(kGameFalling));
    Command(kCmdPause);
    EXPECT_EQ(chord->StartHint(), "");
    Command(kCmdRestart);
    EXPECT_EQ(chord->StartHint(), "Press Space to start");
}

TEST_F(NoteModeTest, ClosingTheWindowDuringAGameStopsCaptureAndCountsTheTime) {
    static std::time_t now = 5000;
    SetCalendarClock([] { return now; });
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    now += 30;
    // Destroying the view must do what a pause does: turn capture off and add the running time to
    // the session.
    chord.reset();
    EXPECT_FALSE(SeqGetState() & kSeqCapturing);
    EXPECT_EQ(settings->NoteModeSession, 30);
    SetCalendarClock(nullptr);
}

TEST_F(NoteModeTest, RestartGoesBackToIdleWithAFreshLevel) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    Answer();
    // Changed while the game runs; the level is read again at the restart, which makes the fall
    // time 2 * 5 = 10.
    settings->NotePassLevel = 5;
    Command(kCmdRestart);
    EXPECT_EQ(game().State(), kGameIdle);
    EXPECT_EQ(game().FallTime(), 10);
    EXPECT_EQ(game().HistoryIndex(), 0);
    EXPECT_EQ(bomb->State(), KBombVw::kAnimIdle);
    // Both colours are checked because the answered target was green, not black.
    EXPECT_EQ(TargetPixels(kBlack), 0);
    EXPECT_EQ(TargetPixels(kGreen), 0);
}

// Resuming would normally go back to the state before the pause. From idle that would leave
// nothing running, so the start command begins a game instead.
TEST_F(NoteModeTest, StartAfterAPauseFromIdleBeginsTheGame) {
    OpenWindow(ShortLesson());
    Command(kCmdPause);
    EXPECT_EQ(game().State(), kGamePaused);
    Command(kCmdStartStop);
    EXPECT_EQ(game().State(), kGameLaunch);
}

// One hint pauses the game, another resets it to idle, and the stage hint also raises event 18.
TEST_F(NoteModeTest, HintsPauseAndReset) {
    OpenWindow(ShortLesson());
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    doc->NotifyViews(HintModeSwitch);
    EXPECT_EQ(game().State(), kGamePaused);
    doc->NotifyViews(HintStageChanged);
    EXPECT_EQ(game().State(), kGameIdle);
    EXPECT_EQ(paneFrame.title, "Left Hand | Right Hand");
    flow.events.clear();
    doc->NotifyViews(HintNoteModeStage);
    EXPECT_EQ(flow.events, std::vector<int32_t>{18});
    Command(kCmdStartStop);
    EXPECT_EQ(game().State(), kGameLaunch);
    // A changed copy handed straight to the view, so the document itself stays in mode 1.
    LessonState phrase = doc->State();
    phrase.Mode = 2;
    chord->OnUpdate(nullptr, HintGridChanged, phrase);  // any hint while another mode is shown pauses
    EXPECT_EQ(game().State(), kGamePaused);
}

TEST_F(NoteModeTest, BarsMoveTheShownMeasureAndKey) {
    OpenWindow(GameLesson(4, Every(4, {72}), Every(4, {48}), 2));
    EXPECT_EQ(game().Key(), 2);
    Command(kCmdNextBar);
    Command(kCmdNextBar);
    EXPECT_EQ(Pane(kPaneMeasure), "Meas 3");
    Command(kCmdPreviousBar);
    Command(kCmdPreviousBar);
    // A third step back from measure 3 would reach 0; the display stops at 1.
    Command(kCmdPreviousBar);
    EXPECT_EQ(Pane(kPaneMeasure), "Meas 1");
}

TEST_F(NoteModeTest, CommandStates) {
    OpenWindow(ShortLesson());
    struct Case {
        uint32_t id;
        bool enabled;
    } cases[] = {{kCmdListen, false},
                 {kCmdScoreOptions, false},
                 {kCmdExample, false},
                 {kCmdPreviousBar, true},
                 {kCmdStartStop, true}};
    for (const Case& c : cases) {
        CmdUI ui(c.id);
        // The view answers for disabled commands too; handled and enabled are separate results.
        EXPECT_TRUE(chord->OnUpdateCommand(ui)) << c.id;
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
    }
    CmdUI start(kCmdStartStop);
    chord->OnUpdateCommand(start);
    EXPECT_EQ(start.checked, std::optional<bool>(false));
    // Set to -1 so that the zeros below show that each value was written, including the percentage
    // with no targets to divide by.
    int32_t correct = -1, targets = -1, percent = -1;
    chord->TryResults(&correct, &targets, &percent);
    EXPECT_EQ(correct, 0);
    EXPECT_EQ(targets, 0);
    EXPECT_EQ(percent, 0);
}

TEST_F(NoteModeTest, NoNotesInTheSectionPausesWithAMessage) {
    OpenWindow(GameLesson(4, {}, {}));
    Command(kCmdStartStop);
    Step(120);
    EXPECT_EQ(game().State(), kGamePaused);
    // Exactly one message: the first tick finds nothing to show, reports it and pauses, so later
    // ticks can't repeat it.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "No notes found");
    EXPECT_EQ(messages.shown[0].caption, "Error");
}

// The timer is requested at the start, after an answer and when the ball lands. Each failure has
// its own text and caption, and each leaves the game in the state it was in.
TEST_F(NoteModeTest, TimerFailuresAreReported) {
    OpenWindow(ShortLesson());
    timers.failNext = true;
    Command(kCmdStartStop);
    EXPECT_EQ(game().State(), kGameIdle);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't create Windows timer (FrameTimer).");
    EXPECT_EQ(messages.shown[0].caption, "Error in ChordView OnGameStart");
    messages.Clear();
    // The failure was used up by the last request, so the same command now succeeds.
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    timers.failNext = true;
    Answer();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't create Windows timer (Frame Timer).");
    EXPECT_EQ(messages.shown[0].caption, "Error in ChordView OnMidiInput");
    EXPECT_EQ(game().State(), kGameFalling);
    // The hit is already counted although the state has not moved on.
    EXPECT_EQ(game().HitScored(), 1);
    messages.Clear();
    timers.failNext = true;
    // The landing message is sent directly, which spares waiting out the fall of 500 frames.
    chord->OnMessage(WM_ANIM, AnimLanded, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't create Windows timer (ExplodingTimer).");
    EXPECT_EQ(messages.shown[0].caption, "Error in ChordView OnBombInfo");
    EXPECT_EQ(game().State(), kGameFalling);
}

}  // namespace
}  // namespace nmtest
