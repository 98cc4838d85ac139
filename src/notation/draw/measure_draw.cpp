#include "notation/draw/measure_draw.h"

#include "notation/chord_heads.h"
#include "notation/draw/score_render_chords.h"
#include "notation/draw/score_render_glyphs.h"
#include "notation/draw/stems_beams.h"
#include "notation/layout/score_layout.h"
#include "notation/measure_notation.h"

namespace vexa {

namespace {

constexpr int32_t kTieOutPast = 10;  // a tie out of a line ends past the content

double Scale(int32_t width, int32_t length) { return length > 0 ? double(width) / length : 0.0; }

// Sets every item's x and every chord's layout x and tie-in x; returns the
// x of the last item. A tie into the first chord of a measure that got a
// carry starts at tieInX, every other at the item before.
int32_t PlaceItems(NotatedMeasure& nm, int32_t x0, int32_t width, int32_t tieInX, bool carried) {
    int32_t f = x0;
    bool firstChord = true;
    for (auto& item : nm.items) {
        const int32_t x = ItemX(x0, width, nm.length, item->start);
        item->x = x;
        if (item->Kind() == kChordItem) {
            auto& c = static_cast<NotationChord&>(*item);
            c.layout.tieInX = firstChord && carried ? tieInX : f;
            c.layout.x = x;
            firstChord = false;
        }
        f = x;
    }
    return f;
}

void DrawMeasureRest(ScoreEngine& e, DrawContext& dc, const Staff& s, const ScoreItem& rest, const NotatedMeasure& nm,
                     int32_t x0, int32_t width, int32_t code) {
    const bool only = nm.items.size() == 1;
    // A rest filling the measure is written as a whole rest, whatever the metre.
    const uint16_t duration = rest.duration == nm.length ? uint16_t(4 * e.ticksPerQuarter) : rest.duration;
    const RestGlyphInfo g = RestGlyph(duration, e.ticksPerQuarter);
    const int32_t t = g.rest == kRestThirtySecond ? 1 : g.rest == kRestQuarter ? 2 : 3;
    const int32_t tDot = g.rest == kRestQuarter ? t + 1 : t;
    const int32_t x = RestItemX(x0, width, nm.length, rest.start, only);
    DrawRest(e, dc, RestBitmap(e, g.rest), x, s.topY + 4 * t - 4, g.dots, s.topY + 4 * tDot - 2, code);
}

}  // namespace

int32_t DrawMeasure(ScoreEngine& e, DrawContext& dc, int32_t staff, const MeasureChordList& list,
                    const MeasureFrame& frame, int32_t code, NotationChord* carry, int32_t tieInX, int last,
                    uint16_t flags) {
    Staff* s = StaffAt(e, staff);
    if (!s || !carry) return 0;
    const int32_t x0 = s->leftX + frame.contentX, w = frame.contentWidth;
    const bool carried = carry->count > 0;
    NotatedMeasure nm;
    if (!RunMeasurePass(e, staff, list, frame.timeSignature, carry, &nm)) return x0;
    LayoutMeasureChords(e, staff, nm);
    const int32_t lastX = PlaceItems(nm, x0, w, tieInX, carried);

    // Stems come with the beams; the missed-note bars after all heads.
    const uint16_t chordFlags = flags & uint16_t(~(kShowStems | kShowMissedBars));
    const size_t n = nm.items.size();
    for (size_t i = 0; i < n; ++i) {
        ScoreItem& item = *nm.items[i];
        if (item.Kind() == kChordItem) {
            auto& c = static_cast<NotationChord&>(item);
            const int32_t tieOut = last && i + 1 == n ? x0 + w + kTieOutPast : 0;
            DrawChord(e, dc, staff, c.layout, c.tie, tieOut, code, chordFlags);
        } else {
            DrawMeasureRest(e, dc, *s, item, nm, x0, w, code);
        }
    }
    if (flags & kShowMissedBars) {
        const double scale = Scale(w, nm.length);
        for (auto& item : nm.items)
            if (item->Kind() == kChordItem)
                DrawRollBars(e, dc, staff, static_cast<const NotationChord&>(*item), x0, w, scale);
    }
    DrawBeams(e, dc, staff, nm);
    return lastX;
}

int32_t DrawWrongNotes(ScoreEngine& e, DrawContext& dc, int32_t staff, const MeasureChordList& list,
                       const MeasureFrame& frame, int32_t code, NotationChord* carry, int32_t tieInX, int,
                       uint16_t flags) {
    Staff* s = StaffAt(e, staff);
    if (!s || !carry) return 0;
    const int32_t x0 = s->leftX + frame.contentX, w = frame.contentWidth;
    const NotationChord incoming = *carry;
    // The held notes are bars, never notated chords of this measure.
    NotationChord empty;
    NotatedMeasure nm;
    if (!RunMeasurePass(e, staff, list, frame.timeSignature, &empty, &nm)) return x0;
    // What goes on over the bar line: the measure's own notes, or a held
    // note that outlasts this measure too (so it is not lost after one bar).
    NotationChord outgoing = incoming;
    CarryOut(list, &outgoing);
    *carry = outgoing;
    LayoutMeasureChords(e, staff, nm);
    const int32_t lastX = PlaceItems(nm, x0, w, tieInX, false);
    const double scale = Scale(w, nm.length);

    if (flags & kShowWrongHeads)
        for (auto& item : nm.items)
            if (item->Kind() == kChordItem)
                DrawWrongHeads(e, dc, staff, static_cast<const NotationChord&>(*item), x0, scale, code, flags);
    if (incoming.count > 0) {
        NotationChord held;
        held.CopyNotes(incoming);
        held.duration = incoming.duration;
        held.start = 0;
        held.tie = 0;
        held.layout.value = ChordGlyph(held.duration, e.ticksPerQuarter).value;
        LayoutChordHeads(*s, held, 0);
        held.layout.x = x0;
        held.x = x0;
        DrawRollBars(e, dc, staff, held, x0, w, scale);
    }
    if (flags & kShowWrongBars)
        for (auto& item : nm.items)
            if (item->Kind() == kChordItem)
                DrawRollBars(e, dc, staff, static_cast<const NotationChord&>(*item), x0, w, scale);
    return lastX;
}

}  // namespace vexa
