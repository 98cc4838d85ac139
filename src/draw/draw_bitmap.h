// Bitmaps of the drawing context: an opaque RGB32 image, colour or
// monochrome (black and white only), and solid and pattern brushes.
// A bitmap keeps the transparency masks of its colour keys, made once per
// key and remade only when its pixels have changed since.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/draw_types.h"

namespace vexa {

class Bitmap {
public:
    Bitmap() = default;  // empty: copies from it draw nothing
    // A colour bitmap, black as created; null when it cannot be made.
    static Bitmap Create(int32_t width, int32_t height);
    // A monochrome bitmap (0 black, 1 white), black as created.
    static Bitmap CreateMonochrome(int32_t width, int32_t height);
    // Takes any image as an opaque colour bitmap.
    static Bitmap FromImage(const QImage& image);

    bool IsNull() const { return image_.isNull(); }
    bool IsMonochrome() const { return mono_; }
    int32_t Width() const { return image_.width(); }
    int32_t Height() const { return image_.height(); }
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

    // One row's run of pixels that are not the colour key.
    struct Run {
        int32_t y, x, length;
    };
    // The runs of every pixel whose RGB differs from the key's.
    const std::vector<Run>& OpaqueRuns(Colour key) const;

    // The resource number a bitmap was loaded from (0: made by the program):
    // what a scaled context draws from vectors instead of its pixels.
    int ResourceId() const { return resourceId_; }
    void SetResourceId(int id) { resourceId_ = id; }

private:
    struct Mask {
        Colour key;
        qint64 stamp;  // the image's cache key when the runs were made
        std::vector<Run> runs;
    };
    // Shared by the copies of a bitmap (a resource is loaded as copies of
    // one decoded image); a copy that is drawn on has its own stamp, so
    // its masks are made for its own pixels.
    using Masks = std::vector<Mask>;
    QImage image_;
    bool mono_ = false;
    int resourceId_ = 0;
    std::shared_ptr<Masks> masks_ = std::make_shared<Masks>();
};

// A copy of the rectangle at (x, y) of the source, clipped to it; the rest
// of the cell is white.
Bitmap CutCell(const Bitmap& source, int32_t x, int32_t y, int32_t width, int32_t height);

// Brushes. A pattern brush tiles its bitmap from the surface's origin; a
// monochrome pattern takes the context's text colour for 0 and its
// background colour for 1.
struct Brush {
    enum class Kind : uint8_t { Null, Solid, Pattern };
    Kind kind = Kind::Null;
    Colour colour = 0;
    Bitmap pattern;
};
inline Brush CreateSolidBrush(Colour colour) { return Brush{Brush::Kind::Solid, colour & 0xFFFFFF, {}}; }
inline Brush CreatePatternBrush(const Bitmap& pattern) { return Brush{Brush::Kind::Pattern, 0, pattern}; }

// Stock objects: what a fresh context has selected, and the null ones.
const Pen& BlackPen();
const Pen& WhitePen();
const Pen& NullPen();
const Brush& WhiteBrush();
const Brush& NullBrush();

}  // namespace vexa
