/*
 * Works out how a chord is drawn on its staff without drawing it. LayoutChordHeads goes through
 * the notes in one fixed order, from the stem's far end, in three passes: pitch and position,
 * heads moved aside for seconds, then columns of accidentals. Each pass needs the results of the
 * one before, and the total width comes last. The caller has to set the layout's value code
 * beforehand, for which ChordGlyph offers the conversion from a duration.
 */
#include "notation/chord_heads.h"

#include <cstdlib>

#include "notation/metre_table.h"
#include "notation/pitch_notation.h"

namespace vexa {

namespace {

// `a` is the room for accidentals. Stem down, value 12 and one sharp (8) give 8 + 20 = 28, or 8 +
// 29 = 37 with a second; the dotted codes 6, 12, 24 and 48 take ten more than the others there.
int32_t GroupWidth(int32_t a, int32_t v, int32_t stem, bool seconds) {
    if (stem == 1) {
        if (v == 6 || v == 12 || v == 24 || v == 48) return a + (seconds ? 29 : 20);
        return a + (seconds ? 19 : 10);
    }
    if (v <= 12) {
        if (v == 6 || v == 12) return a + (seconds ? 29 : 20);
        return a + (seconds ? 19 : 18);
    }
    return a + (seconds ? 19 : 10) + ((v == 24 || v == 48) ? 10 : 0);
}

}  // namespace

ChordGlyphInfo ChordGlyph(uint16_t duration, int32_t ticksPerQuarter) {
    ChordGlyphInfo g;
    g.value = ValueCode(duration, ticksPerQuarter);
    // The limits are inclusive: 24 is still filled, 48 still a half, and anything above is a
    // whole.
    g.headKind = g.value <= 24 ? 2 : (g.value <= 48 ? 1 : 0);
    g.dots = IsDottedValue(g.value) ? 1 : 0;
    return g;
}

int32_t AccidentalWidth(int32_t code) {
    switch (code) {
    case kNatural:
    case kSharp:
    case kFlat:
    case kDoubleSharp: return 8;
    case kDoubleFlat: return 14;
    default: return 0;
    }
}

int LayoutChordHeads(Staff& staff, NotationChord& chord, int apply) {
    ChordLayout& lay = chord.layout;
    const int32_t n = chord.count < kMaxWrittenNotes ? chord.count : kMaxWrittenNotes;
    lay.count = n;
    lay.stem = chord.stem;
    lay.dotted = IsDottedValue(lay.value) ? 1 : 0;
    if (n <= 0) return 0;

    // Stem down works from the highest note down, otherwise from the lowest up.
    const bool down = chord.stem == 1;
    int32_t order[kMaxWrittenNotes];
    for (int32_t k = 0; k < n; ++k) order[k] = down ? n - 1 - k : k;

    lay.noteTies = 0;
    for (int32_t k = 0; k < n; ++k) {
        HeadEntry& h = lay.heads[order[k]];
        const NoteEntry& note = chord.notes[order[k]];
        h.marks = note.marks;
        h.tie = note.tie;
        if (note.tie != 0) lay.noteTies = 1;
        h.position = NotePosition(staff, note.note, &h.pitch);
        SpelledPitch drawn = h.pitch;
        // Changes the copy alone: h.pitch keeps the spelling while h.accidental gets the sign to
        // draw. The state advances with each note, so the visiting order matters.
        if (apply) ApplyAccidentalState(staff, drawn, h.position);
        h.accidental = drawn.accidental;
    }

    // Seconds: every other head of a run of close notes goes to the far side.
    bool seconds = false;
    for (int32_t k = 0; k < n; ++k) {
        HeadEntry& h = lay.heads[order[k]];
        h.headOffset = 0;
        if (k == 0) continue;
        const HeadEntry& prev = lay.heads[order[k - 1]];
        // A head beside a moved one stays, so positions 3, 4, 5 with the stem up get offsets 0, 9,
        // 0.
        if (std::abs(h.position - prev.position) <= 1 && prev.headOffset == 0) {
            h.headOffset = down ? -9 : 9;
            seconds = true;
        }
    }

    // Accidental columns: signs closer than six positions stack leftwards.
    bool used[7] = {};
    int32_t lastPos[7] = {};
    // With the stem down the moved heads stand on the left, so the signs start one column, 9
    // pixels, further out.
    const int32_t startColumn = (down && seconds) ? 2 : 1;
    int32_t running = 0, widest = 0;
    for (int32_t k = 0; k < n; ++k) {
        HeadEntry& h = lay.heads[order[k]];
        const int32_t w = AccidentalWidth(h.accidental);
        h.column = startColumn;
        h.accidentalOffset = 0;
        if (h.accidental == kNoSign) continue;
        // Takes the first column whose last sign is at least six away. Stem up, sharps at 4, 6 and
        // 10 get columns 1, 2 and 1, with offsets 8, 16 and 8, as the first column restarts the
        // sum.
        int32_t c = startColumn;
        while (c <= 6 && used[c] && std::abs(lastPos[c] - h.position) <= 5) ++c;
        // With the columns full, the sign gets just its own width and does not widen the group.
        if (c > 6) {
            h.accidentalOffset = w;
            continue;
        }
        if (c == startColumn) running = (down && seconds) ? 9 : 0;
        running += w;
        h.column = c;
        h.accidentalOffset = running;
        used[c] = true;
        lastPos[c] = h.position;
        if (running > widest) widest = running;
    }

    lay.width = GroupWidth(widest, lay.value, lay.stem, seconds);
    return 1;
}

}  // namespace vexa
