/*
 * Fills a page greedily, one grand-staff line after another. LayoutLines keeps one PageLayout for
 * the whole page; its Line method measures the next measure and either accepts it or leaves it to
 * open the following line. The last accepted metre and key, and the notes tied over the bar line,
 * pass from measure to measure, so measures must be visited in order. Each line is justified
 * before the next begins.
 */
#include <algorithm>

#include "notation/layout/score_layout.h"
#include "notation/pitch_notation.h"
#include "notation/source/chord_extract.h"
#include "notation/source/held_notes.h"

namespace vexa {

namespace {

uint16_t MetreWord(NotationSource& doc, int32_t measure, uint16_t fallback) {
    int32_t n = 0, d = 0;
    if (!doc.MetreAtMeasure(measure, &n, &d)) return fallback;
    return TimeSigWord(uint32_t(n), uint32_t(d));
}

int32_t KeyOf(NotationSource& doc, int32_t measure) {
    int32_t key = 0, mode = 0;
    doc.KeyAtMeasure(measure, &key, &mode);
    return WrittenKey(key);
}

// Lays out one page, measure by measure; `a` is the next measure to place.
class PageLayout {
public:
    PageLayout(ScoreEngine& e, const LayoutRange& range, NotationSource& doc, int32_t a)
        : e_(e), range_(range), doc_(doc), a_(a) {
        // The measure before the page supplies the metre and key to compare with, so a change
        // right at the page's start is still noticed. Measure 0 is compared with itself; Measure
        // tests for a == 0 to show its time signature anyway.
        const int32_t before = a > 0 ? a - 1 : a;
        prevTime_ = MetreWord(doc, before, e.timeSignature);
        prevKey_ = KeyOf(doc, before);
        carry_[0].Clear();
        carry_[1].Clear();
    }

    bool MoreMeasures() const { return a_ <= range_.sectionLast; }

    void Line(int32_t i, LineList& lines) {
        const int32_t upper = 2 * i, lower = upper + 1;
        const Staff& st = e_.staves[upper];
        const int32_t width = std::max(0, st.rightX - st.leftX);
        ScoreLine& line = *lines.NewLine(a_);
        int32_t used = 0;
        while (width > 0 && MoreMeasures() && used < width) {
            const bool first = line.headers.empty();
            MeasureHeader h;
            const int32_t w = Measure(upper, lower, first, &h);
            // A measure that would exactly fill the line moves on: with width 800 and 600 used,
            // 199 fits but 200 does not. The first is taken at any width, or an oversized measure
            // would never be placed.
            if (first || used + w < width) {
                line.AddMeasure(h);
                ++a_;
                prevTime_ = h.timeSignature;
                prevKey_ = key_;  // the key in force, also where no signature is drawn
            }
            // Added for a rejected measure too, which brings the sum to at least the width and
            // ends the loop.
            used += w;
        }
        JustifyLine(line, width);
    }

private:
    // Fills the header of measure a_ and returns the measure's whole width.
    int32_t Measure(int32_t upper, int32_t lower, bool first, MeasureHeader* h) {
        const int32_t a = a_;
        h->measure = a;
        MeasureChordList lists[2];
        MeasureChords(doc_, range_.trackA, a, &lists[0]);
        MeasureChords(doc_, range_.trackB, a, &lists[1]);

        int32_t prefix = first ? kClefRoom : 0;
        key_ = KeyOf(doc_, a);
        const bool keyChanged = key_ != prevKey_;
        if (first || keyChanged) {
            h->key = key_;
            h->previousKey = prevKey_;
            e_.staves[upper].SetKey(key_);
            e_.staves[lower].SetKey(key_);
            prefix += KeySignatureWidth(*h);
        }
        if (a == range_.sectionFirst || keyChanged || a == 0) h->startBar = 3;
        else if (first) h->startBar = 1;
        else h->startBar = 0;
        prefix += BarLineWidth(h->startBar);

        const uint16_t time = MetreWord(doc_, a, prevTime_);
        h->timeSignature = time;
        if (time != prevTime_ || a == 0 || a == range_.sectionFirst) {
            h->showTimeSignature = 1;
            prefix += TimeSignatureWidth(*h);
        }
        // The notation of every measure follows its own metre, shown or not
        // (a layout may start where the engine was left in another metre).
        if (e_.timeSignature != time) SetTimeSignature(e_, time);
        prefix += kPad;

        // The previous line may have measured this same measure before rejecting it, which already
        // moved the carry past its end. So a line's start fetches the carry anew; further on it
        // comes from the measure before.
        if (first) {
            CarryIntoMeasure(doc_, range_.trackA, a, &carry_[0]);
            CarryIntoMeasure(doc_, range_.trackB, a, &carry_[1]);
        }
        // These defaults stand when MeasureWidth fails, since it then writes neither output.
        int32_t content[2] = {0, 0}, lead[2] = {kDefaultLeadWidth, kDefaultLeadWidth};
        MeasureWidth(e_, upper, lists[0], time, &carry_[0], &content[0], &lead[0]);
        MeasureWidth(e_, lower, lists[1], time, &carry_[1], &content[1], &lead[1]);
        // Both staves share one header, so the larger lead and content serve both and equal start
        // ticks line up.
        h->leadWidth = std::max(lead[0], lead[1]);
        h->contentWidth = std::max({content[0], content[1], kMinContentWidth});
        h->endBar = a == range_.sectionLast ? 4 : 2;
        return prefix + h->leadWidth + h->contentWidth + kPad + BarLineWidth(h->endBar);
    }

    ScoreEngine& e_;
    const LayoutRange& range_;
    NotationSource& doc_;
    int32_t a_;
    uint16_t prevTime_ = kCommonTime;
    int32_t prevKey_ = 0;
    int32_t key_ = 0;
    NotationChord carry_[2];
};

}  // namespace

bool LayoutLines(ScoreEngine& e, const LayoutRange& range, NotationSource& doc, int32_t first, LineList* lines) {
    if (!lines) return false;
    lines->ClearLines();
    // The engine has staves for six lines; a taller page shows no more.
    const int32_t count = std::clamp(range.linesPerPage, 0, kMaxPageLines);
    PageLayout page(e, range, doc, first);
    for (int32_t i = 0; i < count && page.MoreMeasures(); ++i) page.Line(i, *lines);
    return true;
}

}  // namespace vexa
