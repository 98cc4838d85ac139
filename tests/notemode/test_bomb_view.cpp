// The animation pane in pixels: the ball's fall and landing, the shield
// bar, the response graph and the level line, driven by the game's
// messages as they are posted.
#include <gtest/gtest.h>

#include <QApplication>

#include <set>
#include <vector>

#include "draw/draw_bitmaps.h"
#include "framework/window_timers.h"
#include "gui_test_environment.h"
#include "notemode/anim_messages.h"
#include "notemode/view/bomb_view.h"
#include "notemode/view/notemode_bitmaps.h"
#include "platform/recording_message_service.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace {

using namespace vexa;

class Recorder : public WindowMessageSink {
public:
    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override { got.push_back({msg, wParam, lParam}); }
    struct Msg {
        uint32_t msg, w;
        int32_t l;
    };
    std::vector<Msg> got;
};

// Runs the pane without a document. Messages arrive through the posted queue and time moves only
// when a test advances the manual timers, so every frame can be examined on its own.
class BombTest : public ::testing::Test {
protected:
    void Make(int width, int height) {
        view = std::make_unique<KBombVw>(nullptr);
        view->resize(width, height);
        view->show();
        game = RegisterWindow(&recorder);
        view->SetGameWindow(game);
        SetMessageService(&messages);
    }
    // The view goes first, while the game window's handle and the message service are still in
    // place. Draining the queue afterwards keeps leftover messages out of the next test.
    void TearDown() override {
        view.reset();
        UnregisterWindow(game);
        SetMessageService(nullptr);
        while (DeliverPosted()) {
        }
    }
    // Posts as the game does and delivers before returning, so the state and pixels can be read on
    // the next line.
    void Send(uint32_t code, int32_t value) {
        PostWindowMessage(view->Handle(), WM_ANIM, code, value);
        DeliverPosted();
    }
    // One 40 ms frame. Delivery comes after the timers have run, so a message posted by the tick,
    // such as the landing, reaches the recorder within the same call.
    void Tick() {
        timers.Advance(40);
        DeliverPosted();
    }
    Colour Pixel(int x, int y) const { return FromQRgb(view->Image().pixel(x, y)); }
    // The ball's pixel at its centre is its own blue.
    bool BallAt(int x, int y) const { return Pixel(x + 3, y + 4) == Rgb(0x40, 0x70, 0xF0); }

    ScopedManualTimers timers;
    RecordingMessageService messages;
    Recorder recorder;
    WindowHandle game = 0;
    std::unique_ptr<KBombVw> view;
};

TEST_F(BombTest, TenFramesFallTenPixelsEachAndLandOnTheEleventhTick) {
    Make(400, 108);
    Send(AnimReset, PackAnim(5, 10));
    Send(AnimTargetX, 200);
    Send(AnimFall, 10);
    EXPECT_EQ(view->State(), KBombVw::kAnimFalling);
    // Ten frames at 10 pixels each bring the ball to y 100 in the 108-pixel pane.
    for (int k = 1; k <= 10; ++k) {
        Tick();
        ASSERT_EQ(view->BallY(), 10 * k) << k;
        EXPECT_TRUE(BallAt(200, 10 * k)) << k;
        if (k > 1) {
            // The old centre lies above the new ball: at k = 2 it is at y 14 and the ball starts
            // at y 20. Only a restored background can pass here.
            EXPECT_FALSE(BallAt(200, 10 * (k - 1))) << k;  // the background is back
        }
        EXPECT_TRUE(recorder.got.empty());
    }
    // Red is transparent: the corner shows the background.
    EXPECT_NE(Pixel(200, 100), Rgb(255, 0, 0));
    // The ball is shown at the bottom for a whole frame. The tick after that reports the landing,
    // removes the ball and stops the timer.
    Tick();
    ASSERT_EQ(recorder.got.size(), 1u);
    EXPECT_EQ(recorder.got[0].msg, WM_ANIM);
    EXPECT_EQ(recorder.got[0].w, uint32_t(AnimLanded));
    EXPECT_EQ(view->State(), KBombVw::kAnimIdle);
    EXPECT_FALSE(BallAt(200, 100));
    EXPECT_FALSE(timers.IsSet(view.get(), kBombTimerId));
}

