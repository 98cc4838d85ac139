// Glyph drawing speed: transparent copies of head cells and clefs (the
// bulk of a score page) and the lines of a staff.
#include <benchmark/benchmark.h>

#include "draw/draw_bitmaps.h"
#include "draw/draw_context.h"

namespace {

using namespace vexa;

// A new QImage holds uninitialised pixels, so the fill is what makes every benchmark start from
// the same opaque white page.
QImage Page() {
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    return image;
}

void BM_HeadCells(benchmark::State& state) {
    QImage image = Page();
    DrawContext dc(&image);
    // Loaded once outside the loop, so only the copying is timed, unlike in BM_Clef.
    const Bitmap strip = LoadBitmapResource(kBmpHeadsFilled);
    int i = 0;
    for (auto _ : state) {
        // Spreads the copies over the page and repeats after 1000 steps; i = 100 gives x = 1300 %
        // 1000 = 300 and y = 700 % 700 = 0.
        const int x = (i * 13) % 1000, y = (i * 7) % 700;
        benchmark::DoNotOptimize(
            TransparentBlitCell(dc, strip, 11 * kHeadCellWidth, 0, kHeadCellWidth, kHeadCellHeight, x, y, 0xFFFFFF));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadCells);

void BM_Clef(benchmark::State& state) {
    QImage image = Page();
    DrawContext dc(&image);
    for (auto _ : state) {
        const Bitmap clef = LoadBitmapResource(kBmpTrebleClef);  // loaded at each drawing
        benchmark::DoNotOptimize(TransparentBlit(dc, clef, 20, 40, 0xFFFFFF));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Clef);

void BM_StaffLines(benchmark::State& state) {
    QImage image = Page();
    DrawContext dc(&image);
    const Pen pen = CreatePen(PenStyle::Solid, 1, 0x5C5C5C);
    // Selected before the loop, so creating and selecting the pen stay out of the timing.
    dc.SelectPen(&pen);
    for (auto _ : state) {
        for (int k = 0; k < 5; ++k) {
            dc.MoveTo(28, 100 + 8 * k);
            dc.LineTo(996, 100 + 8 * k);
        }
    }
    // Counts lines, not staves, so the rate is per line.
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_StaffLines);

void BM_TieArc(benchmark::State& state) {
    QImage image = Page();
    DrawContext dc(&image);
    // No pen is selected first, so the arc uses the context's initial one.
    for (auto _ : state) benchmark::DoNotOptimize(dc.Arc(107, 97, 182, 111, 182, 96, 103, 96));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TieArc);

}  // namespace
