#include "lesson/judge_try.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "notation/chord_extract.h"
#include "song/track_store.h"

namespace vexa {

namespace {

// One target track as the judgement walks it: its current chord and which
// of its notes were already counted.
struct Target {
    Track* track = nullptr;
    int32_t number = 0;
    JudgingChord chord;
    uint32_t start = 0;
    int advanced = 0;
    std::vector<uint8_t> counted;
};

class Judgement {
public:
    Judgement(TrackList* song, const JudgeParams& p) : song_(song), p_(p), half_(p.snap.q / 2) {}

    long targets = 0;
    long correct = 0;

    // Reads the next chord; it is asked for only if it starts before E.
    void Read(Target& t) {
        ExtractChord(song_, t.number, p_.snap, &t.chord, &t.start, &t.advanced);
        t.chord.AverageNote();
        if (t.start < p_.end) targets += t.chord.count;
    }

    // Moves past the chords that lie more than half a grid step before T.
    void BringUpTo(Target& t, int64_t tick) {
        while (t.start < p_.end && tick - int64_t(t.start) >= half_ && t.advanced) Read(t);
    }

    void ReadRest(Target& t) {
        while (t.start < p_.end && t.advanced) Read(t);
    }

    bool Near(const Target& t, int64_t tick) const {
        return t.start < p_.end && t.chord.count > 0 && std::llabs(tick - int64_t(t.start)) < half_;
    }

    // Marks the target note that the played note matches.
    bool Match(Target& t, bool near, uint8_t key, int64_t tick, int64_t length) {
        if (!near || std::llabs(int64_t(t.start) - tick) > p_.startWindow) return false;
        int32_t index = 0;
        if (!t.chord.FindNote(key, &index)) return false;
        const int64_t targetEnd = int64_t(t.start) + t.chord.duration;
        if (std::llabs(tick + length - targetEnd) > p_.durationWindow) return false;
        SetMarks(t.track, uint32_t(index), kMarkMatched);
        // Played twice (or judged together with an earlier try still in the
        // performance track), a note must not lift the count above the target.
        if (!t.counted[size_t(index)]) {
            t.counted[size_t(index)] = 1;
            ++correct;
        }
        return true;
    }

private:
    TrackList* song_;
    const JudgeParams& p_;
    int64_t half_;
};

// The staff a wrong note is drawn on: 0 upper (A), 1 lower (B).
int WrongStaff(const Target& a, bool nearA, const Target& b, bool nearB, uint8_t key) {
    if (!nearA && !nearB) return key >= 60 ? 0 : 1;
    if (!nearB) return 0;
    if (!nearA) return 1;
    const JudgingChord& ca = a.chord;
    const JudgingChord& cb = b.chord;
    const bool apart = cb.notes[cb.count - 1].note < ca.notes[0].note ||
                       ca.notes[ca.count - 1].note < cb.notes[0].note;
    if (!apart) return 0;
    return std::abs(key - ca.average) <= std::abs(key - cb.average) ? 0 : 1;
}

}  // namespace

int JudgeTry(TrackList* song, const JudgeParams& params, long* targetCount, long* correctCount) {
    if (targetCount) *targetCount = 0;
    if (correctCount) *correctCount = 0;
    const JudgeTracks& n = params.tracks;
    Track* played = FindTrack(song, n.performance);
    Target a, b;
    a.number = n.targetA;
    b.number = n.targetB;
    a.track = FindTrack(song, n.targetA);
    b.track = FindTrack(song, n.targetB);
    Track* wrong[2] = {FindTrack(song, n.wrongA), FindTrack(song, n.wrongB)};
    if (!played || !a.track || !b.track || !wrong[0] || !wrong[1]) return 0;
    // Copies go into the marking tracks while the others are walked by index.
    for (Track* w : wrong)
        if (w == played || w == a.track || w == b.track) return 0;
    if (played->ReadIndex >= played->Count) return 0;
    a.counted.assign(a.track->Count, 0);
    b.counted.assign(b.track->Count, 0);

    Judgement j(song, params);
    j.Read(a);
    j.Read(b);
    int ok = 1;
    for (uint32_t i = played->ReadIndex; i < played->Count; ++i) {
        const Event e = played->Events[i];
        if (!IsNoteOn(e)) continue;
        const int64_t tick = EventTime(e);
        const uint8_t key = EventData1(e);
        j.BringUpTo(a, tick);
        j.BringUpTo(b, tick);
        const bool nearA = j.Near(a, tick);
        const bool nearB = j.Near(b, tick);
        const bool matchA = j.Match(a, nearA, key, tick, e.duration);
        const bool matchB = j.Match(b, nearB, key, tick, e.duration);
        if (matchA || matchB) continue;
        Event copy = e;
        copy.marks = kMarkWrong;
        if (!InsertEvent(wrong[WrongStaff(a, nearA, b, nearB, key)], copy)) ok = 0;
    }
    j.ReadRest(a);
    j.ReadRest(b);
    if (targetCount) *targetCount = j.targets;
    if (correctCount) *correctCount = j.correct;
    return ok;
}

int ClearJudgement(TrackList* song, const JudgeTracks& tracks) {
    if (!song) return 0;
    int ok = ClearMarks(FindTrack(song, tracks.targetA), 0);
    ok &= ClearMarks(FindTrack(song, tracks.targetB), 0);
    for (int32_t number : {tracks.performance, tracks.wrongA, tracks.wrongB})
        if (!NewTrack(song, number, MidiTrack)) ok = 0;
    return ok;
}

int PercentCorrect(long correct, long target) {
    return target > 0 ? int(correct * 100 / target) : 0;
}

std::string ResultsText(long correct, long target) {
    char text[96];
    std::snprintf(text, sizeof text, "%ld out of %ld = %d%% correct.", correct, target,
                  PercentCorrect(correct, target));
    return text;
}

}  // namespace vexa
