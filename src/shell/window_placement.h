// The main window's placement as "MainWindowState" stores it: the marker
// 12, flags (2: maximised), show command, minimised and maximised
// positions and the normal rectangle (the window with its frame, in the
// coordinates of the screen's available area on a first start).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

constexpr int32_t kPlacementMarker = 12;
constexpr uint32_t kPlacementMaximised = 2;
constexpr uint32_t kShowNormal = 1, kShowMinimised = 2, kShowMaximised = 3;

struct WindowPlacement {
    uint32_t flags = 0;
    uint32_t showCmd = kShowNormal;
    int32_t minX = -1, minY = -1;
    int32_t maxX = 0, maxY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowPlacement&) const = default;
};

// The screen metrics the default placement is made from.
struct ScreenMetrics {
    int32_t cxScreen = 1280, cyScreen = 1024;
    int32_t cxVScroll = 16, cyHScroll = 16;
    int32_t cxFrame = 4, cyFrame = 4;
};

// A rectangle in screen pixels, right and bottom exclusive.
struct ScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// The window's outer rectangle (with its frame) moved, and made smaller
// where it does not fit, so that it lies inside the screen's available
// area: the title bar never ends above the screen or under a panel.
ScreenRect FitInside(const ScreenRect& window, const ScreenRect& available);

// Null when the text is empty or its first number is not the marker.
std::optional<WindowPlacement> ParsePlacement(const std::string& text);
std::string FormatPlacement(const WindowPlacement& p);
WindowPlacement DefaultPlacement(const ScreenMetrics& m);
// The stored placement or the default; a start show command other than
// normal replaces the stored one.
WindowPlacement RestorePlacement(const std::string& text, const ScreenMetrics& m, uint32_t startShowCmd);

}  // namespace vexa
