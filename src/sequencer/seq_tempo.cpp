// Tempo arithmetic: ticks per millisecond, the timer period and the clock
// increment per callback, all in single precision as the clock expects.
#include <algorithm>
#include <bit>

#include "ritmo32/ritmo32.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

constexpr float kPercent = 0.01f;
constexpr float kPerMinute = 1.0f / 60000.0f;

// factor x ticks per quarter x tempo x 0.01, formed in double from the
// single-precision values.
double ScaledRate() {
    return double(g.factor.load()) * double(g.ticksPerQuarter.load()) * double(g.tempo.load()) * double(kPercent);
}

float ClampTempo(float t) { return t >= 10.0f ? t : 10.0f; }  // also catches NaN

}  // namespace

uint16_t ClampFactor(uint32_t f) { return uint16_t(std::clamp<uint32_t>(f, 1, 250)); }

void RefreshTimerCaps() {
    mm::TimeCaps caps{};
    if (mm::timeGetDevCaps(&caps) == mm::TIMERR_NOERROR) {
        g.capsMin.store(caps.periodMin);
        g.capsMax.store(caps.periodMax);
    }
}

float ComputeTicksPerMs() { return float(ScaledRate() * double(kPerMinute)); }

float FactoredTempo() { return float(double(g.factor.load()) * double(g.tempo.load()) * double(kPercent)); }

}  // namespace vexa::seq

using vexa::kSeqPlaying;
using vexa::SeqTempoSettings;
using vexa::seq::g;

uint32_t SeqSetTempo(float tempo) {
    g.tempo.store(vexa::seq::ClampTempo(tempo));
    float perMs = vexa::seq::ComputeTicksPerMs();
    g.ticksPerMs.store(perMs);
    vexa::seq::RefreshTimerCaps();
    // The reciprocal in double: as a float, 1 / 0.2000000030 would round up
    // to 5 before truncation.
    double inverse = perMs > 0.0f ? 1.0 / double(perMs) : 0.0;
    uint32_t p = perMs > 0.0f && inverse < 65535.0 ? uint32_t(inverse) : 65535;
    uint32_t lo = g.capsMin.load(), hi = g.capsMax.load();
    if (p < lo) p = lo;
    if (p >= hi) p = hi;
    if (p > 65535) p = 65535;
    g.period.store(uint16_t(p));
    g.ticksPerPeriod.store(float(double(p) * vexa::seq::ScaledRate() * double(vexa::seq::kPerMinute)));
    return p;
}

float* SeqGetTempo(float* tempo) {
    if (tempo) *tempo = g.tempo.load();
    return tempo;
}

uint32_t SeqGetTempoFactor() { return g.factor.load(); }

uint32_t SeqGetFactoredTempo(float* tempo) {
    if (tempo) *tempo = vexa::seq::FactoredTempo();
    return g.factor.load();
}

uint32_t SeqSetTicksPerQ(float ticksPerQuarter) {
    g.ticksPerQuarter.store(ticksPerQuarter);
    return SeqSetTempo(g.tempo.load());
}

float* SeqGetTicksPerQ(float* ticksPerQuarter) {
    if (ticksPerQuarter) *ticksPerQuarter = g.ticksPerQuarter.load();
    return ticksPerQuarter;
}

uint32_t SeqRegisterUser(uint32_t user, const SeqTempoSettings* settings, uint32_t force) {
    vexa::seq::RefreshTimerCaps();
    if (!settings) return 0;
    if (user != g.user) {
        if (g.state.load() != 0) return 0;
        g.user = user;
    } else if (!force) {
        return 1;
    }
    g.tempo.store(vexa::seq::ClampTempo(settings->tempo));
    g.factor.store(vexa::seq::ClampFactor(settings->factor & 0xFFFF));
    g.ticksPerQuarter.store(settings->ticksPerQuarter);
    g.ticksPerMs.store(vexa::seq::ComputeTicksPerMs());
    return 1;
}