TEST_F(BombTest, PauseStopsTheBallAndResumeGoesOn) {
    Make(400, 108);
    Send(AnimTargetX, 100);
    Send(AnimFall, 10);
    Tick();
    Send(AnimPause, 0);
    EXPECT_EQ(view->State(), KBombVw::kAnimPaused);
    EXPECT_FALSE(timers.IsSet(view.get(), kBombTimerId));
    // The fall continues from where it stopped: one tick before the pause and one after it give y
    // 20.
    Send(AnimResume, 0);
    Tick();
    EXPECT_EQ(view->BallY(), 20);
    Send(AnimHit, 0);
    EXPECT_EQ(view->State(), KBombVw::kAnimIdle);
    EXPECT_TRUE(BallAt(100, 20));  // stays until the next target
    Send(AnimTargetX, 150);
    EXPECT_FALSE(BallAt(100, 20));
}

TEST_F(BombTest, ShieldBarShowsWhatIsLeft) {
    // The pane is 100 pixels high, so each shield is one pixel and green starts at 100 - shields:
    // 37 gives 63. Values above 100 fill the bar, as 250 does.
    struct Case {
        int32_t shields, greenFrom;
    } cases[] = {{37, 63}, {100, 0}, {250, 0}, {0, 100}};
    for (const Case& c : cases) {
        Make(300, 100);
        // None of the cases uses 50, so the second message changes the value every time.
        PostWindowMessage(view->Handle(), WM_ANIM_SHIELDS, 0, 50);  // a change first
        PostWindowMessage(view->Handle(), WM_ANIM_SHIELDS, 0, c.shields);
        DeliverPosted();
        const Bitmap green = LoadBitmapResource(kBmpShieldLeft), grey = LoadBitmapResource(kBmpShieldLost);
        // Tiles start at the top of their part of the bar.
        const int x = 300 - 16 + 5;
        for (int y = 0; y < 100; ++y) {
            const bool isGreen = y >= c.greenFrom;
            const Bitmap& tile = isGreen ? green : grey;
            // Each part of the bar counts tile rows from its own top. With 37 shields, y 63 shows
            // row 0 of the green tile, and y 70 is 7 rows further on.
            const int ty = (y - (isGreen ? c.greenFrom : 0)) % tile.Height();
            ASSERT_EQ(Pixel(x, y), FromQRgb(tile.Image().pixel(5, ty))) << c.shields << " y " << y;
        }
    }
}

TEST_F(BombTest, GraphKeepsTheLastSevenOldestLeft) {
    Make(400, 108);
    Send(AnimReset, PackAnim(5, 100));
    Send(AnimFall, 100);
    for (int i = 1; i <= 8; ++i) Send(AnimResponse, PackAnim(uint32_t(10 * i), 50));
    // Slot 6 took the first value, so the eighth replaced it.
    EXPECT_EQ(view->GraphValue(6), 80);
    // Writing wraps from slot 6 to slot 0, so the second response, 20, is here and 30 to 70 follow
    // in slots 1 to 5.
    EXPECT_EQ(view->GraphValue(0), 20);
    // Column c shows the (c + 2)th response at y = v × 100 / 100.
    const Colour lightBlue = Rgb(0xA0, 0xD8, 0xFF);
    // Columns are 8 pixels wide with the oldest response on the left: column 0 shows 20 and is
    // sampled at (3, 24), column 6 shows 80 and is sampled at (51, 84).
    for (int c = 0; c < 7; ++c) {
        const int y = 10 * (c + 2);
        EXPECT_EQ(Pixel(8 * c + 3, y + 4), lightBlue) << c;
    }
    EXPECT_NE(Pixel(3, 10 + 4), lightBlue);  // the first response is gone
}

