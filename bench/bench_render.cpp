// Score drawing speed: a page of six grand-staff lines of four measures,
// sixteenth-note chords with accidentals, beams and ties over the bar
// lines, drawn on a 1280 × 960 image: staves and clefs, every chord with
// its signs, ledger lines and ties, then the stems and beams. The notation
// is prepared once; one iteration draws the whole page.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "notation/draw/score_render_chords.h"
#include "notation/draw/score_render_staves.h"
#include "notation/draw/stems_beams.h"
#include "notation/measure_notation.h"

namespace vexa {
namespace {

constexpr int32_t kLines = 6, kMeasures = 4, kMeasureWidth = 290;

MeasureChordList Measure(int32_t m, int low) {
    MeasureChordList list;
    list.length = 480;
    list.measure = m;
    for (int32_t t = 0; t < 480; t += 30) {
        NotationChord* c = list.AppendChord();
        c->start = t;
        // The last chord sounds on into the next measure: a tie over the bar.
        c->duration = t == 450 ? 60 : 30;
        const int base = low + (t / 30 * 5 + m) % 14;  // chromatic: many accidentals
        for (int n : {base, base + 4}) c->AddNote(NoteEntry{uint8_t(n), c->duration, t, 0});
        c->AverageNote();
    }
    return list;
}

struct PreparedMeasure {
    int32_t staff = 0;
    std::unique_ptr<NotatedMeasure> nm;
};

std::vector<PreparedMeasure> Prepare(ScoreEngine& e) {
    std::vector<PreparedMeasure> out;
    for (int32_t line = 0; line < kLines; ++line) {
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t staff = 2 * line + k;
            Staff& s = e.staves[staff];
            s.SetClef(k == 0 ? kClefTreble : kClefBass);
            s.visible = 1;
            s.leftX = 10;
            s.rightX = 1270;
            s.topY = 60 + line * 150 + k * 70;
            NotationChord carry;
            int32_t lastX = s.leftX + 26;
            for (int32_t m = 0; m < kMeasures; ++m) {
                PreparedMeasure pm{staff, std::make_unique<NotatedMeasure>()};
                RunMeasurePass(e, staff, Measure(m + line * kMeasures, k == 0 ? 62 : 40), kCommonTime, &carry,
                               pm.nm.get());
                LayoutMeasureChords(e, staff, *pm.nm);
                const int32_t x0 = s.leftX + 60 + m * kMeasureWidth;
                for (auto& item : pm.nm->items) {
                    item->x = x0 + (kMeasureWidth - 30) * item->start / 480;
                    if (item->Kind() != kChordItem) continue;
                    auto& c = static_cast<NotationChord&>(*item);
                    c.layout.x = item->x;
                    c.layout.tieInX = lastX;
                    lastX = item->x;
                }
                out.push_back(std::move(pm));
            }
        }
    }
    return out;
}

void BM_DrawPage(benchmark::State& state) {
    DrawingScoreEngine e;
    const std::vector<PreparedMeasure> page = Prepare(e);
    QImage image(1280, 960, QImage::Format_RGB32);
    DrawContext dc(&image);
    const uint16_t flags = kShowAccidentals;
    int64_t chords = 0;
    for (auto _ : state) {
        image.fill(0xFFFFFFFFu);
        DrawAllStaves(e, dc);
        for (const PreparedMeasure& pm : page) {
            for (const auto& item : pm.nm->items) {
                if (item->Kind() != kChordItem) continue;
                const auto& c = static_cast<const NotationChord&>(*item);
                DrawChord(e, dc, pm.staff, c.layout, c.tie, 0, kCodeBlack, flags);
                ++chords;
            }
            DrawBeams(e, dc, pm.staff, *pm.nm);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["chords_per_page"] = double(chords) / double(state.iterations());
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexa
