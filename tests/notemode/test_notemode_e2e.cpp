// A stage of Begin01 passed in Note Mode in real time: Qt timers, the
// bridge that delivers posted messages on the event loop, the notes of each
// shown target played into the virtual input as soon as it falls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>

#include "notemode_fixture.h"
#include "platform/framework/post_bridge.h"

namespace nmtest {
namespace {

using namespace vexa;

class RealTimeNoteMode : public NoteModeTest {
protected:
    void SetUp() override {
        NoteModeTest::SetUp();
        SetTimerService(nullptr);  // Qt timers, not the manual ones
        InstallPostBridge();
    }
    void TearDown() override {
        RemovePostBridge();
        NoteModeTest::TearDown();
    }
};

TEST_F(RealTimeNoteMode, Begin01StageOneIsPassed) {
    const std::string lesson = std::string(VEXA_LESSONS_DIR) + "/Begin01.vex";
    ASSERT_TRUE(std::filesystem::exists(lesson)) << lesson;
    flow.answerActivation = true;  // the flow's first Note Mode entry: hint 16
    path = lesson;
    ASSERT_EQ(doc->OnOpenDocument(path.c_str(), &frame), 1);
    settings->NotePassLevel = 1;
    bomb = std::make_unique<KBombVw>(doc.get());
    chord = std::make_unique<CChordVw>(doc.get(), viewRandom);
    chord->SetFrame(&paneFrame);
    chord->SetAnimationWindow(bomb->Handle());
    bomb->SetGameWindow(chord->Handle());
    bomb->resize(900, 120);
    chord->resize(900, 260);
    bomb->show();
    chord->show();
    chord->OnInitialUpdate();
    chord->OnActivateView(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(paneFrame.title, "Left Hand | Right Hand");

    chord->OnCommand(kCmdStartStop);  // Space
    int answered = 0, lastTargets = 0;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (game().State() != kGameFalling || game().Targets() == lastTargets) return;
        lastTargets = game().Targets();
        const NotationChord up = game().Play(0).target, low = game().Play(1).target;
        for (const NotationChord* c : {&up, &low})
            for (int32_t i = 0; i < c->count; ++i) mm::virt::FeedInput(0, NoteOn(c->notes[i].note));
        for (const NotationChord* c : {&up, &low})
            for (int32_t i = 0; i < c->count; ++i) mm::virt::FeedInput(0, NoteOff(c->notes[i].note));
        ++answered;
    });
    player.start(5);
    QElapsedTimer clock;
    clock.start();
    while (flow.events.size() < 2 && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    player.stop();
    EXPECT_EQ(flow.events, (std::vector<int32_t>{12, 21}));
    EXPECT_EQ(game().State(), kGamePaused);
    EXPECT_GE(answered, 15);
    EXPECT_GE(game().SectionWraps(), 1);
    EXPECT_EQ(game().Misses(), 0);
    EXPECT_GT(game().Points(), 0);
}

}  // namespace
}  // namespace nmtest
