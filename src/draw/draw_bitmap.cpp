/*
 * Builds and caches the pixel data behind the drawing code: 32-bit opaque bitmaps, the system
 * colours and a few shared pens and brushes. Each bitmap starts as a black image, or as a picture
 * flattened onto white, and a failed or empty size gives a null bitmap instead of an error.
 * OpaqueRuns turns a bitmap and a key colour into horizontal spans that differ from the key, kept
 * per key until the image changes. CutCell copies a rectangle out of a bitmap into a new one.
 */
#include "draw/draw_bitmap.h"

#include <algorithm>

namespace vexa {

namespace {

// A glyph is drawn with few keys (white, pure red); more than this many
// masks per bitmap means someone is cycling keys, so the oldest goes.
constexpr size_t kMaxMasks = 4;

QImage BlackImage(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(0xFF000000u);
    return image;
}

}  // namespace

namespace {
Colour (*g_sysColours)(int) = nullptr;
}

// Passing null brings back the ClassicSysColor table.
void SetSysColorSource(Colour (*source)(int)) { g_sysColours = source; }

Colour GetSysColor(int index) {
    if (g_sysColours) return g_sysColours(index);
    return ClassicSysColor(index);
}

Colour ClassicSysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR: return 0xC8C8C8;
    case COLOR_BACKGROUND: return 0x808000;
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWFRAME: return 0x000000;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_APPWORKSPACE: return 0x808080;
    case COLOR_BTNFACE: return 0xC0C0C0;
    case COLOR_BTNSHADOW: return 0x808080;
    case COLOR_GRAYTEXT: return 0x808080;
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    default: return 0;
    }
}

Bitmap Bitmap::Create(int32_t width, int32_t height) {
    Bitmap b;
    b.image_ = BlackImage(width, height);
    return b;
}

Bitmap Bitmap::CreateMonochrome(int32_t width, int32_t height) {
    Bitmap b = Create(width, height);
    // The pixels stay 32-bit RGB; only this flag marks the bitmap as monochrome, and it stays
    // false when no image could be made.
    b.mono_ = !b.image_.isNull();
    return b;
}

Bitmap Bitmap::FromImage(const QImage& image) {
    Bitmap b;
    if (image.isNull()) return b;
    // Flatten any alpha onto white first, so no pixel keeps a meaning that
    // an opaque surface cannot show.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(0xFFFFFFFFu);
        // ARGB32 holds colours not multiplied by alpha, which the blend below relies on.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            QRgb* dst = reinterpret_cast<QRgb*>(flat.scanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = src[x];
                const int a = qAlpha(p);
                // Adding 127 rounds to nearest: c = 0 with a = 128 gives (32385 + 127) / 255 =
                // 127, while a = 255 returns c unchanged.
                auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                dst[x] = qRgb(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)));
            }
        }
        b.image_ = flat;
    } else {
        b.image_ = image.convertToFormat(QImage::Format_RGB32);
    }
    return b;
}

// QImage's cacheKey changes when the pixels are modified, so a differing stamp forces a rescan. A
// later call may refill or evict the entry, so don't hold the returned reference across calls.
const std::vector<Bitmap::Run>& Bitmap::OpaqueRuns(Colour key) const {
    static const std::vector<Run> kNone;
    if (image_.isNull()) return kNone;
    const qint64 stamp = image_.cacheKey();
    Masks& masks = *masks_;
    auto it = std::find_if(masks.begin(), masks.end(), [key](const Mask& m) { return m.key == key; });
    if (it != masks.end() && it->stamp == stamp) return it->runs;
    if (it == masks.end()) {
        // Entries leave in order of insertion; a hit doesn't move its entry back.
        if (masks.size() >= kMaxMasks) masks.erase(masks.begin());
        masks.push_back(Mask{key, stamp, {}});
        it = masks.end() - 1;
    }
    it->stamp = stamp;
    it->runs.clear();
    const QRgb k = ToQRgb(key) & 0xFFFFFF;
    for (int y = 0; y < image_.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        int x = 0;
        while (x < image_.width()) {
            while (x < image_.width() && (row[x] & 0xFFFFFF) == k) ++x;
            // With key K, a row K K A A K B yields runs (2, length 2) and (5, length 1). Trailing
            // key pixels leave start at the width, so no empty run is added.
            const int start = x;
            while (x < image_.width() && (row[x] & 0xFFFFFF) != k) ++x;
            if (x > start) it->runs.push_back(Run{y, start, x - start});
        }
    }
    return it->runs;
}

Bitmap CutCell(const Bitmap& source, int32_t x, int32_t y, int32_t width, int32_t height) {
    Bitmap cell = Bitmap::Create(width, height);
    if (cell.IsNull()) return cell;
    cell.Image().fill(0xFFFFFFFFu);
    const QImage& src = source.Image();
    // Clips to the source: x = -2, width 8 and a 10-pixel source copy cell columns 2 to 7 from
    // source columns 0 to 5. Columns and rows outside stay white, and without overlap the loops
    // don't run.
    const int x0 = std::max(0, -x), x1 = std::min(width, src.width() - x);
    const int y0 = std::max(0, -y), y1 = std::min(height, src.height() - y);
    for (int j = y0; j < y1; ++j) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y + j));
        QRgb* d = reinterpret_cast<QRgb*>(cell.Image().scanLine(j));
        for (int i = x0; i < x1; ++i) d[i] = s[x + i] | 0xFF000000u;
    }
    return cell;
}

const Pen& BlackPen() {
    static const Pen pen{PenStyle::Solid, 1, 0x000000};
    return pen;
}
const Pen& WhitePen() {
    static const Pen pen{PenStyle::Solid, 1, 0xFFFFFF};
    return pen;
}
const Pen& NullPen() {
    static const Pen pen{PenStyle::Null, 1, 0};
    return pen;
}
const Brush& WhiteBrush() {
    static const Brush brush = CreateSolidBrush(0xFFFFFF);
    return brush;
}
const Brush& NullBrush() {
    static const Brush brush{};
    return brush;
}

}  // namespace vexa
