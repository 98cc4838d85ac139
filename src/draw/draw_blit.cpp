// Block copies: raster-op blits between surfaces, and transparent copies
// of glyphs through the bitmap's cached runs of non-key pixels, which give
// the same pixels as the mask-and-paint sequence of two masks and two work
// bitmaps without making any of them.
#include <QPainter>

#include <algorithm>

#include "draw/draw_context.h"
#include "draw/draw_surface.h"
#include "draw/glyph_art.h"

namespace vexa {

namespace {

// Blit handles NOTSRCCOPY in the default branch of its switch, so an operation added here also
// needs its own case there, or it would be drawn as an inverted copy.
bool KnownRop(uint32_t rop) {
    return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT || rop == NOTSRCCOPY;
}

// Here i and j are offsets into the copied rectangle, added to both the source and the target
// origin. Nothing is checked against the surfaces, so the ranges must already be clipped. The top
// byte is forced to 0xFF after op, which leaves op free to put anything there.
template <typename Op>
void BlitRows(SurfaceWriter& out, const QImage& src, int32_t x, int32_t y, int32_t i0, int32_t i1, int32_t j0,
              int32_t j1, int32_t sx, int32_t sy, Op op) {
    for (int32_t j = j0; j < j1; ++j) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy + j)) + sx;
        QRgb* d = out.Row(y + j) + x;
        for (int32_t i = i0; i < i1; ++i) d[i] = op(s[i], d[i]) | 0xFF000000u;
    }
}

// The copy of w × h from (sx, sy) of src to (x, y) of out, clipped to both.
int Blit(SurfaceWriter& out, const QImage& source, bool srcMono, Colour srcBk, bool dstMono, Colour dstText,
         Colour dstBk, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, uint32_t rop) {
    if (!KnownRop(rop)) return 0;
    if (!out.Ok() || source.isNull()) return 0;
    // Offsets are cut so that both the source and the target pixel exist. With x = -3, sx = 0 and
    // w = 10, i0 becomes 3: source column 3 lands in target column 0. The 64-bit sums keep extreme
    // coordinates from overflowing.
    const int64_t i0 = std::max<int64_t>({0, -int64_t(x), -int64_t(sx)});
    const int64_t i1 = std::min<int64_t>({w, int64_t(out.Width()) - x, int64_t(source.width()) - sx});
    const int64_t j0 = std::max<int64_t>({0, -int64_t(y), -int64_t(sy)});
    const int64_t j1 = std::min<int64_t>({h, int64_t(out.Height()) - y, int64_t(source.height()) - sy});
    // Nothing left to copy counts as success, also for a zero or negative width or height. The
    // result 0 is kept for an unknown operation or an absent surface.
    if (i0 >= i1 || j0 >= j1) return 1;

    // A copy within one surface reads from a snapshot of the source area.
    QImage snapshot;
    const QImage* src = &source;
    // Equal pixel addresses mean that source and target are one surface. Rows are written from top
    // to bottom, so an overlapping copy downward would otherwise read rows it had already
    // overwritten.
    if (source.constBits() == reinterpret_cast<const uchar*>(out.Row(0))) {
        snapshot = source.copy(int(sx + i0), int(sy + j0), int(i1 - i0), int(j1 - j0));
        src = &snapshot;
        // The snapshot starts at offset (i0, j0), so the source origin moves back by as much: with
        // i0 = 3, sx becomes -3 and the first pixel read is column -3 + 3 = 0.
        sx = int32_t(-i0);
        sy = int32_t(-j0);
    }

    const QRgb text = ToQRgb(dstText) & 0xFFFFFF, back = ToQRgb(dstBk) & 0xFFFFFF;
    const QRgb key = ToQRgb(srcBk) & 0xFFFFFF;
    // Conversion to the target's kind comes before the raster operation. For a monochrome target
    // it yields 0 or 0xFFFFFF, and the bitwise operations on those two values give no third one,
    // so a black and white surface stays so.
    auto convert = [=](QRgb s) -> QRgb {
        s &= 0xFFFFFF;
        if (srcMono && !dstMono) return s ? back : text;
        if (!srcMono && dstMono) return s == key ? 0xFFFFFF : 0;
        return s;
    };
    const int32_t a = int32_t(i0), b = int32_t(i1), c = int32_t(j0), d = int32_t(j1);
    switch (rop) {
    case SRCCOPY: BlitRows(out, *src, x, y, a, b, c, d, sx, sy, [&](QRgb s, QRgb) { return convert(s); }); break;
    // With AND a white source pixel keeps the target and a black one clears it; with OR, below,
    // black keeps the target and white wins.
    case SRCAND: BlitRows(out, *src, x, y, a, b, c, d, sx, sy, [&](QRgb s, QRgb t) { return convert(s) & t; }); break;
    case SRCPAINT: BlitRows(out, *src, x, y, a, b, c, d, sx, sy, [&](QRgb s, QRgb t) { return convert(s) | t; }); break;
    case SRCINVERT:
        BlitRows(out, *src, x, y, a, b, c, d, sx, sy, [&](QRgb s, QRgb t) { return convert(s) ^ t; });
        break;
    default: BlitRows(out, *src, x, y, a, b, c, d, sx, sy, [&](QRgb s, QRgb) { return ~convert(s); }); break;
    }
    return 1;
}

