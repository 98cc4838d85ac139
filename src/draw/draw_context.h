// A device context over an opaque RGB32 image: a window's backing image,
// or, for a memory context, the bitmap selected into it. Integer device
// pixels, y downward. Rectangles, ellipses and arcs leave out their right
// and bottom edge; a line leaves out its last pixel; raster operations are
// bitwise on the RGB bits. Selected pens, brushes and bitmaps are not owned
// and must outlive their selection.
//
// A window context may be made at a scale: its image holds `scale` output
// pixels per unit, every coordinate stays in units, and what is drawn is
// made at the output resolution (cells of whole units filled, slanted lines,
// arcs, text and glyphs anti-aliased, tints per output pixel). At scale 1
// it draws exactly the unit pixels.
#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>
#include <string_view>

#include "draw/draw_bitmap.h"
#include "draw/draw_types.h"

namespace vexa {

struct DrawPoint {
    int32_t x = 0, y = 0;
    bool operator==(const DrawPoint&) const = default;
};
struct DrawSize {
    int32_t cx = 0, cy = 0;
    bool operator==(const DrawSize&) const = default;
};

class DrawContext {
public:
    // A memory context: it draws nothing until a bitmap is selected.
    DrawContext();
    // A context over the image (made RGB32 when it is not); the image must
    // outlive the context.
    explicit DrawContext(QImage* target);
    // A context over an image of `scale` output pixels per unit (scale > 0).
    DrawContext(QImage* target, double scale);
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // A memory context for this one's surfaces.
    static DrawContext CreateCompatible(const DrawContext&) { return DrawContext(); }
    DrawContext(DrawContext&&) = default;

    // Memory contexts only (0 from a window context). Returns the previous
    // bitmap (null at first); null deselects.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    const Pen* SelectPen(const Pen* pen);          // null selects nothing, returns null
    const Brush* SelectBrush(const Brush* brush);  // likewise
    const Pen* CurrentPen() const { return pen_; }
    const Brush* CurrentBrush() const { return brush_; }

    Colour SetBkColor(Colour colour);  // returns the previous one
    Colour GetBkColor() const { return bk_; }
    Colour SetTextColor(Colour colour);
    Colour GetTextColor() const { return text_; }
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const { return bkMode_; }
    void SetFont(const QFont& font) { font_ = font; }
    const QFont& Font() const { return font_; }

    double Scale() const { return scale_; }
    bool Scaled() const { return scale_ != 1.0; }
    // The output pixel where a unit coordinate begins.
    int32_t Out(int32_t v) const;

    bool HasSurface() const { return Surface() != nullptr; }
    bool IsMonochrome() const { return bitmap_ != nullptr && bitmap_->IsMonochrome(); }
    // In units.
    int32_t Width() const;
    int32_t Height() const;
    const QImage* Surface() const;
    QImage* Surface();

    // The current position moves; the result is the previous one.
    DrawPoint MoveTo(int32_t x, int32_t y);
    DrawPoint CurrentPosition() const { return pos_; }
    // From the current position to (x, y) with the pen, without the last
    // pixel (a pen wider than 1 draws its round ends too); the position
    // becomes (x, y). A dotted pen's every-other pattern runs on over
    // connected lines and restarts at MoveTo.
    int LineTo(int32_t x, int32_t y);
    // Outline with the pen on (l, t)–(r − 1, b − 1), inside filled with the
    // brush; with the null pen the brush fills l..r − 2 by t..b − 2 (one
    // pixel less each way), as the platform does.
    int Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Fills l..r − 1 by t..b − 1 with the brush; no pen.
    int FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const Brush& brush);
    // The part of the ellipse inscribed in (l, t)–(r, b) from the ray
    // through the start point counterclockwise (as seen on screen) to the
    // ray through the end point; both rays the same: the whole ellipse.
    int Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart, int32_t xEnd,
            int32_t yEnd);

    // Replaces every pixel of l..r − 1 by t..b − 1 by the colour the tint
    // makes of it; at a scale, every output pixel of the area.
    int Tint(int32_t left, int32_t top, int32_t right, int32_t bottom, Colour (*tint)(Colour));

    // CLR_INVALID outside the surface; at a scale, the output pixel at the
    // unit's centre.
    Colour GetPixel(int32_t x, int32_t y) const;
    // The colour set, or CLR_INVALID outside the surface.
    Colour SetPixel(int32_t x, int32_t y, Colour colour);

    // Text with its top-left at (x, y) in the text colour, its cell filled
    // with the background colour in opaque mode. Needs the application's
    // font services (a QGuiApplication); 0 without them.
    int TextOut(int32_t x, int32_t y, std::string_view text);
    DrawSize GetTextExtent(std::string_view text) const;

private:
    // Strokes (x0, y0)–(x1, y1) with the pen; the last pixel only when
    // asked (a wide pen always draws it).
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool lastPixel);
    // The same at a scale (draw_context_scaled.cpp).
    void StrokeScaled(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool lastPixel);
    void FillScaled(int32_t left, int32_t top, int32_t right, int32_t bottom, const Brush& brush);
    int ArcScaled(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                  int32_t xEnd, int32_t yEnd);
    int TextOutScaled(int32_t x, int32_t y, std::string_view text);

    QImage* target_ = nullptr;  // window context
    double scale_ = 1.0;
    Bitmap* bitmap_ = nullptr;  // memory context
    bool memory_ = false;
    const Pen* pen_;
    const Brush* brush_;
    Colour bk_ = 0xFFFFFF;
    Colour text_ = 0x000000;
    BkMode bkMode_ = BkMode::Opaque;
    DrawPoint pos_{};
    uint32_t dotPhase_ = 0;
    QFont font_;
};

// The font standing in for the platform's dialog font ("MS Sans Serif"):
// a sans serif of 11 pixels, drawn without antialiasing.
QFont DefaultDrawFont();

// Copies w × h from (sx, sy) of the source to (x, y) of the target with a
// raster operation; parts outside either surface are left out. Monochrome
// sources become the target's text colour (0) and background colour (1);
// colour sources copied into a monochrome target become 1 where they have
// the source's background colour, 0 elsewhere. 0 when either context has
// no surface or the operation is not one of the five.
int BitBlt(DrawContext& target, int32_t x, int32_t y, int32_t width, int32_t height, const DrawContext& source,
           int32_t sx, int32_t sy, uint32_t rop);

// Copies the bitmap to (x, y), leaving out its pixels of the key colour.
int TransparentBlit(DrawContext& target, const Bitmap& bitmap, int32_t x, int32_t y, Colour key);
// The same for the w × h cell at (sx, sy) of the bitmap (a cell of a strip).
int TransparentBlitCell(DrawContext& target, const Bitmap& bitmap, int32_t sx, int32_t sy, int32_t width,
                        int32_t height, int32_t x, int32_t y, Colour key);
// First saves the target's area under the bitmap into `save` (at 0, 0),
// so that the caller can put it back later.
int TransparentBlitSave(DrawContext& target, const Bitmap& bitmap, Bitmap& save, int32_t x, int32_t y, Colour key);
// Copies a whole bitmap with a raster operation (a memory context's blit).
int BlitBitmap(DrawContext& target, const Bitmap& bitmap, int32_t x, int32_t y, uint32_t rop);

}  // namespace vexa
