// The score layout: how wide each measure is, which measures share a line,
// how a line is stretched to its full width, and where bar lines,
// signatures and notes of a measure stand. Pure arithmetic; the drawing
// places everything by these numbers.
#pragma once

#include <cstdint>
#include <string>

#include "notation/score_containers.h"
#include "notation/score_engine.h"
#include "notation/score_lines.h"
#include "notation/source/notation_source.h"

namespace vexa {

// Fixed spacing, in pixels.
constexpr int32_t kClefRoom = 29;       // start of a line's first measure
constexpr int32_t kSignatureInset = 3;  // signatures start after the running x
constexpr int32_t kPad = 9;             // before the lead and after the content
constexpr int32_t kMinContentWidth = 72;
constexpr int32_t kRestLeadWidth = 12;
constexpr int32_t kDefaultLeadWidth = 9;
constexpr int32_t kLoneRestShift = 14;
constexpr int32_t kMaxPageLines = kStaffCount / 2;

// One measure on one staff. Runs the measure pass with the carry (which
// leaves holding what sounds on past the bar line) and measures the
// notation: the content gives every occurrence of the shortest value the
// room of the widest glyph group; the lead is the first item's width.
int MeasureWidth(ScoreEngine& e, int32_t staff, const MeasureChordList& list, uint16_t timeSignature,
                 NotationChord* carry, int32_t* contentWidth, int32_t* leadWidth);

// What the Phrase view contributes to a page layout.
struct LayoutRange {
    int32_t linesPerPage = 0;
    int32_t sectionFirst = 0;
    int32_t sectionLast = 0;
    int32_t trackA = 1;  // upper staff of every line
    int32_t trackB = 2;  // lower staff
};

// Fills the line list (cleared first) with up to linesPerPage lines from
// measure `first`, line i on staves 2i and 2i + 1, whose extents give the
// line width (at most six lines: the engine has twelve staves). Sets the
// staves' keys and the engine's time signature as it goes. Returns false only
// without a line list.
bool LayoutLines(ScoreEngine& e, const LayoutRange& range, NotationSource& doc, int32_t first, LineList* lines);

// The width a line's measures take before justification.
int32_t NaturalLineWidth(const ScoreLine& line);
// Stretches (or, for a lone oversized measure, shrinks) the content widths
// so that the line is exactly `width` wide.
int JustifyLine(ScoreLine& line, int32_t width);

// Positions of one measure, relative to the upper staff's left x.
struct MeasurePlaces {
    int32_t startBarX = 0;
    int32_t keyX = 0;   // key signature (or cancelling naturals)
    int32_t timeX = 0;  // time signature
    int32_t contentX = 0;
    int32_t endBarX = 0;
    int32_t nextX = 0;   // running x of the next measure
    int32_t tieInX = 0;  // first of line: where ties from the previous line start
};
int MeasureGeometry(const MeasureHeader& h, int32_t runningX, int firstOfLine, MeasurePlaces* out);
// Walks a line and stores each header's absolute content x. Returns the
// running x after the last measure (the line width once justified).
int32_t PlaceLineHeaders(ScoreLine& line, int32_t upperLeftX);

// x of an item of a measure; a rest alone in its measure stands further left.
int32_t ItemX(int32_t contentX, int32_t contentWidth, int32_t length, int32_t start);
int32_t RestItemX(int32_t contentX, int32_t contentWidth, int32_t length, int32_t start, int onlyItem);

// The measure number written above a line: its first measure as the score
// numbers it (from 1 at the lesson's first measure), the same in every
// section, pane and mode.
struct MeasureLabel {
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
};
int LineMeasureLabel(const ScoreLine& line, const Staff& upper, MeasureLabel* out);

// The Phrase page: how many grand-staff lines fit a window and where their
// staves lie.
struct PageGeometry {
    int32_t a = 0;  // gap above the marker band
    int32_t b = 0;  // gap between the staves
    int32_t c = 0;  // gap below the bass staff
    int32_t linesPerPage = 0;
    int32_t lineHeight = 0;
    int32_t staffLeft = 0;  // extent of the staff lines
    int32_t staffRight = 0;
    PageRect page;  // edges of the staves, top and bottom of the page
};
// True when at least one line fits (the out record is filled either way).
bool ComputePageGeometry(int32_t clientWidth, int32_t clientHeight, int32_t screenHeight, PageGeometry* out);
int32_t LineTopY(const PageGeometry& g, int32_t line);
int32_t MarkerBandY(const PageGeometry& g, int32_t line);
int32_t TrebleTopY(const PageGeometry& g, int32_t line);
int32_t BassTopY(const PageGeometry& g, int32_t line);
// Places the staves of the lines that fit and hides the others; sets the
// engine's page rectangle.
int PlacePageStaves(ScoreEngine& e, const PageGeometry& g);

}  // namespace vexa
