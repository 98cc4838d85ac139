// Pixel access to a context's surface for one drawing operation: takes the
// surface's bits once (so the image counts as changed, and glyph masks of a
// bitmap drawn on are remade), clips every write and keeps monochrome
// surfaces black and white.
#pragma once

#include <QImage>

#include <cstdint>

#include "draw/draw_bitmap.h"
#include "draw/draw_types.h"

namespace vexa {

// The black or white a colour becomes on a monochrome surface.
constexpr QRgb MonoOf(QRgb p) { return (int(qRed(p)) + qGreen(p) + qBlue(p)) >= 384 ? 0xFFFFFFFFu : 0xFF000000u; }

class SurfaceWriter {
public:
    // A context's surface (null when it has none) and whether it is monochrome.
    SurfaceWriter(QImage* image, bool mono) : mono_(mono) {
        if (image == nullptr || image->isNull()) return;
        base_ = reinterpret_cast<QRgb*>(image->bits());
        stride_ = image->bytesPerLine() / 4;
        width_ = image->width();
        height_ = image->height();
    }
    bool Ok() const { return base_ != nullptr; }
    bool Mono() const { return mono_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    QRgb* Row(int32_t y) { return base_ + ptrdiff_t(y) * stride_; }
    // p is an opaque 0xFFRRGGBB pixel.
    void Put(int32_t x, int32_t y, QRgb p) {
        if (Inside(x, y)) Row(y)[x] = mono_ ? MonoOf(p) : p;
    }
    QRgb Get(int32_t x, int32_t y) { return Row(y)[x]; }

private:
    QRgb* base_ = nullptr;
    ptrdiff_t stride_ = 0;
    int32_t width_ = 0, height_ = 0;
    bool mono_;
};

// Stamps a pen's dot of its width centred on (x, y); width 1 is one pixel.
void StampPen(SurfaceWriter& out, int32_t width, int32_t x, int32_t y, QRgb p);
// Fills x0 ≤ x < x1 of row y with the brush (a pattern tiles from 0, 0); a
// monochrome pattern takes the context's text and background colours.
void FillSpan(SurfaceWriter& out, const Brush& brush, Colour text, Colour background, int32_t x0, int32_t x1,
              int32_t y);

}  // namespace vexa
