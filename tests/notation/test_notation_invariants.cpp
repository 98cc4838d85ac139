// Properties every notated measure must have, checked on pseudo-random
// music in many metres, grids and option settings.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "notation/chord_heads.h"
#include "notation/measure_notation.h"

namespace vexa {
namespace {

// Starts count from the beginning of the piece; ListOf turns them into positions within a measure.
struct InputChord {
    int32_t start, duration;  // absolute ticks
    std::vector<uint8_t> notes;
};

struct Setting {
    int n, d, grid;
};
// gtest finds this overload through the argument's namespace and uses it to show the setting in
// failure messages.
void PrintTo(const Setting& s, std::ostream* os) { *os << s.n << "/" << s.d << " grid " << s.grid; }

// Sequential chords (no overlaps) on the grid, some over bar lines.
std::vector<InputChord> RandomPiece(std::mt19937& rng, int32_t measure, int32_t grid, int32_t measures,
                                    bool overlapping) {
    // Starts and durations are multiples of the grid, which the tests rely on when they expect no
    // gap shorter than a grid step. Lengths reach one and a half measures, so some chords cross a
    // bar line.
    std::vector<InputChord> out;
    const int32_t steps = measure / grid, end = measure * measures;
    std::uniform_int_distribution<int> coin(0, 3), noteCount(1, 4), pitch(36, 90);
    std::uniform_int_distribution<int32_t> len(1, steps + steps / 2);
    int32_t t = 0;
    while (t < end) {
        // One time in four a gap of one to four steps is left. It may pass the end of the piece,
        // hence the second check before a chord is made.
        if (coin(rng) == 0) t += grid * (1 + coin(rng));
        if (t >= end) break;
        InputChord c{t, grid * len(rng), {}};
        if (coin(rng) == 0) c.duration = grid * (1 + coin(rng));  // plenty of short notes
        const int k = noteCount(rng);
        for (int i = 0; i < k; ++i) c.notes.push_back(uint8_t(pitch(rng)));
        out.push_back(c);
        // When overlaps are wanted, one chord in four is followed by another just one step later,
        // even if it still sounds.
        t += overlapping && coin(rng) == 0 ? grid : c.duration;
    }
    return out;
}

MeasureChordList ListOf(const std::vector<InputChord>& piece, int32_t m, int32_t length) {
    MeasureChordList list;
    list.start = uint32_t(m * length);
    list.length = length;
    list.measure = m;
    for (const InputChord& c : piece) {
        // A chord belongs only to the measure it starts in and keeps its full duration there. The
        // part after the bar line has to arrive in the next measure through the carry, not through
        // this list.
        if (c.start < m * length || c.start >= (m + 1) * length) continue;
        NotationChord* chord = list.AppendChord();
        chord->start = c.start - m * length;
        chord->duration = uint16_t(c.duration);
        for (uint8_t n : c.notes) chord->AddNote(NoteEntry{n, c.duration, chord->start, 0});
        chord->AverageNote();
    }
    return list;
}

// The cast is unchecked, so callers must first make sure that Kind() is kChordItem.
const NotationChord& AsChord(const ScoreItem& item) { return static_cast<const NotationChord&>(item); }

class NotationInvariants : public ::testing::TestWithParam<Setting> {};

TEST_P(NotationInvariants, NotatedMeasuresAreWellFormed) {
    const Setting s = GetParam();
    // The seed depends only on the setting, so a failing case repeats on the same standard
    // library. The generator runs on through the four option rounds, which therefore get different
    // pieces.
    std::mt19937 rng(20240611u + uint32_t(s.n * 100 + s.d * 7 + s.grid));
    for (int options = 0; options < 4; ++options) {
        ScoreEngine e;
        // The grid must be set before SetTimeSignature, which rebuilds the metre table from it.
        e.grid = s.grid;
        e.SetSoftenSyncopation(options & 1);
        e.SetMultiBeatRests(options & 2);
        const uint16_t word = TimeSigWord(s.n, s.d);
        SetTimeSignature(e, word);
        const int32_t L = e.metre.measure;
        const int32_t measures = 12;
        const auto piece = RandomPiece(rng, L, s.grid, measures, false);

        // The carry, pendingTie and tiedFrom outlive the measure loop because ties run across bar
        // lines. They start afresh in each option round.
        NotationChord carry;
        NotatedMeasure nm;
        int32_t pendingTie = 0;  // the last chord of the previous measure ties on
        NotationChord tiedFrom;
        for (int32_t m = 0; m < measures; ++m) {
            const MeasureChordList list = ListOf(piece, m, L);
            // This is read before the pass, which replaces the incoming carry with the outgoing
            // one.
            const bool carried = carry.count > 0;
            ASSERT_EQ(RunMeasurePass(e, 1, list, word, &carry, &nm), 1);
            LayoutMeasureChords(e, 1, nm);
            SCOPED_TRACE(testing::Message()
                         << s.n << "/" << s.d << " grid " << s.grid << " options " << options << " measure " << m);

            // Items in order, never overlapping, each a note value; together
            // they fill the measure (no gap here is shorter than the grid).
            int32_t p = 0;
            // The single rest of an empty measure starts at the middle, not at 0, so the checks on
            // order and total length cannot apply to it. A chord that fills the measure does not
            // count as lone.
            const bool lone = nm.items.size() == 1 && nm.items[0]->duration == L && !carried && list.Count() == 0;
            for (const auto& item : nm.items) {
                if (lone) break;
                EXPECT_EQ(item->start, p);
                // A full measure need not be a note value: 5/4 lasts 600 ticks.
                if (item->duration != L) {
                    EXPECT_TRUE(IsNoteValue(e.metre, item->duration)) << item->duration;
                }
                p = item->start + item->duration;
            }
            if (!lone) {
                EXPECT_EQ(p, L);
            }

            // The pieces of each chord cover exactly its span inside the measure.
            size_t k = 0;
            // Walks the items with k, which is shared between calls and only moves forward; this
            // works because the chords do not overlap. The end is clipped to the bar line. A rest
            // inside the span does not advance q, so a later comparison fails.
            auto chordSpan = [&](int32_t a, int32_t t) {
                const int32_t end = std::min(a + t, L);
                int32_t q = a;
                while (k < nm.items.size() && nm.items[k]->Kind() == kRestItem) ++k;
                while (k < nm.items.size() && nm.items[k]->start < end) {
                    if (nm.items[k]->Kind() == kChordItem) {
                        EXPECT_EQ(nm.items[k]->start, q);
                        q += nm.items[k]->duration;
                    }
                    ++k;
                }
                EXPECT_EQ(q, end);
            };
            // Adds up the leading pieces that continue the carried chord. They must follow one
            // another from 0 with tie 2 or -1, and -1 marks the last. Then k is moved past them,
            // so that chordSpan starts at the first chord of the list.
            int32_t carriedLength = 0;
            if (carried) {
                for (const auto& item : nm.items) {
                    if (item->Kind() != kChordItem || item->start != carriedLength) break;
                    const auto& c = AsChord(*item);
                    if (c.tie != 2 && c.tie != -1) break;
                    carriedLength += item->duration;
                    if (c.tie == -1) break;
                }
                EXPECT_GT(carriedLength, 0);
                k = 0;
                while (k < nm.items.size() && nm.items[k]->start < carriedLength) ++k;
            }
            for (int32_t i = 0; i < list.Count(); ++i) chordSpan(list.At(i).start, list.At(i).duration);

            // Ties chain: a 1 or 2 is followed by a -1 or 2 of the same notes.
            for (const auto& item : nm.items) {
                if (item->Kind() != kChordItem) continue;
                const auto& c = AsChord(*item);
                // An open tie must be taken up by the very next chord item with the same pitches,
                // even in the next measure. Without one, a chord may start a tie but not receive
                // one.
                if (pendingTie) {
                    EXPECT_TRUE(c.tie == -1 || c.tie == 2) << "tie " << c.tie << " at " << c.start;
                    EXPECT_TRUE(c.SamePitches(tiedFrom));
                } else {
                    EXPECT_TRUE(c.tie == 0 || c.tie == 1) << "tie " << c.tie << " at " << c.start;
                }
                pendingTie = (c.tie == 1 || c.tie == 2);
                // This is a copy, because the next pass refills nm.
                tiedFrom = c;
                EXPECT_GT(c.layout.width, 0);
            }

            // Every item sits in exactly one beam group.
            int32_t grouped = 0;
            for (int32_t g = 0; g < nm.groupCount; ++g) grouped += nm.Group(g)->count;
            EXPECT_EQ(grouped, int32_t(nm.items.size()));
        }
        // Chords may run past the last bar line, so a tie may stay open at the end, but only
        // together with a carry.
        EXPECT_EQ(pendingTie != 0, carry.count > 0);
    }
}

// Overlapping chords (held notes under moving ones) must still give rests
// that never sound under a note, and never pieces outside the measure.
TEST_P(NotationInvariants, OverlappingChordsKeepRestsClear) {
    const Setting s = GetParam();
    std::mt19937 rng(7u + uint32_t(s.n * 31 + s.d + s.grid));
    ScoreEngine e;
    e.grid = s.grid;
    const uint16_t word = TimeSigWord(s.n, s.d);
    SetTimeSignature(e, word);
    const int32_t L = e.metre.measure;
    const auto piece = RandomPiece(rng, L, s.grid, 12, true);
    NotationChord carry;
    NotatedMeasure nm;
    for (int32_t m = 0; m < 12; ++m) {
        const MeasureChordList list = ListOf(piece, m, L);
        ASSERT_EQ(RunMeasurePass(e, 0, list, word, &carry, &nm), 1);
        LayoutMeasureChords(e, 0, nm);
        // Starts count from the bar line, so this begins at 0 in each measure. It holds the latest
        // end of the chord pieces seen so far, and a later rest must not start before it.
        int32_t soundsUntil = 0;
        for (const auto& item : nm.items) {
            EXPECT_GE(item->start, 0);
            EXPECT_LE(item->start + item->duration, L);
            if (item->Kind() == kRestItem && nm.items.size() > 1) {
                EXPECT_GE(item->start, soundsUntil) << "measure " << m;
            } else {
                soundsUntil = std::max(soundsUntil, item->start + item->duration);
            }
        }
    }
}

// Each measure here is a whole number of grid steps, as RandomPiece needs; 7/8 with grid 30 has
// 420 / 30 = 14. New settings should keep to this.
INSTANTIATE_TEST_SUITE_P(Metres, NotationInvariants,
                         ::testing::Values(Setting{4, 4, 30}, Setting{4, 4, 15}, Setting{4, 4, 60}, Setting{4, 4, 120},
                                           Setting{3, 4, 30}, Setting{2, 4, 15}, Setting{2, 2, 30}, Setting{5, 4, 30},
                                           Setting{6, 8, 30}, Setting{6, 8, 15}, Setting{9, 8, 30}, Setting{12, 8, 60},
                                           Setting{3, 8, 30}, Setting{6, 4, 30}, Setting{7, 8, 30},
                                           Setting{12, 16, 15}),
                         [](const auto& info) {
                             // gtest needs unique test names made of letters, digits and
                             // underscores, so 6/8 with grid 15 becomes 6_8_grid15.
                             return std::to_string(info.param.n) + "_" + std::to_string(info.param.d) + "_grid" +
                                    std::to_string(info.param.grid);
                         });

}  // namespace
}  // namespace vexa
