#include "notation/draw/page_render.h"

#include "notation/draw/line_draw.h"
#include "notation/draw/score_render_staves.h"

namespace vexa {

int LayoutPage(ScoreEngine& e, NotationSource& doc, const PageRequest& request, PageGeometry* geometry,
               LineList* lines) {
    if (!geometry || !lines) return 0;
    lines->ClearLines();
    const int fits = ComputePageGeometry(request.width, request.height, request.screenHeight, geometry);
    for (int32_t i = 0; i < kStaffCount; ++i) e.staves[i].SetClef(i % 2 == 0 ? kClefTreble : kClefBass);
    PlacePageStaves(e, *geometry);
    if (!fits) return 0;
    e.grid = doc.Snap().q;
    e.commonTime = request.commonTime;
    TrackList* song = doc.Song();
    if (song && song->TicksPerQuarter > 0) e.ticksPerQuarter = int32_t(song->TicksPerQuarter);
    RefreshMetre(e);
    LayoutRange range = request.range;
    range.linesPerPage = geometry->linesPerPage;
    return LayoutLines(e, range, doc, request.first, lines);
}

int DrawPage(ScoreEngine& e, DrawContext& dc, NotationSource& doc, const PageRequest& request,
             LineList& lines) {
    if (!e.drawing) return 0;
    SetEraseColour(e, request.background);
    DrawAllStaves(e, dc);
    for (int32_t i = 0; i < int32_t(lines.lines.size()); ++i)
        DrawLine(e, dc, doc, *lines.lines[size_t(i)], 2 * i, 2 * i + 1, request.range, request.flags);
    return 1;
}

int RenderPage(ScoreEngine& e, NotationSource& doc, const PageRequest& request, QImage* out) {
    if (!out || request.width <= 0 || request.height <= 0) return 0;
    *out = QImage(request.width, request.height, QImage::Format_RGB32);
    out->fill(ToQRgb(request.background));
    PageGeometry g;
    LineList lines;
    if (!LayoutPage(e, doc, request, &g, &lines)) return 0;
    DrawContext dc(out);
    return DrawPage(e, dc, doc, request, lines);
}

}  // namespace vexa
