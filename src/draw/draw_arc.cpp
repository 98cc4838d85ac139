// Arcs: the outline pixels of the ellipse inscribed in the bounding box
// (right and bottom edge left out), kept where they lie in the
// counterclockwise sweep from the start ray to the end ray. Everything is
// computed in doubled integer coordinates, so a pixel on a ray is decided
// exactly.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "draw/draw_context.h"
#include "draw/draw_surface.h"

namespace vexa {

namespace {

struct Vec {
    int64_t x, y;  // doubled pixels, y upward
};

int64_t Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
int64_t Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Whether v lies in the counterclockwise sweep from s to e (ends included).
bool InSweep(Vec v, Vec s, Vec e) {
    const int64_t se = Cross(s, e);
    if (se > 0 || (se == 0 && Dot(s, e) < 0)) return Cross(s, v) >= 0 && Cross(v, e) >= 0;
    return !(Cross(e, v) > 0 && Cross(v, s) > 0);
}

// Largest d ≥ 0 of parity `parity` with d² · h2 ≤ rhs, or -1.
int64_t LargestOffset(int64_t rhs, int64_t h2, int64_t parity) {
    if (rhs < 0) return -1;
    int64_t d = int64_t(std::sqrt(double(rhs) / double(h2)));
    while (d > 0 && d * d * h2 > rhs) --d;
    while ((d + 1) * (d + 1) * h2 <= rhs) ++d;
    if ((d & 1) != parity) --d;
    return d;
}

constexpr int64_t kMaxArcBox = 1 << 15;

}  // namespace

int DrawContext::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                     int32_t xEnd, int32_t yEnd) {
    SurfaceWriter out(Surface(), IsMonochrome());
    if (!out.Ok()) return 0;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int64_t W = int64_t(right) - left, H = int64_t(bottom) - top;
    if (W <= 0 || H <= 0 || pen_->style == PenStyle::Null) return 1;
    if (Scaled()) return ArcScaled(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    if (W > kMaxArcBox || H > kMaxArcBox) return 0;  // the products below would overflow

    // Pixel (x, y) has its centre at doubled (2x + 1, 2y + 1); the ellipse
    // has doubled radii W and H about the doubled centre.
    const int64_t cx = int64_t(left) + right, cy = int64_t(top) + bottom;
    const Vec s{2 * int64_t(xStart) - cx, cy - 2 * int64_t(yStart)};
    const Vec e{2 * int64_t(xEnd) - cx, cy - 2 * int64_t(yEnd)};
    const bool whole = (s.x == 0 && s.y == 0) || (e.x == 0 && e.y == 0) || (Cross(s, e) == 0 && Dot(s, e) > 0);
    const int64_t parity = (1 - cx) & 1;

    // Inside span of each row [lo, hi], plus the rows above and below.
    struct Span {
        int64_t lo, hi;  // empty when lo > hi
    };
    auto span = [&](int64_t y) -> Span {
        if (y < top || y >= bottom) return {1, 0};
        const int64_t dy = 2 * y + 1 - cy;
        const int64_t d = LargestOffset(W * W * H * H - dy * dy * W * W, H * H, parity);
        if (d < 0) return {1, 0};
        return {(cx - d - 1) / 2, (cx + d - 1) / 2};
    };

    std::vector<DrawPoint> pixels;
    Span above = span(top - 1), here = span(top);
    for (int64_t y = top; y < bottom; ++y) {
        const Span below = span(y + 1);
        if (here.lo <= here.hi) {
            // Inside pixels with a 4-neighbour outside: the 8-connected outline.
            const int64_t inLo = std::max({above.lo, below.lo, here.lo + 1});
            const int64_t inHi = std::min({above.hi, below.hi, here.hi - 1});
            for (int64_t x = here.lo; x <= here.hi; ++x) {
                if (x >= inLo && x <= inHi) {
                    x = inHi;
                    continue;
                }
                const Vec v{2 * x + 1 - cx, cy - (2 * y + 1)};
                if (whole || InSweep(v, s, e)) pixels.push_back(DrawPoint{int32_t(x), int32_t(y)});
            }
        }
        above = here;
        here = below;
    }

    const int32_t width = std::max(pen_->width, 1);
    const QRgb ink = ToQRgb(pen_->colour);
    if (pen_->style == PenStyle::Dot && width == 1) {
        // Every other pixel along the sweep, from the start.
        const double a0 = std::atan2(double(s.y), double(s.x));
        auto sweep = [&](const DrawPoint& p) {
            const double a = std::atan2(double(cy - (2 * p.y + 1)), double(2 * p.x + 1 - cx)) - a0;
            return a < 0 ? a + 2 * std::numbers::pi : a;
        };
        std::sort(pixels.begin(), pixels.end(),
                  [&](const DrawPoint& a, const DrawPoint& b) { return sweep(a) < sweep(b); });
        const QRgb gap = ToQRgb(bk_);
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (i % 2 == 0) out.Put(pixels[i].x, pixels[i].y, ink);
            else if (bkMode_ == BkMode::Opaque) out.Put(pixels[i].x, pixels[i].y, gap);
        }
        return 1;
    }
    for (const DrawPoint& p : pixels) StampPen(out, width, p.x, p.y, ink);
    return 1;
}

}  // namespace vexa
