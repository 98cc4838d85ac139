// The music font the glyphs are drawn from at any scale: Emmentaler of the
// lilypond-fonts package (SIL Open Font License, or GPL with the font
// exception), found where Debian installs it or where VEXA_MUSIC_FONT
// names it. Without it the scaled glyphs fall back to smoothed bitmaps.
#pragma once

#include <QPainterPath>
#include <QString>

namespace vexa {

// The font file in use; empty when there is none.
QString MusicFontPath();
// The outline of a character of the font, in font pixels with y downward;
// empty without the font, without a GUI application, or for a character
// the font lacks.
QPainterPath MusicGlyphPath(char32_t code);

}  // namespace vexa
