/*
 * Cuts a note or rest of t ticks, starting a ticks into the measure, into pieces that can be
 * written as note values. A position moves from the start to the end and stops at every beat, or
 * at every sub-beat for notes in a compound metre. The segment up to each stop either lengthens
 * the last piece, when a joining rule allows it, or is appended as new pieces. Rests and notes
 * share this walk and differ in their rules; a span filling the whole measure is first tried as
 * one piece.
 */
#include "notation/duration_splitters.h"

#include <algorithm>

#include "notation/score_lines.h"

namespace vexa {

namespace {

// Walks the boundaries of one span and builds its pieces.
class Splitter {
public:
    Splitter(const MetreTable& m, uint16_t word, int32_t a, int32_t t, SplitList* out)
        : m_(m), out_(out), a_(a), e_(a + t), p_(a), half_(m.measure / 2), even_(TimeSigNumerator(word) % 2 == 0) {
        // Cleared here, so a length of 0 or less leaves an empty list.
        out_->count = 0;
    }

    void Rests();
    void Notes();

private:
    bool HasPrev() const { return out_->count > 0; }
    // This and Pd read the last piece and need HasPrev first; on an empty list the index would be
    // -1.
    int32_t Ps() const { return out_->start[out_->count - 1]; }
    int32_t Pd() const { return out_->duration[out_->count - 1]; }
    static bool Multiple(int32_t x, int32_t u) { return x % std::max(u, 1) == 0; }
    // A joined piece must stay one writable value.
    bool Joinable(int32_t total) const { return total <= m_.longest && IsNoteValue(m_, total); }

    // A piece of a length that is no note value is written as values, the
    // largest first, so that the measure still adds up.
    void Emit(int32_t v) {
        // 1200, with 960 and 240 as values and none between 960 and 1200, becomes 960 and then
        // 240. When no value fits, w stays v and the remainder is written as one piece.
        while (v > 0 && !IsNoteValue(m_, v)) {
            int32_t w = v;
            for (int32_t i = kDottedWhole; i >= 0; --i)
                if (m_.values[i] > 0 && m_.values[i] <= v) {
                    w = m_.values[i];
                    break;
                }
            EmitRaw(w);
            v -= w;
        }
        EmitRaw(v);
    }
    void EmitRaw(int32_t v) {
        if (v <= 0) return;
        if (out_->count == kMaxSplitPieces) {
            out_->duration[out_->count - 1] = uint16_t(Pd() + v);  // out of slots: the last piece takes it
        } else {
            out_->start[out_->count] = p_;
            out_->duration[out_->count] = uint16_t(v);
            ++out_->count;
        }
        // Moves on even when no slot was left, so the loops that wait for p_ to reach the end
        // still finish.
        p_ += v;
    }
    void Grow(int32_t v) {
        out_->duration[out_->count - 1] = uint16_t(Pd() + v);
        p_ += v;
    }
    void Fill(int32_t end) {
        while (p_ < end) {
            const int32_t room = end - p_;
            Emit(std::min(FitValue(m_, room), room));
        }
    }
    // One piece when the segment is a value, else filled with values.
    void EmitSegment(int32_t end) {
        if (IsNoteValue(m_, end - p_)) Emit(end - p_);
        else Fill(end);
    }

    // The joined piece must start on a beat and last whole beats: with a beat of 480, 480 at 0
    // plus another 480 gives one piece of 960.
    bool BeatRule(int32_t x) const {
        const int32_t total = Pd() + x;
        return Joinable(total) && Multiple(Ps(), m_.beat) && Multiple(total, m_.beat);
    }
    // One and a half beats in one piece, 720 for a beat of 480. In 4/4 it may start only at 0 or
    // 960, in an odd metre on any beat.
    bool DottedBeatRule(int32_t x) const {
        const int32_t total = Pd() + x;
        const bool start = even_ ? Multiple(Ps(), half_) : Multiple(Ps(), m_.beat);
        return Joinable(total) && start && total == 3 * m_.beat / 2;
    }
    // The piece must stay inside one beat. The - 1 tests its last tick, so ending exactly on the
    // next beat is allowed: with a beat of 720, 480 at 240 passes (719 / 720 = 0) and 480 at 480
    // fails (959 / 720 = 1).
    bool SubBeatRule(int32_t x) const {
        const int32_t total = Pd() + x, ps = Ps();
        return Joinable(total) && Multiple(ps, m_.subBeat) && Multiple(total, m_.subBeat) &&
               (ps + total - 1) / m_.beat == ps / m_.beat;
    }
    // Allows a start half a unit off, but in an even metre not across the middle or end of the
    // measure. In 4/4 with a beat of 480, 480 at 240 passes, while 480 at 720 would end at 1200,
    // past the middle at 960.
    bool SyncopationRule(int32_t unit, int32_t x) const {
        if (!m_.softenSyncopation) return false;
        const int32_t total = Pd() + x, ps = Ps();
        if (!Joinable(total) || !Multiple(ps, unit / 2)) return false;
        if (even_ && ps + total > (ps < half_ ? half_ : m_.measure)) return false;
        return total == 3 * unit / 2 || total == unit;
    }

    void EmitOrJoinRest(int32_t r, int32_t largest) {
        if (m_.multiBeatRests && HasPrev()) {
            const int32_t ps = Ps(), total = Pd() + r;
            if (Multiple(ps, m_.subBeat) && Multiple(total, m_.subBeat) && (ps + total - 1) / m_.beat == ps / m_.beat &&
                total <= largest && IsNoteValue(m_, total)) {
                Grow(r);
                return;
            }
        }
        Emit(r);
    }

    void RestSegment(int32_t b, int32_t end, int32_t largest);
    void NoteSegment(int32_t end);

    const MetreTable& m_;
    SplitList* out_;
    // a_ and e_ stay fixed as the ends of the span; p_ is where the next piece starts.
    int32_t a_, e_, p_;
    int32_t half_;
    bool even_;
};

void Splitter::RestSegment(int32_t b, int32_t end, int32_t largest) {
    const int32_t B = m_.beat, S = m_.subBeat, g = m_.grid;
    const int32_t seg = end - p_;
    if (seg >= B) {
        // Lengthens only a rest that began on a half measure and whose span fills that half. In
        // 4/4 with a beat of 480, a rest from 0 to 960 becomes one piece, while one from 480 to
        // 1440 stays two of 480.
        if (HasPrev() && even_ && Multiple(Ps(), half_)) {
            const int32_t r = e_ - p_ - (b > e_ ? b - e_ : 0);
            const int32_t total = Pd() + seg;
            if (r + Pd() >= half_ && total <= largest && Joinable(total)) {
                Grow(seg);
                return;
            }
        }
        Emit(seg);
        return;
    }
    if (!m_.compound) {
        if (BeatUnit(p_, B, g, 0) == B) {
            // From the beat on, the rests get shorter: 360 left in a beat of 480 gives 240, then
            // 120. The lower bound of 1 matters, as an r of 0 would never move p_.
            int32_t r = B;
            while (p_ < end) {
                if (end - p_ >= r) Emit(r);
                else r = std::max(r / 2, 1);
            }
        } else {
            while (p_ < end) Emit(std::min(BeatUnit(p_, B, g, 0), end - p_));
        }
        return;
    }
    if (MetricUnit(m_, p_) == B) {
        int32_t r = m_.multiBeatRests ? B : std::min(B, S);
        while (p_ < end) {
            // A dotted beat first drops to two thirds and then halves: 720, 480, 240.
            if (end - p_ >= r) EmitOrJoinRest(r, largest);
            else r = std::max(r == B ? r * 2 / 3 : r / 2, 1);
        }
    } else {
        while (p_ < end) {
            int32_t u = MetricUnit(m_, p_);
            if (!m_.multiBeatRests) u = std::min(u, S);
            if (end - p_ >= u) EmitOrJoinRest(u, largest);
            else Emit(end - p_);
        }
    }
}

void Splitter::Rests() {
    const int32_t L = m_.measure, B = m_.beat;
    if (e_ - a_ >= L && a_ == 0) {
        EmitRaw(L);  // a whole-measure rest, whatever the metre
        return;
    }
    // Rests may join up to half a measure when they start in its first half.
    const int32_t largest = (e_ - a_ >= half_ && even_ && a_ <= half_) ? half_ : B;
    // The first stop lies after a_ even when a_ is itself on a beat: with a beat of 480, 480 gives
    // 960. The beat must not be 0, since it divides here.
    for (int32_t b = (a_ / B + 1) * B;; b += B) {
        RestSegment(b, std::min(b, e_), largest);
        if (b >= e_) break;
    }
}

void Splitter::NoteSegment(int32_t end) {
    const int32_t B = m_.beat, S = m_.subBeat;
    const int32_t seg = end - p_;
    if (!m_.compound) {
        // An eighth's length on each side of a beat of 480, from 240 to 720: the first segment is
        // written as 240, and the second fails both beat rules because the piece starts off the
        // beat. With softenSyncopation set it grows to one piece of 480, otherwise two pieces of
        // 240 remain.
        if (BeatUnit(p_, B, m_.grid, 0) != B || !HasPrev()) Fill(end);
        else if (BeatRule(seg) || DottedBeatRule(seg) || SyncopationRule(B, seg)) Grow(seg);
        else EmitSegment(end);
        return;
    }
    const int32_t unit = MetricUnit(m_, p_);
    if (unit == B) {
        if (HasPrev() && (BeatRule(seg) || SyncopationRule(B, seg))) Grow(seg);
        else Fill(end);
    } else if (unit == S) {
        if (!HasPrev()) EmitSegment(end);
        else if (SubBeatRule(seg) || SyncopationRule(S, seg)) Grow(seg);
        else Fill(end);
    } else {
        // p_ lies off the sub-beats here, so the segment is taken unit by unit; the first unit
        // that cannot be joined leaves the remainder to Fill.
        for (int32_t u = unit; p_ < end; u = MetricUnit(m_, p_)) {
            if (end - p_ < u) {
                Fill(end);
                break;
            }
            if (!HasPrev()) {
                Emit(u);
            } else if (SubBeatRule(u) || SyncopationRule(B, u)) {
                Grow(u);
            } else {
                Fill(end);
                break;
            }
        }
    }
}

void Splitter::Notes() {
    const int32_t L = m_.measure;
    // A whole measure is one note when the measure is itself a note value.
    if (e_ - a_ >= L && a_ == 0 && e_ - a_ <= m_.longest && IsNoteValue(m_, L)) {
        Emit(L);
        return;
    }
    // With a beat of 720 and a sub-beat of 240 a compound metre stops three times per beat, so
    // joins are also decided inside the beat.
    const int32_t unit = m_.compound ? m_.subBeat : m_.beat;
    for (int32_t b = (a_ / unit + 1) * unit;; b += unit) {
        NoteSegment(std::min(b, e_));
        if (b >= e_) break;
    }
}

}  // namespace

void SplitRest(const MetreTable& m, uint16_t word, int32_t a, int32_t t, SplitList* out) {
    Splitter s(m, word, a, t, out);
    if (t > 0) s.Rests();
}

void SplitNote(const MetreTable& m, uint16_t word, int32_t a, int32_t t, SplitList* out) {
    Splitter s(m, word, a, t, out);
    if (t > 0) s.Notes();
}

}  // namespace vexa
