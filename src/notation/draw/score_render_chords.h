// Whole chords: heads, accidentals, ties, ledger lines and (optionally)
// stems, in a drawing code, or erased with the staff lines repaired.
#pragma once

#include <cstdint>

#include "notation/draw/score_resources.h"
#include "notation/score_items.h"

namespace vexa {

// A tie from x1 to x2 for a head whose top is y, over or under the heads,
// with the selected pen.
bool DrawTie(DrawContext& dc, int32_t x1, int32_t x2, int32_t y, int over);

// A chord of a measure with its layout filled (x, tie-in x, heads, head
// kind, dots, stem). Tie code: −1 in, 1 out, 2 both; a tie out is drawn
// only when tieOutX > 0. Nothing is drawn for an empty layout, an invisible
// staff or a chord that does not fit between the staff's ends.
bool DrawChord(ScoreEngine& e, DrawContext& dc, int32_t staff, const ChordLayout& layout, int32_t tie, int32_t tieOutX,
               int32_t code, uint16_t flags);

// A chord alone at x (Note Mode): lays its heads out without accidental
// state (into chord.layout, which RepairStaffLines reads) and draws them in
// the code, without ties or dots.
bool DrawLoneChord(ScoreEngine& e, DrawContext& dc, int32_t staff, NotationChord& chord, int32_t headKind, int32_t x,
                   int32_t code, uint16_t flags);

}  // namespace vexa
