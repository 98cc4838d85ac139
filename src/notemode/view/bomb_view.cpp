/*
 * Keeps the whole pane as an off-screen picture, image_, and changes it in answer to posted
 * messages and a 40 ms timer. OnMessage sets up a fall and starts or stops the timer, OnTimer
 * moves the ball and posts the landing, and paintEvent copies from the image. Coordinates are in
 * units, converted to pixels by Out and OutRect. Ball and graph points save the pixels under them
 * and the level line inverts its row, so what lies on top must be taken off before what lies below
 * changes. The fall, the line and the graph share total_ as their time scale.
 */
#include "notemode/view/bomb_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QSplitter>

#include <algorithm>
#include <cmath>

#include "draw/draw_bitmaps.h"
#include "draw/draw_context.h"
#include "notemode/anim_messages.h"
#include "notemode/view/notemode_bitmaps.h"
#include "platform/message_service.h"

namespace vexa {
namespace {
// The ball bitmaps' background colour: the blit leaves it out, and the shading in PutBall skips
// it.
constexpr Colour kTransparentRed = Rgb(255, 0, 0);
}

KBombVw::KBombVw(CVexDoc* /*doc*/, QWidget* parent) : QWidget(parent) {
    // Qt does not clear the background for such a widget, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys and commands belong to the game view below.
    setFocusPolicy(Qt::NoFocus);
    // A value of -1 marks an empty graph slot, which drawing and erasing pass over.
    std::fill(std::begin(graphValue_), std::end(graphValue_), -1);
    std::fill(std::begin(graphY_), std::end(graphY_), -1);
    ball_ = LoadBitmapResource(kBmpBall);
    graphBall_ = LoadBitmapResource(kBmpGraphBall);
    pattern_ = LoadBitmapResource(kBmpLinePattern);
    texture_ = LoadBitmapResource(kBmpTexture);  // true colour: never the 16-colour picture
    shieldLeft_ = LoadBitmapResource(kBmpShieldLeft);
    shieldLost_ = LoadBitmapResource(kBmpShieldLost);
    handle_ = RegisterWindow(this);
}

KBombVw::~KBombVw() {
    UnregisterWindow(handle_);
    Timers().KillAll(this);
}

void KBombVw::Dirty(const QRect& r) { dirty_ = dirty_.united(r); }

// One rectangle to the screen: a region of several would be copied
// through the painter's slow general path.
void KBombVw::FlushDirty() {
    // Converts units to the widget's logical pixels and rounds outwards, so that no partly covered
    // pixel is left stale. At a factor of 1.5, units 3 to 11 become pixels 4 to 17. The + 1 is
    // there because QRect::right() is the last column inside the rectangle.
    if (dirty_.isEmpty()) return;
    const double k = Scale() / devicePixelRatioF();
    if (k == 1.0) {
        update(dirty_);
    } else {
        const int x0 = int(std::floor(dirty_.left() * k)), y0 = int(std::floor(dirty_.top() * k));
        const int x1 = int(std::ceil((dirty_.right() + 1) * k)), y1 = int(std::ceil((dirty_.bottom() + 1) * k));
        update(QRect(x0, y0, x1 - x0, y1 - y0));
    }
    dirty_ = QRect();
}

int32_t KBombVw::Out(int32_t v) const { return int32_t(std::floor(v * Scale() + 0.5)); }

// The size is the difference of two rounded edges, not a rounded size, so neighbouring areas meet
// without gap or overlap. At scale 1.5 units 1, 2 and 3 begin at pixels 2, 3 and 5.
QRect KBombVw::OutRect(int32_t x, int32_t y, int32_t w, int32_t h) const {
    return QRect(Out(x), Out(y), Out(x + w) - Out(x), Out(y + h) - Out(y));
}

QSize KBombVw::sizeHint() const {
    const double k = Scale() / devicePixelRatioF();
    return QSize(int(640 * k), int(112 * k));
}

void KBombVw::OnZoomChanged() {
    // In the Note Mode window's splitter the pane asks for its height in
    // units at the new zoom; the game view below takes the rest.
    if (auto* split = qobject_cast<QSplitter*>(parentWidget())) {
        QList<int> sizes = split->sizes();
        const int i = split->indexOf(this);
        if (i >= 0 && sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            // At least 50 pixels are left to the other pane: of a total of 200 this one gets at
            // most 150, unless its minimum height is larger. The inner max keeps the upper bound
            // from falling below the lower one, which std::clamp requires.
            const int want = std::clamp(sizeHint().height(), minimumHeight(), std::max(minimumHeight(), total - 50));
            sizes[1 - i] = total - want;
            sizes[i] = want;
            split->setSizes(sizes);
        }
    }
    // Called directly because a new zoom changes the scale even when the widget's size, and with
    // it resizeEvent, does not change.
    MakeImage();
}

// The pixels must be saved before anything is drawn, or TakeBack would put the ball itself back.
void KBombVw::PutBall(const Bitmap& ball, QImage& save, int32_t x, int32_t y) {
    save = image_.copy(OutRect(x, y, kBallSize, kBallSize));
    DrawContext dc(&image_, Scale());
    if (Scale() == 1.0 || ball.IsNull()) {
        TransparentBlit(dc, ball, x, y, kTransparentRed);
        return;
    }
    // Larger than its pixels: a round ball shaded from its bitmap's
    // lightest colour to its darkest, anti-aliased.
    QRgb light = 0, dark = 0xFFFFFF;
    // Brightness with weights 3, 6 and 1 for red, green and blue, used just to compare pixels.
    auto lum = [](QRgb p) { return qRed(p) * 3 + qGreen(p) * 6 + qBlue(p); };
    for (int j = 0; j < ball.Height(); ++j)
        for (int i = 0; i < ball.Width(); ++i) {
            const QRgb p = ball.Image().pixel(i, j) & 0xFFFFFF;
            if (p == (ToQRgb(kTransparentRed) & 0xFFFFFF)) continue;
            if (lum(p) > lum(light)) light = p;
            if (lum(p) < lum(dark)) dark = p;
        }
    const double k = Scale();
    const QRectF r(x * k, y * k, kBallSize * k, kBallSize * k);
    // The light centre sits a sixth of the size up and to the left, which makes the ball look lit
    // from there.
    QRadialGradient shade(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() * 0.6);
    shade.setColorAt(0, QColor::fromRgb(light));
    shade.setColorAt(1, QColor::fromRgb(dark));
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    // Inset by a quarter unit on each side so that the smoothed edge lies inside the ball's
    // square.
    p.drawEllipse(r.adjusted(k * 0.25, k * 0.25, -k * 0.25, -k * 0.25));
}

void KBombVw::TakeBack(const QImage& save, int32_t x, int32_t y) {
    if (save.isNull()) return;
    QPainter p(&image_);
    p.drawImage(OutRect(x, y, kBallSize, kBallSize).topLeft(), save);
}

// ---- messages ----

void KBombVw::OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) {
    // The destructor runs at each return below, so whatever a message changed is flushed on every
    // way out.
    struct Flush {
        KBombVw& v;
        ~Flush() { v.FlushDirty(); }
    } flush{*this};
    if (msg == WM_ANIM_SHIELDS) {
        // The low 16 bits count as unsigned and are capped at 100, which keeps the split in
        // DrawShieldBar within the bar.
        const int32_t s = std::min<int32_t>(int32_t(uint32_t(lParam) & 0xFFFF), 100);
        if (s != shields_) {
            shields_ = s;
            DrawShieldBar();
        }
        return;
    }
    if (msg != WM_ANIM) return;
    switch (wParam) {
    case AnimTargetX:
        // Has to come before the new ballX_, since the saved pixels go back to the old position.
        RestoreBall();
        ballX_ = lParam;
        break;
    case AnimFall:
        ballY_ = startY_;
        total_ = left_ = uint32_t(lParam);
        // The graph is erased at its old heights before ComputeGraphY replaces them for the new
        // total_.
        if (graphDrawn_) EraseGraph();
        ComputeGraphY(false);
        DrawGraph();
        DrawLevelLine();
        StartTimer("Error in BombView StartGame");
        break;
    // left_ is kept, so AnimResume continues the fall where it stopped.
    case AnimPause:
        StopTimer();
        state_ = kAnimPaused;
        break;
    case AnimResume: StartTimer("Error in BombView Unpause"); break;
    case AnimHit:
    case AnimStop:
        StopTimer();
        state_ = kAnimIdle;
        break;
    case AnimReset:
        StopTimer();
        state_ = kAnimIdle;
        if (graphDrawn_) EraseGraph();
        // lParam carries two numbers: the low part is the time the level line stands for, the high
        // part the length of the fall, both in frames.
        line_.base = int32_t(AnimLow(lParam));
        total_ = left_ = AnimHigh(lParam);
        ResetGraph();
        break;
    case AnimLevel:
        StopTimer();
        state_ = kAnimIdle;
        line_.base = int32_t(AnimLow(lParam));
        total_ = left_ = AnimHigh(lParam);
        DrawLevelLine();
        break;
    case AnimResponse:
        if (!graphActive_) ResetGraph();
        AddResponse(int32_t(AnimLow(lParam)));
        break;
    default: break;
    }
}

