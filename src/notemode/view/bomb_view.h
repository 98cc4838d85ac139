// The animation pane of the Note Mode window: the ball that falls towards
// the current target, a level line, the graph of the last seven response
// times and the shield bar, over a tiled background. Driven by the game
// view's posted messages; it reports the landing of the ball back.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

#include "draw/draw_bitmap.h"
#include "framework/window_timers.h"
#include "lesson/view/view_zoom.h"
#include "ritmo32/window_post.h"

namespace vexa {

class CVexDoc;

constexpr uint32_t kBombTimerId = 2;
constexpr int32_t kShieldBarWidth = 16;
constexpr int32_t kGraphPoints = 7;
constexpr int32_t kBallSize = 8;

class KBombVw : public QWidget, public TimerClient, public WindowMessageSink, public ZoomClient {
public:
    enum AnimState : int32_t { kAnimIdle = 0, kAnimFalling = 1, kAnimPaused = 2 };

    // The document is not used: the pane has no data of its own.
    explicit KBombVw(CVexDoc* doc, QWidget* parent = nullptr);
    ~KBombVw() override;

    WindowHandle Handle() const { return handle_; }
    // Where the landing is reported (the game view's handle).
    void SetGameWindow(WindowHandle window) { game_ = window; }

    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override;
    void OnTimer(uint32_t id) override;
    // A strip above the staves: the ball falls over about a hundred units
    // (640 × 112 at the zoom).
    QSize sizeHint() const override;
    // The pane keeps its units: its height follows the zoom.
    void OnZoomChanged() override;

    // For the tests and the window grabs: the image at the output
    // resolution (Scale() screen pixels per unit).
    const QImage& Image() const { return image_; }
    double Scale() const { return ViewZoom() / 100.0; }
    int32_t State() const { return state_; }
    int32_t BallX() const { return ballX_; }
    int32_t BallY() const { return ballY_; }
    bool BallDrawn() const { return ballDrawn_; }
    int32_t Shields() const { return shields_; }
    int32_t LevelY() const { return line_.y; }
    bool LevelDrawn() const { return line_.drawn; }
    int32_t GraphValue(int32_t slot) const { return graphValue_[slot]; }
    int32_t GraphY(int32_t slot) const { return graphY_[slot]; }
    int32_t GraphWriteSlot() const { return writeSlot_; }
    bool GraphDrawn() const { return graphDrawn_; }
    uint32_t TotalFrames() const { return total_; }
    uint32_t FramesLeft() const { return left_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartTimer(const char* caption);
    void StopTimer();
    void RestoreBall();
    void DrawBall(int32_t y);
    void DrawLevelLine();
    void InvertLine(int32_t y);
    void ResetGraph();
    void ComputeGraphY(bool force);
    void AddResponse(int32_t v);
    void DrawGraph();
    void EraseGraph();
    void DrawShieldBar();
    void Tile(const Bitmap& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void RedrawAll();
    void MakeImage();
    void Dirty(const QRect& r);
    void FlushDirty();
    // Where a unit coordinate begins on the image, and an area of units there.
    int32_t Out(int32_t v) const;
    QRect OutRect(int32_t x, int32_t y, int32_t w, int32_t h) const;
    int32_t UnitWidth() const { return int32_t(image_.width() / Scale()); }
    int32_t UnitHeight() const { return int32_t(image_.height() / Scale()); }
    int32_t BarLeft() const { return UnitWidth() - kShieldBarWidth; }
    // A ball's bitmap at (x, y), saving the image under it first.
    void PutBall(const Bitmap& ball, QImage& save, int32_t x, int32_t y);
    void TakeBack(const QImage& save, int32_t x, int32_t y);

    WindowHandle handle_ = 0;
    WindowHandle game_ = 0;
    QImage image_;
    uint32_t left_ = 0;
    uint32_t total_ = 0;
    uint32_t graphTotal_ = 0;
    int32_t startY_ = 0;
    int32_t height_ = 0;
    int32_t ballX_ = 0, ballY_ = 0;
    int32_t state_ = kAnimIdle;
    bool ballDrawn_ = false;
    struct LevelLine {
        int32_t y = 0, previousY = 0, base = 0;
        bool drawn = false;
    } line_;
    int32_t graphValue_[kGraphPoints];
    int32_t graphY_[kGraphPoints];
    int32_t writeSlot_ = 6;
    int32_t eraseSlot_ = 0;
    bool graphActive_ = false;
    bool graphDrawn_ = false;
    int32_t shields_ = 100;
    QRect dirty_;

    Bitmap ball_, graphBall_, pattern_, texture_, shieldLeft_, shieldLost_;
    QImage ballSave_;
    QImage graphSave_[kGraphPoints];
};

}  // namespace vexa
