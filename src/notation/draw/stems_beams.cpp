/*
 * Strokes the stems of each group and then adds flags if it is not beamed, or beams if it is,
 * after PlaceStems has settled where stems end and beams lie. The beams come from one walk over
 * neighbouring pairs. For each of the three beam rows a counter, in thirty-seconds, tells how far
 * the walk is into that row's unit and so whether a pair is joined or the row breaks. A stroke
 * that cannot be settled yet stays pending until the next pair shows whether it becomes a full
 * segment or a short hook.
 */
#include "notation/draw/stems_beams.h"

#include <algorithm>
#include <cstdlib>

#include "notation/draw/score_render_glyphs.h"
#include "notation/metre_table.h"
#include "notation/pitch_notation.h"

namespace vexa {

namespace {

enum BeamClass { kOther, kOneBeam, kTwoBeams, kThreeBeams };

// Value codes count two per thirty-second: 8 is an eighth, 4 a sixteenth and 2 a thirty-second. 12
// and 6 are the dotted forms, which keep the number of beams.
BeamClass ClassOf(int32_t value) {
    switch (value) {
    case 8:
    case 12: return kOneBeam;
    case 4:
    case 6: return kTwoBeams;
    case 2: return kThreeBeams;
    default: return kOther;
    }
}

// A chord with an empty layout gives null just like a rest, so it gets no stem and ItemX falls
// back to the item's own x.
const NotationChord* AsChord(const ScoreItem* item) {
    if (item == nullptr || item->Kind() != kChordItem) return nullptr;
    const auto* c = static_cast<const NotationChord*>(item);
    return c->layout.count > 0 ? c : nullptr;
}

// Chords stand where their layout was placed; rests only have the item x.
int32_t ItemX(const ScoreItem* item) {
    const NotationChord* c = AsChord(item);
    return c ? c->layout.x : item->x;
}

void Line(DrawContext& dc, int32_t x1, int32_t x2, int32_t y) {
    dc.MoveTo(x1, y);
    dc.LineTo(x2, y);
}

// The beam rows and anchors of one group, and its hooks.
struct BeamRows {
    DrawContext& dc;
    bool up;
    int32_t y[3];

