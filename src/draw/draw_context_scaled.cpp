// The drawing of a context at a scale: what a line, a fill, an arc or a
// text covers in units is drawn over the output pixels those units cover.
// Lines along a row or column fill whole cells, so staff lines, stems and
// bars stay sharp; slanted lines and arcs are stroked anti-aliased with the
// pen's width scaled, through the centres of their end pixels.
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "draw/draw_context.h"
#include "draw/draw_surface.h"

namespace vexa {

namespace {

QPainter::RenderHints Smooth() {
    return QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
}

}  // namespace

void DrawContext::FillScaled(int32_t left, int32_t top, int32_t right, int32_t bottom, const Brush& brush) {
    SurfaceWriter out(Surface(), IsMonochrome());
    if (!out.Ok() || brush.kind == Brush::Kind::Null) return;
    const int32_t x0 = std::max(Out(left), 0), x1 = std::min(Out(right), out.Width());
    const int32_t y0 = std::max(Out(top), 0), y1 = std::min(Out(bottom), out.Height());
    if (x0 >= x1 || y0 >= y1) return;
    if (brush.kind == Brush::Kind::Solid) {
        const QRgb p = ToQRgb(brush.colour);
        for (int32_t y = y0; y < y1; ++y) std::fill(out.Row(y) + x0, out.Row(y) + x1, p);
        return;
    }
    if (brush.pattern.IsNull()) return;
    // A pattern keeps its unit cells: each output pixel takes the pattern
    // pixel of the unit it lies in.
    const QImage& pat = brush.pattern.Image();
    const int pw = pat.width(), ph = pat.height();
    const QRgb fg = ToQRgb(text_), bg = ToQRgb(bk_);
    for (int32_t y = y0; y < y1; ++y) {
        const int uy = int(std::floor(y / scale_));
        const QRgb* prow = reinterpret_cast<const QRgb*>(pat.constScanLine(((uy % ph) + ph) % ph));
        QRgb* row = out.Row(y);
        for (int32_t x = x0; x < x1; ++x) {
            const int ux = int(std::floor(x / scale_));
            QRgb p = prow[((ux % pw) + pw) % pw] | 0xFF000000u;
            if (brush.pattern.IsMonochrome()) p = (p & 0xFFFFFF) ? bg : fg;
            row[x] = p;
        }
    }
}

void DrawContext::StrokeScaled(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool lastPixel) {
    QImage* image = Surface();
    if (image == nullptr) return;
    const int32_t width = std::max(pen_->width, 1);
    const bool dotted = pen_->style == PenStyle::Dot && width == 1;
    if (width > 1) lastPixel = true;
    const Brush ink = CreateSolidBrush(pen_->colour);
    if (dotted) {
        // Every other unit pixel, as at unit scale, each a whole cell.
        const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
        const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
        const Brush gap = CreateSolidBrush(bk_);
        for (int64_t i = 0; i < (lastPixel ? n + 1 : n); ++i) {
            const int32_t x = int32_t(x0 + (n ? dx * i / n : 0)), y = int32_t(y0 + (n ? dy * i / n : 0));
            const bool on = (dotPhase_++ % 2) == 0;
            if (on) FillScaled(x, y, x + 1, y + 1, ink);
            else if (bkMode_ == BkMode::Opaque) FillScaled(x, y, x + 1, y + 1, gap);
        }
        return;
    }
    if (width == 1 && (x0 == x1 || y0 == y1)) {
        if (x0 == x1 && y0 == y1 && !lastPixel) return;
        // The unit pixels from the start towards the end, the last one only
        // when asked.
        int32_t a = std::min(x0, x1), b = std::max(x0, x1), c = std::min(y0, y1), d = std::max(y0, y1);
        if (!lastPixel) {
            if (x1 > x0) --b;
            else if (x1 < x0) ++a;
            else if (y1 > y0) --d;
            else ++c;
        }
        FillScaled(a, c, b + 1, d + 1, ink);
        return;
    }
    QPainter painter(image);
    painter.setRenderHints(Smooth());
    const double s = scale_;
    QPointF from((x0 + 0.5) * s, (y0 + 0.5) * s), to((x1 + 0.5) * s, (y1 + 0.5) * s);
    QPen pen(QColor::fromRgb(ToQRgb(pen_->colour)), width * s);
    if (width > 1) {
        pen.setCapStyle(Qt::RoundCap);
    } else {
        // A thin line covers its first pixel whole and stops before its last.
        pen.setCapStyle(Qt::FlatCap);
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        if (length > 0) {
            const QPointF unit = d / length * (0.5 * s);
            from -= unit;
            to += lastPixel ? unit : -unit;
        }
    }
    painter.setPen(pen);
    painter.drawLine(from, to);
}

int DrawContext::ArcScaled(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                           int32_t xEnd, int32_t yEnd) {
    QImage* image = Surface();
    if (image == nullptr) return 0;
    const double s = scale_;
    // The unit outline runs through the centres of the box's edge pixels.
    const QRectF box((left + 0.5) * s, (top + 0.5) * s, (right - left - 1) * s, (bottom - top - 1) * s);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    auto angle = [&](int32_t x, int32_t y) { return std::atan2(cy - y, x - cx) * 180.0 / std::numbers::pi; };
    const double a0 = angle(xStart, yStart), a1 = angle(xEnd, yEnd);
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    QPainter painter(image);
    painter.setRenderHints(Smooth());
    QPen pen(QColor::fromRgb(ToQRgb(pen_->colour)), std::max(pen_->width, 1) * s);
    pen.setCapStyle(Qt::FlatCap);
    if (pen_->style == PenStyle::Dot) pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (span >= 360.0) painter.drawEllipse(box);
    else painter.drawArc(box, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
    return 1;
}

int DrawContext::TextOutScaled(int32_t x, int32_t y, std::string_view text) {
    QImage* image = Surface();
    const QString str = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // The unit font's cell, and the font at the output size drawn smoothly.
    const QFontMetrics unit(font_);
    QFont big = font_;
    big.setStyleStrategy(QFont::PreferAntialias);
    big.setHintingPreference(QFont::PreferNoHinting);
    if (font_.pixelSize() > 0) big.setPixelSize(std::max(1, int(std::lround(font_.pixelSize() * scale_))));
    else big.setPointSizeF(font_.pointSizeF() * scale_);
    if (bkMode_ == BkMode::Opaque)
        FillScaled(x, y, x + unit.horizontalAdvance(str), y + unit.height(), CreateSolidBrush(bk_));
    QPainter painter(image);
    if (!painter.isActive()) return 0;
    painter.setRenderHints(Smooth());
    painter.setFont(big);
    painter.setPen(QColor::fromRgb(ToQRgb(text_)));
    const QFontMetricsF fm(big);
    painter.drawText(QPointF(Out(x), Out(y) + fm.ascent()), str);
    return 1;
}

}  // namespace vexa
