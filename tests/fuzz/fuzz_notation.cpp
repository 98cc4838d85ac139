// The notation of every measure of what the reader took, as the score and
// `vexa-lesson notate` write it: each pair of neighbouring music tracks on
// the two staves, measure by measure with the carries over the bar lines,
// through the measure pass, the chord layout and the stems. The written
// items of a measure follow each other inside it.
#include <algorithm>

#include "fuzz_support_song.h"
#include "notation/measure_notation.h"
#include "notation/score_engine.h"
#include "notation/score_lines.h"
#include "notation/source/chord_extract.h"
#include "notation/source/held_notes.h"
#include "notation/stem_geometry.h"
#include "notation/written_key.h"
#include "song/lesson_reader.h"
#include "song/song_maps.h"

namespace vexa::fuzz {
namespace {

// Measures notated per input, and track pairs. Far notes behind long empty
// stretches would otherwise make one input take minutes; the measures that
// hold the notes are what the fuzzer needs to reach.
constexpr int32_t kMaxMeasures = 256;
constexpr int kMaxPairs = 3;

void CheckMeasure(const NotatedMeasure& nm) {
    // The rest of an empty measure stands at its middle.
    if (nm.items.size() == 1 && nm.items[0]->Kind() == kRestItem && nm.items[0]->start == nm.length / 2) return;
    int32_t end = 0;
    for (const auto& item : nm.items) {
        FUZZ_CHECK(item->start >= end);
        end = item->start + item->duration;
    }
    if (nm.length > 0) FUZZ_CHECK(end <= nm.length);
}

void NotatePair(TrackList* song, int32_t a, int32_t b, int32_t gridIndex, bool soften, bool multiBeatRests) {
    TrackListSource src(song, gridIndex);
    ScoreEngine engine;
    engine.ticksPerQuarter = int32_t(song->TicksPerQuarter);
    engine.grid = src.Snap().q;
    engine.SetSoftenSyncopation(soften);
    engine.SetMultiBeatRests(multiBeatRests);
    engine.staves[0].SetClef(kClefTreble);
    engine.staves[1].SetClef(kClefBass);
    RefreshMetre(engine);
    int32_t lastA = 0, lastB = 0;
    LastMeasure(song, a, 1, &lastA, nullptr);
    LastMeasure(song, b, 1, &lastB, nullptr);
    const int32_t last = std::min(std::max(lastA, lastB) + 1, kMaxMeasures);
    NotationChord carry[2];
    const int32_t tracks[2] = {a, b};
    for (int32_t m = 0; m < last; ++m) {
        int32_t n = 4, d = 4;
        src.MetreAtMeasure(m, &n, &d);
        const uint16_t word = TimeSigWord(uint32_t(n), uint32_t(d));
        if (word != engine.timeSignature) SetTimeSignature(engine, word);
        int32_t key = 0, mode = 0;
        src.KeyAtMeasure(m, &key, &mode);
        key = WrittenKey(key);
        for (int s = 0; s < 2; ++s) {
            engine.staves[s].SetKey(key);
            MeasureChordList list;
            MeasureChords(src, tracks[s], m, &list);
            NotatedMeasure nm;
            RunMeasurePass(engine, s, list, word, &carry[s], &nm);
            LayoutMeasureChords(engine, s, nm);
            PlaceStems(engine.staves[s], nm, engine.ticksPerQuarter);
            CheckMeasure(nm);
        }
    }
    // A start in the middle takes the carries of the measure before it.
    if (last > 1) {
        for (int s = 0; s < 2; ++s) {
            NotationChord held;
            CarryIntoMeasure(src, tracks[s], last - 1, &held);
        }
    }
}

}  // namespace
}  // namespace vexa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    using namespace vexa::fuzz;
    Quiet();
    TrackList song{};
    TrackList_Init(&song);
    if (ReadLessonBytes(data, size, &song, 0) && BuildMetreMap(&song)) {
        ComputeMarkerMeasures(&song);
        int32_t music[kMaxPairs + 1];
        int count = 0;
        for (Track* t = song.Head; t && count <= kMaxPairs; t = t->Next)
            if (t->Type == MidiTrack) music[count++] = t->Number;
        // The options come from the input's length, so that each input
        // always takes the same way.
        const int32_t grid = int32_t(size & 3);
        for (int i = 0; i + 1 < count; ++i) NotatePair(&song, music[i], music[i + 1], grid, size & 4, size & 8);
        if (count == 1) NotatePair(&song, music[0], music[0], grid, size & 4, size & 8);
    }
    TrackList_Clear(&song);
    return 0;
}
