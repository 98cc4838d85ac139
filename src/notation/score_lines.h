// The records of the page layout: measure headers, lines of measures, the
// line list of a page and the measure ranges of the pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vexa {

constexpr int32_t kNoKey = 8;  // a header that draws no key signature

// Numerator in the low byte, denominator in the high byte: 6/8 becomes 0x0806. Each is cut to
// eight bits.
inline uint16_t TimeSigWord(uint32_t numerator, uint32_t denominator) {
    return uint16_t((numerator & 0xFF) | (denominator & 0xFF) << 8);
}
inline int32_t TimeSigNumerator(uint16_t word) { return word & 0xFF; }
inline int32_t TimeSigDenominator(uint16_t word) { return word >> 8; }
constexpr uint16_t kCommonTime = 4 | 4 << 8;

// With the defaults the header draws neither key nor time signature, so both widths are 0. The
// previous key affects the width only when the key itself is written as 0, where its signs are
// cancelled.
struct MeasureHeader {
    int32_t measure = 0;
    int32_t x = 0;
    int32_t leadWidth = 0;
    int32_t contentWidth = 0;
    uint16_t timeSignature = kCommonTime;
    int32_t showTimeSignature = 0;
    // Test for kNoKey before normalizing the key: 8 lies outside -7..+7 and would otherwise turn
    // into key 0.
    int32_t key = kNoKey;
    int32_t previousKey = kNoKey;
    int32_t startBar = 0;
    int32_t endBar = 2;
};

int32_t KeySignatureWidth(const MeasureHeader& h);
int32_t CancelWidth(const MeasureHeader& h);
int32_t TimeSignatureWidth(const MeasureHeader& h);
int32_t BarLineWidth(int32_t type);

struct ScoreLine {
    std::vector<MeasureHeader> headers;
    int32_t first = 0;
    int32_t last = 0;

    void AddMeasure(const MeasureHeader& h);
};

struct LineList {
    // Held by pointer so that a line returned by NewLine stays put when more are added; ClearLines
    // ends its life.
    std::vector<std::unique_ptr<ScoreLine>> lines;

    ScoreLine* NewLine(int32_t measure);
    void ClearLines() { lines.clear(); }
    ScoreLine* LineAt(int32_t index) const;
    int32_t LineFirstMeasure(int32_t index) const;
    int32_t LineLastMeasure(int32_t index) const;
    bool FindLine(int32_t measure, int32_t* index) const;
    int32_t LastMeasureOfLastLine() const;
};

struct PageRange {
    int32_t first = 0;
    int32_t last = 0;
};

// A range's two ends both belong to the page, and a search hands back the first measure of the
// range it hits.
struct PageRangeList {
    std::vector<std::unique_ptr<PageRange>> ranges;

    PageRange* NewPageRange();
    bool FindPageRange(int32_t measure, int32_t* first) const;
};

}  // namespace vexa
