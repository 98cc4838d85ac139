/*
 * Builds small songs with SongFixture and checks how their notes become chords for notation or
 * judging. ExtractChord reads on from the track's ReadIndex, so its tests add the notes first,
 * then call Rewind, and repeated calls continue where the last one stopped. MeasureChords and
 * HeldIntoMeasure are asked for a measure by number instead, and give times relative to that
 * measure's start. TrackListSource supplies the metre, key and grid.
 */
#include <gtest/gtest.h>

#include "notation/source/chord_extract.h"
#include "song_fixture.h"

namespace vexa {
namespace {

using test::SongFixture;

// A grid step is 120 ticks, a sixteenth in the 1920-tick 4/4 measures used below.
const SnapSettings kQuarterGrid{120, 120, 1, 1};

TEST(SnapTest, StartsAndEnds) {
    struct Case {
        uint32_t x;
        uint32_t snapped;
    };
    // Half a step rounds up: 1020 is 60 past 960 and goes to 1080, while 1019 falls back to 960.
    for (const Case& c : {Case{959, 960}, Case{1019, 960}, Case{1020, 1080}, Case{960, 960}, Case{0, 0}})
        EXPECT_EQ(SnapTick(c.x, 120), c.snapped) << c.x;
    struct End {
        uint32_t x;
        int up, down;
        uint32_t snapped;
    };
    // The two flags allow rounding up and down separately. 1020 is due to go up, so with up off it
    // stays at 1020 even though down is on.
    for (const End& e : {End{1020, 1, 1, 1080}, End{1020, 0, 1, 1020}, End{1019, 1, 1, 960}, End{1019, 1, 0, 1019},
                         End{1080, 0, 0, 1080}})
        EXPECT_EQ(SnapEndTick(e.x, 120, e.up, e.down), e.snapped) << e.x;
    EXPECT_EQ(SnapTick(7, 1), 7u);  // a one-tick grid leaves ticks alone
    EXPECT_EQ(SnapEndTick(7, 1, 1, 1), 7u);
}

TEST(ExtractChordTest, WhichNotesJoinTheChord) {
    struct Case {
        const char* name;
        uint32_t tick;
        uint16_t duration;
        bool joins;
    };
    // The start is compared after snapping: 1000 becomes 960 and joins, 1020 becomes 1080 and does
    // not. The last case starts together with the others but ends at 1200 instead of 1440.
    const Case cases[] = {
        {"40 ticks later, same length", 1000, 480, true},
        {"half a grid step later", 1020, 480, false},
        {"same start, half the length", 960, 240, false},
    };
    for (const Case& c : cases) {
        SongFixture f;
        for (uint8_t n : {60, 64, 67}) f.Note(960, n, 480);
        f.Note(c.tick, 72, c.duration);
        f.Rewind();
        NotationChord chord;
        uint32_t start = 0;
        int advanced = 0;
        EXPECT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, 0, &start, &advanced), c.joins ? 4 : 3) << c.name;
        EXPECT_EQ(start, 960u);
        EXPECT_EQ(chord.duration, 480);
        // This is a flag and not a count: it is 1 whether three or four notes were read.
        EXPECT_EQ(advanced, 1);
        // A note that does not join stays unread, so the next call can begin a chord with it.
        EXPECT_EQ(f.music->ReadIndex, c.joins ? 4u : 3u) << c.name;
    }
}

TEST(ExtractChordTest, ShortNotesCountAsOneDurationStep) {
    SongFixture f;
    // Start 959 and end 989 both snap to 960, which would leave no length, so the chord gets one
    // step of 120.
    f.Note(959, 60, 30, 1);
    f.Rewind();
    NotationChord chord;
    uint32_t start = 0;
    // The 480 is the measure's start: chord.start becomes 960 - 480, while the start output stays
    // an absolute tick.
    ASSERT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, 480, &start, nullptr), 1);
    EXPECT_EQ(start, 960u);
    EXPECT_EQ(chord.duration, 120);
    EXPECT_EQ(chord.start, 480);
    EXPECT_EQ(chord.notes[0].length, 30);   // the note keeps its own length
    EXPECT_EQ(chord.notes[0].offset, 479);  // and its own start, before snapping
    EXPECT_EQ(chord.notes[0].marks, 1);
}

