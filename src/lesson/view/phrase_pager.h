// The pages of Phrase Mode: the section laid out in grand-staff lines for
// the window's geometry, in two page buffers (the page being played and the
// following one) and a third for finding where pages start, and which
// buffer each line of the page shows as the cursor moves on (the lines
// above the cursor already show the following page). It draws nothing: the
// view draws the lines this composes.
#pragma once

#include <array>
#include <cstdint>

#include "notation/layout/score_layout.h"
#include "notation/score_engine.h"
#include "notation/score_lines.h"
#include "notation/source/notation_source.h"

namespace vexa {

constexpr int32_t kMaxLineStates = 24;

class PhrasePager {
public:
    // The engine is the view's, whose staves the layout places; the source
    // is the lesson (null: nothing is laid out).
    PhrasePager(ScoreEngine& engine, NotationSource* source) : engine_(engine), source_(source) {}

    // The window the lines are laid out for; returns whether a line fits.
    bool SetWindowSize(int32_t width, int32_t height, int32_t screenHeight);
    const PageGeometry& Geometry() const { return geometry_; }
    int32_t LinesPerPage() const { return geometry_.linesPerPage; }
    bool LinesFit() const { return linesFit_; }

    // The section and the two target tracks of its lines.
    void SetSection(int32_t first, int32_t last, int32_t trackA, int32_t trackB);
    int32_t SectionFirst() const { return sectionFirst_; }
    int32_t SectionLast() const { return sectionLast_; }
    int32_t TrackA() const { return trackA_; }
    int32_t TrackB() const { return trackB_; }
    LayoutRange Range() const;

    // The measure being played and the line of the current page it is on.
    int32_t Cursor() const { return cursor_; }
    void SetCursor(int32_t measure) { cursor_ = measure; }
    int32_t CurrentLine() const { return currentLine_; }
    void SetCurrentLine(int32_t line) { currentLine_ = line; }

    // The composition. The page state: 0 the section ends on the current
    // page before its last line, 2 on its last line; otherwise 1 with the
    // cursor on the first line, else 4 when the following page ends the
    // section and 3 when neither does. A line state: 0 empty, 1 the current
    // page's line, 2 the following page's line.
    int32_t PageState() const { return pageState_; }
    int32_t LineState(int32_t line) const { return line >= 0 && line < kMaxLineStates ? lineStates_[size_t(line)] : 0; }
    const std::array<int32_t, kMaxLineStates>& LineStates() const { return lineStates_; }
    // The line a page line shows, by its state (null: empty).
    ScoreLine* ShownLine(int32_t line) const;

    const LineList& Buffer(int i) const { return buffers_[i]; }
    int32_t CurrentBuffer() const { return current_; }
    int32_t NextBuffer() const { return next_; }
    // The current page's line holding the cursor, -1 if none.
    int32_t LineOfCursor() const;

    // From the section start: the cursor on its first measure, the current
    // page laid out from there and the following page after it; the page
    // starts are found again when asked for.
    void Relayout();
    // Lays out a buffer's lines from the measure (none past the section).
    void LayoutBuffer(int buffer, int32_t first);
    // The current page from the page start FindPageOf found, and the
    // following one after it.
    void LayoutFromPageStart();
    void ComposePage();
    // After the cursor moved forward: the next line when it left its line;
    // true when it left the page's last line, so the page is to turn.
    bool FollowCursor();
    // The following page becomes the current one; the one after it is laid
    // out in the other buffer.
    void PageTurn();
    // The first and last measure of every page of the section, once.
    void EnsurePageStarts();
    // Takes the start of the page holding the measure as the page start.
    bool FindPageOf(int32_t measure);
    const PageRangeList& PageStarts() const { return pageStarts_; }

private:
    ScoreEngine& engine_;
    NotationSource* source_;
    PageGeometry geometry_;
    bool linesFit_ = false;
    int32_t trackA_ = 1, trackB_ = 2;
    int32_t sectionFirst_ = 0, sectionLast_ = 32766;
    int32_t cursor_ = 0;
    LineList buffers_[3];
    PageRangeList pageStarts_;
    bool pageStartsReady_ = false;
    int32_t current_ = 0, next_ = 1;
    int32_t pageStart_ = 0;
    int32_t currentLine_ = 0;
    int32_t endLine_ = 0x7FFF;
    int32_t pageState_ = 0;
    std::array<int32_t, kMaxLineStates> lineStates_ = {};
};

}  // namespace vexa
