/*
 * Draws lines, rectangles, fills, tints and text into a 32-bit image, and reads and sets single
 * pixels. Surface() looks up the current image on each call, the window's or the selected
 * bitmap's, and gives null when there is none to draw on. Pen, brush, colours, font and position
 * are state that later calls read; selecting a pen or brush or setting a colour returns the old
 * value, so a caller can put it back. LineTo and the outline of Rectangle both go through Stroke,
 * and at a scale other than 1 strokes, fills and text pass to their scaled counterparts.
 */
#include "draw/draw_context.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "draw/draw_surface.h"

namespace vexa {

namespace {

// Rounds a / b to the nearest integer, halves upward; b > 0.
int64_t RoundDiv(int64_t a, int64_t b) {
    // Computes the floor of (2a + b) / 2b. Integer division truncates toward zero, so a negative
    // numerator is handled apart: 1/2 gives 1, -1/2 gives 0 and -3/2 gives -1.
    const int64_t n = 2 * a + b, d = 2 * b;
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// Qt's font classes need a QGuiApplication; with a plain QCoreApplication, or no application
// object, the cast gives null.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

QFont DefaultDrawFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

DrawContext::DrawContext() : memory_(true), pen_(&BlackPen()), brush_(&WhiteBrush()), font_(DefaultDrawFont()) {}

DrawContext::DrawContext(QImage* target)
    : target_(target), pen_(&BlackPen()), brush_(&WhiteBrush()), font_(DefaultDrawFont()) {
    // The conversion replaces the caller's own image, because pixels are read and written as
    // 32-bit values. It happens here once, so an image assigned to the same object later must be
    // RGB32 already.
    if (target_ != nullptr && !target_->isNull() && target_->format() != QImage::Format_RGB32)
        *target_ = target_->convertToFormat(QImage::Format_RGB32);
}

DrawContext::DrawContext(QImage* target, double scale) : DrawContext(target) {
    // A zero, negative or NaN scale is ignored and the context stays at 1.
    if (scale > 0) scale_ = scale;
}

// Halves round up, and floor keeps that so below zero: at scale 1.5, 1 gives 2, 3 gives 5 and -1
// gives -1. A unit covers Out(v) up to, but not including, Out(v + 1).
int32_t DrawContext::Out(int32_t v) const { return scale_ == 1.0 ? v : int32_t(std::floor(double(v) * scale_ + 0.5)); }

Bitmap* DrawContext::SelectBitmap(Bitmap* bitmap) {
    if (!memory_) return nullptr;
    return std::exchange(bitmap_, bitmap);
}

const Pen* DrawContext::SelectPen(const Pen* pen) {
    // Refusing null keeps pen_ set from construction on; Stroke and Rectangle read it without a
    // check. SelectBrush does the same for brush_.
    if (pen == nullptr) return nullptr;
    return std::exchange(pen_, pen);
}

const Brush* DrawContext::SelectBrush(const Brush* brush) {
    if (brush == nullptr) return nullptr;
    return std::exchange(brush_, brush);
}

Colour DrawContext::SetBkColor(Colour colour) { return std::exchange(bk_, colour & 0xFFFFFF); }
Colour DrawContext::SetTextColor(Colour colour) { return std::exchange(text_, colour & 0xFFFFFF); }
BkMode DrawContext::SetBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }

const QImage* DrawContext::Surface() const {
    const QImage* image = memory_ ? (bitmap_ ? &bitmap_->Image() : nullptr) : target_;
    return (image != nullptr && !image->isNull()) ? image : nullptr;
}
// Going through as_const picks the const overload and avoids endless recursion. The cast is valid
// because target_ and bitmap_ point to non-const objects.
QImage* DrawContext::Surface() { return const_cast<QImage*>(std::as_const(*this).Surface()); }
// A unit that is partly cut off at the edge is not counted: 15 pixels at scale 2 are 7 units.
int32_t DrawContext::Width() const { return Surface() ? int32_t(Surface()->width() / scale_) : 0; }
int32_t DrawContext::Height() const { return Surface() ? int32_t(Surface()->height() / scale_) : 0; }

DrawPoint DrawContext::MoveTo(int32_t x, int32_t y) {
    dotPhase_ = 0;
    return std::exchange(pos_, DrawPoint{x, y});
}

void DrawContext::Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool lastPixel) {
    if (pen_->style == PenStyle::Null) return;
    if (Scaled()) return StrokeScaled(x0, y0, x1, y1, lastPixel);
    SurfaceWriter out(Surface(), IsMonochrome());
    if (!out.Ok()) return;
    const int32_t width = std::max(pen_->width, 1);
    const bool dotted = pen_->style == PenStyle::Dot && width == 1;
    // Dots apply to a pen of width 1; a wider dotted pen is stamped solid, with its end point
    // included.
    if (width > 1) lastPixel = true;
    const QRgb ink = ToQRgb(pen_->colour), gap = ToQRgb(bk_);
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    // One pixel is made per step along the longer axis. A line of no length has n = 0 and draws
    // nothing unless the last pixel is asked for.
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    const int64_t steps = lastPixel ? n + 1 : n;
    if (dy == 0 && width == 1 && !dotted) {  // staff lines, ledger lines, bars: one span
        if (y0 < 0 || y0 >= out.Height() || steps == 0) return;
        // Leftward spans are turned round and still leave out the end point: from 10 to 6 there
        // are 4 steps, a = 7 and b = 11, so pixels 7 to 10 are filled.
        const int64_t a = dx >= 0 ? x0 : x0 - (steps - 1), b = dx >= 0 ? x0 + steps : int64_t(x0) + 1;
        const int64_t lo = std::max<int64_t>(a, 0), hi = std::min<int64_t>(b, out.Width());
        if (lo < hi) std::fill(out.Row(y0) + lo, out.Row(y0) + hi, out.Mono() ? MonoOf(ink) : ink);
        return;
    }
    for (int64_t i = 0; i < steps; ++i) {
        int64_t x, y;
        // From (0, 0) to (4, 2) this gives (0, 0), (1, 1), (2, 1), (3, 2). A single point has dx =
        // dy = 0 and comes here too, hence the test of n; in the other branch n is above 0.
        if (std::llabs(dx) >= std::llabs(dy)) {
            x = x0 + (dx >= 0 ? i : -i);
            y = y0 + (n ? RoundDiv(dy * i, n) : 0);
        } else {
            y = y0 + (dy >= 0 ? i : -i);
            x = x0 + RoundDiv(dx * i, n);
        }
        if (dotted) {
            // The phase advances on gaps as well, even when a transparent background leaves them
            // undrawn, so the pattern keeps its rhythm.
            const bool on = (dotPhase_++ % 2) == 0;
            if (on) out.Put(int32_t(x), int32_t(y), ink);
            else if (bkMode_ == BkMode::Opaque) out.Put(int32_t(x), int32_t(y), gap);
        } else {
            StampPen(out, width, int32_t(x), int32_t(y), ink);
        }
    }
}

int DrawContext::LineTo(int32_t x, int32_t y) {
    if (!HasSurface()) return 0;
    Stroke(pos_.x, pos_.y, x, y, false);
    // The next line starts on the pixel this one left out, so connected lines draw a joint once.
    // Without a surface the position does not move.
    pos_ = DrawPoint{x, y};
    return 1;
}

int DrawContext::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const Brush& brush) {
    SurfaceWriter out(Surface(), IsMonochrome());
    if (!out.Ok()) return 0;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (Scaled()) {
        FillScaled(left, top, right, bottom, brush);
        return 1;
    }
    for (int32_t y = std::max(top, 0); y < std::min(bottom, out.Height()); ++y)
        FillSpan(out, brush, text_, bk_, left, right, y);
    return 1;
}

int DrawContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!HasSurface()) return 0;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (pen_->style == PenStyle::Null) return FillRect(left, top, right - 1, bottom - 1, *brush_);
    if (right - left < 1 || bottom - top < 1) return 1;
    FillRect(left + 1, top + 1, right - 1, bottom - 1, *brush_);
    const int32_t r = right - 1, b = bottom - 1;
    // The outline's dots start at its top left corner, and the saved phase is put back afterwards,
    // so a dotted line in progress is not disturbed.
    const uint32_t phase = std::exchange(dotPhase_, 0);
    // For a single pixel the four sides have no length and would draw nothing.
    if (r == left && b == top) {
        Stroke(left, top, left, top, true);
    } else {
        // Each side leaves out its end, which is the next side's first pixel, so with a dotted pen
        // a corner does not use up two steps of the pattern.
        Stroke(left, top, r, top, false);
        Stroke(r, top, r, b, false);
        Stroke(r, b, left, b, false);
        Stroke(left, b, left, top, false);
        if (r == left || b == top) Stroke(left, top, left, top, true);  // a line of one pixel's width
    }
    dotPhase_ = phase;
    return 1;
}

Colour DrawContext::GetPixel(int32_t x, int32_t y) const {
    const QImage* image = Surface();
    if (Scaled()) {
        if (image == nullptr || x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
        // Takes the middle of the unit's output pixels: at scale 3, unit 2 covers pixels 6 to 8
        // and (6 + 9 - 1) / 2 is 7.
        x = (Out(x) + Out(x + 1) - 1) / 2;
        y = (Out(y) + Out(y + 1) - 1) / 2;
    }
    if (image == nullptr || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return CLR_INVALID;
    return FromQRgb(reinterpret_cast<const QRgb*>(image->constScanLine(y))[x]);
}

Colour DrawContext::SetPixel(int32_t x, int32_t y, Colour colour) {
    SurfaceWriter out(Surface(), IsMonochrome());
    if (Scaled()) {
        if (!out.Ok() || x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
        FillScaled(x, y, x + 1, y + 1, CreateSolidBrush(colour));
        return colour & 0xFFFFFF;
    }
    if (!out.Ok() || !out.Inside(x, y)) return CLR_INVALID;
    out.Put(x, y, ToQRgb(colour));
    // The pixel is read back, so the result is the colour the surface holds, which on a monochrome
    // one may differ from the colour asked for.
    return FromQRgb(out.Get(x, y));
}

int DrawContext::Tint(int32_t left, int32_t top, int32_t right, int32_t bottom, Colour (*tint)(Colour)) {
    SurfaceWriter out(Surface(), IsMonochrome());
    if (!out.Ok() || tint == nullptr) return 0;
    // Edges in the wrong order are not swapped as in FillRect; such an area is empty and the
    // result is still 1.
    const int32_t x0 = std::max(Out(left), 0), x1 = std::min(Out(right), out.Width());
    const int32_t y0 = std::max(Out(top), 0), y1 = std::min(Out(bottom), out.Height());
    for (int32_t y = y0; y < y1; ++y) {
        QRgb* row = out.Row(y);
        for (int32_t x = x0; x < x1; ++x) row[x] = ToQRgb(tint(FromQRgb(row[x])));
    }
    return 1;
}

DrawSize DrawContext::GetTextExtent(std::string_view text) const {
    if (!FontsAvailable()) return {};
    const QFontMetrics fm(font_);
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return DrawSize{fm.horizontalAdvance(s), fm.height()};
}

int DrawContext::TextOut(int32_t x, int32_t y, std::string_view text) {
    QImage* image = Surface();
    if (image == nullptr || !FontsAvailable()) return 0;
    if (Scaled()) return TextOutScaled(x, y, text);
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFontMetrics fm(font_);
    QPainter painter(image);
    if (!painter.isActive()) return 0;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font_);
    // On a monochrome surface both colours are reduced before painting; with antialiasing off, the
    // text then adds no greys.
    const QColor ink = QColor::fromRgb(IsMonochrome() ? MonoOf(ToQRgb(text_)) : ToQRgb(text_));
    if (bkMode_ == BkMode::Opaque) {
        const QRgb bg = IsMonochrome() ? MonoOf(ToQRgb(bk_)) : ToQRgb(bk_);
        painter.fillRect(x, y, fm.horizontalAdvance(s), fm.height(), QColor::fromRgb(bg));
    }
    painter.setPen(ink);
    // Qt places text by its baseline, so the ascent is added to make y the top of the cell.
    painter.drawText(x, y + fm.ascent(), s);
    return 1;
}

}  // namespace vexa
