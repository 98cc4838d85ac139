// The measure pass on dense music: 1,000 measures of sixteenth-note chords
// on two staves, as the layout and drawing run it for every measure they
// measure or draw. Reported per staff-measure (goal: under 20 us).
#include <benchmark/benchmark.h>

#include <vector>

#include "notation/chord_heads.h"
#include "notation/measure_notation.h"

namespace vexa {
namespace {

std::vector<MeasureChordList> DenseMeasures(int32_t length, int32_t count, int low) {
    std::vector<MeasureChordList> out;
    out.resize(size_t(count));
    for (int32_t m = 0; m < count; ++m) {
        MeasureChordList& list = out[size_t(m)];
        list.length = length;
        list.measure = m;
        for (int32_t t = 0; t < length; t += 30) {
            NotationChord* c = list.AppendChord();
            c->start = t;
            c->duration = 30;
            const int base = low + (t / 30 + m) % 12;
            for (int n : {base, base + 3, base + 7}) c->AddNote(NoteEntry{uint8_t(n), 30, t, 0});
            c->AverageNote();
        }
    }
    return out;
}

void MeasurePass(benchmark::State& state, int n, int d) {
    ScoreEngine e;
    e.staves[0].SetClef(kClefTreble);
    e.staves[1].SetClef(kClefBass);
    const uint16_t word = TimeSigWord(n, d);
    SetTimeSignature(e, word);
    const int32_t measures = 1000;
    const auto upper = DenseMeasures(e.metre.measure, measures, 60);
    const auto lower = DenseMeasures(e.metre.measure, measures, 40);
    NotatedMeasure nm;
    for (auto _ : state) {
        NotationChord carry[2];
        for (int32_t m = 0; m < measures; ++m) {
            for (int s = 0; s < 2; ++s) {
                RunMeasurePass(e, s, s == 0 ? upper[size_t(m)] : lower[size_t(m)], word, &carry[s], &nm);
                LayoutMeasureChords(e, s, nm);
                benchmark::DoNotOptimize(nm.items.data());
                nm.ClearItems();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * measures * 2);
    // Seconds per staff-measure (printed with an SI prefix: "4u" is 4 us).
    state.counters["per_staff_measure"] = benchmark::Counter(
        double(measures) * 2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MeasurePass44(benchmark::State& state) { MeasurePass(state, 4, 4); }
void BM_MeasurePass68(benchmark::State& state) { MeasurePass(state, 6, 8); }
BENCHMARK(BM_MeasurePass44)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasurePass68)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexa
