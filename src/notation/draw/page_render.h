// One page of the Phrase Mode score, laid out and drawn as the view draws
// it: the page geometry of the window, up to six grand-staff lines from a
// first measure, staves and clefs, then every line with its measures.
#pragma once

#include <QImage>

#include <cstdint>

#include "notation/draw/score_resources.h"
#include "notation/layout/score_layout.h"
#include "notation/source/notation_source.h"

namespace vexa {

struct PageRequest {
    int32_t width = 1280;
    int32_t height = 960;
    int32_t screenHeight = 960;  // the taller spacing from 1024 pixels on
    int32_t first = 0;           // first measure of the page
    LayoutRange range;           // tracks and section; lines per page is computed
    uint16_t flags = 0x07FF;
    int32_t commonTime = 0;  // the lesson's notation variant: 4/4 and 2/2 as symbols
    Colour background = 0xFFFFFF;
};

// Places the staves (even treble, odd bass) for the page and lays out its
// lines. False when no line fits.
bool LayoutPage(ScoreEngine& e, NotationSource& doc, const PageRequest& request, PageGeometry* geometry,
                LineList* lines);
// Draws the lines a page shows on staves placed by PlacePageStaves: line i
// (null: an empty line, which gets no staves or clefs) on staves 2i and
// 2i + 1, its staves and clefs first, then its measures. The Phrase view
// and the render command both draw through it.
bool DrawPageLines(ScoreEngine& e, DrawContext& dc, NotationSource& doc, const LayoutRange& range, uint16_t flags,
                   ScoreLine* const* lines, int32_t count);
// Draws a laid-out page on the context, which should be cleared to the
// background first.
bool DrawPage(ScoreEngine& e, DrawContext& dc, NotationSource& doc, const PageRequest& request, LineList& lines);
// Both, into a new image of the page's size filled with the background.
bool RenderPage(ScoreEngine& e, NotationSource& doc, const PageRequest& request, QImage* out);

}  // namespace vexa
