#include "notation/measure_notation.h"

#include <algorithm>
#include <vector>

#include "notation/chord_heads.h"
#include "notation/duration_splitters.h"
#include "notation/pitch_notation.h"

namespace vexa {

namespace {

// One note of a measure: where it starts and where its sound ends, in ticks
// from the measure start (the end may lie past the bar line).
struct Sounding {
    NoteEntry entry;
    int32_t start = 0, end = 0;
    bool carried = false;  // tied over the bar line into this measure
};

// Every note that sounds in the measure: the carry's notes from its start,
// then the chords' notes. A note struck again while it still sounds ends
// where it is struck anew. A chord shorter than the grid is written with the
// grid's value, or as far as the next chord or the bar line allows.
std::vector<Sounding> SoundingNotes(const MeasureChordList& list, const NotationChord& carry, int32_t grid) {
    std::vector<Sounding> notes;
    auto add = [&](const NoteEntry& n, int32_t start, int32_t end, bool carried) {
        if (end <= start) return;
        for (Sounding& s : notes) {
            if (s.entry.note != n.note || s.end <= start) continue;
            if (s.start == start) {
                // The same note twice at once: a note struck here wins over
                // one tied in.
                if (s.carried && !carried) s = {n, start, end, false};
                else s.end = std::max(s.end, end);
                return;
            }
            s.end = start;
        }
        notes.push_back({n, start, end, carried});
    };
    for (int32_t i = 0; i < carry.count; ++i) {
        const NoteEntry& n = carry.notes[i];
        add(n, 0, n.sounds > 0 ? n.sounds : carry.duration, true);
    }
    for (size_t k = 0; k < list.chords.size(); ++k) {
        const NotationChord& c = *list.chords[k];
        const int32_t a = std::max(c.start, 0);
        if (a >= list.length) continue;
        int32_t end = c.start + c.duration;
        if (end - a < grid) {
            int32_t room = list.length;
            for (size_t j = k + 1; j < list.chords.size(); ++j)
                if (list.chords[j]->start > a) {
                    room = std::min(room, list.chords[j]->start);
                    break;
                }
            end = std::max(end, std::min(a + grid, room));
        }
        for (int32_t i = 0; i < c.count; ++i) add(c.notes[i], a, end, false);
    }
    return notes;
}

// The notes that sound on over the bar line at `length`.
void MakeCarry(const std::vector<Sounding>& notes, int32_t length, NotationChord* carry) {
    carry->Clear();
    int32_t longest = 0;
    for (const Sounding& s : notes) {
        if (s.end <= length || s.start >= length) continue;
        NoteEntry n = s.entry;
        // What remains of the note's own sound after the bar line.
        n.length = std::max(1, n.offset + n.length - length);
        n.offset = 0;
        n.tie = 0;
        n.sounds = s.end - length;
        carry->AddWrittenNote(n);
        longest = std::max(longest, n.sounds);
    }
    carry->duration = uint16_t(std::min(longest, 0xFFFF));
    if (carry->count) carry->AverageNote();
}

int32_t TieCode(bool in, bool out) { return in ? (out ? 2 : -1) : (out ? 1 : 0); }

// Writes the measure as one voice: wherever the set of sounding notes
// changes, a new chord (or a rest) begins; a note that sounds on into the
// next chord is tied to it.
class MeasureWriter {
public:
    MeasureWriter(ScoreEngine& e, uint16_t word, int32_t length, NotatedMeasure* out)
        : m_(e.metre), word_(word), length_(length), out_(out) {}

    void Write(const std::vector<Sounding>& notes) {
        std::vector<int32_t> cuts{0, length_};
        for (const Sounding& s : notes) {
            if (s.start > 0 && s.start < length_) cuts.push_back(s.start);
            if (s.end > 0 && s.end < length_) cuts.push_back(s.end);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        int32_t restFrom = -1;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const int32_t a = cuts[k], b = cuts[k + 1];
            NotationChord chord;
            bool anyIn = false, anyOut = false;
            for (const Sounding& s : notes) {
                if (s.start > a || s.end <= a) continue;
                NoteEntry n = s.entry;
                const bool in = s.start < a || s.carried;
                const bool out = s.end > b;
                n.tie = TieCode(in, out);
                n.sounds = 0;
                chord.AddWrittenNote(n);
                anyIn |= in;
                anyOut |= out;
            }
            if (chord.count == 0) {
                if (restFrom < 0) restFrom = a;
                continue;
            }
            if (restFrom >= 0) Rests(restFrom, a - restFrom);
            restFrom = -1;
            chord.AverageNote();
            Pieces(chord, a, b - a, anyIn, anyOut);
        }
        if (restFrom >= 0) Rests(restFrom, length_ - restFrom);
    }

private:
    void Shorten(int32_t d) {
        if (d < out_->shortest) out_->shortest = d;
    }

