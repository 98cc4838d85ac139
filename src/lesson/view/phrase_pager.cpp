/*
 * Lays a section out in page buffers and decides for each line of the page which buffer it shows.
 * Relayout fills the current buffer from the section start and the next one from the measure after
 * it; PageTurn swaps the two and refills the one set free. ComposePage turns the cursor, the
 * section end and both buffers into line states, so it has to run after such a change and before
 * ShownLine is used. While no line fits the window the buffers stay empty.
 */
#include "lesson/view/phrase_pager.h"

#include <algorithm>

namespace vexa {

bool PhrasePager::SetWindowSize(int32_t width, int32_t height, int32_t screenHeight) {
    linesFit_ = ComputePageGeometry(width, height, screenHeight, &geometry_);
    return linesFit_;
}

// Stores the values only: buffers and page starts still belong to the earlier section until
// Relayout runs.
void PhrasePager::SetSection(int32_t first, int32_t last, int32_t trackA, int32_t trackB) {
    sectionFirst_ = first;
    sectionLast_ = last;
    trackA_ = trackA;
    trackB_ = trackB;
}

LayoutRange PhrasePager::Range() const {
    return LayoutRange{geometry_.linesPerPage, sectionFirst_, sectionLast_, trackA_, trackB_};
}

ScoreLine* PhrasePager::ShownLine(int32_t i) const {
    if (i < 0 || i >= kMaxLineStates) return nullptr;
    const int32_t st = lineStates_[size_t(i)];
    return st == 1 ? buffers_[current_].LineAt(i) : st == 2 ? buffers_[next_].LineAt(i) : nullptr;
}

int32_t PhrasePager::LineOfCursor() const {
    int32_t index = 0;
    return buffers_[current_].FindLine(cursor_, &index) ? index : -1;
}

void PhrasePager::Relayout() {
    cursor_ = sectionFirst_;
    current_ = 0;
    next_ = 1;
    currentLine_ = 0;
    pageStartsReady_ = false;
    LayoutBuffer(current_, sectionFirst_);
    LayoutBuffer(next_, buffers_[current_].LastMeasureOfLastLine() + 1);
}

void PhrasePager::LayoutBuffer(int buffer, int32_t first) {
    LineList& lines = buffers_[buffer];
    // Cleared before the checks, so each early return leaves an empty buffer and not old lines.
    lines.ClearLines();
    if (!linesFit_ || !source_) return;
    PlacePageStaves(engine_, geometry_);
    engine_.grid = source_->Snap().q;
    RefreshMetre(engine_);
    // With a section of measures 4 to 11 whose page ends at 11, the next buffer is asked for 12
    // and stays empty.
    if (first > sectionLast_) return;
    LayoutLines(engine_, Range(), *source_, first, &lines);
}

void PhrasePager::LayoutFromPageStart() {
    LayoutBuffer(current_, pageStart_);
    LayoutBuffer(next_, buffers_[current_].LastMeasureOfLastLine() + 1);
}

void PhrasePager::ComposePage() {
    const LineList& cur = buffers_[current_];
    const LineList& nxt = buffers_[next_];
    int32_t index = 0;
    // A cursor outside the current page leaves the line as it was set.
    if (cur.FindLine(cursor_, &index)) currentLine_ = index;
    const int32_t lpp = std::min(geometry_.linesPerPage, kMaxPageLines);
    int32_t e = 0;
    if (cur.FindLine(sectionLast_, &e)) {
        endLine_ = e;
        pageState_ = e != lpp - 1 ? 0 : 2;
    } else if (nxt.FindLine(sectionLast_, &e)) {
        endLine_ = e;
        pageState_ = currentLine_ > 0 ? 4 : 1;
    } else {
        endLine_ = 0x7FFF;
        pageState_ = currentLine_ == 0 ? 1 : 3;
    }
    for (int32_t i = 0; i < kMaxLineStates; ++i) {
        int32_t st = 0;
        if (i < lpp) {
            switch (pageState_) {
            case 0:
            case 2: st = i <= endLine_ ? 1 : 0; break;
            case 1: st = 1; break;
            case 3: st = i < currentLine_ ? 2 : 1; break;
            default:
                // Above the cursor the following page, which ends with the
                // section: its lines after the end stay empty.
                st = i < currentLine_ ? (i <= endLine_ ? 2 : 0) : 1;
                break;
            }
        }
        // A line the buffer does not have is empty.
        if (st == 1 && !cur.LineAt(i)) st = 0;
        if (st == 2 && !nxt.LineAt(i)) st = 0;
        lineStates_[size_t(i)] = st;
    }
}

// Moves on by one line at most per call. The last line is counted from the lines laid out, so a
// short page also turns. The caller turns it and resets the line.
bool PhrasePager::FollowCursor() {
    const LineList& cur = buffers_[current_];
    if (cursor_ <= cur.LineLastMeasure(currentLine_)) return false;
    const int32_t lpp = std::min(geometry_.linesPerPage, int32_t(cur.lines.size()));
    if (currentLine_ >= lpp - 1) return true;
    ++currentLine_;
    return false;
}

void PhrasePager::PageTurn() {
    // Read before the swap, since afterwards next_ names the page just left.
    const int32_t start = buffers_[next_].LastMeasureOfLastLine() + 1;
    std::swap(current_, next_);
    LayoutBuffer(next_, start);
}

void PhrasePager::EnsurePageStarts() {
    if (pageStartsReady_) return;
    pageStarts_.ranges.clear();
    int32_t first = sectionFirst_;
    for (int guard = 0; first <= sectionLast_ && guard < 10000; ++guard) {
        // The third buffer is used so that the two on show keep their lines.
        LayoutBuffer(2, first);
        if (buffers_[2].lines.empty()) break;
        PageRange* r = pageStarts_.NewPageRange();
        r->first = first;
        r->last = buffers_[2].LastMeasureOfLastLine();
        // A page that ends before it starts would not advance; the loop stops there.
        if (r->last < first) break;
        first = r->last + 1;
    }
    pageStartsReady_ = true;
}

// Needs EnsurePageStarts first; the start found is what LayoutFromPageStart lays out from.
bool PhrasePager::FindPageOf(int32_t measure) { return pageStarts_.FindPageRange(measure, &pageStart_); }

}  // namespace vexa
