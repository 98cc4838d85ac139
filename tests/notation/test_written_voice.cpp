// One voice written from overlapping notes: over every bundled lesson and
// over generated tracks with several overlapping notes, every note that
// sounds in a measure is written there for as long as it sounds, the items
// of a staff follow each other without gaps or overlaps in real note values,
// ties join the same note of neighbouring chords, and a line's first measure
// receives the same carry as the measures before it pass on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "notation/measure_notation.h"
#include "notation/source/chord_extract.h"
#include "notation/source/held_notes.h"
#include "song/lesson_reader.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {
namespace {

const NotationChord* ChordOf(const ScoreItem& item) {
    return item.Kind() == kChordItem ? static_cast<const NotationChord*>(&item) : nullptr;
}

const NoteEntry* Find(const NotationChord& c, uint8_t note) {
    for (int32_t i = 0; i < c.count; ++i)
        if (c.notes[i].note == note) return &c.notes[i];
    return nullptr;
}

// The notes that sound in a measure, from its chords and the carry, with a
// note struck again ending the one before: [start, end) in measure ticks.
struct Span {
    uint8_t note;
    int32_t start, end;
    bool carried;
};
std::vector<Span> Expected(const MeasureChordList& list, const NotationChord& carry) {
    std::vector<Span> spans;
    auto add = [&](uint8_t n, int32_t a, int32_t e, bool carried) {
        for (Span& s : spans)
            if (s.note == n && s.end > a) {
                if (s.start == a) {
                    // Struck on the bar line: the new stroke replaces the tied note.
                    s.end = s.carried && !carried ? e : std::max(s.end, e);
                    s.carried = s.carried && carried;
                    return;
                }
                s.end = a;
            }
        spans.push_back({n, a, e, carried});
    };
    for (int32_t i = 0; i < carry.count; ++i)
        add(carry.notes[i].note, 0, carry.notes[i].sounds ? carry.notes[i].sounds : carry.duration, true);
    for (const auto& c : list.chords)
        for (int32_t i = 0; i < c->count; ++i)
            add(c->notes[i].note, std::max(c->start, 0), c->start + c->duration, false);
    return spans;
}

bool StruckAtStart(const MeasureChordList& list, uint8_t note) {
    for (const auto& c : list.chords)
        if (c->start <= 0 && Find(*c, note)) return true;
    return false;
}

// Walks a track measure by measure, checking each notated measure.
class VoiceChecker {
public:
    VoiceChecker(ScoreEngine& e) : e_(e) {}

    void Measure(const MeasureChordList& list, uint16_t word) {
        const int32_t L = list.length;
        const NotationChord incoming = carry_;
        std::vector<Span> spans = Expected(list, incoming);
        NotatedMeasure nm;
        ASSERT_EQ(RunMeasurePass(e_, 0, list, word, &carry_, &nm), 1);
        LayoutMeasureChords(e_, 0, nm);
        // Every item sits in exactly one beam group; every chord has a width.
        int32_t grouped = 0;
        for (int32_t g = 0; g < nm.groupCount; ++g) grouped += nm.Group(g)->count;
        EXPECT_EQ(grouped, int32_t(nm.items.size()));
        for (const auto& item : nm.items)
            if (const NotationChord* c = ChordOf(*item)) {
                EXPECT_GT(c->layout.width, 0);
            }
        const bool empty = spans.empty();
        int32_t p = 0;
        for (const auto& item : nm.items) {
            if (empty) break;
            ASSERT_EQ(item->start, p) << "items follow each other";
            EXPECT_TRUE(IsNoteValue(e_.metre, item->duration) || item->duration == L)
                << item->duration << " at " << item->start;
            p += item->duration;
            const NotationChord* c = ChordOf(*item);
            // Every note sounding here is in the chord (up to the written
            // chord's size), and no other.
            int32_t sounding = 0, at = 0;
            for (const Span& s : spans) at += s.start < p && s.end > item->start;
            if (at > kMaxWrittenNotes) continue;
            for (const Span& s : spans) {
                if (s.start >= p || s.end <= item->start) continue;
                if (std::min(s.end, L) - s.start < e_.metre.grid) continue;  // lengthened to the grid
                ++sounding;
                ASSERT_TRUE(c && Find(*c, s.note)) << "note " << int(s.note) << " " << s.start << "-" << s.end
                                                   << " missing at " << item->start << "+" << item->duration;
                EXPECT_LE(s.start, item->start);
            }
            if (!c) continue;
            EXPECT_GE(c->count, sounding);
            for (int32_t i = 0; i < c->count; ++i) {
                const NoteEntry& n = c->notes[i];
                const bool in = n.tie == -1 || n.tie == 2;
                auto before = previous_.find(n.note);
                // A tie into a note comes from the chord just before, which ties
                // out (a note struck again on the bar line ends the tie there).
                const bool tiedOut = before != previous_.end() && before->second;
                if (item->start == 0 && !in && tiedOut && StruckAtStart(list, n.note)) continue;
                EXPECT_EQ(in, tiedOut) << "note " << int(n.note);
            }
            previous_.clear();
            for (int32_t i = 0; i < c->count; ++i)
                previous_[c->notes[i].note] = c->notes[i].tie == 1 || c->notes[i].tie == 2;
        }
        if (!empty) {
            EXPECT_EQ(p, L);
        }
        if (nm.items.empty() || !ChordOf(*nm.items.back())) previous_.clear();
        // What crosses the bar line is carried, each note with its own rest.
        for (const Span& s : spans)
            if (s.end > L) {
                const NoteEntry* n = Find(carry_, s.note);
                ASSERT_TRUE(n) << "note " << int(s.note) << " " << s.start << "-" << s.end << " not carried; carry "
                               << carry_.count << " notes, incoming " << incoming.count << ", chords " << list.Count();
                EXPECT_EQ(n->sounds, s.end - L);
            }
        // The carry out of the measure as CarryOut finds it.
        NotationChord again = incoming;
        CarryOut(list, &again);
        EXPECT_EQ(again.count, carry_.count);
        EXPECT_EQ(again.duration, carry_.duration);
    }

