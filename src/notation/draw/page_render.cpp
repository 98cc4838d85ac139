/*
 * Turns a page request into placed staves, laid-out lines and finally pixels. LayoutPage fills the
 * geometry and the line list, but also writes clefs, staff places, grid and metre into the engine,
 * and drawing reads its staves from there, so layout must come first on the same engine. DrawPage
 * passes the lines on to DrawPageLines, which sets which staves are visible before it draws them.
 * RenderPage runs the whole path on a new image.
 */
#include "notation/draw/page_render.h"

#include <algorithm>

#include "notation/draw/line_draw.h"
#include "notation/draw/score_render_staves.h"

namespace vexa {

bool LayoutPage(ScoreEngine& e, NotationSource& doc, const PageRequest& request, PageGeometry* geometry,
                LineList* lines) {
    if (!geometry || !lines) return false;
    lines->ClearLines();
    // The result is held back until the staves are placed, so the engine's staves match this
    // geometry even when no line fits.
    const bool fits = ComputePageGeometry(request.width, request.height, request.screenHeight, geometry);
    for (int32_t i = 0; i < kStaffCount; ++i) e.staves[i].SetClef(i % 2 == 0 ? kClefTreble : kClefBass);
    PlacePageStaves(e, *geometry);
    if (!fits) return false;
    e.grid = doc.Snap().q;
    e.commonTime = request.commonTime;
    TrackList* song = doc.Song();
    if (song && song->TicksPerQuarter > 0) e.ticksPerQuarter = int32_t(song->TicksPerQuarter);
    RefreshMetre(e);
    LayoutRange range = request.range;
    range.linesPerPage = geometry->linesPerPage;
    return LayoutLines(e, range, doc, request.first, lines);
}

bool DrawPageLines(ScoreEngine& e, DrawContext& dc, NotationSource& doc, const LayoutRange& range, uint16_t flags,
                   ScoreLine* const* lines, int32_t count) {
    if (!e.drawing || (count > 0 && !lines)) return false;
    // Runs over every line slot, not just count, so that staves shown by an earlier, longer page
    // are hidden again.
    for (int32_t i = 0; i < kMaxPageLines; ++i) {
        const bool shown = i < count && lines[i];
        for (Staff* s : {&e.staves[2 * i], &e.staves[2 * i + 1]}) s->visible = shown && s->rightX > s->leftX;
    }
    DrawAllStaves(e, dc);
    for (int32_t i = 0; i < count && i < kMaxPageLines; ++i)
        if (lines[i]) DrawLine(e, dc, doc, *lines[i], 2 * i, 2 * i + 1, range, flags);
    return true;
}

bool DrawPage(ScoreEngine& e, DrawContext& dc, NotationSource& doc, const PageRequest& request, LineList& lines) {
    if (!e.drawing) return false;
    SetEraseColour(e, request.background);
    ScoreLine* shown[kMaxPageLines] = {};
    const int32_t count = std::min<int32_t>(int32_t(lines.lines.size()), kMaxPageLines);
    // Borrowed pointers: the list keeps ownership and must not change during the drawing.
    for (int32_t i = 0; i < count; ++i) shown[i] = lines.lines[size_t(i)].get();
    return DrawPageLines(e, dc, doc, request.range, request.flags, shown, count);
}

bool RenderPage(ScoreEngine& e, NotationSource& doc, const PageRequest& request, QImage* out) {
    if (!out || request.width <= 0 || request.height <= 0) return false;
    *out = QImage(request.width, request.height, QImage::Format_RGB32);
    // Filled before the layout, so a page that fails to lay out still leaves a blank image.
    out->fill(ToQRgb(request.background));
    PageGeometry g;
    LineList lines;
    if (!LayoutPage(e, doc, request, &g, &lines)) return false;
    DrawContext dc(out);
    return DrawPage(e, dc, doc, request, lines);
}

}  // namespace vexa