TEST(ExtractChordTest, SevenSimultaneousNotesMakeTwoChords) {
    SongFixture f;
    for (uint8_t n : {60, 62, 64, 65, 67, 69, 71}) f.Note(0, n, 480);
    f.Rewind();
    JudgingChord chord;
    // Set to a value other than 0, so that the expected 0 must have been written by the call.
    uint32_t start = 1;
    EXPECT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, &start, nullptr), 6);
    int32_t index = -1;
    EXPECT_TRUE(chord.FindNote(69, &index));
    EXPECT_EQ(index, 5);
    // A chord takes six notes at most; the seventh was left unread and comes out here with the
    // same start.
    EXPECT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, &start, nullptr), 1);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(chord.notes[0].note, 71);
}

TEST(ExtractChordTest, OtherEventsAreSkippedAndAnExhaustedTrackGivesNothing) {
    SongFixture f;
    f.Control(0);
    f.Note(480, 60, 480);
    f.Control(600);
    f.Rewind();
    JudgingChord chord;
    int advanced = 0;
    EXPECT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, nullptr, &advanced), 1);
    EXPECT_EQ(f.music->ReadIndex, 3u);  // the trailing control change is passed over too
    EXPECT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, nullptr, &advanced), 0);
    EXPECT_EQ(advanced, 0);
    // From here only the control change is left: no chord results, yet advanced is 1 because the
    // read position moved.
    f.music->ReadIndex = 2;
    EXPECT_EQ(ExtractChord(&f.song, 0, kQuarterGrid, &chord, nullptr, &advanced), 0);
    EXPECT_EQ(advanced, 1);
    EXPECT_EQ(ExtractChord(&f.song, 7, kQuarterGrid, &chord, nullptr, &advanced), 0);  // no such track
}

TEST(MeasureChordsTest, ChordsOfAMeasureRelativeToItsStart) {
    SongFixture f;
    for (uint32_t t : {0u, 480u, 960u, 1440u}) f.Note(t, 60, 480);
    f.Note(1900, 62, 480);  // a little early for measure 1: snaps onto its start
    f.Note(2400, 64, 480);
    MeasureChordList list;
    ASSERT_EQ(MeasureChords(&f.song, 0, 0, kQuarterGrid, &list), 4);
    EXPECT_EQ(list.length, 1920);
    EXPECT_EQ(list.At(3).start, 1440);
    // The list is used again without clearing it; a count of 2 and the 62 in first place show that
    // the old chords are gone.
    ASSERT_EQ(MeasureChords(&f.song, 0, 1, kQuarterGrid, &list), 2);
    EXPECT_EQ(list.start, 1920u);
    EXPECT_EQ(list.measure, 1);
    EXPECT_EQ(list.At(0).start, 0);
    EXPECT_EQ(list.At(0).notes[0].note, 62);
    // The offset comes from the unsnapped tick, 1900 - 1920, so it can be negative.
    EXPECT_EQ(list.At(0).notes[0].offset, -20);
    EXPECT_EQ(list.At(1).start, 480);
    EXPECT_EQ(MeasureChords(&f.song, 0, 5, kQuarterGrid, &list), 0);
}

TEST(MeasureChordsTest, AtMost128ChordsAMeasure) {
    SongFixture f;
    // The last note starts at 199 * 8 = 1592, inside the first measure, so it is the limit on
    // chords that stops the count and not the bar line.
    for (uint32_t t = 0; t < 200; ++t) f.Note(t * 8, 60, 8);
    MeasureChordList list;
    EXPECT_EQ(MeasureChords(&f.song, 0, 0, SnapSettings{8, 8, 1, 1}, &list), 128);
}

