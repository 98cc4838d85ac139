/*
 * Draws one line of grand staves from left to right. DrawLine checks the staves, then a
 * LineDrawing walks the measure headers and hands the x where one measure ends to the next. Metre
 * and key live in the engine and change along the way, so the measures have to be drawn in order.
 * Notes held over a bar line travel in four carries with matching tie positions; the first measure
 * gets its carries from the measure before it, which is not drawn on this line.
 */
#include "notation/draw/line_draw.h"

#include "notation/draw/measure_draw.h"
#include "notation/draw/score_render_staves.h"
#include "notation/measure_notation.h"
#include "notation/source/chord_extract.h"
#include "notation/source/held_notes.h"
#include "ritmo32/song.h"

namespace vexa {

namespace {

constexpr int32_t kWrongUpperTrack = TrackNo::WrongUpper;
constexpr int32_t kWrongLowerTrack = TrackNo::WrongLower;

// Leaves the engine's metre as it is when the source has none for the measure, and sets it only on
// a change.
void TakeMetre(ScoreEngine& e, NotationSource& doc, int32_t measure) {
    int32_t n = 0, d = 0;
    if (!doc.MetreAtMeasure(measure, &n, &d)) return;
    const uint16_t word = TimeSigWord(uint32_t(n), uint32_t(d));
    if (word != e.timeSignature) SetTimeSignature(e, word);
}

void TakeTimeSignature(ScoreEngine& e, uint16_t word) {
    if (word != e.timeSignature) SetTimeSignature(e, word);
}

// The four carries of a line: target notes and wrong notes of both staves,
// with the x where a tie into the next measure starts.
class LineDrawing {
public:
    LineDrawing(ScoreEngine& e, DrawContext& dc, NotationSource& doc, int32_t upper, int32_t lower,
                const LayoutRange& range, uint16_t flags)
        : e_(e), dc_(dc), doc_(doc), range_(range), flags_(flags), staff_{upper, lower} {
        for (NotationChord& c : carry_) c.Clear();
        // Either flag turns on the second pair of tracks; the flags themselves are passed on to
        // DrawWrongNotes, which gets both.
        wrong_ = (flags & (kShowWrongHeads | kShowWrongBars)) != 0;
    }

    bool Draw(ScoreLine& line) {
        if (line.headers.empty()) return true;
        // Wraps the whole line, so the pen selected next does not outlast this call.
        SelectionScope keep(dc_);
        dc_.SelectPen(&e_.drawing->blackPen);
        if (flags_ & kShowMeasureNumber) Label(line);
        TakeMetre(e_, doc_, line.headers.front().measure);
        int32_t x = 0;
        const size_t n = line.headers.size();
        for (size_t i = 0; i < n; ++i) x = Measure(line.headers[i], x, i == 0, i + 1 == n);
        return true;
    }

private:
    void Label(const ScoreLine& line) {
        MeasureLabel label;
        LineMeasureLabel(line, e_.staves[staff_[0]], &label);
        dc_.TextOut(label.x, label.y, label.text);
    }

    // The carries a line's first measure receives from the one before.
    void PrepareCarries(int32_t m) {
        TakeMetre(e_, doc_, m - 1);
        Carry(range_.trackA, m - 1, carry_[0]);
        Carry(range_.trackB, m - 1, carry_[1]);
        if (wrong_) {
            Carry(kWrongUpperTrack, m - 1, carry_[2]);
            Carry(kWrongLowerTrack, m - 1, carry_[3]);
        }
    }
    // The chord first takes what enters measure m, then CarryOut turns it, with the chords of m,
    // into what leaves it. The order of the two calls matters, since both work on the same carry.
    void Carry(int32_t track, int32_t m, NotationChord& carry) {
        MeasureChordList list;
        MeasureChords(doc_, track, m, &list);
        CarryIntoMeasure(doc_, track, m, &carry);
        CarryOut(list, &carry);
    }

