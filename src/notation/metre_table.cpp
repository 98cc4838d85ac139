/*
 * Scales a time signature to tick lengths, then measures durations and positions against them.
 * BuildMetreTable picks constants by denominator and fills the table; the functions after it read
 * that table or take plain lengths. MetricUnit divides by the beat and sub-beat, which are 0 in a
 * default table, so the build must come first.
 */
#include "notation/metre_table.h"

#include "notation/score_lines.h"

namespace vexa {

namespace {

struct BeamCase {
    // Beat and sub-beat in thirty-seconds, q / 8 ticks apiece: 8 is a quarter.
    int32_t k, s;
    int32_t numbers[9];
};

BeamCase SimpleCase(int32_t d) {
    switch (d) {
    case 32: return {1, 1, {4, 2, 1, 1, 2, 1, 1, 1, 1}};
    case 16: return {2, 2, {1, 2, 2, 1, 2, 2, 1, 1, 2}};
    case 8: return {4, 4, {4, 4, 4, 1, 4, 4, 1, 1, 4}};
    case 2: return {16, 4, {16, 16, 16, 1, 8, 4, 1, 1, 4}};
    default: return {32 / d, (32 / d) / 2, {8, 8, 8, 1, 8, 4, 1, 1, 4}};
    }
}

BeamCase CompoundCase(int32_t d) {
    switch (d) {
    case 32: return {3, 3, {4, 2, 3, 1, 2, 3, 1, 1, 3}};
    case 16: return {6, 2, {4, 6, 6, 1, 6, 6, 1, 1, 6}};
    case 8: return {12, 4, {12, 12, 12, 1, 12, 4, 1, 1, 4}};
    case 4: return {24, 8, {12, 12, 12, 1, 12, 4, 1, 1, 4}};
    case 2: return {48, 4, {12, 12, 12, 1, 12, 4, 1, 1, 4}};
    default: return {96 / d, 32 / d, {6, 12, 12, 12, 1, 12, 4, 1, 4}};
    }
}

int32_t AtLeastOne(int32_t v) { return v < 1 ? 1 : v; }

}  // namespace

void BuildMetreTable(MetreTable& m, int32_t q, uint16_t word, int32_t grid) {
    const int32_t n = TimeSigNumerator(word);
    // A zero denominator cannot come from a lesson; read it as quarters.
    const int32_t d = TimeSigDenominator(word) ? TimeSigDenominator(word) : 4;
    // 3/4 stays simple; 6/8 is compound, its beat 12 * 480 / 8 = 720 ticks at 480 per quarter.
    m.compound = (n % 3 == 0 && n >= 6) ? 1 : 0;
    const BeamCase c = m.compound ? CompoundCase(d) : SimpleCase(d);
    // Every length divides positions later: none may be 0, whatever the metre.
    m.measure = AtLeastOne(((n * 32) / d) * q / 8);
    m.beat = AtLeastOne(c.k * q / 8);
    m.subBeat = AtLeastOne(c.s * q / 8);
    m.grid = AtLeastOne(grid);
    m.longest = uint16_t(6 * q);
    const int32_t eighths[kValueCount] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
    for (int32_t i = 0; i < kValueCount; ++i) m.values[i] = eighths[i] * q / 8;
    switch (q / m.grid) {
    case 1: m.smallestIndex = kQuarter; break;
    case 2: m.smallestIndex = kEighth; break;
    case 4: m.smallestIndex = kSixteenth; break;
    case 8: m.smallestIndex = kThirtySecond; break;
    default: m.smallestIndex = kSixteenth; break;
    }
    m.restsInBeamGroups = 0;
    for (int32_t i = 0; i < 9; ++i) m.beamNumbers[i] = c.numbers[i];
}

int32_t ValueCode(uint16_t duration, int32_t q) {
    static constexpr int32_t kCodes[] = {2, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96};
    if (q <= 0) return 128;
    // A whole note is 64: at 480 per quarter, 600 ticks give 20, which rounds up to code 24.
    const int32_t x = int32_t(double(duration) * 64.0 / (4.0 * q));
    for (int32_t c : kCodes)
        if (c >= x) return c;
    return 128;
}

bool IsDottedValue(int32_t v) { return v == 6 || v == 12 || v == 24 || v == 48 || v == 96; }

// With q below 8 the shortest value is 0, hence the test that length is positive.
bool IsNoteValue(const MetreTable& m, int32_t length) {
    for (int32_t i = 0; i <= kDottedWhole; ++i)
        if (m.values[i] == length) return length > 0;
    return false;
}

// Takes the largest value not above a, but an a below the smallest written value still gets that
// value, so the result can exceed a.
int32_t FitValue(const MetreTable& m, int32_t a) {
    if (a > m.longest) return m.longest;
    int32_t best = m.values[m.smallestIndex];
    for (int32_t i = m.smallestIndex; i <= kDottedWhole; ++i)
        if (m.values[i] <= a) best = m.values[i];
    return best;
}

// Shrinks u until it divides p or is no longer than g. A compound unit first drops to two thirds:
// p 480, u 720, g 120 gives 480.
int32_t BeatUnit(int32_t p, int32_t u, int32_t g, int compound) {
    if (g < 1) g = 1;
    if (u <= g) return u;
    int32_t v = u;
    bool first = true;
    for (;;) {
        if (p % v == 0 || v <= g) return v;
        v = (compound && first) ? v * 2 / 3 : v / 2;
        first = false;
    }
}

int32_t MetricUnit(const MetreTable& m, int32_t p) {
    if (p % m.beat == 0) return m.beat;
    if (p % m.subBeat == 0) return m.subBeat;
    // With beat 480, sub-beat 240 and grid 60, position 360 gives 120.
    for (int32_t u = m.subBeat / 2; u >= m.grid && u > 0; u /= 2)
        if (p % u == 0) return u;
    return m.grid;
}

}  // namespace vexa
