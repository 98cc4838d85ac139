/*
 * Checks the conversions between ticks and measures, the lookups of the metre, tempo, key or
 * marker in force, and the searches for a track's first and last measure and for notes held over a
 * barline. A test fills a TestSong with events and usually runs BuildMetreMap, which writes a
 * measure number into the metre events, before it asks for positions. Markers need a further step,
 * ComputeMarkerMeasures, which relies on the metre map. Results come back through output pointers,
 * with the return value telling success, so several tests preset the outputs to values that a
 * correct call must replace. ScopedMessageRecorder captures message boxes, which lets a test tell
 * a reported failure from a silent one.
 */
#include "song/song_maps.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/recording_message_service.h"
#include "smf_builder.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"
#include "song_fixture.h"

namespace vexa {

namespace {

using vexa::MsgButtons;
using vexa::MsgIcon;
using vexa::ScopedMessageRecorder;
using vexa::ShownMessage;

constexpr uint32_t kBar = 1920;  // 4/4 at 480 ticks per quarter

// Reads back the measure number held in each event, in track order, so a whole numbering can be
// compared as one vector. The numbers mean something only after BuildMetreMap, or
// ComputeMarkerMeasures for the marker track, has written them.
std::vector<uint32_t> StoredMeasures(Track* t) {
    std::vector<uint32_t> m;
    for (uint32_t i = 0; i < t->Count; ++i) m.push_back(EventMeasure(t->Events[i]));
    return m;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. After a
// failed lookup the caller carries on with the position as the call left it, zeroed beforehand,
// and the tick in the message shows which lookup failed.
MeasurePos Pos(TrackList* song, uint32_t tick) {
    MeasurePos p{};
    EXPECT_TRUE(TickToMeasure(song, tick, &p)) << "tick " << tick;
    return p;
}

// The second argument is the exponent of the denominator, so {6, 3} is 6/8. The expected lengths
// fit a count of whole 32nd notes, each tpq / 8 ticks: 3/64 is 3 * 32 / 64 = 1 of them, giving 60,
// and 1/64 is none. By that count 255 over 2^8 would still give 31, so its 0 shows that exponent 8
// is refused separately.
TEST(MetreMeasureLength, FollowsTheIntegerFormula) {
    struct Case {
        uint32_t nn, dd, tpq, length;
    };
    // clang-format off
    const Case cases[] = {
        {4, 2, 480, 1920}, {6, 3, 480, 1440}, {3, 4, 480, 360},
        {3, 4, 100, 75},    // 3/16 at 100: 6 * 100 / 8
        {3, 6, 480, 60},    // 3/64 truncates to tpq / 8
        {1, 6, 480, 0},     // 1/64 has no length
        {4, 8, 480, 0},
        {255, 8, 480, 0},   // exponent 8 is no metre, whatever the numerator
        {4, 2, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(MetreMeasureLength(c.nn, c.dd, c.tpq), c.length) << c.nn << "/2^" << c.dd;
}

// Tempo is in microseconds per quarter note, so 60000000 / 700000 = 85.7 becomes 85. Zero can't be
// divided by and gives the default of 120 instead.
TEST(TempoToBpm, DividesSixtyMillionAndDefaultsTo120) {
    EXPECT_EQ(TempoToBpm(500000), 120u);
    EXPECT_EQ(TempoToBpm(400000), 150u);
    EXPECT_EQ(TempoToBpm(700000), 85u);  // truncates
    EXPECT_EQ(TempoToBpm(0), 120u);
}

// A metre track that exists without events is filled with a default signature, whereas a song
// lacking the track makes the build fail. The denominator byte 2 is an exponent, so the message 4,
// 2 stands for 4/4.
TEST(BuildMetreMap, EmptyMetreTrackGetsFourFourAtZero) {
    TestSong s;
    s.Ensure(TrackNo::Metre, MetreTrack);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    Track* t = s.track(TrackNo::Metre);
    ASSERT_EQ(t->Count, 1u);
    EXPECT_EQ(EventTime(t->Events[0]), 0u);
    EXPECT_EQ(t->Events[0].message, MakeMessage(4, 2, 24, 8));
    EXPECT_EQ(EventMeasure(t->Events[0]), 0u);

    // Tick 1920 opens measure 1 and tick 1919 is still the last of measure 0, so a measure
    // includes its start and excludes its end.
    MeasurePos p = Pos(s.song(), 1920);
    EXPECT_EQ(p.measure, 1);
    EXPECT_EQ(p.offset, 0);
    p = Pos(s.song(), 1919);
    EXPECT_EQ(p.measure, 0);
    EXPECT_EQ(p.offset, 1919);
    EXPECT_EQ(p.start, 0);
    EXPECT_EQ(p.length, 1920u);
}

// Each number is the previous one plus the ticks between the two signatures divided by the earlier
// metre's length, rounded down. With 3/4 at 0, 6/8 at 2880 and 4/4 at 5760 that is 2880 / 1440 =
// 2, then 2 + 2880 / 1440 = 4. A change at 2400 in 4/4 gets 2400 / 1920 = 1, and two signatures on
// one tick share a number because nothing lies between them.
TEST(BuildMetreMap, NumbersChangesByTheWholeMeasuresBeforeThem) {
    struct Sig {
        uint32_t tick;
        uint8_t nn, dd;
    };
    struct Case {
        const char* name;
        std::vector<Sig> sigs;
        std::vector<uint32_t> measures;
    };
    const Case cases[] = {
        {"3/4 on a barline", {{0, 4, 2}, {3840, 3, 2}}, {0, 2}},
        {"3/4 inside a measure", {{0, 4, 2}, {2400, 3, 2}}, {0, 1}},
        {"lengths of the previous metre", {{0, 3, 2}, {2880, 6, 3}, {5760, 4, 2}}, {0, 2, 4}},
        {"first metre late", {{960, 4, 2}, {960 + 3 * kBar, 6, 3}}, {0, 3}},
        {"two on one tick", {{0, 4, 2}, {3840, 3, 2}, {3840, 2, 2}}, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        TestSong s;
        for (const Sig& g : c.sigs) s.Metre(g.tick, g.nn, g.dd);
        ASSERT_TRUE(BuildMetreMap(s.song())) << c.name;
        EXPECT_EQ(StoredMeasures(s.track(TrackNo::Metre)), c.measures) << c.name;
    }
}

// A metre of length zero would leave later positions without a divisor, so the build fails and
// shows an error. The last signature is checked too, although no later change is numbered from its
// length.
TEST(BuildMetreMap, RejectsMetresWithoutLength) {
    struct Sig {
        uint32_t tick;
        uint8_t nn, dd;
    };
    struct Case {
        const char* name;
        uint32_t tpq;
        std::vector<Sig> sigs;
    };
    const Case cases[] = {
        {"1/64", 480, {{0, 1, 6}}},
        {"1/64 as the last signature", 480, {{0, 4, 2}, {3840, 1, 6}}},
        {"exponent 8", 480, {{0, 4, 2}, {1920, 16, 8}}},
        {"no ticks per quarter", 0, {{0, 4, 2}}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case makes the comparison below mean exactly one message box per
        // failed build.
        ScopedMessageRecorder rec;
        TestSong s(c.tpq);
        for (const Sig& g : c.sigs) s.Metre(g.tick, g.nn, g.dd);
        EXPECT_FALSE(BuildMetreMap(s.song())) << c.name;
        EXPECT_EQ(rec.shown,
                  (std::vector<ShownMessage>{{"Metre Map Error", "Vexa: Error", MsgIcon::Error, MsgButtons::Ok}}))
            << c.name;
    }
}

// Having no metre track, or no song, is an ordinary failure reported through the return value
// alone, unlike an unusable signature, which also shows a box.
TEST(BuildMetreMap, FailsSilentlyWithoutMetreTrack) {
    ScopedMessageRecorder rec;
    TestSong s;
    EXPECT_FALSE(BuildMetreMap(s.song()));
    EXPECT_FALSE(BuildMetreMap(nullptr));
    EXPECT_TRUE(rec.shown.empty());
}

// Two 4/4 measures fill ticks 0 to 3839, so measure 2 starts at 3840 with the new length, and
// measure 3 at 3840 + 1440 = 5280.
TEST(MeasureToTick, StartsMeasuresAfterAMetreChange) {
    TestSong s;
    s.Metre(0, 4, 2).Metre(3840, 3, 2);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    struct Case {
        int32_t measure;
        uint32_t start, length;
    };
    const Case cases[] = {{0, 0, 1920}, {1, 1920, 1920}, {2, 3840, 1440}, {3, 5280, 1440}};
    for (const Case& c : cases) {
        uint32_t start = 99, length = 99;
        ASSERT_TRUE(MeasureToTick(s.song(), c.measure, &start, &length)) << c.measure;
        EXPECT_EQ(start, c.start) << c.measure;
        EXPECT_EQ(length, c.length) << c.measure;
    }
}

// Every measure over several metres: its start maps back to it at offset 0,
// its last tick stays in it, and the next measure starts where it ends.
TEST(MeasureToTick, RoundTripsWithTickToMeasureOverManyMeasures) {
    TestSong s;
    // The measures are 1920, 1440, 1440, 2400 and 840 ticks long, and each change falls on a
    // barline after 4, 5, 3 and 2 measures. That yields the numbers 0, 4, 9, 12 and 14, and leaves
    // the loop many measures of 7/16 after the last change.
    s.Metre(0, 4, 2)
        .Metre(4 * 1920, 3, 2)
        .Metre(4 * 1920 + 5 * 1440, 6, 3)
        .Metre(4 * 1920 + 5 * 1440 + 3 * 1440, 5, 2)
        .Metre(4 * 1920 + 5 * 1440 + 3 * 1440 + 2 * 2400, 7, 4);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    EXPECT_EQ(StoredMeasures(s.track(TrackNo::Metre)), (std::vector<uint32_t>{0, 4, 9, 12, 14}));

    // Carries the end of one measure over as the required start of the next, so a gap or an
    // overlap at a metre change fails here.
    uint32_t expectedStart = 0;
    for (int32_t m = 0; m < 60; ++m) {
        uint32_t start = 0, length = 0;
        ASSERT_TRUE(MeasureToTick(s.song(), m, &start, &length)) << m;
        ASSERT_EQ(start, expectedStart) << m;
        MeasurePos first = Pos(s.song(), start);
        EXPECT_EQ(first.measure, m);
        EXPECT_EQ(first.offset, 0);
        EXPECT_EQ(first.start, int32_t(start));
        EXPECT_EQ(first.length, length);
        MeasurePos last = Pos(s.song(), start + length - 1);
        EXPECT_EQ(last.measure, m);
        EXPECT_EQ(last.offset, int32_t(length - 1));
        expectedStart = start + length;
    }
}

TEST(MeasureToTick, OddMetresStepByTheirOwnLength) {
    // 3/16 at 120 per quarter: 90 ticks a measure, although 120 * 3 / 16
    // does not divide evenly.
    TestSong s(120);
    s.Metre(0, 3, 4);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    for (int32_t m = 0; m < 20; ++m) {
        uint32_t start = 0, length = 0;
        ASSERT_TRUE(MeasureToTick(s.song(), m, &start, &length));
        EXPECT_EQ(start, uint32_t(m) * 90);
        // 89 is the last offset in a 90-tick measure. Start plus offset must give the tick back,
        // so a rounding error that grew from measure to measure would show.
        MeasurePos p = Pos(s.song(), start + 89);
        EXPECT_EQ(p.measure, m);
        EXPECT_EQ(p.start + p.offset, int32_t(start + 89));
    }
}

// Positions before the first signature are counted back from it in its own metre: 5000 - 1920 =
// 3080 starts measure -1 and 5000 - 3840 = 1160 starts measure -2. Division truncates towards
// zero, so tick 4000, at -1000 / 1920, stays in measure 0 with a negative offset. Start plus
// offset still equals the tick.
TEST(TickToMeasure, CountsBackwardsBeforeTheFirstMetre) {
    TestSong s;
    s.Metre(5000, 4, 2);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    struct Case {
        uint32_t tick;
        int32_t measure, start, offset;
    };
    // clang-format off
    const Case cases[] = {
        {4000, 0, 5000, -1000},   // the first negative measure truncates to 0
        {3080, -1, 3080, 0},
        {0, -2, 1160, -1160},
    };
    // clang-format on
    for (const Case& c : cases) {
        MeasurePos p = Pos(s.song(), c.tick);
        EXPECT_EQ(p.measure, c.measure) << c.tick;
        EXPECT_EQ(p.start, c.start) << c.tick;
        EXPECT_EQ(p.offset, c.offset) << c.tick;
    }
    uint32_t start = 1, length = 0;
    EXPECT_TRUE(MeasureToTick(s.song(), -2, &start, &length));
    EXPECT_EQ(start, 1160u);
    // Measure -3 would start at 5000 - 5760 = -760, which an unsigned tick can't hold. The call
    // fails and still sets the start to 0.
    EXPECT_FALSE(MeasureToTick(s.song(), -3, &start, &length));  // before tick 0
    EXPECT_EQ(start, 0u);
}

TEST(SongMaps, LookupsFailWithoutAUsableMetre) {
    ScopedMessageRecorder rec;
    MeasurePos p;
    // The 7 is there to be overwritten: a failing MeasureToTick must still set the start to 0.
    uint32_t start = 7, length;
    Event e;
    {
        TestSong s;
        EXPECT_FALSE(TickToMeasure(s.song(), 0, &p));
        EXPECT_FALSE(MeasureToTick(s.song(), 0, &start, &length));
        EXPECT_EQ(start, 0u);
        EXPECT_FALSE(MetreAt(s.song(), 0, &e));
        EXPECT_FALSE(FindMetreForMeasure(s.song(), 0, &e));
        // Lookups don't fall back to 4/4 on an empty metre track; the default exists only once
        // BuildMetreMap has inserted it.
        s.Ensure(TrackNo::Metre, MetreTrack);  // present but empty
        EXPECT_FALSE(TickToMeasure(s.song(), 0, &p));
        EXPECT_FALSE(FindMetreForMeasure(s.song(), 0, &e));
    }
    {
        TestSong s(0);  // a metre but no ticks per quarter: nothing may divide by 0
        // BuildMetreMap is left out on purpose, since with no ticks per quarter it would fail and
        // show a message box, and this test expects none from the lookups. The null outputs below
        // also require the failure to return before a result is written.
        s.Metre(0, 4, 2).Note(0, 480);
        EXPECT_FALSE(TickToMeasure(s.song(), 100, &p));
        EXPECT_FALSE(MeasureToTick(s.song(), 1, &start, &length));
        EXPECT_FALSE(LastMeasure(s.song(), 0, 1, nullptr, nullptr));
        EXPECT_FALSE(NoteAcrossMeasure(s.song(), 0, 1, 0, nullptr));
    }
    EXPECT_FALSE(TickToMeasure(nullptr, 0, &p));
    EXPECT_TRUE(rec.shown.empty());
}

// The second 4/4 measure ends at 3840, where both 3/4 and 2/4 sit. The 2/4 that wins has 960 ticks
// a measure, so the 5/4 lands two measures later, at number 4. Measures before the first signature
// take the first one.
TEST(FindMetreForMeasure, TakesTheSignatureInForceByMeasure) {
    TestSong s;
    // measures 0, 2, 2, 4
    s.Metre(0, 4, 2).Metre(3840, 3, 2).Metre(3840, 2, 2).Metre(3840 + 2 * 960, 5, 2);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    ASSERT_EQ(StoredMeasures(s.track(TrackNo::Metre)), (std::vector<uint32_t>{0, 2, 2, 4}));
    struct Case {
        int32_t measure;
        uint32_t index;
    };
    // Of the two at one tick the last is in force, as MetreAt takes it.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 3}, {50, 3}};
    Track* t = s.track(TrackNo::Metre);
    for (const Case& c : cases) {
        Event e;
        ASSERT_TRUE(FindMetreForMeasure(s.song(), c.measure, &e)) << c.measure;
        EXPECT_EQ(e.message, t->Events[c.index].message) << c.measure;
        // The search leaves the track's ReadIndex on the signature it found, whereas LastMeasure
        // and NoteAcrossMeasure are expected to keep it as it was.
        EXPECT_EQ(t->ReadIndex, c.index) << c.measure;
    }
}

// A file with a time signature in each of two tracks at tick 0 (4/4 in the
// first, 3/4 in the second): the last one read is in force for every
// lookup, by tick and by measure alike.
TEST(SongMaps, TwoTimeSignaturesAtOneTickGiveOneMetre) {
    smf::Track first, second;
    first.Meta(0, 0x58, {4, 2, 24, 8}).EndOfTrack();
    second.Meta(0, 0x58, {3, 2, 24, 8}).On(0, 0, 60).Off(1440, 0, 60).EndOfTrack();
    const smf::Bytes bytes = smf::File(1, 480).Add(first).Add(second).Build();
    TestSong s;
    ASSERT_TRUE(ReadLessonBytes(bytes.data(), bytes.size(), s.song(), 0));
    // Reading keeps both signatures, so the choice between them is made by the lookups and not by
    // dropping one on load.
    ASSERT_EQ(s.track(TrackNo::Metre)->Count, 2u);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    struct Case {
        uint32_t tick;
        int32_t measure;
        int32_t start;
    };
    // The ticks sit on both sides of the 3/4 barlines. Under 4/4, tick 1440 would still be in
    // measure 0, so a lookup that took the first signature would fail here.
    for (const Case& c :
         {Case{0, 0, 0}, Case{1439, 0, 0}, Case{1440, 1, 1440}, Case{2879, 1, 1440}, Case{2880, 2, 2880}}) {
        const MeasurePos p = Pos(s.song(), c.tick);
        EXPECT_EQ(p.measure, c.measure) << c.tick;
        EXPECT_EQ(p.start, c.start) << c.tick;
        EXPECT_EQ(p.length, 1440u) << c.tick;
    }
    for (int32_t m : {0, 1, 2}) {
        uint32_t start = 99, length = 0;
        ASSERT_TRUE(MeasureToTick(s.song(), m, &start, &length)) << m;
        EXPECT_EQ(start, uint32_t(m) * 1440) << m;
        EXPECT_EQ(length, 1440u) << m;
        int32_t numerator = 0, denominator = 0;
        // The denominator comes back as the written note value 4, not as the exponent 2 stored in
        // the event.
        ASSERT_TRUE(MetreOfMeasure(s.song(), m, &numerator, &denominator));
        EXPECT_EQ(numerator, 3) << m;
        EXPECT_EQ(denominator, 4) << m;
    }
}

// A tick before the first event takes that first event, so tick 0 gets the tempo and key of tick
// 100. At tick 1000 the later of the two tempos, 600000, wins from that tick on.
TEST(EventInForce, LastAtOrBeforeTheTickFirstWhenAllLater) {
    TestSong s;
    s.Tempo(100, 500000).Tempo(1000, 400000).Tempo(1000, 600000).Key(100, 2).Key(1000, -3, 1);
    struct Case {
        uint32_t tick;
        uint32_t usec;
        int8_t sharps;
    };
    const Case cases[] = {
        {0, 500000, 2}, {100, 500000, 2}, {999, 500000, 2}, {1000, 600000, -3}, {90000, 600000, -3},
    };
    for (const Case& c : cases) {
        Event tempo, key;
        ASSERT_TRUE(TempoAt(s.song(), c.tick, &tempo));
        ASSERT_TRUE(KeyAt(s.song(), c.tick, &key));
        EXPECT_EQ(tempo.message, c.usec) << c.tick;
        // The count of sharps is held in the status byte, and the cast to int8_t turns it back
        // into a signed number so that three flats compare as -3.
        EXPECT_EQ(int8_t(EventStatus(key)), c.sharps) << c.tick;
    }
    TestSong bare;
    Event e;
    EXPECT_FALSE(TempoAt(bare.song(), 0, &e));
    EXPECT_FALSE(KeyAt(bare.song(), 0, &e));
}

// Provides two markers in 4/4, {A} in measure 0 and {B} at 4 * 1920 + 500 = 8180, inside measure
// 4. SetUp builds the metre map only, so each test has to call ComputeMarkerMeasures before it
// uses marker measures. If the build fails, the fatal assertion keeps the test body from running.
class MarkerMaps : public ::testing::Test {
protected:
    void SetUp() override {
        s.Metre(0, 4, 2).Marker(100, "{A}").Marker(4 * kBar + 500, "{B}");
        ASSERT_TRUE(BuildMetreMap(s.song()));
    }
    TestSong s;
};

TEST_F(MarkerMaps, MeasuresAndRanges) {
    EXPECT_EQ(ComputeMarkerMeasures(s.song()), 2u);
    EXPECT_EQ(StoredMeasures(s.track(TrackNo::Marker)), (std::vector<uint32_t>{0, 4}));
    struct Case {
        uint32_t index, first, next;
    };
    // A marker's range runs up to the measure of the marker after it. The last marker has none
    // after it, so its next equals its first, and callers can't read that as the end of the song.
    for (const Case& c : {Case{0, 0, 4}, Case{1, 4, 4}}) {
        uint32_t first = 99, next = 99;
        ASSERT_TRUE(MarkerMeasureRange(s.song(), c.index, &first, &next));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(next, c.next);
    }
    uint32_t first, next;
    EXPECT_FALSE(MarkerMeasureRange(s.song(), 2, &first, &next));
}

TEST_F(MarkerMaps, FindsTheMarkerInForce) {
    ComputeMarkerMeasures(s.song());
    Track* t = s.track(TrackNo::Marker);
    struct Case {
        int32_t measure;
        const char* text;
    };
    // {B} sits 500 ticks into measure 4 but is in force for the whole of that measure, because the
    // search goes by measure number and not by tick.
    for (const Case& c : {Case{0, "{A}"}, Case{3, "{A}"}, Case{4, "{B}"}, Case{9, "{B}"}}) {
        Event e;
        ASSERT_TRUE(FindMarkerForMeasure(s.song(), c.measure, &e));
        EXPECT_STREQ(MarkerText(t, e), c.text) << c.measure;
    }
}

// An absent marker track and an empty one both count as zero markers, and no range exists even for
// index 0.
TEST(ComputeMarkerMeasures, NoMarkersGiveZero) {
    TestSong s;
    s.Metre(0, 4, 2);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    EXPECT_EQ(ComputeMarkerMeasures(s.song()), 0u);
    s.Ensure(TrackNo::Marker, MarkerTrack);
    EXPECT_EQ(ComputeMarkerMeasures(s.song()), 0u);
    uint32_t first, next;
    EXPECT_FALSE(MarkerMeasureRange(s.song(), 0, &first, &next));
}

// By tick, position 0 lies in measure -2 here, as 5000 / 1920 truncates to 2. Stored measure
// numbers are unsigned, so the marker gets 0 instead.
TEST(ComputeMarkerMeasures, MarkerBeforeTheFirstMetreBelongsToMeasureZero) {
    TestSong s;
    s.Metre(5000, 4, 2).Marker(0, "{early}");
    ASSERT_TRUE(BuildMetreMap(s.song()));
    EXPECT_EQ(ComputeMarkerMeasures(s.song()), 1u);
    EXPECT_EQ(StoredMeasures(s.track(TrackNo::Marker)), (std::vector<uint32_t>{0}));
}

// By note ends, the result is the last tick a note still sounds on, its start plus length minus
// one: 0 + 1920 ends at 1919, in measure 0. Note-ons with velocity 0 are skipped, and a track
// without notes gives tick 0 even though it has an event at 3000. By events, only the start of the
// last event counts, so the long first note is ignored. An end beyond kTickMask is held at
// kTickMask.
TEST(TrackMeasures, FirstAndLastByEventsAndByNoteEnds) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        int byNoteEnds;
        uint32_t tick;
        int32_t measure;
    };
    const uint32_t on = MakeMessage(0x90, 60, 64);
    const Case cases[] = {
        {"one note of a measure", {MakeEvent(0, on, 1920)}, 1, 1919, 0},
        {"an early long note ends last", {MakeEvent(0, on, 4000), MakeEvent(1920, on, 100)}, 1, 3999, 2},
        {"silent note-ons do not count",
         {MakeEvent(0, on, 100), MakeEvent(1920, MakeMessage(0x90, 60, 0), 5000)},
         1,
         99,
         0},
        {"no notes", {MakeEvent(3000, MakeMessage(0xC0, 5))}, 1, 0, 0},
        {"by the last event", {MakeEvent(0, on, 4000), MakeEvent(1920, on, 100)}, 0, 1920, 1},
        {"a note sounding past the last tick ends at it", {MakeEvent(kTickMask - 99, on, 1000)}, 1, kTickMask, 8738},
    };
    for (const Case& c : cases) {
        TestSong s;
        s.Metre(0, 4, 2);
        for (const Event& e : c.events) s.Add(0, MidiTrack, e);
        ASSERT_TRUE(BuildMetreMap(s.song()));
        // Set to a value other than the start so that a scan which moved the read position without
        // restoring it would be noticed below.
        s.track(0)->ReadIndex = 1;
        int32_t measure = -9;
        uint32_t tick = 9;
        ASSERT_TRUE(LastMeasure(s.song(), 0, c.byNoteEnds, &measure, &tick)) << c.name;
        EXPECT_EQ(tick, c.tick) << c.name;
        EXPECT_EQ(measure, c.measure) << c.name;
        EXPECT_EQ(s.track(0)->ReadIndex, 1u) << c.name;
    }
}

TEST(TrackMeasures, FirstEventMeasureAndMissingTracks) {
    TestSong s;
    s.Metre(0, 4, 2).Note(2000, 100).Note(5000, 100);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    int32_t measure = 0;
    uint32_t tick = 0;
    ASSERT_TRUE(FirstEventMeasure(s.song(), 0, &measure, &tick));
    EXPECT_EQ(measure, 1);
    EXPECT_EQ(tick, 2000u);

    s.Ensure(3, MidiTrack);  // empty
    // Track 3 exists without events and track 7 was not created; both must fail, whichever way the
    // last measure is sought.
    for (int32_t number : {3, 7}) {
        EXPECT_FALSE(FirstEventMeasure(s.song(), number, &measure, &tick)) << number;
        EXPECT_FALSE(LastMeasure(s.song(), number, 0, &measure, &tick)) << number;
        EXPECT_FALSE(LastMeasure(s.song(), number, 1, &measure, &tick)) << number;
    }
}

// Notes: 0-480, 1440-2400 (across measure 1), 2400 held to 6400 (across 2 and 3).
class NoteAcrossFixture : public ::testing::Test {
protected:
    // Barlines fall at 1920, 3840, 5760 and 7680. The note at 7000 ends at 7100, before the last
    // of these, so it gives the failing cases a note that crosses nothing. ReadIndex is set to 2
    // so the tests can see that searches put it back.
    void SetUp() override {
        s.Metre(0, 4, 2).Note(0, 480).Note(1440, 960).Note(2400, 4000).Note(7000, 100);
        ASSERT_TRUE(BuildMetreMap(s.song()));
        s.track(0)->ReadIndex = 2;
    }
    TestSong s;
};

// The search looks for a note that starts in measure from or later, before the barline of measure,
// and sounds past it. For measure 2 the note at 1440 ends at 2400, short of 3840, so the one at
// 2400 is found and reported in measure 1. That same note lasts until 6400 and so also crosses
// 5760.
TEST_F(NoteAcrossFixture, FindsTheNoteHeldOverTheBarline) {
    struct Case {
        int32_t measure, from, noteMeasure;
        uint32_t noteMeasureStart, measureStart;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1920},
        {2, 0, 1, 1920, 3840},
        {3, 1, 1, 1920, 5760},
    };
    for (const Case& c : cases) {
        NoteAcross out{};
        ASSERT_TRUE(NoteAcrossMeasure(s.song(), 0, c.measure, c.from, &out)) << c.measure;
        EXPECT_EQ(out.noteMeasure, c.noteMeasure) << c.measure;
        EXPECT_EQ(out.noteMeasureStart, c.noteMeasureStart) << c.measure;
        EXPECT_EQ(out.measureStart, c.measureStart) << c.measure;
        EXPECT_EQ(out.length, 1920u) << c.measure;
        EXPECT_EQ(s.track(0)->ReadIndex, 2u) << c.measure;
    }
}

// The range searched ends at the barline, so it is empty when from equals or exceeds measure: the
// note at 2400 does cross 3840, but a search from measure 2 leaves it out. From measure 3, only
// the note ending at 7100 is searched and it stops before 7680. The metre track exists and has an
// event, yet is refused for its type.
TEST_F(NoteAcrossFixture, FailsWhenNothingIsHeld) {
    s.Ensure(1, MidiTrack);
    struct Case {
        const char* name;
        int32_t track, measure, from;
    };
    const Case cases[] = {
        {"notes searched end before the barline", 0, 4, 3},
        {"search starts at the measure", 0, 2, 2},
        {"first event in the measure", 0, 0, 0},
        {"search starts after the measure", 0, 1, 2},
        {"empty track", 1, 1, 0},
        {"missing track", 5, 1, 0},
        {"not a music track", TrackNo::Metre, 1, 0},
    };
    for (const Case& c : cases) {
        NoteAcross out{};
        EXPECT_FALSE(NoteAcrossMeasure(s.song(), c.track, c.measure, c.from, &out)) << c.name;
        // ReadIndex has to survive the failing paths as well, including those that stop early.
        EXPECT_EQ(s.track(0)->ReadIndex, 2u) << c.name;
    }
}

// A held note must start before the barline. The first note ends at 480 and the second begins
// exactly at 1920, so neither counts for measure 1.
TEST(NoteAcrossMeasure, NoteStartingOnTheBarlineIsNotHeldAcrossIt) {
    TestSong s;
    s.Metre(0, 4, 2).Note(0, 480).Note(1920, 480);
    ASSERT_TRUE(BuildMetreMap(s.song()));
    NoteAcross out{};
    EXPECT_FALSE(NoteAcrossMeasure(s.song(), 0, 1, 0, &out));
}

}  // namespace

}  // namespace vexa