    const NotationChord& Carry() const { return carry_; }

private:
    ScoreEngine& e_;
    NotationChord carry_;
    std::map<uint8_t, bool> previous_;  // notes of the chord before, and whether they tie on
};

// Every music track of a song, measure by measure, in all four grids;
// returns the number of staff-measures checked.
int32_t CheckSong(TrackList* song, const std::string& name) {
    int32_t checked = 0;
    for (int32_t grid = 0; grid < 4; ++grid) {
        TrackListSource src(song, grid);
        std::vector<int32_t> numbers;
        for (Track* track = song->Head; track; track = track->Next)
            if (track->Type == MidiTrack && track->Number < TrackNo::WrongUpper) numbers.push_back(track->Number);
        for (int32_t number : numbers) {
            int32_t last = 0;
            if (!LastMeasure(song, number, 1, &last, nullptr)) continue;
            ScoreEngine e;
            e.ticksPerQuarter = int32_t(song->TicksPerQuarter);
            e.grid = src.Snap().q;
            e.staves[0].SetClef(kClefTreble);
            RefreshMetre(e);
            VoiceChecker check(e);
            for (int32_t m = 0; m <= last + 1; ++m) {
                SCOPED_TRACE(name + " track " + std::to_string(number) + " grid " + std::to_string(grid) + " measure " +
                             std::to_string(m + 1));
                int32_t n = 4, d = 4;
                src.MetreAtMeasure(m, &n, &d);
                const uint16_t word = TimeSigWord(uint32_t(n), uint32_t(d));
                if (word != e.timeSignature) SetTimeSignature(e, word);
                // A line starting here would be handed the same carry.
                NotationChord fresh;
                CarryIntoMeasure(src, number, m, &fresh);
                EXPECT_EQ(fresh.count, check.Carry().count);
                EXPECT_EQ(fresh.duration, check.Carry().duration);
                MeasureChordList list;
                MeasureChords(src, number, m, &list);
                check.Measure(list, word);
                ++checked;
                if (::testing::Test::HasFatalFailure()) return checked;
            }
        }
    }
    return checked;
}

TEST(WrittenVoice, EveryBundledLesson) {
    int lessons = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VEXA_LESSONS_DIR)) {
        if (entry.path().extension() != ".vex") continue;
        TrackList song{};
        TrackList_Init(&song);
        ASSERT_TRUE(ReadLessonFile(entry.path().c_str(), &song, 0)) << entry.path();
        BuildMetreMap(&song);
        EXPECT_GT(CheckSong(&song, entry.path().filename().string()), 0) << entry.path();
        TrackList_Clear(&song);
        ++lessons;
    }
    EXPECT_GT(lessons, 0);
}

// Tracks of held notes under moving ones, chords of up to eight notes and
// notes over bar lines, in several metres and resolutions.
TEST(WrittenVoice, GeneratedOverlappingTracks) {
    struct Metre {
        uint8_t n, exponent;
    };
    const Metre metres[] = {{4, 2}, {3, 2}, {6, 3}, {5, 3}, {7, 3}, {2, 1}, {4, 1}, {3, 1}, {6, 2}, {3, 3}};
    std::mt19937 rng(1807u);
    for (uint32_t q : {120u, 96u, 480u, 960u}) {
        for (const Metre& metre : metres) {
            TrackList song{};
            TrackList_Init(&song);
            song.TicksPerQuarter = q;
            Track* metres_ = NewTrack(&song, TrackNo::Metre, MetreTrack);
            NewTrack(&song, TrackNo::KeySig, KeySigTrack);
            Track* music = NewTrack(&song, 1, MidiTrack);
            InsertEvent(metres_, MakeEvent(0, MakeMessage(metre.n, metre.exponent, 24, 8)));
            BuildMetreMap(&song);
            std::uniform_int_distribution<uint32_t> step(1, 8), len(1, 24), count(1, 8), pitch(36, 84);
            std::uniform_int_distribution<int> coin(0, 3);
            uint32_t t = 0;
            const uint32_t unit = q / 4;
            for (int k = 0; k < 240; ++k) {
                const uint32_t c = coin(rng) == 0 ? count(rng) : 1;
                const uint32_t length = unit * len(rng) + (coin(rng) == 0 ? unit / 3 : 0);
                for (uint32_t i = 0; i < c; ++i)
                    InsertEvent(music, MakeEvent(t + (coin(rng) == 0 ? unit / 5 : 0),
                                                 MakeMessage(0x90, uint8_t(pitch(rng)), 80), uint16_t(length)));
                t += unit * step(rng) / 2;
            }
            const int32_t checked = CheckSong(
                &song,
                std::to_string(metre.n) + "/" + std::to_string(1 << metre.exponent) + " at " + std::to_string(q));
            EXPECT_GT(checked, 4 * 10) << "every grid, ten measures and more";
            TrackList_Clear(&song);
        }
    }
}

}  // namespace
}  // namespace vexa
