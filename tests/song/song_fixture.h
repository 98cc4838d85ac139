// A song for tests, built a line per event: time signatures, markers, tempo
// and key events in their special tracks, notes in a music track. The song
// is freed with the fixture.
#pragma once

#include <cstdint>
#include <cstring>

#include "ritmo32/song.h"
#include "song/track_store.h"

namespace vexa {

class TestSong {
public:
    explicit TestSong(uint32_t ticksPerQuarter = 480) {
        TrackList_Init(&list_);
        list_.TicksPerQuarter = ticksPerQuarter;
    }
    ~TestSong() { TrackList_Clear(&list_); }
    TestSong(const TestSong&) = delete;
    TestSong& operator=(const TestSong&) = delete;

    TrackList* song() { return &list_; }
    Track* track(int32_t number) { return FindTrack(&list_, number); }

    // The track of this number, created with the type if missing.
    Track* Ensure(int32_t number, int32_t type) {
        Track* t = FindTrack(&list_, number);
        return t ? t : NewTrack(&list_, number, type);
    }

    TestSong& Add(int32_t number, int32_t type, const Event& e) {
        InsertEvent(Ensure(number, type), e);
        return *this;
    }
    TestSong& Metre(uint32_t tick, uint8_t numerator, uint8_t exponent) {
        return Add(TrackNo::Metre, MetreTrack, MakeEvent(tick, MakeMessage(numerator, exponent, 24, 8)));
    }
    TestSong& Marker(uint32_t tick, const char* text) {
        Track* t = Ensure(TrackNo::Marker, MarkerTrack);
        InsertEvent(t, MakeEvent(tick, Track_AddText(t, text, uint32_t(std::strlen(text)))));
        return *this;
    }
    TestSong& Tempo(uint32_t tick, uint32_t usecPerQuarter) {
        return Add(TrackNo::Tempo, TempoTrack, MakeEvent(tick, usecPerQuarter));
    }
    TestSong& Key(uint32_t tick, int8_t sharps, uint8_t minor = 0) {
        return Add(TrackNo::KeySig, KeySigTrack, MakeEvent(tick, MakeMessage(uint8_t(sharps), minor)));
    }
    TestSong& Note(uint32_t tick, uint16_t duration, uint8_t key = 60, int32_t number = 0, uint8_t velocity = 64) {
        return Add(number, MidiTrack, MakeEvent(tick, MakeMessage(0x90, key, velocity), duration));
    }

private:
    TrackList list_;
};

}  // namespace vexa