void KBombVw::StartTimer(const char* caption) {
    // At 40 ms a step, a fall of 250 frames takes ten seconds.
    if (!SetTimer(this, kBombTimerId, 40)) ShowMessage("Couldn't create Windows timer (OnBombInfo).", caption);
    state_ = kAnimFalling;
}

void KBombVw::StopTimer() { KillTimer(this, kBombTimerId); }

// One step of the fall. The ball reaches the bottom on the tick that brings left_ to 0; the tick
// after that removes it, reports the landing and stops the timer.
void KBombVw::OnTimer(uint32_t id) {
    if (id != kBombTimerId) return;
    struct Flush {
        KBombVw& v;
        ~Flush() { v.FlushDirty(); }
    } flush{*this};
    if (state_ == kAnimPaused) {
        StopTimer();
        ShowMessage("Error in BombVw - OnTimer.", "Unexpected timer expiry");
        return;
    }
    if (state_ != kAnimFalling) return;
    if (left_ > 0 && total_ > 0) {
        --left_;
        const double part = double(total_ - left_) / double(total_);
        // The height is worked out from the elapsed share rather than added up, so rounding errors
        // do not pile up. With 125 of 250 frames left and a height of 112, it is half of 104, or
        // 52.
        const int32_t y = int32_t(std::trunc(part * double(height_ - kBallSize))) + startY_;
        // A slow fall has more frames than units, and a frame that does not move the ball draws
        // nothing.
        if (y != ballY_ || !ballDrawn_) {
            RestoreBall();
            ballY_ = y;
            DrawBall(y);
        }
        return;
    }
    RestoreBall();
    if (game_) PostWindowMessage(game_, WM_ANIM, AnimLanded, 0);
    StopTimer();
    state_ = kAnimIdle;
}

