// The vector form of the notation's glyph bitmaps: each glyph cell of a
// resource is drawn from the music font, its outline fitted to the box its
// pixels fill and filled in their colour, so that a glyph keeps its place
// and size at every scale while its edges are anti-aliased at the output
// resolution. Cells without a glyph of the font (the explosion frames) are
// drawn from their pixels, smoothed.
#pragma once

#include <QPainter>

#include <cstdint>

#include "draw/draw_bitmap.h"
#include "draw/draw_types.h"

namespace vexa {

// Whether the bitmap has a vector form (a glyph resource, with the font).
bool HasGlyphArt(const Bitmap& bitmap);
// Paints the part (sx, sy)–(sx + w, sy + h) of the bitmap, leaving out its
// pixels of the key colour, on a painter whose transform maps the bitmap's
// pixels onto the output. False when the bitmap has no vector form.
bool PaintGlyphArt(QPainter& painter, const Bitmap& bitmap, int32_t sx, int32_t sy, int32_t width, int32_t height,
                   Colour key);
// The bitmap's part as an image with the key colour transparent, for a
// painter to draw scaled and smoothed.
QImage KeyedImage(const Bitmap& bitmap, int32_t sx, int32_t sy, int32_t width, int32_t height, Colour key);

}  // namespace vexa
