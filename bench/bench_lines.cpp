// Phrase page speed: a 1280 × 960 page of six grand-staff lines from a
// lesson of sixteenth notes on both staves, with accidentals, beams and a
// tie over every bar line. One iteration lays the page out and draws it
// from scratch, as the view does; the layout alone is measured too.
#include <benchmark/benchmark.h>

#include <QImage>

#include "notation/draw/page_render.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {
namespace {

constexpr uint32_t kQ = 120, kBar = 4 * kQ, kMeasures = 48;

class DenseLesson {
public:
    DenseLesson() {
        TrackList_Init(&song);
        song.TicksPerQuarter = kQ;
        Track* metre = NewTrack(&song, TrackNo::Metre, MetreTrack);
        Track* keys = NewTrack(&song, TrackNo::KeySig, KeySigTrack);
        InsertEvent(metre, MakeEvent(0, MakeMessage(4, 2, 24, 8)));
        InsertEvent(keys, MakeEvent(0, MakeMessage(0, 0)));
        BuildMetreMap(&song);
        Track* upper = NewTrack(&song, 1, MidiTrack);
        Track* lower = NewTrack(&song, 2, MidiTrack);
        for (uint32_t m = 0; m < kMeasures; ++m) {
            for (uint32_t t = 0; t < kBar; t += 30) {
                const uint32_t at = m * kBar + t;
                // The last sixteenth sounds on over the bar line: a tie.
                const uint16_t d = t == kBar - 30 ? 60 : 30;
                const uint32_t k = t / 30 + m;
                Note(upper, at, uint8_t(72 + k * 5 % 14), d);
                Note(lower, at, uint8_t(43 + k * 7 % 13), d);
            }
        }
    }
    ~DenseLesson() { TrackList_Clear(&song); }
    void Note(Track* t, uint32_t tick, uint8_t note, uint16_t duration) {
        InsertEvent(t, MakeEvent(tick, MakeMessage(0x90, note, 80), duration));
    }
    TrackList song;
};

PageRequest Request() {
    PageRequest r;
    r.width = 1280;
    r.height = 960;
    r.screenHeight = 960;  // six lines
    r.range.sectionLast = kMeasures - 1;
    r.flags = 0x07FF;
    return r;
}

void BM_PageLayout(benchmark::State& state) {
    DenseLesson lesson;
    TrackListSource doc(&lesson.song, 2);
    DrawingScoreEngine e;
    const PageRequest r = Request();
    PageGeometry g;
    LineList lines;
    for (auto _ : state) {
        LayoutPage(e, doc, r, &g, &lines);
        benchmark::DoNotOptimize(lines.lines.data());
    }
    state.counters["lines"] = double(lines.lines.size());
    state.counters["measures"] = double(lines.LastMeasureOfLastLine() + 1);
}
BENCHMARK(BM_PageLayout)->Unit(benchmark::kMillisecond);

void BM_PageLayoutAndDraw(benchmark::State& state) {
    DenseLesson lesson;
    TrackListSource doc(&lesson.song, 2);
    DrawingScoreEngine e;
    const PageRequest r = Request();
    QImage image(r.width, r.height, QImage::Format_RGB32);
    DrawContext dc(&image);
    PageGeometry g;
    LineList lines;
    for (auto _ : state) {
        image.fill(0xFFFFFFFFu);
        LayoutPage(e, doc, r, &g, &lines);
        DrawPage(e, dc, doc, r, lines);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PageLayoutAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexa
