/*
 * Builds small songs in memory, has JudgeTry compare a performance with the notes of one or two
 * target tracks, and checks the counts and the marks it leaves. Notes go onto the target and
 * Performance tracks first, and JudgeSong then seeks the tracks to tick 0 before it judges.
 * Matched targets are marked in place, while wrong notes are copied to the upper or lower
 * wrong-note track, from which Outcome gathers the keys. Judging changes the song, so table cases
 * build a fresh one each. The last tests cover ClearJudgement, which undoes those changes, and the
 * wording of ResultsText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/judge_try.h"
#include "notation/source/chord_extract.h"
#include "song/song_fixture.h"
#include "song/song_maps.h"

namespace vexa {
namespace {

constexpr int32_t kA = 1, kB = 2;
constexpr uint32_t kEnd = 4 * 1920;  // four 4/4 measures at 480 ticks per quarter

// Braced lists read as tick, duration, key, so {480, 300, 76} is key 76 starting at tick 480 and
// held for 300 ticks.
struct N {
    uint32_t tick;
    uint16_t duration;
    uint8_t key;
};

// Grid index 2 at 480 ticks per quarter, with 25 and 50 per cent accuracy.
JudgeParams Params() {
    JudgeParams p;
    p.tracks.targetA = kA;
    p.tracks.targetB = kB;
    // With a step of 120 a played note must start less than 60 ticks from the snapped target
    // start: 59 late is right, 60 late or early is wrong.
    p.snap = SnapSettings{120, 120, 1, 1};
    // Wider than the 60 tick limit for a right note. It decides which target chords count as near
    // when a wrong note is given to a staff.
    p.startWindow = 150;
    // The limit itself is allowed: against a target of 480 ticks, 300 and 660 pass, while 299 and
    // 661 make the note wrong.
    p.durationWindow = 180;
    p.end = kEnd;
    return p;
}

// Any set bit will do, but an event with no marks at all is still left out, so a wrong note copied
// without its mark would be missing from the lists.
constexpr uint16_t kAnyMarks = 0xFFFF;

// Returns the keys in track order. A null track gives an empty list, which the tests that remove
// tracks before judging rely on.
std::vector<uint8_t> Keys(Track* t, uint16_t marks) {
    std::vector<uint8_t> keys;
    for (uint32_t i = 0; t && i < t->Count; ++i)
        if (t->Events[i].marks & marks) keys.push_back(EventData1(t->Events[i]));
    return keys;
}

struct Outcome {
    bool ok = false;
    // Starting at -1 shows whether JudgeTry wrote the counts even when it fails: a silent try must
    // report 0 correct, not leave the value alone.
    long targets = -1, correct = -1;
    std::vector<uint8_t> upper, lower;  // wrong notes in 254 and 255
    std::vector<uint8_t> matchedA, matchedB;
};

// A song with the two targets, the performance and empty marking tracks,
// positioned at tick 0 as the view leaves it before judging.
class JudgeSong : public TestSong {
public:
    JudgeSong(std::vector<N> a, std::vector<N> b, const std::vector<N>& played) {
        Metre(0, 4, 2);
        for (const N& n : a) Note(n.tick, n.duration, n.key, kA);
        for (const N& n : b) Note(n.tick, n.duration, n.key, kB);
        // Ensure makes the track exist even when its note list is empty, so a test with no lower
        // notes still has a lower target track.
        Ensure(kA, MidiTrack);
        Ensure(kB, MidiTrack);
        Ensure(TrackNo::Performance, MidiTrack);
        Ensure(TrackNo::WrongUpper, MidiTrack);
        Ensure(TrackNo::WrongLower, MidiTrack);
        for (const N& n : played) Note(n.tick, n.duration, n.key, TrackNo::Performance);
    }
    Outcome Judge(const JudgeParams& p = Params()) {
        SeekAllTracks(song(), 0);
        Outcome o;
        o.ok = JudgeTry(song(), p, &o.targets, &o.correct);
        o.upper = Keys(track(TrackNo::WrongUpper), kAnyMarks);
        o.lower = Keys(track(TrackNo::WrongLower), kAnyMarks);
        o.matchedA = Keys(track(kA), kMarkMatched);
        o.matchedB = Keys(track(kB), kMarkMatched);
        return o;
    }
};

using KeyList = std::vector<uint8_t>;

// Upper staff: 72 then 76; lower staff: 48 held for both.
const std::vector<N> kUpper = {{0, 480, 72}, {480, 480, 76}};
// This chord starts at 0 only. At tick 480 the key is still held but its start is 480 ticks away,
// so a wrong note there has just the upper chord near it.
const std::vector<N> kLower = {{0, 960, 48}};

TEST(JudgeTryTest, PerformancesAgainstTwoStaves) {
    struct Case {
        const char* name;
        std::vector<N> played;
        long correct;
        KeyList upper, lower;
    };
    // The lists of wrong keys follow the order of playing. A note that misses on time or length is
    // wrong even if its key is right, so 72 held for 661 ticks turns up in the upper list and
    // lowers the count to 2.
    const Case cases[] = {
        {"perfect", {{0, 480, 72}, {0, 960, 48}, {480, 480, 76}}, 3, {}, {}},
        {"10 ticks late", {{10, 480, 72}, {10, 960, 48}, {490, 480, 76}}, 3, {}, {}},
        {"just under half a step late", {{59, 480, 72}, {59, 960, 48}, {539, 480, 76}}, 3, {}, {}},
        {"half a step late", {{60, 480, 72}, {60, 960, 48}, {540, 480, 76}}, 0, {72, 76}, {48}},
        {"just under half a step early", {{0, 480, 72}, {0, 960, 48}, {421, 480, 76}}, 3, {}, {}},
        {"half a step early", {{0, 480, 72}, {0, 960, 48}, {420, 480, 76}}, 2, {76}, {}},
        // Past the start window no chord is near: routed by pitch alone.
        {"200 ticks late", {{200, 480, 72}, {200, 960, 48}, {680, 480, 76}}, 0, {72, 76}, {48}},
        {"wrong upper pitch", {{0, 480, 74}, {0, 960, 48}, {480, 480, 76}}, 2, {74}, {}},
        {"wrong lower pitch", {{0, 480, 72}, {0, 960, 50}, {480, 480, 76}}, 2, {}, {50}},
        {"a note left out", {{0, 480, 72}, {0, 960, 48}}, 2, {}, {}},
        {"late notes around middle C", {{3000, 100, 60}, {3100, 100, 59}}, 0, {60}, {59}},
        // Only the upper chord is near at 480: even a low extra goes up.
        {"extras where only A sounds",
         {{0, 480, 72}, {0, 960, 48}, {480, 480, 76}, {480, 100, 96}, {480, 100, 36}},
         3,
         {96, 36},
         {}},
        {"held longer within W_d", {{0, 660, 72}, {0, 960, 48}, {480, 300, 76}}, 3, {}, {}},
        {"held too long", {{0, 661, 72}, {0, 960, 48}, {480, 480, 76}}, 2, {72}, {}},
        {"released too soon", {{0, 480, 72}, {0, 960, 48}, {480, 299, 76}}, 2, {76}, {}},
    };
    for (const Case& c : cases) {
        JudgeSong s(kUpper, kLower, c.played);
        const Outcome o = s.Judge();
        EXPECT_TRUE(o.ok) << c.name;
        EXPECT_EQ(o.targets, 3) << c.name;
        EXPECT_EQ(o.correct, c.correct) << c.name;
        EXPECT_EQ(o.upper, c.upper) << c.name;
        EXPECT_EQ(o.lower, c.lower) << c.name;
        // Ties the marks to the count: the marked targets on both staves together must number
        // exactly the correct ones.
        EXPECT_EQ(long(o.matchedA.size() + o.matchedB.size()), c.correct) << c.name;
    }
}

// Small lessons played exactly as written: each must be judged 100 %, and
// every note the score draws in the section is one the judgement asked for.
TEST(JudgeTryTest, ExactPerformancesAreAllCorrect) {
    struct Case {
        const char* name;
        std::vector<N> a, b;
        // When false, track B does not exist at all, which is different from an empty one. Judging
        // must still succeed with the one target track.
        bool hasB;
        uint32_t begin, end;
        long targets;
    };
    // clang-format off
    const Case cases[] = {
        {"a held note under a moving voice",
         {{0, 960, 72}, {0, 480, 64}, {480, 480, 65}, {960, 960, 67}}, {{0, 1920, 48}}, true, 0, 3840, 5},
        {"held notes and moving voices in both hands",
         {{0, 480, 76}, {0, 1920, 67}, {480, 480, 77}, {960, 960, 79}},
         {{0, 960, 48}, {0, 480, 36}, {480, 480, 38}, {960, 960, 43}}, true, 0, 1920, 8},
        {"one hand has nothing in the section",
         {{0, 1920, 72}, {1920, 960, 74}, {2880, 960, 76}}, {{0, 1920, 48}}, true, 1920, 3840, 2},
        {"a final stage of a single track", {{0, 480, 72}, {480, 480, 74}, {960, 960, 76}}, {}, false,
         0, 1920, 3},
        {"a note played just before the bar line",
         {{0, 1910, 71}, {1910, 490, 72}, {2400, 480, 74}}, {{1920, 960, 48}}, true, 1920, 3840, 3},
        {"seven notes at once",
         {{0, 960, 60}, {0, 960, 62}, {0, 960, 64}, {0, 960, 65}, {0, 960, 67}, {0, 960, 69}, {0, 960, 71}},
         {{0, 960, 48}}, true, 0, 1920, 8},
    };
    // clang-format on
    const SnapSettings snap = Params().snap;
    for (const Case& c : cases) {
        TestSong s;
        s.Metre(0, 4, 2);
        ASSERT_TRUE(BuildMetreMap(s.song()));
        for (const N& n : c.a) s.Note(n.tick, n.duration, n.key, kA);
        for (const N& n : c.b) s.Note(n.tick, n.duration, n.key, kB);
        if (c.hasB) s.Ensure(kB, MidiTrack);
        // The three tracks must be there before judging, because JudgeTry fails if one is missing.
        for (int32_t t : {TrackNo::Performance, TrackNo::WrongUpper, TrackNo::WrongLower}) s.Ensure(t, MidiTrack);
        // The performance: every note of the section, as written.
        for (const std::vector<N>* notes : {&c.a, &c.b})
            for (const N& n : *notes)
                if (SnapTick(n.tick, snap.q) >= c.begin && SnapTick(n.tick, snap.q) < c.end)
                    s.Note(n.tick, n.duration, n.key, TrackNo::Performance);
        // What the score draws in the section's measures.
        long drawn = 0;
        for (int32_t track : {kA, kB}) {
            if (!s.track(track)) continue;
            // Measures are 1920 ticks long here and the end is exclusive, so a section from 1920
            // to 3840 covers measure 1 alone.
            for (uint32_t m = c.begin / 1920; m < c.end / 1920; ++m) {
                MeasureChordList list;
                MeasureChords(s.song(), track, int32_t(m), snap, &list);
                for (int32_t i = 0; i < list.Count(); ++i) drawn += list.At(i).count;
            }
        }
        // Positioned at the section start, as Rewind leaves the tracks.
        SeekAllTracks(s.song(), c.begin);
        // Membership of the section goes by the snapped start. The note at 1910 snaps to 1920 and
        // so belongs to a section beginning there, although its own tick lies before the position
        // just sought.
        JudgeParams p = Params();
        p.begin = c.begin;
        p.end = c.end;
        long targets = 0, correct = 0;
        EXPECT_TRUE(JudgeTry(s.song(), p, &targets, &correct)) << c.name;
        EXPECT_EQ(targets, c.targets) << c.name;
        // Held notes must be drawn once and no chord may lose notes: seven keys above and one
        // below have to give 8 both here and in the judgement.
        EXPECT_EQ(drawn, c.targets) << c.name;
        EXPECT_EQ(ResultsText(correct, targets),
                  std::to_string(c.targets) + " out of " + std::to_string(c.targets) + " = 100% correct.")
            << c.name;
        EXPECT_EQ(s.track(TrackNo::WrongUpper)->Count + s.track(TrackNo::WrongLower)->Count, 0u) << c.name;
    }
}

// With both chords near, the smaller distance to a chord's average key decides. The averages 74
// and 50 put 70 in the upper track (4 against 20) and 61 in the lower (13 against 11), while 62 is
// 12 from both and goes up. The track follows the staff, not the height: with B above A, 70 goes
// to B's track. If the key ranges overlap the averages are not used: 40 is nearer to 59.5 than to
// 63.5, yet goes up.
TEST(JudgeTryTest, WrongNoteWhileBothChordsAreNear) {
    struct Case {
        const char* name;
        std::vector<N> a, b;
        uint8_t key;
        int32_t track;
    };
    const Case cases[] = {
        {"nearer the upper average",
         {{0, 480, 72}, {0, 480, 76}},
         {{0, 480, 48}, {0, 480, 52}},
         70,
         TrackNo::WrongUpper},
        {"nearer the lower average",
         {{0, 480, 72}, {0, 480, 76}},
         {{0, 480, 48}, {0, 480, 52}},
         61,
         TrackNo::WrongLower},
        {"equally near", {{0, 480, 72}, {0, 480, 76}}, {{0, 480, 48}, {0, 480, 52}}, 62, TrackNo::WrongUpper},
        {"B above A, nearer B", {{0, 480, 48}}, {{0, 480, 72}}, 70, TrackNo::WrongLower},
        {"ranges overlap", {{0, 480, 60}, {0, 480, 67}}, {{0, 480, 55}, {0, 480, 64}}, 40, TrackNo::WrongUpper},
    };
    for (const Case& c : cases) {
        JudgeSong s(c.a, c.b, {{0, 480, c.key}});
        const Outcome o = s.Judge();
        EXPECT_EQ(o.correct, 0) << c.name;
        const KeyList expected{c.key};
        EXPECT_EQ(c.track == TrackNo::WrongUpper ? o.upper : o.lower, expected) << c.name;
        EXPECT_EQ(c.track == TrackNo::WrongUpper ? o.lower : o.upper, KeyList{}) << c.name;
    }
}

TEST(JudgeTryTest, ChordNotesAreJudgedOneByOne) {
    const std::vector<N> triad = {{960, 480, 60}, {960, 480, 64}, {960, 480, 67}};
    // Both notes are within the limits, 5 and 10 ticks late and at most 10 ticks short. The absent
    // 64 costs only itself and leaves the rest of the chord correct.
    JudgeSong s(triad, {}, {{965, 480, 60}, {970, 470, 67}});
    const Outcome o = s.Judge();
    EXPECT_EQ(o.targets, 3);
    EXPECT_EQ(o.correct, 2);
    EXPECT_EQ(o.matchedA, (KeyList{60, 67}));
}

// One played note may satisfy a target on each staff, so correct can be larger than the number of
// notes played.
TEST(JudgeTryTest, SameNoteOnBothStavesCountsForBoth) {
    JudgeSong s({{0, 480, 60}}, {{0, 480, 60}}, {{0, 480, 60}});
    const Outcome o = s.Judge();
    EXPECT_EQ(o.targets, 2);
    EXPECT_EQ(o.correct, 2);
    EXPECT_EQ(o.upper, KeyList{});
}

TEST(JudgeTryTest, ATargetNoteCountsOnceHoweverOftenItIsPlayed) {
    // The second 72 also fits the target, being 20 ticks late and 20 short. It must neither raise
    // the count above the targets nor be copied as wrong.
    JudgeSong s(kUpper, kLower, {{0, 480, 72}, {20, 460, 72}, {0, 960, 48}, {480, 480, 76}});
    const Outcome o = s.Judge();
    EXPECT_EQ(o.correct, 3);
    EXPECT_EQ(o.targets, 3);
    EXPECT_EQ(o.upper, KeyList{});  // the repeat is right, just not counted twice
    EXPECT_EQ(PercentCorrect(o.correct, o.targets), 100);
}

TEST(JudgeTryTest, TargetsFromTheSectionEndOnAreNotAskedFor) {
    // 7650 snaps onto the end tick itself; 7500 snaps to 7560, inside.
    JudgeSong s({{7500, 120, 72}, {7650, 120, 74}, {8000, 480, 76}}, {{7680, 480, 48}},
                {{7560, 120, 72}, {7680, 120, 74}, {7680, 480, 48}});
    // Timing is measured from the snapped target: 7560 is 60 ticks after the written 7500, which
    // would be too late, but exactly on the snapped start. The end is exclusive, so the targets at
    // 7680 are not counted, and playing them gives wrong notes split at key 60.
    const Outcome o = s.Judge();
    EXPECT_EQ(o.targets, 1);
    EXPECT_EQ(o.correct, 1);
    EXPECT_EQ(o.upper, KeyList{74});  // past the end notes go by pitch
    EXPECT_EQ(o.lower, KeyList{48});
    EXPECT_EQ(o.matchedB, KeyList{});
}

TEST(JudgeTryTest, OnlyNotesFromTheSectionStartAreJudged) {
    JudgeSong s({{0, 480, 72}, {1920, 480, 74}}, {}, {{0, 480, 50}, {1920, 480, 74}});
    long targets = 0, correct = 0;
    JudgeParams p = Params();
    // The played 50 at tick 0 comes before this start, so it is neither counted nor copied to the
    // lower track.
    p.begin = 1920;
    EXPECT_TRUE(JudgeTry(s.song(), p, &targets, &correct));
    EXPECT_EQ(targets, 1);
    EXPECT_EQ(correct, 1);
    EXPECT_EQ(s.track(TrackNo::WrongLower)->Count, 0u);
}

TEST(JudgeTryTest, MarksAndWrongNoteCopies) {
    JudgeSong s(kUpper, kLower, {{0, 480, 72}, {7, 333, 90}});
    s.track(kA)->Events[0].marks = 4;
    // Replaces the first played note, so the same note is added again below. Read as a note, the
    // controller number 7 would be a second wrong note.
    s.track(TrackNo::Performance)->Events[0].message = MakeMessage(0xB0, 7, 100);  // not a note
    s.Note(0, 480, 72, TrackNo::Performance);
    s.Judge();
    // The 4 set beforehand must survive beside the matched bit: 4 | 1 = 5.
    EXPECT_EQ(s.track(kA)->Events[0].marks, 5);  // ORed in
    EXPECT_EQ(s.track(kA)->Events[1].marks, 0);
    const Track* up = s.track(TrackNo::WrongUpper);
    ASSERT_EQ(up->Count, 1u);  // the controller is no played note
    // The copy keeps the played tick and duration, 7 and 333, not snapped values.
    EXPECT_EQ(EventTime(up->Events[0]), 7u);
    EXPECT_EQ(up->Events[0].duration, 333);
    EXPECT_EQ(EventData1(up->Events[0]), 90);
    EXPECT_EQ(up->Events[0].marks, kMarkWrong);
    EXPECT_EQ(s.track(TrackNo::WrongLower)->Count, 0u);
}

TEST(JudgeTryTest, FailsWithoutPlayedNotesOrTracks) {
    {
        // A silent try still counts the targets on the page.
        JudgeSong s(kUpper, kLower, {});
        const Outcome o = s.Judge();
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.targets, 3);
        EXPECT_EQ(o.correct, 0);
        EXPECT_EQ(ResultsText(o.correct, o.targets), "0 out of 3 = 0% correct.");
    }
    // The track is unlinked before it is freed, so the song's list does not keep a pointer to
    // freed memory.
    auto remove = [](JudgeSong& s, int32_t number) {
        Track* t = s.track(number);
        TrackList_Remove(s.song(), t);
        Track_Free(t);
    };
    for (int32_t missing : {TrackNo::Performance, TrackNo::WrongUpper, TrackNo::WrongLower}) {
        JudgeSong s(kUpper, kLower, {{0, 480, 72}});
        remove(s, missing);
        EXPECT_EQ(s.Judge().ok, 0) << missing;
    }
    {
        JudgeSong s(kUpper, kLower, {{0, 480, 72}});
        remove(s, kA);
        remove(s, kB);
        EXPECT_EQ(s.Judge().ok, 0);  // no target at all
    }
    JudgeSong s(kUpper, kLower, {{0, 480, 72}});
    JudgeParams p = Params();
    // Wrong notes would be added to the track being read, so JudgeTry has to refuse these
    // parameters.
    p.tracks.wrongB = TrackNo::Performance;  // would write into what it reads
    EXPECT_EQ(s.Judge(p).ok, 0);
}

TEST(ClearJudgementTest, RestoresTheUnjudgedSong) {
    JudgeSong s(kUpper, kLower, {{0, 480, 72}, {0, 960, 48}, {480, 480, 90}});
    // The 90 at tick 480 is the one miss, so there are both marks and a copied wrong note to
    // clear.
    ASSERT_EQ(s.Judge().correct, 2);
    ASSERT_GT(s.track(TrackNo::WrongUpper)->Count + s.track(TrackNo::WrongLower)->Count, 0u);
    EXPECT_TRUE(ClearJudgement(s.song(), Params().tracks));
    EXPECT_EQ(Keys(s.track(kA), kAnyMarks), KeyList{});
    EXPECT_EQ(Keys(s.track(kB), kAnyMarks), KeyList{});
    for (int32_t n : {TrackNo::Performance, TrackNo::WrongUpper, TrackNo::WrongLower}) {
        // Clearing empties these tracks but keeps them in the song, ready for the next try.
        ASSERT_NE(s.track(n), nullptr) << n;
        EXPECT_EQ(s.track(n)->Count, 0u) << n;
    }
    EXPECT_EQ(s.track(kA)->Count, 2u);  // the targets keep their notes
    // The tracks it empties need not exist beforehand.
    TestSong bare;
    bare.Note(0, 480, 72, kA).Note(0, 480, 48, kB);
    EXPECT_TRUE(ClearJudgement(bare.song(), Params().tracks));
    EXPECT_NE(bare.track(TrackNo::WrongLower), nullptr);
}

// The fraction is dropped, so 2 of 3 gives 66 and not 67. With no targets the result is 0%, which
// must not come from a division by zero.
TEST(ResultsTextTest, PercentIsTruncated) {
    struct Case {
        long correct, target;
        const char* text;
    };
    for (const Case& c : {Case{19, 20, "19 out of 20 = 95% correct."}, Case{2, 3, "2 out of 3 = 66% correct."},
                          Case{3, 3, "3 out of 3 = 100% correct."}, Case{0, 0, "0 out of 0 = 0% correct."},
                          Case{0, 7, "0 out of 7 = 0% correct."}})
        EXPECT_EQ(ResultsText(c.correct, c.target), c.text) << c.text;
}

}  // namespace
}  // namespace vexa