    void Rests(int32_t a, int32_t t) {
        SplitRest(m_, word_, a, t, &split_);
        for (int32_t i = 0; i < split_.count; ++i) {
            RestItem* r = out_->AppendRestItem();
            r->start = split_.start[i];
            r->duration = split_.duration[i];
            Shorten(r->duration);
        }
    }

    // The span's chord in note values; pieces inside the span are tied.
    void Pieces(const NotationChord& c, int32_t a, int32_t t, bool anyIn, bool anyOut) {
        SplitNote(m_, word_, a, t, &split_);
        const int32_t n = split_.count;
        for (int32_t i = 0; i < n; ++i) {
            NotationChord* piece = out_->AppendChordItem();
            piece->CopyNotes(c);
            piece->start = split_.start[i];
            piece->duration = split_.duration[i];
            piece->AverageNote();
            const bool first = i == 0, last = i == n - 1;
            for (int32_t j = 0; j < piece->count; ++j) {
                NoteEntry& note = piece->notes[j];
                const bool in = !first || note.tie == 2 || note.tie == -1;
                const bool out = !last || note.tie == 2 || note.tie == 1;
                note.tie = TieCode(in, out);
            }
            piece->tie = TieCode(!first || anyIn, !last || anyOut);
            Shorten(piece->duration);
        }
    }

