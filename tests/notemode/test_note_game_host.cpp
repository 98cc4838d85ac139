// The game without a window: the real document and a host that records
// what the game asks of it (timer periods, the chords drawn with their
// drawing codes, the messages to the animation). What a view makes of those
// calls is tested with the views.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game_lesson.h"
#include "lesson/doc_fakes.h"
#include "notation/draw_codes.h"
#include "notemode/anim_messages.h"
#include "notemode/note_game.h"
#include "platform/recording_message_service.h"

namespace nmtest {
namespace {

using namespace vexa;

struct DrawCall {
    int32_t staff, x, code, notes;
};

class RecordingHost : public NoteGameHost {
public:
    bool SetGameTimer(uint32_t periodMs) override {
        periods.push_back(periodMs);
        return true;
    }
    void KillGameTimer() override { periods.push_back(0); }
    void PostAnimation(uint32_t code, int32_t) override { posts.push_back(code); }
    void CaptureOn() override {}
    void CaptureOff() override {}
    bool DrawChord(int32_t staff, NotationChord& chord, int32_t, int32_t x, int32_t code) override {
        draws.push_back({staff, x, code, chord.count});
        return chord.count > 0;
    }
    void RepairStaffLines(int32_t, const NotationChord&) override {}
    int32_t StemFor(int32_t, NotationChord&) override { return 1; }
    void ShowKey(int32_t) override {}
    void InvalidateAll() override {}
    void SetCaption(const std::string&) override {}
    void ActivityStart() override {}
    void ActivityStop() override {}
    void GameChanged() override {}

    // The codes the staff's chords at x were drawn with, in order.
    std::vector<int32_t> CodesAt(int32_t staff, int32_t x) const {
        std::vector<int32_t> codes;
        for (const DrawCall& d : draws)
            if (d.staff == staff && d.x == x) codes.push_back(d.code);
        return codes;
    }

    std::vector<uint32_t> periods;  // 0: the timer was killed
    std::vector<uint32_t> posts;
    std::vector<DrawCall> draws;
};

class NoteGameTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        SetMessageService(&messages);
        // C5 over C3 in every measure.
        path = WriteLesson(GameLesson(4, Every(4, {72}), Every(4, {48})));
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
        settings->NotePassLevel = 0;
        game = std::make_unique<NoteGame>(doc.get(), nullptr, gameRandom, host);
        game->SetStaffExtent(24, 768);
        game->InitialKey();
        game->LevelSetup();
    }
    void TearDown() override {
        game.reset();
        SetMessageService(nullptr);
        DocTest::TearDown();
    }
    // Starts the game and launches the first target.
    void Launch() {
        game->StartStop();
        game->OnTick();
        ASSERT_EQ(game->State(), kGameFalling);
    }

    RecordingMessageService messages;
    ScriptedRandom gameRandom;  // whole notes, the first candidate
    RecordingHost host;
    std::unique_ptr<NoteGame> game;
};

// The animation view paints the explosion by the frame codes 1 to 10 in
// the chord's place: the order is the explosion's.
TEST_F(NoteGameTest, ALandedTargetExplodesThroughTheFrameCodesThenGoes) {
    Launch();
    const int32_t x = game->TargetX();
    EXPECT_EQ(host.CodesAt(0, x), std::vector<int32_t>{kCodeBlack});
    host.draws.clear();
    game->OnLanded();
    EXPECT_EQ(host.periods.back(), kFrameMs);
    for (int i = 0; i < 20 && game->State() == kGameExploding; ++i) game->OnTick();
    ASSERT_EQ(game->State(), kGameExploded);
    const std::vector<int32_t> expected = {kCodeErase, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kCodeErase};
    EXPECT_EQ(host.CodesAt(0, x), expected);
    EXPECT_EQ(host.CodesAt(1, x), expected);
}

TEST_F(NoteGameTest, AWrongNoteIsRedBesideItsStaffAndTheWholeChordTurnsGreen) {
    Launch();
    host.draws.clear();
    game->OnMidiInput(NoteOn(50));  // nearer the bass
    EXPECT_EQ(host.CodesAt(1, game->WrongX()).back(), kCodeRed);
    EXPECT_TRUE(host.CodesAt(0, game->WrongX()).empty());
    game->OnMidiInput(NoteOff(50));
    host.draws.clear();
    host.posts.clear();
    game->OnMidiInput(NoteOn(72));
    EXPECT_EQ(host.CodesAt(0, game->TargetX()), (std::vector<int32_t>{kCodeErase, kCodeGreen}));
    EXPECT_EQ(game->State(), kGameFalling);
    game->OnMidiInput(NoteOn(48));
    EXPECT_EQ(host.CodesAt(0, game->TargetX()).back(), kCodeGreen);
    EXPECT_EQ(host.CodesAt(1, game->TargetX()).back(), kCodeGreen);
    EXPECT_EQ(game->State(), kGameAnswered);
    EXPECT_EQ(host.periods.back(), kFrameMs);
    EXPECT_EQ(host.posts, std::vector<uint32_t>{AnimHit});
}

// A resumed game ticks at the pace of the state it was paused in.
TEST_F(NoteGameTest, ResumeTakesThePeriodOfThePausedState) {
    struct Case {
        bool landed;
        int32_t state;
        uint32_t period;
    } cases[] = {{false, kGameFalling, kSlowFrameMs}, {true, kGameExploding, kFrameMs}};
    for (const Case& c : cases) {
        game->Restart();
        Launch();
        if (c.landed) game->OnLanded();
        game->Pause();
        EXPECT_EQ(host.periods.back(), 0u) << c.state;
        game->StartStop();
        EXPECT_EQ(game->State(), c.state);
        EXPECT_EQ(host.periods.back(), c.period) << c.state;
    }
}

}  // namespace
}  // namespace nmtest
