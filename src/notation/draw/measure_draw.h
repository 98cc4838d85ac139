// One measure of a Phrase Mode line on one staff: the target notes with
// their rests, ties, stems and beams, and the wrong notes of a judged try
// as red heads or bars; plus the bars that mark missed and wrong notes.
#pragma once

#include <cstdint>

#include "notation/draw/score_resources.h"
#include "notation/score_containers.h"

namespace vexa {

// Display flags of the results and the page furniture.
constexpr uint16_t kShowWrongBars = 0x0200;
constexpr uint16_t kShowMeasureNumber = 0x0400;
constexpr uint16_t kShowGridLines = 0x0800;
constexpr uint16_t kShowMissedBars = 0x2000;
constexpr uint16_t kShowWrongHeads = 0x4000;

// Where a measure's notes go: content x relative to the staff's left x,
// content width, and the measure's time signature.
struct MeasureFrame {
    int32_t contentX = 0;
    int32_t contentWidth = 0;
    uint16_t timeSignature = kCommonTime;
};

// The target notes of a measure. The carry comes in holding what sounds on
// from the previous measure and leaves holding what this one passes on;
// tieInX is where a tie into the measure's first chord starts. With `last`
// a tie out of the measure runs to 10 pixels past the content end (else the
// next measure's first chord draws it). Returns the x of the last item, the
// next measure's tie-in x.
int32_t DrawMeasure(ScoreEngine& e, DrawContext& dc, int32_t staff, const MeasureChordList& list,
                    const MeasureFrame& frame, int32_t code, NotationChord* carry, int32_t tieInX, int last,
                    uint16_t flags);

// The wrong notes of a measure (a wrong-note track): heads at their played
// starts with 0x4000, bars with 0x0200; notes held in from the previous
// measure are bars either way. Same carry and result as DrawMeasure.
int32_t DrawWrongNotes(ScoreEngine& e, DrawContext& dc, int32_t staff, const MeasureChordList& list,
                       const MeasureFrame& frame, int32_t code, NotationChord* carry, int32_t tieInX, int last,
                       uint16_t flags);

// Each note of the chord as a bare head at its own start (x0 absolute,
// scale in pixels per tick), with its accidental under 0x0002.
bool DrawWrongHeads(ScoreEngine& e, DrawContext& dc, int32_t staff, const NotationChord& chord, int32_t x0,
                    double scale, int32_t code, uint16_t flags);
// A bar per unmatched note over its length, limited to x0 + width.
bool DrawRollBars(ScoreEngine& e, DrawContext& dc, int32_t staff, const NotationChord& chord, int32_t x0, int32_t width,
                  double scale);
// Tints the pixels x1 <= x < x2 around row y (red for code 13, else blue),
// so that what is drawn there stays visible; dots mark a tie in or out.
void RollBar(DrawContext& dc, int32_t x1, int32_t x2, int32_t y, int32_t code, int32_t tie);

}  // namespace vexa