    const MetreTable& m_;
    uint16_t word_;
    int32_t length_;
    NotatedMeasure* out_;
    SplitList split_;
};

}  // namespace

int NotateMeasure(ScoreEngine& e, const MeasureChordList& list, uint16_t word, NotationChord* carry,
                  NotatedMeasure* out) {
    if (!carry || !out) return 0;
    const int32_t L = list.length;
    out->ClearItems();
    out->length = L;
    out->shortest = L;
    const std::vector<Sounding> notes = SoundingNotes(list, *carry, std::max(e.metre.grid, 1));
    if (notes.empty()) {
        // The rest of an empty measure stands at its middle.
        RestItem* r = out->AppendRestItem();
        r->start = L / 2;
        r->duration = uint16_t(L);
        carry->Clear();
        return 1;
    }
    MeasureWriter w(e, word, L, out);
    w.Write(notes);
    MakeCarry(notes, L, carry);
    return 1;
}

int CarryOut(const MeasureChordList& list, NotationChord* carry) {
    if (!carry) return 0;
    // Without the engine's grid, as the chords are: only a note lengthened
    // to the grid could reach past the bar line, and the bar line stops it.
    const std::vector<Sounding> notes = SoundingNotes(list, *carry, 1);
    MakeCarry(notes, list.length, carry);
    return 1;
}

namespace {

// Groups of two and three eighths for a simple x/8 measure of n eighths:
// the usual grouping first, then the others of the same sizes.
std::vector<std::vector<int32_t>> EighthGroupings(int32_t n) {
    if (n <= 3) return {{n}};
    if (n == 5) return {{3, 2}, {2, 3}};
    std::vector<int32_t> twos(size_t(n / 2), 2);
    if (n % 2 == 0) return {twos};
    twos.pop_back();
    std::vector<std::vector<int32_t>> out;
    for (size_t at = twos.size() + 1; at-- > 0;) {
        std::vector<int32_t> g = twos;
        g.insert(g.begin() + std::ptrdiff_t(at), 3);
        out.push_back(g);
    }
    return out;
}

size_t UnitOf(const std::vector<int32_t>& starts, int32_t tick) {
    size_t u = 0;
    while (u + 1 < starts.size() && starts[u + 1] <= tick) ++u;
    return u;
}

// The start ticks of the beam units of a measure: its beats, or in a simple
// x/8 metre the groups of eighths that the notes fit best (the fewest notes
// across a group's end, then the fewest short notes left alone with a flag;
// the usual grouping when several fit as well).
std::vector<int32_t> BeamUnitStarts(const NotatedMeasure& nm, int32_t q, const MetreTable& m) {
    std::vector<int32_t> starts;
    const int32_t eighth = q / 2;
    if (m.compound || eighth <= 0 || m.beat != eighth || nm.length % eighth != 0) {
        for (int32_t b = 0; b < std::max(nm.length, 1); b += std::max(m.beat, 1)) starts.push_back(b);
        return starts;
    }
    int32_t best = -1;
    for (const auto& grouping : EighthGroupings(nm.length / eighth)) {
        std::vector<int32_t> cut;
        int32_t at = 0;
        for (int32_t size : grouping) {
            cut.push_back(at);
            at += size * eighth;
        }
        int32_t across = 0;
        std::vector<int32_t> shortNotes(cut.size(), 0);
        for (const auto& item : nm.items) {
            for (int32_t c : cut)
                if (item->start < c && item->start + item->duration > c) ++across;
            if (item->Kind() == kChordItem && ValueCode(item->duration, q) <= 12)
                ++shortNotes[UnitOf(cut, item->start)];
        }
        const int32_t alone = int32_t(std::count(shortNotes.begin(), shortNotes.end(), 1));
        const int32_t score = 2 * across + alone;
        if (best < 0 || score < best) {
            best = score;
            starts = cut;
        }
    }
    return starts;
}

}  // namespace

int BuildBeamGroups(NotatedMeasure& nm, int32_t q, const MetreTable& m) {
    const std::vector<int32_t> units = BeamUnitStarts(nm, q, m);
    int32_t g = -1;
    size_t prevUnit = 0;
    bool prevBeamable = false, prevRest = false;
    for (const auto& item : nm.items) {
        const size_t unit = UnitOf(units, item->start);
        const int32_t code = ValueCode(item->duration, q);
        const bool beamable = code <= 12, rest = item->Kind() == kRestItem;
        BeamGroup* group = nm.Group(g);
        // A full group (a beat of 32nds in a huge compound beat) opens another.
        const bool open = g < 0 || beamable != prevBeamable || unit != prevUnit || rest || prevRest || !group ||
                          group->count >= kMaxGroupItems;
        if (open) {
            ++g;
            nm.SetGroupItem(g, 0, item.get());
            group = nm.Group(g);
            *group = BeamGroup{};
            group->items[0] = item.get();
            group->count = 1;
            group->smallestValue = code;
            group->unitStart = units[unit];
            group->unitLength = (unit + 1 < units.size() ? units[unit + 1] : nm.length) - units[unit];
        } else {
            group->items[group->count++] = item.get();
            group->smallestValue = std::min(group->smallestValue, code);
        }
        prevUnit = unit;
        prevBeamable = beamable;
        prevRest = rest;
    }
    nm.groupCount = g + 1;
    return nm.groupCount;
}

int GroupStems(ScoreEngine& e, int32_t staff, NotatedMeasure& nm) {
    if (staff < 0 || staff >= kStaffCount) return 0;
    Staff& st = e.staves[staff];
    for (int32_t g = 0; g < nm.groupCount; ++g) {
        BeamGroup* group = nm.Group(g);
        if (!group) continue;
        int32_t sum = 0, count = 0, low = 128, high = -1;
        for (int32_t i = 0; i < group->count; ++i) {
            const ScoreItem* item = group->items[i];
            if (item->Kind() == kChordItem) {
                const auto* c = static_cast<const NotationChord*>(item);
                if (c->count <= 0) continue;
                sum += c->average * c->count;
                count += c->count;
                low = std::min<int32_t>(low, c->notes[0].note);
                high = std::max<int32_t>(high, c->notes[c->count - 1].note);
            } else {
                sum += st.middleNote;
                count += 1;
            }
        }
        const int32_t average = count ? sum / count : st.middleNote;
        if (high < 0) low = high = average;
        group->average = average;
        group->lowest = low;
        group->highest = high;
        group->position = NotePosition(st, uint8_t(average));
        group->stem = group->position > 4 ? -1 : 1;
        for (int32_t i = 0; i < group->count; ++i) {
            ScoreItem* item = group->items[i];
            if (item->Kind() == kChordItem)
                item->stem = ValueCode(item->duration, e.ticksPerQuarter) < 64 ? group->stem : 0;
            else item->stem = 0;
        }
    }
    return 1;
}

int ChordStem(ScoreEngine& e, int32_t staff, const ScoreItem& item) {
    if (item.Kind() != kChordItem || staff < 0 || staff >= kStaffCount) return 0;
    const auto& c = static_cast<const NotationChord&>(item);
    return NotePosition(e.staves[staff], uint8_t(c.average)) > 4 ? -1 : 1;
}

int RunMeasurePass(ScoreEngine& e, int32_t staff, const MeasureChordList& list, uint16_t word, NotationChord* carry,
                   NotatedMeasure* out) {
    if (staff < 0 || staff >= kStaffCount) return 0;
    ResetAccidentals(e.staves[staff]);
    if (!NotateMeasure(e, list, word, carry, out)) return 0;
    BuildBeamGroups(*out, e.ticksPerQuarter, e.metre);
    return GroupStems(e, staff, *out);
}

void LayoutMeasureChords(ScoreEngine& e, int32_t staff, NotatedMeasure& nm) {
    if (staff < 0 || staff >= kStaffCount) return;
    for (auto& item : nm.items) {
        if (item->Kind() != kChordItem) continue;
        auto& c = static_cast<NotationChord&>(*item);
        const ChordGlyphInfo glyph = ChordGlyph(c.duration, e.ticksPerQuarter);
        c.layout.value = glyph.value;
        c.layout.headKind = glyph.headKind;
        LayoutChordHeads(e.staves[staff], c, 1);
    }
}

}  // namespace vexa
