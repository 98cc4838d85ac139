/*
 * Answers system colour lookups from the Qt application palette. InstallPaletteColours registers
 * PaletteSysColor as the source, and indices without a palette role here fall through to
 * ClassicSysColor.
 */
#include "framework/system_colours.h"

#include <QApplication>
#include <QPalette>

namespace vexa {
namespace {

Colour From(const QColor& c) { return Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

}  // namespace

Colour PaletteSysColor(int index) {
    // Fetched anew at each call, so a changed palette counts from the next lookup.
    const QPalette p = QApplication::palette();
    switch (index) {
    case COLOR_WINDOW: return From(p.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return From(p.color(QPalette::Text));
    case COLOR_WINDOWFRAME: return From(p.color(QPalette::Shadow));
    case COLOR_APPWORKSPACE: return From(p.color(QPalette::Dark));
    case COLOR_BTNFACE: return From(p.color(QPalette::Button));
    case COLOR_BTNSHADOW: return From(p.color(QPalette::Dark));
    case COLOR_BTNTEXT: return From(p.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return From(p.color(QPalette::Light));
    // Grey text is the text role of the Disabled group; the other cases use the palette's current
    // group.
    case COLOR_GRAYTEXT: return From(p.color(QPalette::Disabled, QPalette::Text));
    default: return ClassicSysColor(index);
    }
}

void InstallPaletteColours() { SetSysColorSource(&PaletteSysColor); }
void RemovePaletteColours() { SetSysColorSource(nullptr); }

}  // namespace vexa
