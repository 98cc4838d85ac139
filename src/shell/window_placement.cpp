/*
 * Converts a window placement to and from one line of eleven numbers, builds a default from screen
 * metrics, and fits a rectangle into an area. The writer and the parser share one field order, so
 * both must change together.
 */
#include "shell/window_placement.h"

#include <algorithm>
#include <cstdio>

#include "platform/read_number.h"

namespace vexa {

std::optional<WindowPlacement> ParsePlacement(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* c = text.c_str();
    // Each call moves c on to the next number, so the reads below cannot be reordered.
    if (ReadNumber(c) != kPlacementMarker) return std::nullopt;
    WindowPlacement p;
    p.flags = uint32_t(ReadNumber(c));
    p.showCmd = uint32_t(ReadNumber(c));
    p.minX = ReadNumber(c);
    p.minY = ReadNumber(c);
    p.maxX = ReadNumber(c);
    p.maxY = ReadNumber(c);
    p.left = ReadNumber(c);
    p.top = ReadNumber(c);
    p.right = ReadNumber(c);
    p.bottom = ReadNumber(c);
    return p;
}

std::string FormatPlacement(const WindowPlacement& p) {
    // Needs at most 121 bytes: 2 for the marker, 20 for two unsigned numbers, 88 for eight signed
    // ones, ten spaces and the NUL.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %u %u %d %d %d %d %d %d %d %d", kPlacementMarker, p.flags, p.showCmd, p.minX,
                  p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
    return buf;
}

WindowPlacement DefaultPlacement(const ScreenMetrics& m) {
    WindowPlacement p;
    p.flags = 0;
    p.showCmd = kShowNormal;
    p.minX = p.minY = -1;
    p.maxX = -m.cxFrame;
    p.maxY = -m.cyFrame;
    p.left = m.cxVScroll / 2;
    p.top = m.cyHScroll / 2;
    // With the default metrics 1280 - 16 + 8 = 1272 against a left of 8, so the width is the
    // screen less one scroll bar.
    p.right = m.cxScreen - m.cxVScroll + m.cxVScroll / 2;
    p.bottom = m.cyScreen - m.cyHScroll + m.cyHScroll / 2;
    return p;
}

ScreenRect FitInside(const ScreenRect& window, const ScreenRect& available) {
    ScreenRect r = window;
    const int32_t w = std::min(r.Width(), available.Width());
    const int32_t h = std::min(r.Height(), available.Height());
    // w never exceeds the area's width, which keeps the bounds in the order std::clamp requires.
    // Left 1200 with width 300 in 0 to 1280 becomes 980.
    r.left = std::clamp(r.left, available.left, available.right - w);
    r.top = std::clamp(r.top, available.top, available.bottom - h);
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

WindowPlacement RestorePlacement(const std::string& text, const ScreenMetrics& m, uint32_t startShowCmd) {
    WindowPlacement p = ParsePlacement(text).value_or(DefaultPlacement(m));
    // A stored 3 survives a start with 1, but a start with 2 replaces it.
    if (startShowCmd != kShowNormal) p.showCmd = startShowCmd;
    return p;
}

}  // namespace vexa
