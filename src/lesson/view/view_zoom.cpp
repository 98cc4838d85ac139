/*
 * Holds the zoom percentage shared by the views and tells registered clients when it changes.
 * Clients join and leave the list through their constructor and destructor. The step searches need
 * kZoomSteps to be non-empty and in ascending order.
 */
#include "lesson/view/view_zoom.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vexa {

namespace {

int32_t g_zoom = 100;

std::vector<ZoomClient*>& Clients() {
    static std::vector<ZoomClient*> clients;
    return clients;
}

}  // namespace

int32_t ZoomInFrom(int32_t percent) {
    for (int32_t step : kZoomSteps)
        if (step > percent) return step;
    return kZoomSteps.back();
}

int32_t ZoomOutFrom(int32_t percent) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < percent) return *it;
    return kZoomSteps.front();
}

int32_t NearestZoomStep(int32_t percent) {
    if (percent <= 0) return 100;
    int32_t best = kZoomSteps.front();
    // The strict comparison keeps the earlier step when two are equally near.
    for (int32_t step : kZoomSteps)
        if (std::abs(step - percent) < std::abs(best - percent)) best = step;
    return best;
}

int32_t DefaultZoomFor(int32_t screenWidth, double devicePixelRatio) {
    if (screenWidth >= 2560 || devicePixelRatio >= 2.0) return 200;
    if (screenWidth >= 1600) return 150;
    return 100;
}

ZoomClient::ZoomClient() { Clients().push_back(this); }
ZoomClient::~ZoomClient() { std::erase(Clients(), this); }

int32_t ViewZoom() { return g_zoom; }

int32_t SetViewZoom(int32_t percent) {
    const int32_t z = NearestZoomStep(percent);
    if (z == g_zoom) return z;
    // Set before the clients are told, so ViewZoom() already gives them the new value.
    g_zoom = z;
    // A copy: a client may come or go while it is told.
    const std::vector<ZoomClient*> clients = Clients();
    // An earlier callback may have destroyed a client still in the copy; the lookup skips its
    // dangling pointer.
    for (ZoomClient* c : clients)
        if (std::find(Clients().begin(), Clients().end(), c) != Clients().end()) c->OnZoomChanged();
    return z;
}

}  // namespace vexa
