// A lesson for the stage and section tests: named music tracks in 4/4 at
// 480 ticks per quarter, notes by measure, markers by measure.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "lesson/stages.h"
#include "platform/memory.h"
#include "song/song_fixture.h"
#include "song/song_maps.h"

namespace vexa {

constexpr uint32_t kMeasure = 1920;  // 4/4 at 480 ticks per quarter

class TestLesson : public TestSong {
public:
    TestLesson() { Metre(0, 4, 2); }

    // Music tracks 1, 2, ... with these names, each without events.
    TestLesson& Named(std::initializer_list<const char*> names) {
        int32_t number = 1;
        for (const char* name : names) Name(number++, name);
        return *this;
    }
    TestLesson& Name(int32_t number, const char* name) {
        Track* t = Ensure(number, MidiTrack);
        vexa::MemFree(t->TrackName);
        t->TrackName = name ? vexa::CopyText(name, std::strlen(name)) : nullptr;
        return *this;
    }
    // A whole-measure note in each of the measures first to last.
    TestLesson& Measures(int32_t track, int32_t first, int32_t last) {
        for (int32_t m = first; m <= last; ++m) Note(uint32_t(m) * kMeasure, kMeasure, 60, track);
        return *this;
    }
    TestLesson& MarkerAt(int32_t measure, const char* text) {
        Marker(uint32_t(measure) * kMeasure, text);
        return *this;
    }
    // The maps the document builds when it opens a lesson.
    void Ready() {
        BuildMetreMap(song());
        ComputeMarkerMeasures(song());
    }
};

}  // namespace vexa
