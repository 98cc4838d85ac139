// The zoom of the lesson views: one for the program, in steps from 100 to
// 300 per cent of the screen's own pixels, by default from the screen.
// Every view lays itself out in units of a 100 % view for the size the zoom
// leaves and draws at the output resolution (zoom / 100 screen pixels per
// unit, whatever the device pixel ratio); the views listen for a change.
#pragma once

#include <array>
#include <cstdint>

namespace vexa {

constexpr std::array<int32_t, 7> kZoomSteps{100, 125, 150, 175, 200, 250, 300};

// The next step up or down from the percentage (the last and the first stay).
int32_t ZoomInFrom(int32_t percent);
int32_t ZoomOutFrom(int32_t percent);
// The step nearest to a percentage read from a file (100 for nonsense).
int32_t NearestZoomStep(int32_t percent);
// The zoom a screen of that width and device pixel ratio starts at: 150 %
// from 1600 pixels, 200 % from 2560 or at a ratio of 2.
int32_t DefaultZoomFor(int32_t screenWidth, double devicePixelRatio);

// Told when the zoom changes.
class ZoomClient {
public:
    virtual void OnZoomChanged() = 0;

protected:
    ZoomClient();
    ~ZoomClient();
    ZoomClient(const ZoomClient&) = delete;
    ZoomClient& operator=(const ZoomClient&) = delete;
};

// The zoom of every view, in per cent (100 until the program sets it).
int32_t ViewZoom();
// Sets it (taken to the nearest step) and tells every client; returns it.
int32_t SetViewZoom(int32_t percent);

}  // namespace vexa
