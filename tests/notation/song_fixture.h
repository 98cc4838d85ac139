// A small in-memory song for the chord extraction tests: one music track,
// the metre track and the key track.
#pragma once

#include <initializer_list>

#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa::test {

class SongFixture {
public:
    // The list is set up before tracks are added, and the metre event goes in before
    // BuildMetreMap, which works from it. The exponent is a power of two: 4 and 2 give 4/4, while
    // 6 and 3 give 6/8.
    explicit SongFixture(uint32_t ticksPerQuarter = 480, uint8_t numerator = 4, uint8_t exponent = 2) {
        TrackList_Init(&song);
        song.TicksPerQuarter = ticksPerQuarter;
        NewTrack(&song, TrackNo::Metre, MetreTrack);
        NewTrack(&song, TrackNo::KeySig, KeySigTrack);
        music = NewTrack(&song, 0, MidiTrack);
        InsertEvent(FindTrack(&song, TrackNo::Metre), MakeEvent(0, MakeMessage(numerator, exponent, 24, 8)));
        InsertEvent(FindTrack(&song, TrackNo::KeySig), MakeEvent(0, MakeMessage(0, 0)));
        BuildMetreMap(&song);
    }
    ~SongFixture() { TrackList_Clear(&song); }
    // The music pointer refers to a track of this object's own song, and the destructor clears
    // that song, so a copy must not exist.
    SongFixture(const SongFixture&) = delete;
    SongFixture& operator=(const SongFixture&) = delete;

    void Note(uint32_t tick, uint8_t note, uint16_t duration, uint16_t marks = 0) {
        InsertEvent(music, MakeEvent(tick, MakeMessage(0x90, note, 80), duration, marks));
    }
    void Control(uint32_t tick) { InsertEvent(music, MakeEvent(tick, MakeMessage(0xB0, 7, 100))); }
    // ExtractChord reads on from ReadIndex, so tests call this after inserting their notes.
    void Rewind() { music->ReadIndex = 0; }

    TrackList song;
    Track* music = nullptr;
};

}  // namespace vexa::test
