// The whole program offscreen: Begin01 opens in Note Mode, Space starts the
// game, the notes of each shown target are played into the virtual input
// in real time, and the stage is passed: the verdict, then Phrase Mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "gui_test_environment.h"
#include "lesson/command_ids.h"
#include "notemode/view/chord_view.h"
#include "ritmo32/mm_midi.h"
#include "shell/shell_fixture.h"

// The initializer runs while the program's globals are set up, before the tests; nothing here
// reads the value, hence maybe_unused.
[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa::test {
namespace {

// Packs a short MIDI message with the status in the low byte, then the key, then the velocity:
// On(60) is 0x503C90 and Off(60) is 0x3C80, both on the first channel.
uint32_t On(uint8_t key) { return 0x90u | (uint32_t(key) << 8) | (80u << 16); }
uint32_t Off(uint8_t key) { return 0x80u | (uint32_t(key) << 8); }

class NoteModeProgram : public ShellTest {};

TEST_F(NoteModeProgram, Begin01StageIsPassedByPlayingTheTargets) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Doc(), nullptr);
    auto* game = dynamic_cast<CChordVw*>(Frame().ActiveView());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Doc()->State().Mode, 1);
    EXPECT_EQ(game->Game().State(), kGameIdle);
    EXPECT_EQ(game->Frame()->FrameTitle(), "Left Hand | Right Hand");

    QTest::keyClick(game, Qt::Key_Space);
    EXPECT_EQ(game->Game().State(), kGameLaunch);
    // Read again after the switch to Phrase Mode below, so the Note Mode view has to outlive that
    // switch.
    const NoteGame& g = game->Game();
    int lastTargets = 0, answered = 0;
    const bool passed = WaitFor(
        [&] {
            // The wait's condition also does the playing; comparing Targets() with lastTargets
            // keeps a target from being answered twice when the condition is called again while it
            // falls.
            if (g.State() == kGameFalling && g.Targets() != lastTargets) {
                lastTargets = g.Targets();
                // The first pass presses the notes of both staves and the second releases them, so
                // a chord over both hands is held complete before a key goes up.
                for (int pass = 0; pass < 2; ++pass)
                    for (int i = 0; i < 2; ++i)
                        for (int32_t n = 0; n < g.Play(i).target.count; ++n) {
                            const uint8_t key = g.Play(i).target.notes[n].note;
                            mm::virt::FeedInput(0, pass == 0 ? On(key) : Off(key));
                        }
                ++answered;
            }
            return !messages_.shown.empty();
        },
        30000);
    ASSERT_TRUE(passed);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Well Done!\nTry the following Passage:");
    EXPECT_GE(answered, 15);
    EXPECT_EQ(g.Misses(), 0);
    EXPECT_GE(g.SectionWraps(), 1);
    // The flow switched to Phrase Mode (command 40007, hint 19).
    ASSERT_TRUE(WaitFor([&] { return Frame().ActiveView() && Frame().ActiveView()->Kind() == ViewKind::PhraseMode; }));
    EXPECT_EQ(Doc()->State().Mode, 2);
    EXPECT_EQ(Doc()->State().FlowState, 2);
    EXPECT_EQ(g.State(), kGamePaused);
    EXPECT_FALSE(SeqGetState() & kSeqCapturing);
}

TEST_F(NoteModeProgram, PassCriteriaPausesAndSetsUpTheNewLevel) {
    ASSERT_TRUE(Start());
    auto* game = dynamic_cast<CChordVw*>(Frame().ActiveView());
    ASSERT_NE(game, nullptr);
    Frame().RouteCommand(cmd::StartStop);
    ASSERT_TRUE(WaitFor([&] { return game->Game().State() == kGameFalling; }));
    // The dialog answers with Level 6 and OK.
    QTimer::singleShot(0, [] {
        // Queued before the command because RouteCommand comes back only once the dialog has
        // closed; the zero timer fires in the dialog's event loop. A failed assertion leaves only
        // this lambda, not the test.
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QRadioButton*>("level6")->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    Frame().RouteCommand(cmd::PassCriteria);
    EXPECT_EQ(game->Game().State(), kGamePaused);
    // Level 6 is index 5 of the level table: base 5 gives a fall time of 10, shown as 10 × 0.04 =
    // 0.40.
    EXPECT_EQ(game->Game().FallTime(), 10);
    EXPECT_EQ(game->PaneText(kPaneTime), "Time: 0.40");
    EXPECT_FALSE(SeqGetState() & kSeqCapturing);
}

}  // namespace
}  // namespace vexa::test