TEST(HeldIntoMeasureTest, TheHeldPartBecomesACarry) {
    struct Case {
        const char* name;
        uint32_t tick;
        uint16_t duration;
        int32_t measure;
        int count;
        int held;
    };
    // The held part is the note's end less the measure's start: 1440 + 960 - 1920 = 480, and 4800
    // - 3840 = 960. An end exactly on the bar line leaves 0, so nothing is carried.
    const Case cases[] = {
        {"over one bar line", 1440, 960, 1, 1, 480},
        {"over two bar lines", 0, 4800, 2, 1, 960},
        {"ends on the bar line", 960, 960, 1, 0, 0},
        {"the first measure holds nothing", 0, 480, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SongFixture f;
        // This note ends early and the one at 7680 starts after the measures asked for; neither
        // may enter the carry.
        f.Note(0, 50, 240);
        f.Note(c.tick, 60, c.duration, 1);
        f.Note(3840 * 2, 62, 480);
        NotationChord carry;
        EXPECT_EQ(HeldIntoMeasure(&f.song, 0, c.measure, kQuarterGrid, &carry), c.count) << c.name;
        EXPECT_EQ(carry.count, c.count) << c.name;
        if (!c.count) continue;
        EXPECT_EQ(carry.duration, c.held) << c.name;
        EXPECT_EQ(carry.start, 0);
        EXPECT_EQ(carry.notes[0].note, 60);
        EXPECT_EQ(carry.notes[0].offset, 0);
        EXPECT_EQ(carry.notes[0].length, c.held) << c.name;
        EXPECT_EQ(carry.notes[0].marks, 1);
    }
}

TEST(TrackListSourceTest, MetreKeyAndGrid) {
    SongFixture f(480, 6, 3);
    // A 6/8 measure has 1440 ticks, so the key changes at the start of measure 2. The -3 travels
    // as an unsigned byte and must come back negative.
    InsertEvent(FindTrack(&f.song, TrackNo::KeySig), MakeEvent(1440 * 2, MakeMessage(uint8_t(-3), 1)));
    TrackListSource src(&f.song, 2);
    EXPECT_EQ(src.Snap().q, 120);
    EXPECT_EQ(TrackListSource(&f.song, 0).Snap().d, 480);
    // key and mode start at 9, a value no check expects, so an output left unwritten would show.
    int32_t n = 0, d = 0, key = 9, mode = 9;
    ASSERT_TRUE(src.MetreAtMeasure(3, &n, &d));
    EXPECT_EQ(n, 6);
    EXPECT_EQ(d, 8);
    ASSERT_TRUE(src.KeyAtMeasure(1, &key, &mode));
    EXPECT_EQ(key, 0);
    ASSERT_TRUE(src.KeyAtMeasure(2, &key, &mode));
    EXPECT_EQ(key, -3);
    EXPECT_EQ(mode, 1);
}

// Two time signatures at tick 0 (4/4, then 3/4 from another track): the
// measures are drawn with the metre they are numbered with, so each note
// is drawn in one measure only.
TEST(MeasureChordsTest, TwoTimeSignaturesAtOneTickDrawEachNoteOnce) {
    SongFixture f;
    InsertEvent(FindTrack(&f.song, TrackNo::Metre), MakeEvent(0, MakeMessage(3, 2, 24, 8)));
    // Rebuilt after the insertion so that the map takes in the second time signature.
    ASSERT_TRUE(BuildMetreMap(&f.song));
    f.Note(0, 60, 1440);
    f.Note(1440, 62, 1440);
    TrackListSource source(&f.song, 2);
    int32_t numerator = 0, denominator = 0;
    ASSERT_TRUE(source.MetreAtMeasure(0, &numerator, &denominator));
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);
    // Measures of 3/4 start at 0 and 1440. With a length of 1920, measure 0 would reach past 1440
    // and take in the second note as well.
    for (int32_t m : {0, 1}) {
        MeasureChordList list;
        ASSERT_EQ(MeasureChords(source, 0, m, &list), 1) << m;
        EXPECT_EQ(list.start, uint32_t(m) * 1440) << m;
        EXPECT_EQ(list.length, 1440) << m;
        EXPECT_EQ(list.At(0).notes[0].note, m == 0 ? 60 : 62) << m;
        EXPECT_EQ(list.At(0).start, 0) << m;
    }
}

}  // namespace
}  // namespace vexa