// ---- the ball ----

void KBombVw::RestoreBall() {
    if (!ballDrawn_ || image_.isNull()) return;
    TakeBack(ballSave_, ballX_, ballY_);
    ballDrawn_ = false;
    Dirty(QRect(ballX_, ballY_, kBallSize, kBallSize));
}

void KBombVw::DrawBall(int32_t y) {
    if (image_.isNull()) return;
    PutBall(ball_, ballSave_, ballX_, y);
    ballDrawn_ = true;
    Dirty(QRect(ballX_, y, kBallSize, kBallSize));
}

// ---- the level line ----

// Inverts one row of units with the pattern (drawn twice, the row is as
// before), on every output pixel of it: the pattern keeps its unit cells.
void KBombVw::InvertLine(int32_t y) {
    if (image_.isNull() || y < 0 || y >= UnitHeight() || pattern_.IsNull()) return;
    const QImage& p = pattern_.Image();
    const auto* prow = reinterpret_cast<const QRgb*>(p.constScanLine(y % p.height()));
    // The row ends where the shield bar begins, so the bar is never inverted.
    const int32_t right = std::max(0, BarLeft());
    const int32_t outRight = std::min(Out(right), int32_t(image_.width()));
    const double k = Scale();
    for (int32_t oy = Out(y); oy < Out(y + 1) && oy < image_.height(); ++oy) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(oy));
        // The pattern column is chosen by unit, not by pixel: at scale 2, pixels 6 and 7 both use
        // column 3. The mask leaves the top byte alone.
        for (int32_t ox = 0; ox < outRight; ++ox) row[ox] ^= prow[int32_t(ox / k) % p.width()] & 0x00FFFFFF;
    }
    Dirty(QRect(0, y, right, 1));
}

// Places the line at the share of the height that line_.base has of total_: base 25 of 250 at
// height 112 gives 11. A total of 0 is left out because it would divide by zero.
void KBombVw::DrawLevelLine() {
    if (total_ == 0) return;
    const int32_t y = int32_t(uint32_t(line_.base) * uint32_t(height_) / total_);
    const bool graph = graphDrawn_;
    // The graph's saved pixels may contain the line. Left in place, they would bring the old line
    // back at the next erase.
    if (graph) EraseGraph();
    if (line_.drawn) {
        if (y != line_.y) {
            InvertLine(line_.y);
            line_.previousY = line_.y;
            line_.y = y;
            InvertLine(y);
        }
    } else {
        line_.y = y;
        InvertLine(y);
        line_.drawn = true;
    }
    if (graph) DrawGraph();
}

// ---- the response graph ----

void KBombVw::ResetGraph() {
    std::fill(std::begin(graphValue_), std::end(graphValue_), -1);
    std::fill(std::begin(graphY_), std::end(graphY_), -1);
    // DrawGraph starts at writeSlot_, so the oldest entry is on the left. The first response goes
    // into slot 6, writeSlot_ wraps to 0, and slot 6 appears in the last column.
    writeSlot_ = 6;
    eraseSlot_ = 0;
    graphActive_ = true;
    graphTotal_ = total_;
}

