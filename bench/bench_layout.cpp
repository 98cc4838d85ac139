// The page layout of a 64-measure two-staff section: every page of it laid
// out as the Phrase view does for its page buffers (six lines of 1,200
// pixels), from the song's tracks through chord extraction, the measure
// pass and justification. Reported per section.
#include <benchmark/benchmark.h>

#include "notation/layout/score_layout.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {
namespace {

constexpr int32_t kMeasures = 64;

class Section {
public:
    Section() {
        TrackList_Init(&song);
        song.TicksPerQuarter = 120;
        Track* metre = NewTrack(&song, TrackNo::Metre, MetreTrack);
        Track* keys = NewTrack(&song, TrackNo::KeySig, KeySigTrack);
        InsertEvent(metre, MakeEvent(0, MakeMessage(4, 2, 24, 8)));
        InsertEvent(keys, MakeEvent(0, MakeMessage(1, 0)));
        BuildMetreMap(&song);
        Track* upper = NewTrack(&song, 1, MidiTrack);
        Track* lower = NewTrack(&song, 2, MidiTrack);
        for (uint32_t m = 0; m < kMeasures; ++m) {
            // Sixteenths and eighths above (with chromatic notes), quarters
            // and a held half below.
            const uint32_t base = m * 480;
            const uint16_t step = m % 2 ? 30 : 60;
            for (uint32_t t = 0; t < 480; t += step) {
                const uint8_t n = uint8_t(64 + (t / 30 + m) % 9);
                for (uint8_t k : {uint8_t(0), uint8_t(4)})
                    InsertEvent(upper, MakeEvent(base + t, MakeMessage(0x90, uint8_t(n + k), 80), step));
            }
            for (uint32_t t = 0; t < 240; t += 120)
                InsertEvent(lower, MakeEvent(base + t, MakeMessage(0x90, uint8_t(43 + m % 5), 80), 120));
            InsertEvent(lower, MakeEvent(base + 240, MakeMessage(0x90, 36, 80), 240));
        }
    }
    ~Section() { TrackList_Clear(&song); }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    TrackList song;
};

void BM_LayoutSection(benchmark::State& state) {
    Section s;
    TrackListSource doc(&s.song, 2);
    ScoreEngine e;
    PageGeometry g;
    ComputePageGeometry(1256, 1100, 1200, &g);
    PlacePageStaves(e, g);
    for (int32_t i = 0; i < kStaffCount; ++i) e.staves[i].SetClef(i % 2 ? kClefBass : kClefTreble);
    LayoutRange range;
    range.linesPerPage = g.linesPerPage;
    range.sectionLast = kMeasures - 1;
    LineList lines;
    int32_t pages = 0;
    for (auto _ : state) {
        for (int32_t a = 0; a <= range.sectionLast; a = lines.LastMeasureOfLastLine() + 1) {
            LayoutLines(e, range, doc, a, &lines);
            benchmark::DoNotOptimize(lines.lines.data());
            ++pages;
        }
    }
    state.counters["pages"] = benchmark::Counter(double(pages) / double(state.iterations()));
}
BENCHMARK(BM_LayoutSection)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexa
