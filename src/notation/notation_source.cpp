/*
 * Supplies the notation with a song's snapping grid, metre and key. The constructor fixes one grid
 * for note starts and ends alike; the two queries look up the song's maps by measure and return 0
 * for a null song or a failed lookup.
 */
#include "notation/notation_source.h"

#include "song/song_maps.h"

namespace vexa {

// Each index step halves the quarter: 120 ticks at index 2 give 30. The result is at least 1.
int32_t GridTicks(uint32_t ticksPerQuarter, int32_t gridIndex) {
    if (gridIndex < 0) gridIndex = 0;
    if (gridIndex > 3) gridIndex = 3;
    const int32_t g = int32_t(ticksPerQuarter >> gridIndex);
    return g > 0 ? g : 1;
}

TrackListSource::TrackListSource(TrackList* song, int32_t gridIndex) : song_(song) {
    snap_.q = snap_.d = GridTicks(song ? song->TicksPerQuarter : 120, gridIndex);
}

int TrackListSource::MetreAtMeasure(int32_t measure, int32_t* numerator, int32_t* denominator) {
    Event e;
    if (!song_ || !FindMetreForMeasure(song_, measure, &e)) return 0;
    // The denominator is stored as a power of two, so 3 means 8.
    const uint32_t exponent = EventData1(e);
    if (exponent >= 8) return 0;
    if (numerator) *numerator = EventStatus(e);
    if (denominator) *denominator = int32_t(1u << exponent);
    return 1;
}

int TrackListSource::KeyAtMeasure(int32_t measure, int32_t* key, int32_t* mode) {
    if (key) *key = 0;
    if (mode) *mode = 0;
    uint32_t start = 0, length = 0;
    Event e;
    if (!song_ || !MeasureToTick(song_, measure, &start, &length) || !KeyAt(song_, start, &e)) return 0;
    // The cast restores the sign of flat keys: 0xFF becomes -1.
    if (key) *key = int8_t(EventStatus(e));
    if (mode) *mode = EventData1(e);
    return 1;
}

}  // namespace vexa
