/*
 * Divides the window height into equal lines and derives each staff's position from the gaps.
 * ComputePageGeometry fixes the line count with the smallest gaps and then widens them;
 * PlacePageStaves copies the result into the engine. It has to run before LayoutLines, which takes
 * its line width from the staves' extents.
 */
#include <algorithm>

#include "notation/layout/score_layout.h"

namespace vexa {

namespace {
constexpr int32_t kPageMargin = 2;   // above the first line and below the last
constexpr int32_t kStaffEdge = 16;   // edges of the staves from the window sides
constexpr int32_t kStaffInset = 12;  // staff lines start this far inside the edges
constexpr int32_t kMarkerBand = 7;
constexpr int32_t kStaffHeight = 32;
constexpr int32_t kTallScreen = 1024;

// Depends on the gaps, so it must be taken again once they grow. The starting gaps give 151
// pixels, or 175 on a tall screen.
int32_t Height(const PageGeometry& g) { return g.a + g.b + g.c + kMarkerBand + 2 * kStaffHeight; }
}  // namespace

bool ComputePageGeometry(int32_t w, int32_t h, int32_t screenHeight, PageGeometry* out) {
    if (!out) return false;
    PageGeometry g;
    const bool tall = screenHeight >= kTallScreen;
    g.a = tall ? 32 : 24;
    g.b = tall ? 40 : 32;
    g.c = tall ? 32 : 24;
    const int32_t room = std::max(0, h - 2 * kPageMargin);
    g.linesPerPage = std::min(room / Height(g), kMaxPageLines);
    // What is left goes to the gaps, 8 pixels per line at a time.
    if (g.linesPerPage > 0) {
        // For a window 700 high on a small screen, room is 696 and four lines leave 92. Each step
        // costs 32: c and then a grow by 8, and the last 28 pixels stay unused. With no lines a
        // step would cost nothing and the loop would never end, hence the test above.
        int32_t left = room - g.linesPerPage * Height(g);
        int32_t* const order[] = {&g.c, &g.a, &g.b, &g.b};
        for (int32_t k = 0; left >= 8 * g.linesPerPage; ++k) {
            *order[k % 4] += 8;
            left -= 8 * g.linesPerPage;
        }
    }
    g.lineHeight = Height(g);
    g.page = PageRect{kStaffEdge, kPageMargin, std::max(kStaffEdge, w - kStaffEdge),
                      std::max(kPageMargin, h - kPageMargin)};
    g.staffLeft = kStaffEdge + kStaffInset;
    g.staffRight = std::max(g.staffLeft, w - kStaffEdge - kStaffInset);
    *out = g;
    return g.linesPerPage > 0;
}

int32_t LineTopY(const PageGeometry& g, int32_t line) { return kPageMargin + line * g.lineHeight; }
int32_t MarkerBandY(const PageGeometry& g, int32_t line) { return LineTopY(g, line) + g.a; }
int32_t TrebleTopY(const PageGeometry& g, int32_t line) { return MarkerBandY(g, line) + kMarkerBand; }
int32_t BassTopY(const PageGeometry& g, int32_t line) { return TrebleTopY(g, line) + kStaffHeight + g.b; }

int PlacePageStaves(ScoreEngine& e, const PageGeometry& g) {
    e.page = g.page;
    // Runs over all six lines, not just those shown, so staves left from a fuller page are hidden.
    for (int32_t i = 0; i < kMaxPageLines; ++i) {
        Staff& treble = e.staves[2 * i];
        Staff& bass = e.staves[2 * i + 1];
        const int shown = i < g.linesPerPage ? 1 : 0;
        for (Staff* s : {&treble, &bass}) {
            s->visible = shown;
            s->leftX = shown ? g.staffLeft : 0;
            s->rightX = shown ? g.staffRight : 0;
        }
        treble.topY = shown ? TrebleTopY(g, i) : 0;
        bass.topY = shown ? BassTopY(g, i) : 0;
    }
    return 1;
}

}  // namespace vexa
