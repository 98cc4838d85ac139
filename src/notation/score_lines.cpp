/*
 * Measures the signs at the head of a measure and keeps track of which measures lie on which line
 * and page. Lines and page ranges include both their first and last measure, and the searches
 * return the first entry that contains the measure. NewLine gives a line a provisional range,
 * which AddMeasure replaces with the first header it receives and then extends.
 */
#include "notation/score_lines.h"

#include <cstdlib>

#include "notation/written_key.h"

namespace vexa {

namespace {
// A header's key as written: "none" stays none, a value outside -7..+7 is
// key 0 (no signature).
int32_t HeaderKey(int32_t key) { return key == kNoKey ? kNoKey : WrittenKey(key); }
// Eight pixels a sign plus five: three sharps or three flats take 29.
int32_t SignsWidth(int32_t key) { return std::abs(key) * 8 + 5; }
}  // namespace

int32_t KeySignatureWidth(const MeasureHeader& h) {
    const int32_t key = HeaderKey(h.key);
    if (key == kNoKey) return 0;
    // A change to key 0 still needs room for the naturals that cancel the previous key: from two
    // sharps, 21 pixels.
    if (key == 0) return CancelWidth(h);
    return SignsWidth(key);
}

int32_t CancelWidth(const MeasureHeader& h) {
    const int32_t previous = HeaderKey(h.previousKey);
    if (previous == 0 || previous == kNoKey) return 0;
    return SignsWidth(previous);
}

int32_t TimeSignatureWidth(const MeasureHeader& h) {
    if (!h.showTimeSignature) return 0;
    const int32_t n = TimeSigNumerator(h.timeSignature), d = TimeSigDenominator(h.timeSignature);
    // The wider of the two numbers decides: 4/4 takes 15, 12/8 takes 25. Each is one byte, so
    // three digits are the most.
    if (n < 10 && d < 10) return 15;
    if (n >= 100 || d >= 100) return 35;
    return 25;
}

int32_t BarLineWidth(int32_t type) {
    switch (type) {
    case 1:
    case 2: return 1;
    case 3:
    case 4: return 4;
    case 5:
    case 6: return 5;
    default: return 0;
    }
}

void ScoreLine::AddMeasure(const MeasureHeader& h) {
    if (headers.empty()) {
        // The first header overrides the range set by NewLine. Later ones can only raise last;
        // first stays as it is.
        first = last = h.measure;
    } else if (h.measure > last) {
        last = h.measure;
    }
    headers.push_back(h);
}

ScoreLine* LineList::NewLine(int32_t measure) {
    lines.push_back(std::make_unique<ScoreLine>());
    lines.back()->first = lines.back()->last = measure;
    return lines.back().get();
}

ScoreLine* LineList::LineAt(int32_t index) const {
    if (index < 0 || index >= int32_t(lines.size())) return nullptr;
    return lines[size_t(index)].get();
}

int32_t LineList::LineFirstMeasure(int32_t index) const {
    const ScoreLine* l = LineAt(index);
    // A bad index also gives 0, so the result alone cannot be told from a line that starts at
    // measure 0.
    return l ? l->first : 0;
}

int32_t LineList::LineLastMeasure(int32_t index) const {
    const ScoreLine* l = LineAt(index);
    return l ? l->last : 0;
}

bool LineList::FindLine(int32_t measure, int32_t* index) const {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]->first <= measure && measure <= lines[i]->last) {
            if (index) *index = int32_t(i);
            return true;
        }
    }
    // The caller's index is left untouched here, whereas FindPageRange writes 0 when it finds
    // nothing.
    return false;
}

int32_t LineList::LastMeasureOfLastLine() const { return lines.empty() ? 0 : lines.back()->last; }

PageRange* PageRangeList::NewPageRange() {
    ranges.push_back(std::make_unique<PageRange>());
    return ranges.back().get();
}

bool PageRangeList::FindPageRange(int32_t measure, int32_t* first) const {
    for (const auto& r : ranges) {
        if (r->first <= measure && measure <= r->last) {
            if (first) *first = r->first;
            return true;
        }
    }
    if (first) *first = 0;
    return false;
}

}  // namespace vexa
