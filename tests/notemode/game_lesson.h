// The lessons of the Note Mode tests: two target tracks of chords, and the
// note messages a keyboard sends.
#pragma once

#include <cstdint>
#include <vector>

#include "song/smf_builder.h"

namespace nmtest {

// One chord of a lesson track: its measure and notes (a whole measure long).
struct MeasureChord {
    int measure;
    std::vector<uint8_t> notes;
};

// Two target tracks in 4/4 at 480 ticks per quarter, one chord a measure.
inline smf::Bytes GameLesson(int measures, const std::vector<MeasureChord>& upper,
                             const std::vector<MeasureChord>& lower, int key = 0) {
    constexpr uint32_t kBar = 1920;
    smf::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {uint8_t(int8_t(key)), 0});
    conductor.Meta(uint32_t(measures) * kBar, 0x06, "End").EndOfTrack();
    smf::File file(1, 480);
    file.Add(conductor);
    const char* names[2] = {"{/NewStage}Right Hand", "Left Hand"};
    const std::vector<MeasureChord>* parts[2] = {&upper, &lower};
    for (int p = 0; p < 2; ++p) {
        smf::Track t;
        t.Meta(0, 0x03, names[p]);
        uint32_t at = 0;
        for (const MeasureChord& c : *parts[p]) {
            const uint32_t start = uint32_t(c.measure) * kBar;
            for (size_t i = 0; i < c.notes.size(); ++i) t.On(i == 0 ? start - at : 0, 0, c.notes[i]);
            for (size_t i = 0; i < c.notes.size(); ++i) t.Off(i == 0 ? kBar - 1 : 0, 0, c.notes[i]);
            at = start + kBar - 1;
        }
        t.EndOfTrack();
        file.Add(t);
    }
    return file.Build();
}

// Measures 0 to n-1 with the same chords in every measure.
inline std::vector<MeasureChord> Every(int measures, std::vector<uint8_t> notes) {
    std::vector<MeasureChord> v;
    for (int m = 0; m < measures; ++m) v.push_back({m, notes});
    return v;
}

inline uint32_t NoteOn(uint8_t key, uint8_t velocity = 64) {
    return 0x90u | (uint32_t(key) << 8) | (uint32_t(velocity) << 16);
}
inline uint32_t NoteOff(uint8_t key) { return 0x80u | (uint32_t(key) << 8) | (64u << 16); }

}  // namespace nmtest