// Recomputes the heights when total_ has changed; force is for a new pane height, which that test
// does not notice. Points still on the image must be erased first, as erasing uses the same
// heights.
void KBombVw::ComputeGraphY(bool force) {
    if (!force && total_ == graphTotal_) return;
    for (int32_t s = 0; s < kGraphPoints; ++s)
        graphY_[s] = graphValue_[s] == -1 || total_ == 0
                         ? -1
                         : int32_t(uint32_t(graphValue_[s]) * uint32_t(height_ - kBallSize) / total_);
    graphTotal_ = total_;
}

void KBombVw::AddResponse(int32_t v) {
    if (graphDrawn_) EraseGraph();
    ComputeGraphY(false);
    graphValue_[writeSlot_] = v;
    // A response of 70 frames in a fall of 250 at height 112 lands at 70 × 104 / 250, which is 29.
    graphY_[writeSlot_] = total_ ? int32_t(uint32_t(v) * uint32_t(height_ - kBallSize) / total_) : -1;
    writeSlot_ = (writeSlot_ + 1) % kGraphPoints;
    DrawGraph();
    eraseSlot_ = writeSlot_;
}

void KBombVw::DrawGraph() {
    if (!graphActive_ || image_.isNull()) return;
    for (int32_t c = 0; c < kGraphPoints; ++c) {
        const int32_t s = (writeSlot_ + c) % kGraphPoints;
        if (graphY_[s] == -1) continue;
        PutBall(graphBall_, graphSave_[s], kBallSize * c, graphY_[s]);
        Dirty(QRect(kBallSize * c, graphY_[s], kBallSize, kBallSize));
    }
    graphDrawn_ = true;
    // Remembers the slot order of this drawing, so that EraseGraph finds the same columns even
    // after writeSlot_ has moved on.
    eraseSlot_ = writeSlot_;
}

void KBombVw::EraseGraph() {
    if (image_.isNull()) return;
    // Newest first, so that overlapping points come back in reverse order.
    for (int32_t c = kGraphPoints - 1; c >= 0; --c) {
        const int32_t s = (eraseSlot_ + c) % kGraphPoints;
        if (graphY_[s] == -1) continue;
        TakeBack(graphSave_[s], kBallSize * c, graphY_[s]);
        Dirty(QRect(kBallSize * c, graphY_[s], kBallSize, kBallSize));
    }
    graphDrawn_ = false;
}

// ---- shield bar, background, paint and resize ----

void KBombVw::Tile(const Bitmap& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (image_.isNull() || bitmap.IsNull() || right <= left || bottom <= top) return;
    QPainter p(&image_);
    // Units on the image: a texture drawn larger is smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(Scale(), Scale());
    p.setClipRect(QRect(left, top, right - left, bottom - top));
    for (int32_t y = top; y < bottom; y += bitmap.Height())
        for (int32_t x = left; x < right; x += bitmap.Width()) p.drawImage(x, y, bitmap.Image());
    Dirty(QRect(left, top, right - left, bottom - top));
}

void KBombVw::DrawShieldBar() {
    const int32_t h = UnitHeight();
    // The lost part is on top: with 75 shields and a height of 112 the split is at 28.
    const int32_t split = (100 - shields_) * h / 100;
    Tile(shieldLeft_, BarLeft(), split, UnitWidth(), h);
    Tile(shieldLost_, BarLeft(), 0, UnitWidth(), split);
}

void KBombVw::RedrawAll() {
    // The background covers whatever was saved under the ball, the graph
    // and the line; they are drawn again on it.
    ballDrawn_ = false;
    graphDrawn_ = false;
    line_.drawn = false;
    Tile(texture_, 0, 0, UnitWidth(), UnitHeight());
    DrawGraph();
    // Takes the graph just drawn off again and puts it back over the line.
    DrawLevelLine();
    DrawShieldBar();
    update();
}

void KBombVw::resizeEvent(QResizeEvent*) { MakeImage(); }

// The image at the output resolution for the pane's size; the fall runs
// over its height in units.
void KBombVw::MakeImage() {
    const double dpr = devicePixelRatioF();
    const int w = int(std::ceil(width() * dpr)), h = int(std::ceil(height() * dpr));
    // A pane without area keeps its previous image.
    if (w < 1 || h < 1) return;
    image_ = QImage(w, h, QImage::Format_RGB32);
    image_.fill(Qt::white);
    // The new height must be known before the graph heights and the line are computed from it.
    height_ = UnitHeight();
    ComputeGraphY(true);
    RedrawAll();
}

void KBombVw::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    const double dpr = devicePixelRatioF();
    if (image_.isNull()) return;
    // The image has one pixel per device pixel, so on a scaled display the source rectangle is the
    // exposed one times the ratio.
    if (dpr == 1.0) p.drawImage(r.topLeft(), image_, r);
    else p.drawImage(QRectF(r), image_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

}  // namespace vexa
