// System colours from the desktop's palette, and the notice when they
// change: the program's views take their colours from here.
#pragma once

#include "draw/draw_types.h"

namespace vexa {

// The colour of a system colour index in the application's palette.
Colour PaletteSysColor(int index);
// Makes GetSysColor answer from the palette (call once the QApplication
// exists); Remove restores the classic scheme.
void InstallPaletteColours();
void RemovePaletteColours();

}  // namespace vexa
