// Colours, raster operations, pens and system colours of the drawing
// context. Colours are 0x00BBGGRR values, as the drawing code writes them;
// the surfaces hold Qt's 0xAARRGGBB pixels, so every value crosses here.
#pragma once

#include <QRgb>

#include <cstdint>

namespace vexa {

using Colour = uint32_t;  // 0x00BBGGRR
constexpr Colour CLR_INVALID = 0xFFFFFFFF;

constexpr Colour Rgb(uint8_t r, uint8_t g, uint8_t b) { return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16); }
constexpr uint8_t RedOf(Colour c) { return uint8_t(c); }
constexpr uint8_t GreenOf(Colour c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(Colour c) { return uint8_t(c >> 16); }

// Opaque surface pixel for a colour, and back (the alpha byte is ignored).
constexpr QRgb ToQRgb(Colour c) {
    return 0xFF000000u | (QRgb(RedOf(c)) << 16) | (QRgb(GreenOf(c)) << 8) | QRgb(BlueOf(c));
}
constexpr Colour FromQRgb(QRgb p) { return Rgb(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)); }

// Raster operations of BitBlt, with their platform values.
constexpr uint32_t SRCCOPY = 0x00CC0020;     // S
constexpr uint32_t SRCPAINT = 0x00EE0086;    // S | D
constexpr uint32_t SRCAND = 0x008800C6;      // S & D
constexpr uint32_t SRCINVERT = 0x00660046;   // S ^ D
constexpr uint32_t NOTSRCCOPY = 0x00330008;  // ~S

// System colours (classic scheme).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
Colour GetSysColor(int index);  // 0 for an unknown index
// The classic scheme, in place until the program names its own source (the
// desktop's palette); drawing tests and the tool keep it.
Colour ClassicSysColor(int index);
void SetSysColorSource(Colour (*source)(int));  // null: the classic scheme
// Surfaces are true colour: every colour is available as it is.
inline Colour GetNearestColor(Colour c) { return c & 0xFFFFFF; }

enum class PenStyle : uint8_t { Solid, Dot, Null };

// A dotted pen sets every other pixel of a line; wider than 1 it is solid.
// Width 0 is a 1-pixel pen.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1;
    Colour colour = 0;
};
inline Pen CreatePen(PenStyle style, int32_t width, Colour colour) { return Pen{style, width, colour}; }

enum class BkMode : uint8_t { Transparent = 1, Opaque = 2 };

}  // namespace vexa
