// The pictures of the shell: toolbar icons (the desktop's icon theme where
// a freedesktop name fits, else our own drawn ones), the MIDI lamps, the
// Note Mode ball and the background texture, by their bitmap numbers. Our
// own toolbar pictures and the lamps are sharp at any device pixel ratio:
// their bitmap at 1×, their SVG beside it otherwise.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <cstdint>

class QStyle;

namespace vexa {

constexpr int kBmpBall = 200;
constexpr int kBmpTextureFew = 207;
constexpr int kBmpLampYellow = 254, kBmpLampGreen = 255, kBmpLampGrey = 256, kBmpLampRed = 257;
constexpr int kBmpTexture = 258;

QIcon ToolbarIcon(uint32_t command, const QStyle* style);
// Our own picture of a command (null when we have none), theme or not.
QIcon OwnToolbarIcon(uint32_t command);
// A numbered bitmap as a pixmap, its pure red made transparent when asked.
QPixmap BitmapPixmap(int id, bool redTransparent);
// The lamp bitmap of a lamp value.
int LampBitmap(int32_t value);
// The lamp of a lamp value as drawn on an output of that device pixel ratio
// (its size in device-independent pixels is the bitmap's).
QPixmap LampPixmap(int32_t value, qreal devicePixelRatio);

}  // namespace vexa
