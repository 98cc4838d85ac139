#include "notation/measure_notation.h"

#include <algorithm>

#include "notation/chord_heads.h"
#include "notation/duration_splitters.h"
#include "notation/pitch_notation.h"

namespace vexa {

namespace {

// The part of a chord that sounds past the bar line at `length`.
void MakeCarry(const NotationChord& from, int32_t end, int32_t length, NotationChord* carry) {
    carry->CopyNotes(from);
    carry->start = 0;
    carry->duration = uint16_t(end - length);
    carry->tie = 0;
    for (int32_t i = 0; i < carry->count; ++i) {
        NoteEntry& n = carry->notes[i];
        // What remains of the note's own sound after the bar line.
        n.length = std::max(1, n.offset + n.length - length);
        n.offset = 0;
    }
}

class MeasureWriter {
public:
    MeasureWriter(ScoreEngine& e, uint16_t word, int32_t length, NotatedMeasure* out)
        : m_(e.metre), word_(word), length_(length), out_(out) {}

    void Item(const NotationChord& c, int32_t a, int32_t t, bool isCarry) {
        const int32_t grid = std::max(m_.grid, 1);
        const int32_t restEnd = std::min(a, length_);
        if (restEnd - end_ >= grid) Rests(end_, restEnd - end_);
        const int32_t over = a + t - length_;
        int32_t inside = t;
        if (over > 0) {
            MakeCarry(c, a + t, length_, &next_);
            crossed_ = true;
            inside = length_ - a;
        }
        // A chord (or its part in this measure) shorter than the grid is not written.
        if (inside >= grid && inside > 0) Pieces(c, a, inside, isCarry, over);
        // Overlapping chords: a rest only starts where every earlier note ended.
        end_ = std::max(end_, a + t);
    }

    void Finish(NotationChord* carry) {
        const int32_t rest = length_ - end_;
        if (rest > 0 && rest >= std::max(m_.grid, 1)) Rests(end_, rest);
        if (crossed_) *carry = next_;
        else carry->Clear();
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

    void Pieces(const NotationChord& c, int32_t a, int32_t t, bool isCarry, int32_t over) {
        SplitNote(m_, word_, a, t, &split_);
        const int32_t n = split_.count;
        for (int32_t i = 0; i < n; ++i) {
            NotationChord* piece = out_->AppendChordItem();
            piece->CopyNotes(c);
            piece->start = split_.start[i];
            piece->duration = split_.duration[i];
            piece->AverageNote();
            const bool first = i == 0, last = i == n - 1;
            if (n == 1) piece->tie = isCarry ? (over > 0 ? 2 : -1) : (over > 0 ? 1 : 0);
            else if (first) piece->tie = isCarry ? 2 : 1;
            else if (last) piece->tie = over > 0 ? 2 : -1;
            else piece->tie = 2;
            Shorten(piece->duration);
        }
    }

    const MetreTable& m_;
    uint16_t word_;
    int32_t length_;
    NotatedMeasure* out_;
    SplitList split_;
    NotationChord next_;
    bool crossed_ = false;
    int32_t end_ = 0;  // the furthest end of the items so far
};

}  // namespace

int NotateMeasure(ScoreEngine& e, const MeasureChordList& list, uint16_t word, NotationChord* carry,
                  NotatedMeasure* out) {
    if (!carry || !out) return 0;
    const int32_t L = list.length;
    out->ClearItems();
    out->length = L;
    out->shortest = L;
    if (list.Count() == 0 && carry->count == 0) {
        // The rest of an empty measure stands at its middle.
        RestItem* r = out->AppendRestItem();
        r->start = L / 2;
        r->duration = uint16_t(L);
        carry->Clear();
        return 1;
    }
    MeasureWriter w(e, word, L, out);
    if (carry->count > 0) {
        const NotationChord incoming = *carry;
        w.Item(incoming, 0, incoming.duration, true);
    }
    for (const auto& c : list.chords) w.Item(*c, c->start, c->duration, false);
    w.Finish(carry);
    return 1;
}

int CarryOut(const MeasureChordList& list, NotationChord* carry) {
    if (!carry) return 0;
    const int32_t L = list.length;
    // The last item that sounds over the bar line, as NotateMeasure finds it.
    const NotationChord* from = nullptr;
    int32_t end = 0;
    if (carry->count > 0 && carry->duration > L) {
        from = carry;
        end = carry->duration;
    }
    for (const auto& c : list.chords) {
        if (c->start + c->duration > L) {
            from = c.get();
            end = c->start + c->duration;
        }
    }
    if (!from) {
        carry->Clear();
        return 1;
    }
    NotationChord next;
    MakeCarry(*from, end, L, &next);
    *carry = next;
    return 1;
}

int BuildBeamGroups(NotatedMeasure& nm, int32_t q, const MetreTable& m) {
    int32_t g = -1, prevBeat = 0;
    bool prevBeamable = false, prevRest = false;
    for (const auto& item : nm.items) {
        const int32_t beat = item->start / std::max(m.beat, 1);
        const int32_t code = ValueCode(item->duration, q);
        const bool beamable = code <= 12, rest = item->Kind() == kRestItem;
        BeamGroup* group = nm.Group(g);
        // A full group (a beat of 32nds in a huge compound beat) opens another.
        const bool open = g < 0 || beamable != prevBeamable || beat != prevBeat || rest ||
                          prevRest || !group || group->count >= kMaxGroupItems;
        if (open) {
            ++g;
            nm.SetGroupItem(g, 0, item.get());
            group = nm.Group(g);
            *group = BeamGroup{};
            group->items[0] = item.get();
            group->count = 1;
            group->smallestValue = code;
        } else {
            group->items[group->count++] = item.get();
            group->smallestValue = std::min(group->smallestValue, code);
        }
        prevBeat = beat;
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
            else
                item->stem = 0;
        }
    }
    return 1;
}

int ChordStem(ScoreEngine& e, int32_t staff, const ScoreItem& item) {
    if (item.Kind() != kChordItem || staff < 0 || staff >= kStaffCount) return 0;
    const auto& c = static_cast<const NotationChord&>(item);
    return NotePosition(e.staves[staff], uint8_t(c.average)) > 4 ? -1 : 1;
}

int RunMeasurePass(ScoreEngine& e, int32_t staff, const MeasureChordList& list, uint16_t word,
                   NotationChord* carry, NotatedMeasure* out) {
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