// A unit source's part made at the target's scale: the w × h units at
// (x, y) become the output pixels they cover, smoothed (a monochrome
// source stays black and white).
QImage ScaledPart(const QImage& source, bool mono, const DrawContext& target, int32_t x, int32_t y, int32_t sx,
                  int32_t sy, int32_t w, int32_t h) {
    // The size is the difference of two rounded edges, not a rounded width, so neighbouring parts
    // meet without gap or overlap. At scale 1.5 the unit at 0 covers pixels 0 and 1, and the unit
    // at 1 covers pixel 2 alone.
    const int32_t ox = target.Out(x), oy = target.Out(y);
    const int32_t ow = target.Out(x + w) - ox, oh = target.Out(y + h) - oy;
    // Below scale 1 a part can cover no output pixel: at 0.25, units 0 and 1 both begin at pixel
    // 0. The null image tells ScaledBlit that there is nothing to draw.
    if (ow <= 0 || oh <= 0) return {};
    // Smoothing a monochrome source would make greys, which Blit would take for background because
    // they are not 0. The final conversion is needed since BlitRows reads the rows as 32-bit
    // pixels.
    return source.copy(sx, sy, w, h)
        .scaled(ow, oh, Qt::IgnoreAspectRatio, mono ? Qt::FastTransformation : Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// A blit from a unit source onto a scaled target: the source's part made
// at the output resolution, then combined pixel by pixel.
int ScaledBlit(DrawContext& target, int32_t x, int32_t y, int32_t w, int32_t h, const QImage& source, bool srcMono,
               Colour srcBk, int32_t sx, int32_t sy, uint32_t rop) {
    // The part inside the source first, so that the scaled copy covers units.
    const int32_t i0 = std::max({0, -sx}), j0 = std::max({0, -sy});
    // For a source 9 wide with sx = -2 and w = 12, i0 is 2 and i1 is 11: the 9 real columns go to
    // x + 2 onward.
    const int32_t i1 = std::min(w, source.width() - sx), j1 = std::min(h, source.height() - sy);
    if (i0 >= i1 || j0 >= j1) return 1;
    const QImage part = ScaledPart(source, srcMono, target, x + i0, y + j0, sx + i0, sy + j0, i1 - i0, j1 - j0);
    if (part.isNull()) return 1;
    SurfaceWriter out(target.Surface(), target.IsMonochrome());
    // The part is already cut out and scaled, hence the source origin 0, 0 and the size in output
    // pixels. Clipping to the target is left to Blit.
    return Blit(out, part, srcMono, srcBk, out.Mono(), target.GetTextColor(), target.GetBkColor(), target.Out(x + i0),
                target.Out(y + j0), part.width(), part.height(), 0, 0, rop);
}

}  // namespace

int BitBlt(DrawContext& target, int32_t x, int32_t y, int32_t width, int32_t height, const DrawContext& source,
           int32_t sx, int32_t sy, uint32_t rop) {
    const QImage* src = source.Surface();
    if (src == nullptr || !KnownRop(rop)) return 0;
    if (target.Scaled() && target.Surface() != nullptr) {
        // A source at the same scale already holds output pixels, so both rectangles are mapped
        // with Out and copied without resampling.
        if (source.Scale() == target.Scale()) {
            SurfaceWriter out(target.Surface(), target.IsMonochrome());
            const int32_t ox = target.Out(x), oy = target.Out(y);
            return Blit(out, *src, source.IsMonochrome(), source.GetBkColor(), out.Mono(), target.GetTextColor(),
                        target.GetBkColor(), ox, oy, target.Out(x + width) - ox, target.Out(y + height) - oy,
                        source.Out(sx), source.Out(sy), rop);
        }
        return ScaledBlit(target, x, y, width, height, *src, source.IsMonochrome(), source.GetBkColor(), sx, sy, rop);
    }
    SurfaceWriter out(target.Surface(), target.IsMonochrome());
    return Blit(out, *src, source.IsMonochrome(), source.GetBkColor(), out.Mono(), target.GetTextColor(),
                target.GetBkColor(), x, y, width, height, sx, sy, rop);
}

// There is no source context to ask for a background colour, so white is passed: in a monochrome
// target the white pixels of a colour bitmap become 1 and the others 0.
int BlitBitmap(DrawContext& target, const Bitmap& bitmap, int32_t x, int32_t y, uint32_t rop) {
    if (bitmap.IsNull() || !KnownRop(rop)) return 0;
    if (target.Scaled() && target.Surface() != nullptr)
        return ScaledBlit(target, x, y, bitmap.Width(), bitmap.Height(), bitmap.Image(), bitmap.IsMonochrome(),
                          0xFFFFFF, 0, 0, rop);
    SurfaceWriter out(target.Surface(), target.IsMonochrome());
    // A memory context's background colour is white until it is changed.
    return Blit(out, bitmap.Image(), bitmap.IsMonochrome(), 0xFFFFFF, out.Mono(), target.GetTextColor(),
                target.GetBkColor(), x, y, bitmap.Width(), bitmap.Height(), 0, 0, rop);
}

int TransparentBlitCell(DrawContext& target, const Bitmap& bitmap, int32_t sx, int32_t sy, int32_t width,
                        int32_t height, int32_t x, int32_t y, Colour key) {
    if (bitmap.IsNull()) return 0;
    if (target.Scaled() && target.Surface() != nullptr && !target.IsMonochrome()) {
        // From the glyph's vectors, else from its pixels smoothed.
        QPainter painter(target.Surface());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The scale goes first, so the clip and the shift below are in units. The clip is set
        // before the shift and so is in target coordinates; it keeps neighbouring cells of a strip
        // out. A cell at sx = 20 drawn at x = 5 shifts by -15, which brings column 20 to 5.
        painter.scale(target.Scale(), target.Scale());
        painter.setClipRect(QRect(x, y, width, height));
        painter.translate(x - sx, y - sy);
        if (!PaintGlyphArt(painter, bitmap, sx, sy, width, height, key)) {
            const int32_t i0 = std::max(sx, 0), j0 = std::max(sy, 0);
            const int32_t i1 = std::min(sx + width, bitmap.Width()), j1 = std::min(sy + height, bitmap.Height());
            if (i0 < i1 && j0 < j1)
                painter.drawImage(QRectF(i0, j0, i1 - i0, j1 - j0), KeyedImage(bitmap, i0, j0, i1 - i0, j1 - j0, key));
        }
        return 1;
    }
    SurfaceWriter out(target.Surface(), target.IsMonochrome());
    if (!out.Ok()) return 0;
    const std::vector<Bitmap::Run>& runs = bitmap.OpaqueRuns(key);
    const QImage& src = bitmap.Image();
    const QRgb text = ToQRgb(target.GetTextColor()), back = ToQRgb(target.GetBkColor());
    // The binary search skips the rows above the cell and the loop stops at the first row below
    // it, so the runs must be sorted by y.
    auto first = std::lower_bound(runs.begin(), runs.end(), sy,
                                  [](const Bitmap::Run& r, int32_t row) { return r.y < row; });
    for (auto it = first; it != runs.end() && it->y < int64_t(sy) + height; ++it) {
        const int64_t ty = int64_t(y) + (it->y - sy);
        if (ty < 0 || ty >= out.Height()) continue;
        // The run's part inside the cell and inside the target.
        int64_t lo = std::max<int64_t>(it->x, sx),
                hi = std::min<int64_t>(int64_t(it->x) + it->length, int64_t(sx) + width);
        // The target's edges are expressed in bitmap columns, where target column 0 is sx - x.
        // With sx = 20 and x = -4, a run starting at column 22 is cut to start at 24, and 24 +
        // shift (-24) gives target column 0.
        lo = std::max<int64_t>(lo, int64_t(sx) - x);
        hi = std::min<int64_t>(hi, int64_t(sx) - x + out.Width());
        if (lo >= hi) continue;
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(it->y));
        QRgb* d = out.Row(int32_t(ty));
        const int64_t shift = int64_t(x) - sx;
        if (!bitmap.IsMonochrome() && !out.Mono()) {
            for (int64_t i = lo; i < hi; ++i) d[shift + i] = s[i] | 0xFF000000u;
        } else {
            for (int64_t i = lo; i < hi; ++i) {
                QRgb p = s[i] | 0xFF000000u;
                // A monochrome source takes the context's colours first, and the result is then
                // reduced for a monochrome target. Unlike Blit, a colour pixel is reduced by
                // MonoOf and not by comparison with a background colour.
                if (bitmap.IsMonochrome()) p = (p & 0xFFFFFF) ? back : text;
                d[shift + i] = out.Mono() ? MonoOf(p) : p;
            }
        }
    }
    return 1;
}

int TransparentBlit(DrawContext& target, const Bitmap& bitmap, int32_t x, int32_t y, Colour key) {
    return TransparentBlitCell(target, bitmap, 0, 0, bitmap.Width(), bitmap.Height(), x, y, key);
}

// The area must be saved before the glyph is drawn over it. The copy is clipped to `save`, so a
// `save` smaller than the bitmap loses the rest, and where the bitmap hangs over the target's edge
// `save` keeps its former pixels.
int TransparentBlitSave(DrawContext& target, const Bitmap& bitmap, Bitmap& save, int32_t x, int32_t y, Colour key) {
    const QImage* surface = target.Surface();
    if (bitmap.IsNull() || save.IsNull() || surface == nullptr) return 0;
    DrawContext saver;
    saver.SelectBitmap(&save);
    BitBlt(saver, 0, 0, bitmap.Width(), bitmap.Height(), target, x, y, SRCCOPY);
    return TransparentBlit(target, bitmap, x, y, key);
}

}  // namespace vexa