TEST_F(BombTest, LevelLineAtHalfHeightAtLevelOne) {
    Make(400, 108);
    // A deep copy, so drawing in the pane later cannot alter the reference image.
    const QImage before = view->Image().copy();
    Send(AnimReset, PackAnim(250, 500));
    Send(AnimLevel, PackAnim(250, 500));
    // Level 250 of 500 on a height of 108 gives 250 × 108 / 500 = 54; level 125 gives 27.
    EXPECT_EQ(view->LevelY(), 54);
    EXPECT_TRUE(view->LevelDrawn());
    const Bitmap pattern = LoadBitmapResource(kBmpLinePattern);
    int changed = 0;
    for (int x = 0; x < 400 - 16; ++x) {
        // The line is an XOR of an 8 by 8 pattern aligned to the pane's origin, so row 54 uses
        // pattern row 6. The mask leaves the alpha bits alone.
        const QRgb want = before.pixel(x, 54) ^ (pattern.Image().pixel(x % 8, 54 % 8) & 0xFFFFFF);
        ASSERT_EQ(view->Image().pixel(x, 54), want) << x;
        if (want != before.pixel(x, 54)) ++changed;
    }
    // Black pattern pixels change nothing under XOR, so this count makes sure that a line is
    // really visible.
    EXPECT_GT(changed, 150);
    EXPECT_EQ(view->Image().pixel(400 - 8, 54), before.pixel(400 - 8, 54));  // not over the bar
    // Another level moves it: the old row is as before.
    Send(AnimLevel, PackAnim(125, 500));
    EXPECT_EQ(view->LevelY(), 27);
    for (int x = 0; x < 400 - 16; ++x) ASSERT_EQ(view->Image().pixel(x, 54), before.pixel(x, 54)) << x;
}

TEST_F(BombTest, TimerFailureAndUnexpectedTick) {
    Make(300, 108);
    // Makes the next attempt to create a timer fail. The pane reports it but still enters the
    // falling state, which is why the pause and resume below have something to act on.
    timers.failNext = true;
    Send(AnimFall, 10);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Couldn't create Windows timer (OnBombInfo).");
    EXPECT_EQ(messages.shown[0].caption, "Error in BombView StartGame");
    EXPECT_EQ(view->State(), KBombVw::kAnimFalling);
    Send(AnimPause, 0);
    timers.failNext = true;
    Send(AnimResume, 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].caption, "Error in BombView Unpause");
    Send(AnimPause, 0);
    // Called directly, because a paused pane has no timer that could deliver this tick.
    view->OnTimer(kBombTimerId);  // a tick already on its way
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text, "Error in BombVw - OnTimer.");
    EXPECT_EQ(messages.shown[2].caption, "Unexpected timer expiry");
}

}  // namespace

namespace {

// Zoomed, the pane keeps its units: the same fall over twice the pixels,
// the ball round and smooth, and what was under it put back exactly.
TEST_F(BombTest, AtTwiceTheZoomTheBallFallsTheSameUnitsOverTwiceThePixels) {
    SetViewZoom(200);
    struct Reset {
        ~Reset() { SetViewZoom(100); }
    } reset;
    Make(800, 216);
    ASSERT_EQ(view->Image().size(), QSize(800, 216));
    Send(AnimReset, PackAnim(5, 10));
    Send(AnimTargetX, 200);
    Send(AnimFall, 10);
    const QImage before = view->Image().copy();  // with the level line the fall draws
    for (int k = 1; k <= 10; ++k) {
        Tick();
        ASSERT_EQ(view->BallY(), 10 * k) << k;
        // The ball's centre, in output pixels, is blue.
        const QRgb centre = view->Image().pixel(2 * 200 + 8, 2 * 10 * k + 8);
        EXPECT_GT(qBlue(centre), qRed(centre) + 60) << k;
    }
    // Its edge is smooth: shades between the ball and the background.
    std::set<QRgb> shades;
    for (int x = 2 * 200; x < 2 * 208; ++x) shades.insert(view->Image().pixel(x, 2 * 100 + 8));
    EXPECT_GT(shades.size(), 4u);
    Tick();
    EXPECT_EQ(view->State(), KBombVw::kAnimIdle);
    for (int y = 0; y < 216; ++y)
        for (int x = 380; x < 440; ++x) ASSERT_EQ(view->Image().pixel(x, y), before.pixel(x, y)) << x << "," << y;
}

}  // namespace
