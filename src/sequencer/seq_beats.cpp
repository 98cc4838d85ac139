// Metronome beats of a time signature: the beat after a tick and the beat
// at or after it. Beats follow the denominator (6/8 has six eighth beats).
#include "sequencer/seq_state.h"

namespace vexa::seq {

Metre MakeMetre(const Event& timeSignature, uint32_t ticksPerQuarter) {
    Metre m;
    m.tick = EventTime(timeSignature);
    m.numerator = EventStatus(timeSignature);
    uint32_t exponent = EventData1(timeSignature);
    if (m.numerator == 0 || exponent >= 32) return m;
    m.measure = uint32_t((uint64_t(ticksPerQuarter) * m.numerator * 4) >> exponent);
    m.beat = m.measure / m.numerator;
    // A measure or beat of no ticks would never advance: no beats then.
    m.usable = m.beat > 0;
    return m;
}

Beat NextBeat(uint32_t t, const Metre& m) {
    if (!m.usable) return {kNever, 0};
    int64_t d = int64_t(t) - int64_t(m.tick);
    int64_t q = d / m.measure, r = d % m.measure;  // truncating, as for ticks before T
    int64_t b = r / int64_t(m.beat);
    int64_t tick = int64_t(m.tick) + q * m.measure + (b + 1) * m.beat;
    uint32_t number = b >= int64_t(m.numerator) - 1 ? 0 : uint32_t(b + 1);
    if (tick < 0) tick = 0;
    if (tick >= int64_t(kNever)) tick = kNever;
    return {uint32_t(tick), number};
}

Beat FirstBeat(uint32_t t, const Metre& m) {
    if (!m.usable) return {kNever, 0};
    if (t == 0) return {0, 0};
    Beat p = NextBeat(t - 1, m);
    if (p.tick == t) return p;
    return NextBeat(t, m);
}

}  // namespace vexa::seq
