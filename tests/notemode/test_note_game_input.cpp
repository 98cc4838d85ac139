// Answers played on the keyboard, through the virtual input and the
// capture messages: correct and wrong notes per staff, green and red at
// once, the extra note that holds the answer back, velocity 0, the points.
#include <gtest/gtest.h>

#include "notemode_fixture.h"

namespace nmtest {
namespace {

using namespace vexa;

TEST_F(NoteModeTest, TrebleOnlyTargetAndAWrongNote) {
    OpenWindow(GameLesson(4, Every(4, {72}), {}));
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    ASSERT_EQ(game().Play(0).target.count, 1);
    ASSERT_EQ(game().Play(1).target.count, 0);
    EXPECT_EQ(game().Targets(), 1);
    // A bass note far from the target still goes to the treble staff.
    Play(NoteOn(40));
    EXPECT_EQ(game().Play(0).wrong.count, 1);
    EXPECT_EQ(game().Play(1).wrong.count, 0);
    EXPECT_EQ(game().Misses(), 1);
    EXPECT_EQ(game().Shields(), 98);
    EXPECT_GT(WrongPixels(kRed), 10);
    // The target alone is complete, but the held wrong note keeps it open.
    Play(NoteOn(72));
    EXPECT_EQ(game().Play(0).complete, 1);
    EXPECT_EQ(game().Play(1).complete, 1);  // an empty target is complete
    EXPECT_GT(TargetPixels(kGreen), 10);
    EXPECT_EQ(game().State(), kGameFalling);
    Play(NoteOff(40));
    EXPECT_EQ(game().State(), kGameAnswered);
    EXPECT_EQ(WrongPixels(kRed), 0);
    // Ledger lines of the low note crossed the bass staff: its lines are back.
    const int wrongX = game().WrongX();
    const Colour line = ChordPixel(wrongX + 4, 176);
    EXPECT_EQ(line, Rgb(92, 92, 92));
}

TEST_F(NoteModeTest, ExtraNoteHoldsTheAnswerUntilReleased) {
    OpenWindow(GameLesson(4, Every(4, {72, 76}), Every(4, {48})));
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    Play(NoteOn(72));
    EXPECT_GT(CorrectPixels(kGreen), 10);  // a correct note shows right of the target
    EXPECT_EQ(game().Play(0).complete, 0);
    Play(NoteOn(76));
    EXPECT_EQ(game().Play(0).complete, 1);
    EXPECT_EQ(CorrectPixels(kGreen), 0);  // the target itself turned green
    Play(NoteOn(50));                     // extra: nearer the bass
    Play(NoteOn(48));
    EXPECT_EQ(game().Play(1).wrong.count, 1);
    EXPECT_EQ(game().Play(1).complete, 1);
    EXPECT_GT(TargetPixels(kGreen), 20);  // both staves complete: all heads green
    EXPECT_EQ(game().State(), kGameFalling);
    EXPECT_EQ(game().Hits(), 0);
    Play(NoteOn(50, 0));  // velocity 0: a note-off
    EXPECT_EQ(game().Play(1).wrong.count, 0);
    EXPECT_EQ(game().State(), kGameAnswered);
    EXPECT_EQ(game().Hits(), 3);
    EXPECT_EQ(game().AllReleased(), 0);
    Play(NoteOff(72));
    EXPECT_EQ(game().Play(0).complete, 0);
    EXPECT_GT(TargetPixels(kBlack), 10);  // back to black
    Play(NoteOff(76));
    Play(NoteOff(48));
    EXPECT_EQ(game().AllReleased(), 1);
}

TEST_F(NoteModeTest, OtherMessagesAndChannelsAreHandledAlike) {
    OpenWindow(GameLesson(4, Every(4, {72}), {}));
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    Play(0x00407BB0u);  // a controller: ignored
    EXPECT_EQ(game().Misses(), 0);
    Play(0x00404895u);  // note-on on channel 6
    EXPECT_EQ(game().State(), kGameAnswered);
}

TEST_F(NoteModeTest, PointsDependOnTheResponseTime) {
    OpenWindow(GameLesson(4, Every(4, {72}), {}));
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    Answer();  // no frame has passed: t = 1
    EXPECT_EQ(game().Points(), 63);
    EXPECT_EQ(game().LastResponse(), 1);
    EXPECT_EQ(Pane(kPanePoints), "Points 63");
    EXPECT_EQ(Pane(kPaneHits), "+: 1");
    ASSERT_TRUE(StepUntil(kGameFalling));
    for (int i = 0; i < 10; ++i) Step();
    Answer();
    EXPECT_EQ(game().LastResponse(), 10);
    EXPECT_EQ(game().Points(), 63 + 11);
    int32_t points = 0;
    chord->TryResults(&points, nullptr, nullptr);
    EXPECT_EQ(points, 74);
}

TEST_F(NoteModeTest, ShieldsGoToTheAnimationWhenTheyChange) {
    OpenWindow(GameLesson(4, Every(4, {72}), {}));
    Command(kCmdStartStop);
    ASSERT_TRUE(StepUntil(kGameFalling));
    for (int i = 0; i < 3; ++i) Play(NoteOn(uint8_t(80 + i)));
    EXPECT_EQ(bomb->Shields(), 94);
    // Green from 6 % of the height down.
    const int h = bomb->Image().height(), x = bomb->Image().width() - 8;
    EXPECT_NE(FromQRgb(bomb->Image().pixel(x, 6 * h / 100 - 2)), FromQRgb(bomb->Image().pixel(x, 6 * h / 100 + 2)));
}

// A keyboard already playing the only target note while Space starts the
// game: the notes before the first target is shown belong to no target,
// and the game goes on to its targets and the ball as without them.
TEST_F(NoteModeTest, InputArrivingWhileTheGameStartsIsNoAnswer) {
    OpenWindow(GameLesson(4, Every(4, {60}), {}));
    // Five notes a second (a frame is 40 ms), held for 80 ms; Space comes
    // at every offset within the cycle of the notes.
    for (int offset = 0; offset < 5; ++offset) {
        SCOPED_TRACE(offset);
        int frame = 0;
        // Before the game listens the input may be closed: the note is lost.
        const auto peer = [&](uint32_t message) {
            vexa::mm::virt::FeedInput(0, message);
            Deliver();
        };
        const auto step = [&] {
            if (frame % 5 == 0) peer(NoteOn(60));
            if (frame % 5 == 2) peer(NoteOff(60));
            Step();
            ++frame;
        };
        for (int i = 0; i < offset; ++i) step();
        if (frame % 5 == 0) peer(NoteOn(60));  // arriving while Space is handled
        Command(kCmdStartStop);
        for (int i = 0; i < 100 && game().Hits() < 3; ++i) step();
        EXPECT_GE(game().Hits(), 3);
        EXPECT_GE(game().Targets(), 3);
        EXPECT_EQ(game().Misses(), 0);
        EXPECT_EQ(game().Shields(), 100);
        Command(kCmdStartStop);  // pause
        peer(NoteOff(60));
        Command(kCmdRestart);
    }
}

}  // namespace
}  // namespace nmtest
