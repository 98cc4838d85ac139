#include "lesson/judge_try.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "notation/source/chord_extract.h"
#include "song/track_store.h"

namespace vexa {

namespace {

struct TargetChord {
    JudgingChord chord;
    uint32_t start = 0;
};

// One target track as the judgement walks it: the chords it asks for in the
// section, which of its notes were already counted, and the first chord
// that is not yet more than half a grid step behind the played notes.
struct Target {
    Track* track = nullptr;
    std::vector<TargetChord> chords;
    std::vector<uint8_t> counted;
    size_t at = 0;
};

// The chords of one start near a played note: notes of one start whose
// lengths do not fit together are extracted as several chords, and every
// one of them is asked for.
struct Near {
    size_t first = 0, last = 0;  // chords [first, last)
    bool any = false;
    int lowest = 0, highest = 0, average = 0;
};

class Judgement {
public:
    Judgement(TrackList* song, const JudgeParams& p) : song_(song), p_(p), half_(p.snap.q / 2) {}

    long targets = 0;
    long correct = 0;

    // Reads every chord that snaps into the section; the count of each goes
    // to the target count.
    void ReadChords(Target& t, uint32_t from) {
        if (!t.track) return;
        SeekFirstEvent(t.track, from, nullptr);
        for (;;) {
            TargetChord c;
            int advanced = 0;
            const int n = ExtractChord(song_, t.track->Number, p_.snap, &c.chord, &c.start, &advanced);
            if (!advanced) break;
            if (n == 0 || c.start < p_.begin) continue;  // an earlier note the seek left us on
            if (c.start >= p_.end) break;
            c.chord.AverageNote();
            targets += n;
            t.chords.push_back(c);
        }
        t.counted.assign(t.track->Count, 0);
    }

    // The chords near the tick, after moving past those more than half a
    // grid step before it (played notes come in time order).
    Near NearChords(Target& t, int64_t tick) const {
        while (t.at < t.chords.size() && tick - int64_t(t.chords[t.at].start) >= half_) ++t.at;
        Near n;
        n.first = n.last = t.at;
        if (t.at == t.chords.size() || std::llabs(tick - int64_t(t.chords[t.at].start)) >= half_) return n;
        const uint32_t start = t.chords[t.at].start;
        int sum = 0, count = 0;
        n.lowest = 128;
        n.highest = -1;
        while (n.last < t.chords.size() && t.chords[n.last].start == start) {
            const JudgingChord& c = t.chords[n.last++].chord;
            for (int32_t i = 0; i < c.count; ++i) {
                n.lowest = std::min<int>(n.lowest, c.notes[i].note);
                n.highest = std::max<int>(n.highest, c.notes[i].note);
                sum += c.notes[i].note;
                ++count;
            }
        }
        n.any = count > 0;
        if (count) n.average = sum / count;
        return n;
    }

    // Marks the target note that the played note matches.
    bool Match(Target& t, const Near& near, uint8_t key, int64_t tick, int64_t length) {
        bool matched = false;
        for (size_t c = near.first; c < near.last; ++c) {
            const TargetChord& tc = t.chords[c];
            if (std::llabs(int64_t(tc.start) - tick) > p_.startWindow) continue;
            int32_t index = 0;
            if (!tc.chord.FindNote(key, &index)) continue;
            const int64_t targetEnd = int64_t(tc.start) + tc.chord.duration;
            if (std::llabs(tick + length - targetEnd) > p_.durationWindow) continue;
            SetMarks(t.track, uint32_t(index), kMarkMatched);
            matched = true;
            // Played twice (or judged together with an earlier try still in
            // the performance track), a note must not lift the count above
            // the target.
            if (!t.counted[size_t(index)]) {
                t.counted[size_t(index)] = 1;
                ++correct;
                return true;
            }
        }
        return matched;
    }

private:
    TrackList* song_;
    const JudgeParams& p_;
    int64_t half_;
};

// The staff a wrong note is drawn on: 0 upper (A), 1 lower (B).
int WrongStaff(const Near& a, const Near& b, uint8_t key) {
    if (!a.any && !b.any) return key >= 60 ? 0 : 1;
    if (!b.any) return 0;
    if (!a.any) return 1;
    const bool apart = b.highest < a.lowest || a.highest < b.lowest;
    if (!apart) return 0;
    return std::abs(key - a.average) <= std::abs(key - b.average) ? 0 : 1;
}

}  // namespace

bool JudgeTry(TrackList* song, const JudgeParams& params, long* targetCount, long* correctCount) {
    if (targetCount) *targetCount = 0;
    if (correctCount) *correctCount = 0;
    const JudgeTracks& n = params.tracks;
    Track* played = FindTrack(song, n.performance);
    Target a, b;
    a.track = FindTrack(song, n.targetA);
    b.track = FindTrack(song, n.targetB);
    Track* wrong[2] = {FindTrack(song, n.wrongA), FindTrack(song, n.wrongB)};
    if ((!a.track && !b.track) || !wrong[0] || !wrong[1]) return false;
    // Copies go into the marking tracks while the others are walked by index.
    for (Track* w : wrong)
        if (w == played || w == a.track || w == b.track) return false;
    const uint32_t from = EarlyReadTick(params.begin, params.snap);
    // The targets count whether or not anything was played: a silent try
    // is none of them correct, not a try without targets.
    Judgement j(song, params);
    j.ReadChords(a, from);
    j.ReadChords(b, from);
    if (targetCount) *targetCount = j.targets;
    if (!played) return false;
    SeekFirstEvent(played, from, nullptr);
    if (played->ReadIndex >= played->Count || EventTime(played->Events[played->ReadIndex]) < from) return false;
    bool ok = true;
    for (uint32_t i = played->ReadIndex; i < played->Count; ++i) {
        const Event e = played->Events[i];
        if (!IsNoteOn(e)) continue;
        const int64_t tick = EventTime(e);
        const uint8_t key = EventData1(e);
        const Near nearA = j.NearChords(a, tick);
        const Near nearB = j.NearChords(b, tick);
        const bool matchA = nearA.any && j.Match(a, nearA, key, tick, e.duration);
        const bool matchB = nearB.any && j.Match(b, nearB, key, tick, e.duration);
        if (matchA || matchB) continue;
        Event copy = e;
        copy.marks = kMarkWrong;
        if (!InsertEvent(wrong[WrongStaff(nearA, nearB, key)], copy)) ok = false;
    }
    if (targetCount) *targetCount = j.targets;
    if (correctCount) *correctCount = j.correct;
    return ok;
}

bool ClearJudgement(TrackList* song, const JudgeTracks& tracks) {
    if (!song) return false;
    bool ok = ClearMarks(FindTrack(song, tracks.targetA), 0);
    ok &= ClearMarks(FindTrack(song, tracks.targetB), 0);
    for (int32_t number : {tracks.performance, tracks.wrongA, tracks.wrongB})
        if (!NewTrack(song, number, MidiTrack)) ok = false;
    return ok;
}

int PercentCorrect(long correct, long target) { return target > 0 ? int(correct * 100 / target) : 0; }

std::string ResultsText(long correct, long target) {
    char text[96];
    std::snprintf(text, sizeof text, "%ld out of %ld = %d%% correct.", correct, target,
                  PercentCorrect(correct, target));
    return text;
}

}  // namespace vexa
