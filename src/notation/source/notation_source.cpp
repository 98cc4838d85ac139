/*
 * Answers for a plain song: metre and key are looked up through the song maps at each request,
 * while the grid is worked out once, at construction.
 */
#include "notation/source/notation_source.h"

#include "song/song_maps.h"

namespace vexa {

int32_t GridTicks(uint32_t ticksPerQuarter, int32_t gridIndex) {
    if (gridIndex < 0) gridIndex = 0;
    if (gridIndex > 3) gridIndex = 3;
    // 480 ticks at index 2 give 120; a result of 0 becomes 1.
    const int32_t g = int32_t(ticksPerQuarter >> gridIndex);
    return g > 0 ? g : 1;
}

TrackListSource::TrackListSource(TrackList* song, int32_t gridIndex) : song_(song) {
    snap_.q = snap_.d = GridTicks(song ? song->TicksPerQuarter : 120, gridIndex);
}

bool TrackListSource::MetreAtMeasure(int32_t measure, int32_t* numerator, int32_t* denominator) {
    return MetreOfMeasure(song_, measure, numerator, denominator);
}

bool TrackListSource::KeyAtMeasure(int32_t measure, int32_t* key, int32_t* mode) {
    return KeyOfMeasure(song_, measure, key, mode);
}

}  // namespace vexa
