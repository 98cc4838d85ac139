/*
 * Puts a pen's dot or a brushed stretch of one row onto a surface. StampPen goes through Put,
 * which clips and converts each pixel, while FillSpan clips once and then writes straight into the
 * row, so it has to do the monochrome conversion itself.
 */
#include "draw/draw_surface.h"

#include <algorithm>

namespace vexa {

void StampPen(SurfaceWriter& out, int32_t width, int32_t x, int32_t y, QRgb p) {
    if (width <= 1) {
        out.Put(x, y, p);
        return;
    }
    // A round dot of diameter `width`; an even width is centred half a
    // pixel up and left.
    const double c = (width % 2 == 0) ? -0.5 : 0.0;
    // Width 4 scans offsets -2 to 1 around -0.5 with a limit of 4: a corner lies at 2.25 + 2.25 =
    // 4.5 and is left out, giving a 4 by 4 square without its corners.
    const double r2 = double(width) * width / 4.0;
    const int lo = -(width / 2), hi = (width - 1) / 2;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2) out.Put(x + dx, y + dy, p);
}

void FillSpan(SurfaceWriter& out, const Brush& brush, Colour text, Colour background, int32_t x0, int32_t x1,
              int32_t y) {
    if (y < 0 || y >= out.Height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, out.Width());
    if (x0 >= x1) return;
    QRgb* row = out.Row(y);
    if (brush.kind == Brush::Kind::Solid) {
        const QRgb p = out.Mono() ? MonoOf(ToQRgb(brush.colour)) : ToQRgb(brush.colour);
        std::fill(row + x0, row + x1, p);
    } else if (brush.kind == Brush::Kind::Pattern && !brush.pattern.IsNull()) {
        const QImage& pat = brush.pattern.Image();
        const int pw = pat.width(), ph = pat.height();
        const QRgb* prow = reinterpret_cast<const QRgb*>(pat.constScanLine(((y % ph) + ph) % ph));
        const QRgb fg = ToQRgb(text), bg = ToQRgb(background);
        for (int x = x0; x < x1; ++x) {
            QRgb p = prow[x % pw] | 0xFF000000u;
            if (brush.pattern.IsMonochrome()) p = (p & 0xFFFFFF) ? bg : fg;
            row[x] = out.Mono() ? MonoOf(p) : p;
        }
    }
}

}  // namespace vexa
