// The results of a judged try on the score: bare red heads for wrong
// notes, and bars that tint the notes' lengths for missed and wrong notes.
#include <algorithm>

#include "notation/chord_heads.h"
#include "notation/draw/measure_draw.h"
#include "notation/draw/score_render_glyphs.h"
#include "notation/pitch_notation.h"

namespace vexa {

namespace {
// Both marks are half as bright as a full channel, darker than the tints, so the tie dots stay
// apart from the bar they belong to.
constexpr Colour kRedMark = 0x000080;
constexpr Colour kBlueMark = 0x800000;

// Fractions are cut toward zero: 7 ticks at 0.5 pixels per tick give 3 pixels.
int32_t Scaled(int32_t ticks, double scale) { return int32_t(ticks * scale); }

// The tints work on the pixel already there. White turns into 255, 63, 63 here and 191, 191, 255
// in BlueTint, while black stays black or nearly so, which keeps staff lines and heads readable
// under a bar.
Colour RedTint(Colour c) { return Rgb(RedOf(c), GreenOf(c) / 4, BlueOf(c) / 4); }
Colour BlueTint(Colour c) {
    return Rgb(uint8_t(RedOf(c) * 3 / 4), uint8_t(GreenOf(c) * 3 / 4), uint8_t(std::min(BlueOf(c) + 50, 255)));
}
}  // namespace

bool DrawWrongHeads(ScoreEngine& e, DrawContext& dc, int32_t staff, const NotationChord& chord, int32_t x0,
                    double scale, int32_t code, uint16_t flags) {
    Staff* s = StaffAt(e, staff);
    if (!s || !s->visible || code <= 10) return false;
    const int32_t n = std::min(chord.count, kMaxWrittenNotes);
    for (int32_t i = 0; i < n; ++i) {
        const NoteEntry& note = chord.notes[i];
        if (note.tie == -1 || note.tie == 2) continue;  // its head stands where it was struck
        SpelledPitch spelled;
        const int32_t p = NotePosition(*s, note.note, &spelled);
        // The glyph follows the note's own length, not the chord's. The clamp comes before the
        // cast because 65537 would otherwise wrap to 1 and get the shortest value.
        const ChordGlyphInfo g = ChordGlyph(uint16_t(std::clamp(note.length, 0, 0xFFFF)), e.ticksPerQuarter);
        const int32_t x = x0 + Scaled(note.offset, scale);
        DrawHead(e, dc, HeadStrip(e, g.headKind), x, HeadTop(*s, p), g.dots, code);
        if ((flags & kShowAccidentals) && spelled.accidental != kNoSign)
            DrawAccidental(e, dc, staff, spelled.accidental, x - AccidentalWidth(spelled.accidental), p, code);
    }
    return true;
}

bool DrawRollBars(ScoreEngine& e, DrawContext& dc, int32_t staff, const NotationChord& chord, int32_t x0, int32_t width,
                  double scale) {
    Staff* s = StaffAt(e, staff);
    if (!s || !s->visible || chord.count <= 0) return false;
    const int32_t end = x0 + width;
    const int32_t n = std::min(chord.count, kMaxWrittenNotes);
    for (int32_t i = 0; i < n; ++i) {
        const NoteEntry& note = chord.notes[i];
        if (note.marks & 1) continue;  // matched: its green head says enough
        // A note struck here starts at its own offset plus 4. With x0 100, scale 0.25, offset 480
        // and length 240, x1 is 224 and x2 is 282. A note tied in has no onset of its own in the
        // measure, so its bar starts at the chord's x.
        int32_t x1 = 0, x2 = 0;
        // A written chord ties each note on its own.
        const int32_t tie = chord.layout.noteTies ? note.tie : chord.tie;
        if (tie == 2 || tie == -1) {
            x1 = chord.layout.x;
            x2 = x1 + Scaled(chord.duration, scale) - 2;
        } else {
            x1 = x0 + Scaled(note.offset, scale) + 4;
            x2 = x1 + Scaled(tie == 1 ? chord.duration : note.length, scale) - 2;
        }
        // A very short note can leave x2 at or before x1, as can this limit; RollBar then tints
        // nothing.
        x2 = std::min(x2, end);
        const int32_t y = s->topY + 4 * NotePosition(*s, note.note);
        RollBar(dc, x1, x2, y, (note.marks & 2) ? kCodeRed : kCodeBlack, tie);
    }
    return true;
}

void RollBar(DrawContext& dc, int32_t x1, int32_t x2, int32_t y, int32_t code, int32_t tie) {
    const bool red = code == kCodeRed;
    // A red bar covers four rows and a blue one two: for y 40, rows 38 to 41 against 39 and 40.
    const int32_t top = red ? y - 2 : y - 1, bottom = red ? y + 1 : y;
    // Tinted per output pixel, so a zoomed page keeps its smooth edges.
    if (x1 < x2) dc.Tint(x1, top, x2, bottom + 1, red ? RedTint : BlueTint);
    const Colour mark = red ? kRedMark : kBlueMark;
    // The dots lie outside the bar, 3 and 6 pixels from its ends, and are set even when the bar
    // itself is empty.
    if (tie == -1 || tie == 2) {
        dc.SetPixel(x1 - 3, y, mark);
        dc.SetPixel(x1 - 6, y, mark);
    }
    if (tie == 1 || tie == 2) {
        dc.SetPixel(x2 + 3, y, mark);
        dc.SetPixel(x2 + 6, y, mark);
    }
}

}  // namespace vexa
