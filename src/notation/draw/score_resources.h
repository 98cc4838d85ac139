// The drawing resources of a score engine: its pens, the erase brush and
// the glyph bitmaps that live as long as the engine (clefs, digits and time
// symbols are loaded at each drawing). Plus the small selection helpers the
// drawing operations share.
#pragma once

#include <cstdint>

#include "draw/draw_context.h"
#include "notation/draw_codes.h"
#include "notation/score_engine.h"

namespace vexa {

// Display flags read by the drawing.
constexpr uint16_t kShowAccidentals = 0x0002;
constexpr uint16_t kShowStems = 0x0008;
constexpr uint16_t kShowMarks = 0x0100;

// Rest glyphs, in the order of their bitmaps.
enum RestKind : int32_t {
    kRestThirtySecond,
    kRestSixteenth,
    kRestEighth,
    kRestQuarter,
    kRestHalf,
    kRestWhole,
    kRestKinds
};
// Flag sizes; the direction is the stem's.
enum FlagKind : int32_t { kFlagNone, kFlagEighth, kFlagSixteenth, kFlagThirtySecond };

struct ScoreDrawingResources {
    Pen erasePen;
    Pen blackPen;
    Pen staffPen;
    Pen tiePen;
    Pen beamPen;
    Brush eraseBrush;
    Bitmap heads[3];    // by head kind: whole, half, filled
    Bitmap flagsUp[3];  // eighth, sixteenth, thirty-second
    Bitmap flagsDown[3];
    Bitmap dots[3];            // black, red, green
    Bitmap accidentals[5][3];  // by accidental code, then black, red, green
    Bitmap rests[kRestKinds];
};

// Creates the pens, brush and lasting glyphs of the engine (once). A glyph
// whose resource fails to load stays an empty bitmap, which draws nothing.
bool CreateScoreDrawing(ScoreEngine& e);
void ReleaseScoreDrawing(ScoreEngine& e);

// A score engine that owns its drawing resources from construction to
// destruction, as a score view holds it.
class DrawingScoreEngine : public ScoreEngine {
public:
    DrawingScoreEngine() { CreateScoreDrawing(*this); }
    ~DrawingScoreEngine() { ReleaseScoreDrawing(*this); }
};

// Replaces the erase brush and pen by ones of the colour; returns it.
Colour SetEraseColour(ScoreEngine& e, Colour colour);

// The glyphs by role; an empty bitmap without resources or for an unknown
// index. Colour index: 0 black, 1 red, 2 green.
const Bitmap& HeadStrip(const ScoreEngine& e, int32_t headKind);
const Bitmap& RestBitmap(const ScoreEngine& e, int32_t rest);
const Bitmap& DotBitmap(const ScoreEngine& e, int32_t code);
int32_t ColourIndex(int32_t code);

// Restores the context's pen and brush when it goes out of scope.
class SelectionScope {
public:
    explicit SelectionScope(DrawContext& dc) : dc_(dc), pen_(dc.CurrentPen()), brush_(dc.CurrentBrush()) {}
    ~SelectionScope() {
        dc_.SelectPen(pen_);
        dc_.SelectBrush(brush_);
    }
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;

private:
    DrawContext& dc_;
    const Pen* pen_;
    const Brush* brush_;
};

// Paints (l, t)–(r, b), right and bottom edge excluded, with the erase
// brush and pen.
void EraseArea(ScoreEngine& e, DrawContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Paints the area in the system window colour (clefs and explosion cells).
void PaintWindowColour(DrawContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The staff of an index, or null for an index outside the engine.
Staff* StaffAt(ScoreEngine& e, int32_t staff);
// Top y of a head at the staff position.
inline int32_t HeadTop(const Staff& s, int32_t position) { return s.topY + 4 * position - 4; }

}  // namespace vexa
