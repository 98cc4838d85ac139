// Tempo arithmetic, the clock it drives, and the calls around it.
#include <bit>
#include <vector>

#include "platform/message_service.h"
#include "seq_fixture.h"

namespace vexa {

namespace {

using TempoTest = SeqTest;

// SeqSetTempo returns the period for all three settings together, so factor and ticks per quarter
// are set first. The first case is 120 x 100 / 60000 = 0.2 ticks per ms, and after100 counts 100
// timer calls, not 100 ms: 100 x 4 x 0.2 = 80.
TEST_F(TempoTest, PeriodAndClockFollowTheSinglePrecisionArithmetic) {
    struct Case {
        uint32_t factor, ticksPerQuarter;
        float tempo;
        uint32_t period, after100;
        // clang-format off
    } cases[] = {
        {100, 120, 100.0f, 4, 80},  // 0.2000000030 ticks/ms: 1/it truncates to 4, 0.8 per call
        {100, 480, 120.0f, 1, 95},  // the increment is just below 0.96
        {50, 120, 100.0f, 9, 89},   // 0.1000000015 ticks/ms: period 9, 0.9 per call
        {250, 480, 120.0f, 1, 239}, // raised to the system minimum; 2.4 per call
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << "% " << c.ticksPerQuarter << " tpq " << c.tempo);
        SeqSetTempoFactor(c.factor);
        SeqSetTicksPerQ(float(c.ticksPerQuarter));
        EXPECT_EQ(SeqSetTempo(c.tempo), c.period);
        TestSong song;
        song.Note(10000, 1);
        ASSERT_EQ(Play(song), 1u);
        vexa::mm::StepManualTimers(100);
        // The clock drops the fraction: in the second case 100 calls of just under 0.96 read 95,
        // where rounding would give 96.
        EXPECT_EQ(SeqGetTime(), c.after100);
        SeqStopPlay();
    }
}

TEST_F(TempoTest, TempoAndFactorAreClamped) {
    SeqSetTempo(5.0f);
    float f = 0;
    EXPECT_EQ(*SeqGetTempo(&f), 10.0f);
    SeqSetTempo(80.0f);
    SeqSetTempoFactor(0);
    EXPECT_EQ(SeqGetTempoFactor(), 1u);
    SeqSetTempoFactor(300);
    // The factored tempo uses the clamped factor: 80 x 250 / 100 = 200, where an unclamped 300
    // would give 240.
    EXPECT_EQ(SeqGetFactoredTempo(&f), 250u);
    EXPECT_EQ(f, 200.0f);
}

TEST_F(TempoTest, FactorChangeWhilePlayingRestartsTheTimerAtTheNewPeriod) {
    TestSong song;
    song.Note(10000, 1);
    ASSERT_EQ(Play(song), 1u);
    vexa::mm::StepManualTimers(10);
    EXPECT_EQ(SeqGetTime(), 8u);
    // Manual timers fire once per step whatever their period: only a new
    // identifier with the new period shows the restart.
    std::vector<uint32_t> before = vexa::mm::LiveTimerIds();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(vexa::mm::TimerPeriodMs(before[0]), 4u);
    EXPECT_EQ(SeqSetTempoFactor(50), 1u);  // playing: 1, not the period
    std::vector<uint32_t> after = vexa::mm::LiveTimerIds();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);
    EXPECT_EQ(vexa::mm::TimerPeriodMs(after[0]), 9u);
    vexa::mm::StepManualTimers(10);
    // The position survives the restart. Ten calls at the new rate alone would read 8; the sum,
    // just under 17, is cut to 16.
    EXPECT_EQ(SeqGetTime(), 16u);  // 8.0000001 + 10 x 0.89999998
    SeqStopPlay();
    EXPECT_EQ(SeqSetTempoFactor(100), 4u);  // idle: the period
}

TEST_F(TempoTest, RegisterUserCopiesSettingsOnlyForANewUserOrWhenForced) {
    SeqTempoSettings s{90.0f, 80, 240.0f, 0.0f};
    float f = 0;
    ASSERT_EQ(SeqRegisterUser(7, &s, 0), 1u);
    EXPECT_EQ(*SeqGetTempo(&f), 90.0f);
    EXPECT_EQ(SeqGetTempoFactor(), 80u);
    EXPECT_EQ(*SeqGetTicksPerQ(&f), 240.0f);

    s.tempo = 60.0f;
    // User 7 is already registered, so without the force argument the call succeeds but leaves the
    // tempo at 90.
    EXPECT_EQ(SeqRegisterUser(7, &s, 0), 1u);
    EXPECT_EQ(*SeqGetTempo(&f), 90.0f);
    EXPECT_EQ(SeqRegisterUser(7, &s, 1), 1u);
    EXPECT_EQ(*SeqGetTempo(&f), 60.0f);

    SeqModState(kSeqPlaying, 1);
    s.tempo = 150.0f;
    // With the playing bit set, even a forced call is refused and copies nothing. It does not
    // register user 8 either: the unforced call below still takes 150.
    EXPECT_EQ(SeqRegisterUser(8, &s, 1), 0u);
    EXPECT_EQ(*SeqGetTempo(&f), 60.0f);
    SeqModState(kSeqPlaying, 0);
    EXPECT_EQ(SeqRegisterUser(8, &s, 0), 1u);
    EXPECT_EQ(*SeqGetTempo(&f), 150.0f);
}

TEST_F(TempoTest, StateBitsAndMetronomeWindow) {
    // The return value is the whole state after the change: both bits make 5, and clearing the
    // capturing bit leaves 1.
    EXPECT_EQ(SeqModState(kSeqRecording | kSeqCapturing, 1), 5u);
    EXPECT_EQ(SeqModState(kSeqCapturing, 0), 1u);
    EXPECT_EQ(SeqGetState(), 1u);
    EXPECT_EQ(SeqRegisterMetronomeWnd(0, 1), 0u);
    EXPECT_EQ(SeqRegisterMetronomeWnd(window, 1), 1u);
    EXPECT_EQ(SeqRegisterTrackList(nullptr), 0u);
}

TEST_F(TempoTest, ClearTimersLeavesNoTimerRunning) {
    TestSong song;
    song.Note(10000, 1);
    ASSERT_EQ(Play(song), 1u);
    EXPECT_EQ(vexa::mm::LiveTimerCount(), 1u);
    EXPECT_EQ(SeqClearTimers(), 1u);
    EXPECT_EQ(vexa::mm::LiveTimerCount(), 0u);
    // Five more steps must not move the clock, which shows that no callback is still advancing it.
    vexa::mm::StepManualTimers(5);
    EXPECT_EQ(SeqGetTime(), 0u);
}

}  // namespace

}  // namespace vexa