    // Stems stand at x + 8 when up and at x when down, so a stroke starts one to the right of the
    // previous stem and ends one to the left of the current one.
    int32_t Leave(int32_t x) const { return up ? x + 9 : x + 1; }
    int32_t Arrive(int32_t x) const { return up ? x + 7 : x - 1; }
    void Segment(int row, int32_t prevX, int32_t curX) { Line(dc, Leave(prevX), Arrive(curX), y[row]); }
    void BackAtCurrent(int row, int32_t curX) { Line(dc, Arrive(curX), Arrive(curX) - 5, y[row]); }
    void ForwardAtPrevious(int row, int32_t prevX) { Line(dc, Leave(prevX), Leave(prevX) + 5, y[row]); }
    void AtPrevious(int row, int32_t prevX, bool forward) {
        if (forward) ForwardAtPrevious(row, prevX);
        else Line(dc, Arrive(prevX), Arrive(prevX) - 5, y[row]);
    }
};

// A second- or third-row stroke that the previous chord still lacks; the direction is the side its
// hook takes if no segment replaces it.
struct Pending {
    bool on = false;
    bool forward = true;
};

void DrawGroupBeams(DrawContext& dc, const BeamGroup& g, const MetreTable& m, int32_t q) {
    const int32_t v0 = g.smallestValue;
    const int32_t c = v0 == 2 ? 2 : (v0 == 4 || v0 == 6) ? 1 : 0;
    // The table holds three units per row: entries 0 to 2 for the main beam, 3 to 5 for the second
    // and 6 to 8 for the third, each picked by the group's smallest value.
    int32_t u1 = m.beamNumbers[c], u2 = m.beamNumbers[3 + c];
    const int32_t u3 = m.beamNumbers[6 + c];
    // A group of eighths of an x/8 measure is under one main beam, and its
    // sixteenths under one second beam, as in a beat of 6/8.
    const bool eighthGroups = !m.compound && q > 0 && m.beat * 2 == q;
    // 480 ticks per quarter give 60. The lower bound of 1 keeps the divisions below from dividing
    // by zero.
    const int32_t thirtySecond = std::max(q / 8, 1);
    if (eighthGroups && g.unitLength > 0) {
        // A unit of 720 ticks at 60 per thirty-second becomes 12, the same measure the counters
        // use.
        u1 = g.unitLength / thirtySecond;
        if (c <= 1) u2 = u1;
    }
    const bool up = g.stem == -1;
    // y grows downwards and up-stems carry the beam at their top, so further rows go down towards
    // the heads; for down-stems they go up.
    const int32_t d = up ? 1 : -1;
    BeamRows rows{dc, up, {g.beamY, g.beamY + 5 * d, g.beamY + 10 * d}};

    const ScoreItem* first = g.items[0];
    int32_t h = ValueCode(first->duration, q) / 2;
    // The walk starts behind the first item, so every counter already holds that item's length.
    int32_t a1 = h, a2 = h, a3 = h;
    if (eighthGroups) a1 += std::max(first->start - g.unitStart, 0) / thirtySecond;
    Pending p2, p3;
    BeamClass prev = ClassOf(ValueCode(first->duration, q));
    if (prev == kTwoBeams || prev == kThreeBeams) p2 = {true, true};
    if (prev == kThreeBeams) p3.on = true;

    for (int32_t j = 1; j < g.count; ++j) {
        const ScoreItem* cur = g.items[j];
        const int32_t v = ValueCode(cur->duration, q);
        const BeamClass now = ClassOf(v);
        h = v / 2;
        const bool last = j == g.count - 1;
        const int32_t px = ItemX(g.items[j - 1]), cx = ItemX(cur);
        // The class comes from the length alone, so an eighth rest inside a group is beamed over.
        // Values without beams get no stroke but still advance the counters below.
        if (prev != kOther && now != kOther) {
            // The last item has no later chord to join, so its hook has to point back.
            const bool end2 = a2 + h == u2 || last, end3 = a3 + h == u3 || last;
            // A counter of 0 means the current item opens a new unit, so that row is not joined
            // back to the previous chord.
            const bool within2 = a2 > 0 && a2 + h <= u2, within3 = a3 > 0 && a3 + h <= u3;
            if (a1 + h <= u1) rows.Segment(0, px, cx);
            if (prev == kOneBeam && now != kOneBeam) {
                if (end2) {
                    rows.BackAtCurrent(1, cx);
                    p2.on = false;
                } else {
                    // The side depends on the sixteenths passed: after an eighth a2 is 4, 4 / 2 =
                    // 2 is even and the hook points forward; after a dotted eighth a2 is 6, giving
                    // 3, and it points back.
                    p2 = {true, (a2 / 2) % 2 == 0};
                }
                if (now == kThreeBeams) {
                    if (end3) rows.BackAtCurrent(2, cx);
                    p3.on = !end3;
                }
            } else if (prev == kTwoBeams && now == kOneBeam) {
                if (p2.on) rows.AtPrevious(1, px, p2.forward);
                p2.on = false;
            } else if (prev == kTwoBeams && now == kTwoBeams) {
                // Four sixteenths with u1 = 8 and u2 = 4: the first and third pair find a2 = 2 and
                // are joined, the middle pair finds a2 = 0 and only marks the third chord as
                // pending. The second row thus shows two pairs under one main beam.
                if (within2) {
                    rows.Segment(1, px, cx);
                    p2.on = false;
                } else if (p2.on) {
                    rows.AtPrevious(1, px, p2.forward);
                    p2.on = false;
                } else {
                    p2 = {true, true};
                }
            } else if (prev == kTwoBeams && now == kThreeBeams) {
                if (within2) {
                    rows.Segment(1, px, cx);
                    p2.on = false;
                } else {
                    p2 = {true, true};
                }
                if (end3) rows.BackAtCurrent(2, cx);
                p3.on = !end3;
            } else if (prev == kThreeBeams && now == kOneBeam) {
                if (p2.on) rows.ForwardAtPrevious(1, px);
                if (p3.on) rows.ForwardAtPrevious(2, px);
                p2.on = p3.on = false;
            } else if (prev == kThreeBeams && now == kTwoBeams) {
                if (within2) {
                    rows.Segment(1, px, cx);
                    p2.on = false;
                } else {
                    p2 = {true, true};
                }
                if (p3.on) rows.ForwardAtPrevious(2, px);
                p3.on = false;
            } else if (prev == kThreeBeams && now == kThreeBeams) {
                if (within2 || p2.on) {
                    rows.Segment(1, px, cx);
                    p2.on = false;
                }
                if (within3 || p3.on) {
                    rows.Segment(2, px, cx);
                    p3.on = false;
                } else {
                    p3.on = true;
                }
            }
        }
        a1 += h;
        a2 += h;
        a3 += h;
        if (a1 >= u1) a1 = 0;
        if (a2 >= u2) a2 = 0;
        if (a3 >= u3) a3 = 0;
        // Units nest: when a row's unit ends, the rows inside it start again at 0 too, even if
        // their own unit was not full.
        if (a1 == 0) a2 = 0;
        if (a2 == 0) a3 = 0;
        prev = now;
    }
}

}  // namespace

bool DrawBeams(ScoreEngine& e, DrawContext& dc, int32_t staff, NotatedMeasure& nm) {
    Staff* s = StaffAt(e, staff);
    if (s == nullptr || !s->visible || e.drawing == nullptr) return false;
    SelectionScope keep(dc);
    const int32_t q = e.ticksPerQuarter;
    // Has to come first: the stems read layout.stemEnd and the beams read g->beamY.
    PlaceStems(*s, nm, q);
    for (int32_t gi = 0; gi < nm.groupCount; ++gi) {
        BeamGroup* g = nm.Group(gi);
        if (g == nullptr || g->count <= 0) continue;
        const bool beamed = IsBeamed(*g);
        // Selected anew for each group, since a beamed group before it leaves the beam pen
        // selected.
        dc.SelectPen(&e.drawing->blackPen);
        for (int32_t i = 0; i < g->count; ++i) {
            const NotationChord* c = AsChord(g->items[i]);
            if (c == nullptr || c->stem == 0) continue;
            const bool up = c->stem == -1;
            // The beam anchors in BeamRows count on these two offsets; change them together.
            const int32_t x = up ? c->layout.x + 8 : c->layout.x;
            const int32_t end = c->layout.stemEnd;
            dc.MoveTo(x, StemStartY(*s, *c));
            dc.LineTo(x, end);
            if (!beamed) DrawFlag(e, dc, staff, FlagKindOf(ValueCode(c->duration, q)), c->stem, x, end, kCodeBlack);
        }
        if (beamed) {
            dc.SelectPen(&e.drawing->beamPen);
            DrawGroupBeams(dc, *g, e.metre, q);
        }
    }
    return true;
}

}  // namespace vexa