    // Draws one measure and returns the x for the next. Signatures are set on the engine and
    // staves before the notes, which depend on them.
    int32_t Measure(MeasureHeader& h, int32_t x, bool first, bool last) {
        const int32_t m = h.measure;
        if (first && m > 0) PrepareCarries(m);
        MeasurePlaces p;
        MeasureGeometry(h, x, first, &p);
        DrawBarLine(e_, dc_, p.startBarX, staff_[0], staff_[1], h.startBar);
        MeasureChordList lists[2];
        MeasureChords(doc_, range_.trackA, m, &lists[0]);
        MeasureChords(doc_, range_.trackB, m, &lists[1]);
        if (h.key != kNoKey)
            for (int32_t s : staff_) {
                // The staff gets the new key before the change is drawn, so the old one has to be
                // passed along from the header.
                e_.staves[s].SetKey(h.key);
                DrawKeyChange(e_, dc_, s, p.keyX, kCodeBlack, h.previousKey);
            }
        if (h.showTimeSignature) {
            TakeTimeSignature(e_, h.timeSignature);
            for (int32_t s : staff_)
                DrawTimeSignature(dc_, e_.staves[s], h.timeSignature, p.timeX, kCodeBlack, e_.commonTime);
        }
        // Every measure is notated in its own metre, shown or not.
        TakeTimeSignature(e_, h.timeSignature);
        const MeasureFrame frame{p.contentX, h.contentWidth, h.timeSignature};
        // Made absolute with the upper staff's left edge, while the other positions here stay
        // relative to it.
        h.x = e_.staves[staff_[0]].leftX + frame.contentX;
        // Ties from the line before start at the left of this line. Entries 0 and 2 belong to the
        // upper staff, 1 and 3 to the lower; later measures use the x that the previous one
        // returned.
        if (first)
            for (int32_t k = 0; k < 4; ++k) tieIn_[k] = e_.staves[staff_[k % 2]].leftX + p.tieInX;
        if (flags_ & kShowGridLines)
            DrawGridLines(e_, dc_, staff_[0], staff_[1], lists[0], frame.contentX, frame.contentX + frame.contentWidth,
                          e_.grid);
        // Carry and tie position go in from the measure before and come out for the next, so
        // skipping a measure would break its ties.
        for (int32_t k = 0; k < 2; ++k)
            tieIn_[k] = DrawMeasure(e_, dc_, staff_[k], lists[k], frame, kCodeBlack, &carry_[k], tieIn_[k], last,
                                    flags_);
        if (wrong_) {
            const int32_t tracks[2] = {kWrongUpperTrack, kWrongLowerTrack};
            for (int32_t k = 0; k < 2; ++k) {
                MeasureChordList wrong;
                MeasureChords(doc_, tracks[k], m, &wrong);
                // Drawn after the target notes, so red lies over black where they meet. The
                // carries 2 and 3 keep these ties apart from those of the target notes.
                tieIn_[2 + k] = DrawWrongNotes(e_, dc_, staff_[k], wrong, frame, kCodeRed, &carry_[2 + k],
                                               tieIn_[2 + k], last, flags_);
            }
        }
        DrawBarLine(e_, dc_, p.endBarX, staff_[0], staff_[1], h.endBar);
        return p.nextX;
    }

    ScoreEngine& e_;
    DrawContext& dc_;
    NotationSource& doc_;
    // A reference, like the others above, so the object must not outlive the DrawLine call that
    // makes it.
    const LayoutRange& range_;
    uint16_t flags_;
    int32_t staff_[2];
    bool wrong_ = false;
    NotationChord carry_[4];
    int32_t tieIn_[4] = {};
};

}  // namespace

bool DrawLine(ScoreEngine& e, DrawContext& dc, NotationSource& doc, ScoreLine& line, int32_t upper, int32_t lower,
              const LayoutRange& range, uint16_t flags) {
    // The staves are later indexed directly, so both numbers have to be proven here.
    if (!e.drawing || !StaffAt(e, upper) || !StaffAt(e, lower)) return false;
    LineDrawing drawing(e, dc, doc, upper, lower, range, flags);
    return drawing.Draw(line);
}

}  // namespace vexa
