/*
 * Tests how measures are measured, broken into lines, justified and placed on the page.
 * TwoTrackSong builds a small song in memory, SetUpEngine gives the staves their clefs and width,
 * and Layout runs LayoutLines over both. Ranges turns the resulting lines into a short text to
 * compare. Other tests skip the song and feed hand-made chords, headers, lines and window sizes
 * straight to the width, justifying and geometry functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/layout/score_layout.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {
namespace {

constexpr int32_t kLeft = 28;  // staff left x of every line in these tests

// A two-track song at 120 ticks per quarter: tracks 1 and 2 are the
// targets, with metre and key tracks that can change at measure starts.
class TwoTrackSong {
public:
    explicit TwoTrackSong(uint8_t numerator = 4, int8_t key = 0) {
        TrackList_Init(&song);
        song.TicksPerQuarter = 120;
        metre = NewTrack(&song, TrackNo::Metre, MetreTrack);
        keys = NewTrack(&song, TrackNo::KeySig, KeySigTrack);
        upper = NewTrack(&song, 1, MidiTrack);
        lower = NewTrack(&song, 2, MidiTrack);
        Metre(0, numerator, 2);
        Key(0, key);
    }
    ~TwoTrackSong() { TrackList_Clear(&song); }
    // The track pointers of a copy would still refer to the tracks of the first object's song,
    // which that object's destructor clears.
    TwoTrackSong(const TwoTrackSong&) = delete;
    TwoTrackSong& operator=(const TwoTrackSong&) = delete;

    void Metre(uint32_t tick, uint8_t numerator, uint8_t exponent) {
        // The exponent is a power of two, so 3 and 2 make 3/4. The metre map is built from the
        // song's metre events, so it is rebuilt after each insert; otherwise the new metre would
        // be missing from it.
        InsertEvent(metre, MakeEvent(tick, MakeMessage(numerator, exponent, 24, 8)));
        BuildMetreMap(&song);
    }
    // A flat key is stored as an unsigned byte, -3 as 253, and comes back from the layout as a
    // signed key.
    void Key(uint32_t tick, int8_t key) { InsertEvent(keys, MakeEvent(tick, MakeMessage(uint8_t(key), 0))); }
    void Note(Track* t, uint32_t tick, uint8_t note, uint16_t duration) {
        InsertEvent(t, MakeEvent(tick, MakeMessage(0x90, note, 80), duration));
    }
    // Sixteen sixteenths of middle C on the upper staff.
    void DenseMeasure(int32_t m) {
        // The start counts 480 ticks per measure, so m names the right measure only while all
        // earlier ones are in 4/4.
        for (uint32_t t = 0; t < 480; t += 30) Note(upper, uint32_t(m) * 480 + t, 60, 30);
    }

    TrackList song;
    Track *metre, *keys, *upper, *lower;
};

// Even staves treble, odd bass, every line `width` wide.
void SetUpEngine(ScoreEngine& e, int32_t width) {
    for (int32_t s = 0; s < kStaffCount; ++s) {
        e.staves[s].SetClef(s % 2 ? kClefBass : kClefTreble);
        e.staves[s].SetKey(0);
        e.staves[s].leftX = kLeft;
        e.staves[s].rightX = kLeft + width;
    }
    SetTimeSignature(e, kCommonTime);
}

// "0-3 4-7 8-9": the measure ranges of the lines ("-" for an empty line).
std::string Ranges(const LineList& lines) {
    std::string out;
    for (const auto& l : lines.lines) {
        if (!out.empty()) out += " ";
        // An empty line has no headers to take measure numbers from, so its first and last are not
        // printed.
        out += l->headers.empty() ? "-" : std::to_string(l->first) + "-" + std::to_string(l->last);
    }
    return out;
}

LineList Layout(TwoTrackSong& s, ScoreEngine& e, int32_t first, int32_t sectionLast, int32_t lines = 3) {
    TrackListSource doc(&s.song, 2);  // sixteenth grid
    LayoutRange range;
    range.linesPerPage = lines;
    range.sectionLast = sectionLast;
    LineList out;
    EXPECT_TRUE(LayoutLines(e, range, doc, first, &out));
    return out;
}

TEST(MeasureWidthTest, ShortestValueGetsTheWidestGlyphGroup) {
    struct Note {
        int32_t start, duration;
        std::vector<int> notes;
    };
    struct Case {
        const char* name;
        std::vector<Note> chords;
        int32_t content, lead;
    };
    std::vector<Note> sixteenths, seconds, quarterThenSixteenths{{0, 120, {60}}}, dottedPairs;
    for (int32_t t = 0; t < 480; t += 30) {
        sixteenths.push_back({t, 30, {66}});
        seconds.push_back({t, 30, {60, 62}});
        if (t >= 120) quarterThenSixteenths.push_back({t, 30, {60}});
    }
    for (int32_t t = 0; t < 480; t += 120) {
        dottedPairs.push_back({t, 90, {66}});
        dottedPairs.push_back({t + 90, 30, {66}});
    }
    // The content width is the widest glyph group times the number of shortest values in the
    // measure, and the two need not come from the same chord. In the dotted pairs the dotted
    // eighth with its sharp is 28 wide and the shortest value lasts 30 ticks, so the content is 28
    // * 480 / 30 = 448. The lead is the width of the first item alone: 10 for a plain quarter, 12
    // for a rest.
    const Case cases[] = {
        {"empty measure: one centred rest", {}, 16, 12},
        {"whole note: minimum item width over the whole measure", {{0, 480, {60}}}, 16, 10},
        {"sixteenths, the first with its sharp", sixteenths, 26 * 16, 26},
        {"sixteenth seconds", seconds, 19 * 16, 19},
        {"a quarter then sixteenths", quarterThenSixteenths, 18 * 16, 10},
        {"one sixteenth between rests", {{240, 30, {60}}}, 18 * 16, 12},
        {"dotted eighth with a sharp (28) and sixteenths", dottedPairs, 28 * 480 / 30, 28},
    };
    for (const Case& c : cases) {
        ScoreEngine e;
        SetUpEngine(e, 1000);
        MeasureChordList list;
        list.length = 480;
        for (const Note& n : c.chords) {
            NotationChord* chord = list.AppendChord();
            chord->start = n.start;
            chord->duration = uint16_t(n.duration);
            for (int note : n.notes) chord->AddNote(NoteEntry{uint8_t(note), n.duration, n.start, 0});
            // AverageNote also stores the mean in the chord, so it has to run after the last note
            // is added.
            chord->AverageNote();
        }
        NotationChord carry;
        int32_t content = -1, lead = -1;
        ASSERT_EQ(MeasureWidth(e, 0, list, kCommonTime, &carry, &content, &lead), 1) << c.name;
        EXPECT_EQ(content, c.content) << c.name;
        EXPECT_EQ(lead, c.lead) << c.name;
    }
}

TEST(MeasureWidthTest, MeasureWithoutLengthDividesNothingByZero) {
    ScoreEngine e;
    SetUpEngine(e, 1000);
    MeasureChordList list;  // length 0
    NotationChord carry;
    int32_t content = -1, lead = -1;
    EXPECT_EQ(MeasureWidth(e, 0, list, kCommonTime, &carry, &content, &lead), 1);
    EXPECT_GE(content, 0);
    // The carry chord is required: with null the call reports 0 instead of 1.
    EXPECT_EQ(MeasureWidth(e, 0, list, kCommonTime, nullptr, &content, &lead), 0);
}

// Empty measures in 4/4 are 151 wide at the section start (clef room,
// double bar, time signature), 133 at a later line start, 103 inside a line.
TEST(LayoutLinesTest, BreaksLinesWhereTheNextMeasureNoLongerFits) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t dense;
        const char* ranges;
    };
    // A further measure joins a line only while the sum stays below the width. At 500 the first
    // line takes 151 + 3 * 103 = 460, and a fifth measure would make 563. At 254 the sum 151 + 103
    // fills the line exactly and measure 1 moves on, while 255 keeps it. The first measure of a
    // line is taken however wide it is, so the layout still moves forward at width 100.
    const Case cases[] = {
        {"many narrow measures", 500, -1, "0-3 4-7 8-9"},
        {"exactly filling the rest of a line moves on", 254, -1, "0-0 1-2 3-4"},
        {"one pixel more and it stays", 255, -1, "0-1 2-3 4-5"},
        {"every measure wider than the line", 100, -1, "0-0 1-1 2-2"},
        {"a dense measure wider than the line", 300, 1, "0-0 1-1 2-3"},
        {"no width: empty lines", 0, -1, "- - -"},
    };
    for (const Case& c : cases) {
        TwoTrackSong s;
        if (c.dense >= 0) s.DenseMeasure(c.dense);
        ScoreEngine e;
        SetUpEngine(e, c.width);
        LineList lines = Layout(s, e, 0, 9);
        EXPECT_EQ(Ranges(lines), c.ranges) << c.name;
        for (const auto& l : lines.lines) {
            // Empty lines have no front header to check. For the others PlaceLineHeaders takes the
            // left x but returns the width used, so the result is compared with the width alone.
            if (l->headers.empty()) continue;
            // Justified: the last end bar closes exactly at the line's end.
            EXPECT_EQ(PlaceLineHeaders(*l, kLeft), c.width) << c.name << " line " << l->first;
            EXPECT_EQ(l->headers.front().startBar, l->first == 0 ? 3 : 1) << c.name;
            for (const MeasureHeader& h : l->headers) EXPECT_GE(h.contentWidth, 0) << c.name;
        }
    }
}

TEST(LayoutLinesTest, StopsAtTheSectionsLastMeasure) {
    TwoTrackSong s;
    ScoreEngine e;
    SetUpEngine(e, 500);
    // Three lines are asked for, but the section ends at measure 5 and only two come back. End bar
    // 4 marks that last measure; a measure before it has 2.
    LineList lines = Layout(s, e, 0, 5);
    EXPECT_EQ(Ranges(lines), "0-3 4-5");
    const ScoreLine& last = *lines.LineAt(1);
    EXPECT_EQ(last.headers.back().endBar, 4);
    EXPECT_EQ(last.headers.front().endBar, 2);
}

TEST(LayoutLinesTest, SignatureChangesTakeRoomAndBreakEarlier) {
    // 151 + 103 fits a line of 260; a new key (21 + double bar) or metre (15) does not.
    struct Case {
        const char* name;
        int keyChange;
        int metreChange;
        const char* ranges;
    };
    // In the key case measure 1 needs 103 + 21 + 4 for the double bar, and 151 + 128 passes 260.
    // At the start of the next line the double bar is 3 wider than the usual bar, so the measure
    // takes 133 + 21 + 3 = 157; adding 103 fills 260 exactly and measure 2 moves on too. A metre
    // change brings no double bar: 133 + 15 + 103 = 251 leaves room for measure 2.
    const Case cases[] = {
        {"no change", 0, 0, "0-1 2-3"},
        {"two sharps from measure 1", 1, 0, "0-0 1-1"},
        {"3/4 from measure 1", 0, 1, "0-0 1-2"},
    };
    for (const Case& c : cases) {
        TwoTrackSong s;
        if (c.keyChange) s.Key(480, 2);
        if (c.metreChange) s.Metre(480, 3, 2);
        ScoreEngine e;
        SetUpEngine(e, 260);
        EXPECT_EQ(Ranges(Layout(s, e, 0, 9, 2)), c.ranges) << c.name;
    }
}

TEST(LayoutLinesTest, HeadersShowKeysMetresAndBarsWhereTheyChange) {
    TwoTrackSong s;
    s.Key(960, 2);        // measure 2
    s.Metre(1920, 3, 2);  // measure 4 in 3/4
    // From measure 4 on a measure lasts 3 * 120 = 360 ticks, so measure 5 starts at 1920 + 360 =
    // 2280.
    s.Key(2280, 0);       // measure 5: cancels the two sharps
    ScoreEngine e;
    SetUpEngine(e, 2000);
    LineList lines = Layout(s, e, 0, 6, 1);
    ASSERT_EQ(Ranges(lines), "0-6");
    struct Row {
        int32_t key, previousKey, startBar, show;
        uint16_t time;
        int32_t keyWidth;
    };
    // kNoKey in both key fields marks a measure without a key change. The time signature is filled
    // in for each measure, and the show field tells whether it is drawn. A key change brings start
    // bar 3, while a metre change alone leaves it at 0.
    const uint16_t t44 = kCommonTime, t34 = TimeSigWord(3, 4);
    // clang-format off
    const Row rows[] = {
        {0, 0, 3, 1, t44, 0},       {kNoKey, kNoKey, 0, 0, t44, 0}, {2, 0, 3, 0, t44, 21},
        {kNoKey, kNoKey, 0, 0, t44, 0}, {kNoKey, kNoKey, 0, 1, t34, 0}, {0, 2, 3, 0, t34, 21},
        {kNoKey, kNoKey, 0, 0, t34, 0},
    };
    // clang-format on
    const ScoreLine& line = *lines.LineAt(0);
    for (size_t m = 0; m < std::size(rows); ++m) {
        const MeasureHeader& h = line.headers[m];
        const Row& r = rows[m];
        EXPECT_EQ(h.key, r.key) << m;
        EXPECT_EQ(h.previousKey, r.previousKey) << m;
        EXPECT_EQ(h.startBar, r.startBar) << m;
        EXPECT_EQ(h.showTimeSignature, r.show) << m;
        EXPECT_EQ(h.timeSignature, r.time) << m;
        EXPECT_EQ(KeySignatureWidth(h), r.keyWidth) << m;
    }
    EXPECT_EQ(line.headers.back().endBar, 4);
}

TEST(LayoutLinesTest, AKeyValueOutsideTheRangeIsKeyZeroInEveryWidth) {
    // A signature value of 12 draws nothing and takes no room, as key 0: the
    // lines break as without it and no header has a key width.
    for (int8_t raw : {int8_t(12), int8_t(-9)}) {
        TwoTrackSong plain, odd;
        odd.Key(0, raw);
        // Going from the odd value to 0 has to count as no change, or measure 1 would get
        // signature room that the plain song does not have.
        odd.Key(480, 0);
        for (TwoTrackSong* s : {&plain, &odd})
            for (int32_t m = 0; m < 4; ++m) s->DenseMeasure(m);
        ScoreEngine a, b;
        SetUpEngine(a, 700);
        SetUpEngine(b, 700);
        LineList lp = Layout(plain, a, 0, 3, 2), lo = Layout(odd, b, 0, 3, 2);
        // The header loop below indexes both lists with the same m, so the ranges must agree
        // before it runs.
        ASSERT_EQ(Ranges(lo), Ranges(lp)) << int(raw);
        const ScoreLine& line = *lo.LineAt(0);
        for (size_t m = 0; m < line.headers.size(); ++m) {
            EXPECT_EQ(KeySignatureWidth(line.headers[m]), 0) << int(raw) << " measure " << m;
            EXPECT_EQ(line.headers[m].contentWidth, lp.LineAt(0)->headers[m].contentWidth) << m;
        }
        EXPECT_EQ(b.staves[0].keyWidth, 0);
    }
    MeasureHeader h;
    h.key = 0;
    h.previousKey = 11;  // nothing to cancel
    EXPECT_EQ(KeySignatureWidth(h), 0);
}

TEST(LayoutLinesTest, PageStartingMidSectionNotatesInItsOwnMetre) {
    TwoTrackSong s(3, -3);  // 3/4 throughout; the engine was left in 4/4
    ScoreEngine e;
    SetUpEngine(e, 2000);
    LineList lines = Layout(s, e, 2, 9, 1);
    const MeasureHeader& h = lines.LineAt(0)->headers.front();
    EXPECT_EQ(h.showTimeSignature, 0);  // no change, not the section start
    EXPECT_EQ(h.timeSignature, TimeSigWord(3, 4));
    EXPECT_EQ(e.timeSignature, TimeSigWord(3, 4));
    // LayoutLines takes the metre in force at measure 2 from the song and sets the engine to it: 3
    // * 120 = 360 ticks, in place of the 4/4 from SetUpEngine.
    EXPECT_EQ(e.metre.measure, 360);
    EXPECT_EQ(h.key, -3);  // every line starts with its key
    EXPECT_EQ(h.previousKey, -3);
    EXPECT_EQ(h.startBar, 1);
}

TEST(LayoutLinesTest, NoteHeldIntoALineStartIsMeasuredThere) {
    // A sixteenth tied over the first bar line; measure 1 does not fit beside measure 0.
    TwoTrackSong s;
    // The note runs from 450 to 510, so 30 ticks lie on each side of the bar line at 480 and both
    // measures hold a sixteenth. The second line must receive the carry from measure 0 even though
    // that measure stands on the line before.
    s.Note(s.upper, 450, 60, 60);
    ScoreEngine e;
    SetUpEngine(e, 460);
    LineList lines = Layout(s, e, 0, 3, 2);
    ASSERT_EQ(Ranges(lines), "0-0 1-2");
    // The carried sixteenth (18 wide) leads measure 1, not a rest (12).
    EXPECT_EQ(lines.LineAt(1)->headers.front().leadWidth, 18);
    EXPECT_EQ(lines.LineAt(1)->headers[1].leadWidth, 12);
}

TEST(LayoutLinesTest, ClearsTheListAndCapsTheLinesAtTheStaves) {
    TwoTrackSong s;
    ScoreEngine e;
    SetUpEngine(e, 100);
    LineList lines = Layout(s, e, 0, 20, 3);
    TrackListSource doc(&s.song, 2);
    LayoutRange range;
    range.linesPerPage = 9;
    range.sectionLast = 20;
    // Width 100 puts one measure on each line, so the ranges also count the lines. The list still
    // holds measures 0 to 2 when it is passed in again. Nine lines are asked for, but each takes
    // two staves and the staves run out after six.
    ASSERT_TRUE(LayoutLines(e, range, doc, 4, &lines));
    EXPECT_EQ(Ranges(lines), "4-4 5-5 6-6 7-7 8-8 9-9");
    EXPECT_FALSE(LayoutLines(e, range, doc, 0, nullptr));
}

TEST(JustifyLineTest, FillsTheLineExactly) {
    struct M {
        int32_t lead, content;
    };
    struct Case {
        const char* name;
        std::vector<M> measures;
        int32_t width;
        std::vector<int32_t> contents;
    };
    // A plain header: no signatures, end bar 1 wide: 29 + lead + content + 19 each.
    const Case cases[] = {
        {"empty line", {}, 500, {}},
        {"already exact", {{12, 72}}, 29 + 12 + 72 + 19, {72}},
        {"remainder goes to the first", {{12, 72}, {12, 72}}, 240, {75, 74}},
        {"even share", {{12, 72}, {10, 100}, {12, 72}}, 29 + 103 + 129 + 103 + 30, {82, 110, 82}},
        {"lone wide measure shrinks", {{12, 300}}, 200, {140}},
        {"never below nothing", {{12, 10}}, 50, {0}},
    };
    for (const Case& c : cases) {
        ScoreLine line;
        for (size_t i = 0; i < c.measures.size(); ++i) {
            MeasureHeader h;
            h.measure = int32_t(i);
            h.leadWidth = c.measures[i].lead;
            h.contentWidth = c.measures[i].content;
            line.AddMeasure(h);
        }
        // The 29 counts once per line and the 19 once per measure. Two measures of 12 and 72 take
        // 29 + 103 + 103 = 235, so 240 leaves 5: each content gains 2 and the first also the odd
        // 1, giving 75 and 74. A shortage is taken off in the same way but stops at 0: 29 + 12 +
        // 10 + 19 = 70 in a width of 50 would give -10.
        ASSERT_EQ(JustifyLine(line, c.width), 1);
        std::vector<int32_t> contents;
        for (const MeasureHeader& h : line.headers) contents.push_back(h.contentWidth);
        EXPECT_EQ(contents, c.contents) << c.name;
    }
}

TEST(MeasureGeometryTest, PlacesBarsSignaturesAndContent) {
    struct Case {
        const char* name;
        MeasureHeader h;
        int32_t x;
        int first;
        MeasurePlaces want;
    };
    MeasureHeader opening;  // line start: double bar, two sharps, 4/4
    opening.startBar = 3;
    opening.key = 2;
    opening.previousKey = 2;
    opening.showTimeSignature = 1;
    opening.leadWidth = 12;
    opening.contentWidth = 100;
    MeasureHeader plain;  // inside a line, final bar
    plain.leadWidth = 10;
    plain.contentWidth = 72;
    plain.endBar = 4;
    MeasureHeader cancel = plain;  // key 0 after three flats: three naturals
    cancel.startBar = 3;
    cancel.key = 0;
    cancel.previousKey = -3;
    cancel.endBar = 2;
    // In the opening measure the double bar of 4, the clef room of 29 and a gap of 3 put the key
    // at 36. Two sharps take 21, so the time signature is at 57; its 15, a gap of 6 and the lead
    // of 12 lead to 90. The content of 100 and a gap of 9 reach the end bar at 199. The incoming
    // tie starts 6 before the end of the signatures, 72 - 6 = 66. Without the clef room, the gaps
    // 3, 6 and 9 and an end bar of 1 make the 19 used in JustifyLineTest.
    const Case cases[] = {
        {"line start", opening, 0, 1, {0, 36, 57, 90, 199, 200, 66}},
        {"inside a line", plain, 200, 0, {200, 203, 203, 219, 300, 304, 197}},
        {"cancelling naturals", cancel, 50, 0, {50, 57, 86, 102, 183, 184, 80}},
    };
    for (const Case& c : cases) {
        MeasurePlaces p;
        ASSERT_EQ(MeasureGeometry(c.h, c.x, c.first, &p), 1);
        EXPECT_EQ(p.startBarX, c.want.startBarX) << c.name;
        EXPECT_EQ(p.keyX, c.want.keyX) << c.name;
        EXPECT_EQ(p.timeX, c.want.timeX) << c.name;
        EXPECT_EQ(p.contentX, c.want.contentX) << c.name;
        EXPECT_EQ(p.endBarX, c.want.endBarX) << c.name;
        EXPECT_EQ(p.nextX, c.want.nextX) << c.name;
        EXPECT_EQ(p.tieInX, c.want.tieInX) << c.name;
    }
}

TEST(ItemXTest, PositionsScaleWithTheContentAndKeepTheirOrder) {
    struct Case {
        int32_t contentX, width, length, start, x;
    };
    // The offset is width * start / length rounded down: 448 * 479 / 480 gives 447, so x is 547. A
    // measure of length 0 puts the item at the start of the content.
    for (const Case& c : {Case{100, 448, 480, 0, 100}, Case{100, 448, 480, 30, 128}, Case{100, 448, 480, 479, 547},
                          Case{40, 72, 360, 120, 64}, Case{40, 72, 0, 120, 40}})
        EXPECT_EQ(ItemX(c.contentX, c.width, c.length, c.start), c.x) << c.start;
    for (int32_t width : {0, 1, 72, 97, 448, 1 << 20}) {
        int32_t previous = ItemX(9, width, 480, 0);
        for (int32_t t = 1; t <= 480; ++t) {
            const int32_t x = ItemX(9, width, 480, t);
            EXPECT_GE(x, previous) << width << " " << t;
            previous = x;
        }
        EXPECT_EQ(previous, 9 + width);
    }
    // Tick 240 of 480 is half of the width 200, so x is 200; with the last argument set, the rest
    // starts 14 further left.
    EXPECT_EQ(RestItemX(100, 200, 480, 240, 1), 186);
    EXPECT_EQ(RestItemX(100, 200, 480, 240, 0), 200);
}

// A line is labelled with its first measure as the score numbers it,
// whichever section it belongs to.
TEST(MeasureLabelTest, NumbersTheLinesFirstMeasureAsTheScoreDoes) {
    struct Case {
        int32_t first;
        const char* text;
    };
    Staff upper;
    upper.leftX = 28;
    upper.topY = 49;
    // The text is first + 1, padded on the left to three characters; a fourth digit makes it
    // longer. The label sits 1 right of the staff's left edge and 32 above its top: 49 - 32 = 17.
    for (const Case& c : {Case{0, "  1"}, Case{11, " 12"}, Case{40, " 41"}, Case{1000, "1001"}}) {
        ScoreLine line;
        line.first = c.first;
        MeasureLabel label;
        ASSERT_EQ(LineMeasureLabel(line, upper, &label), 1);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.x, 29);
        EXPECT_EQ(label.y, 17);
    }
}

TEST(PageGeometryTest, LinesThatFitAndTheirGaps) {
    struct Case {
        const char* name;
        int32_t w, h, screen;
        int32_t lines, a, b, c, height;
    };
    // A line is 71 high plus its three gaps, and 4 pixels of the window height are kept out, so
    // 151 needs 155. Spare height goes into the gaps in steps of 8. In the last row 1996 would
    // hold 13 lines of 151, but six are shown; the 1090 left over is 181 a line, of which 176 is
    // used, and 151 + 176 = 327.
    const Case cases[] = {
        {"too low for a line", 800, 154, 768, 0, 24, 32, 24, 151},
        {"one line exactly", 800, 155, 768, 1, 24, 32, 24, 151},
        {"15 left: 8 below the bass staff", 800, 170, 768, 1, 24, 32, 32, 159},
        {"tall screen, 69 left for two lines", 1000, 423, 1200, 2, 40, 56, 40, 207},
        {"room for 13, six shown, all spread", 1000, 2000, 768, 6, 72, 112, 72, 327},
    };
    for (const Case& c : cases) {
        PageGeometry g;
        EXPECT_EQ(ComputePageGeometry(c.w, c.h, c.screen, &g), c.lines > 0) << c.name;
        EXPECT_EQ(g.linesPerPage, c.lines) << c.name;
        EXPECT_EQ(g.a, c.a) << c.name;
        EXPECT_EQ(g.b, c.b) << c.name;
        EXPECT_EQ(g.c, c.c) << c.name;
        EXPECT_EQ(g.lineHeight, c.height) << c.name;
        EXPECT_LE(LineTopY(g, g.linesPerPage), c.h - 2) << c.name;
        EXPECT_EQ(g.staffLeft, 28) << c.name;
        EXPECT_EQ(g.staffRight, c.w - 28) << c.name;
    }
    PageGeometry g;
    // Width 10 would put the right edge at 10 - 28 = -18, left of the staff's start, so it is held
    // at staffLeft.
    EXPECT_FALSE(ComputePageGeometry(10, 0, 768, &g));  // a collapsed window
    EXPECT_EQ(g.linesPerPage, 0);
    EXPECT_EQ(g.staffRight, g.staffLeft);
}

TEST(PageGeometryTest, StavesOfTheLinesThatFitAreShown) {
    PageGeometry g;
    ASSERT_TRUE(ComputePageGeometry(1000, 423, 1200, &g));
    ScoreEngine e;
    // All staves start visible, so the check on staves 4 and up shows that the unused ones are
    // switched off.
    for (Staff& s : e.staves) s.visible = 1;
    ASSERT_EQ(PlacePageStaves(e, g), 1);
    // The treble staff starts gap a and 7 pixels below the top of its line, 2 + 40 + 7 = 49. The
    // bass staff is 32 + 56 = 88 lower, at 137, and the second line adds its height of 207 to
    // both.
    const int32_t tops[] = {49, 137, 256, 344};
    for (int32_t s = 0; s < 4; ++s) {
        EXPECT_EQ(e.staves[s].visible, 1) << s;
        EXPECT_EQ(e.staves[s].topY, tops[s]) << s;
        EXPECT_EQ(e.staves[s].leftX, 28) << s;
        EXPECT_EQ(e.staves[s].rightX, 972) << s;
    }
    for (int32_t s = 4; s < kStaffCount; ++s) EXPECT_EQ(e.staves[s].visible, 0) << s;
    EXPECT_EQ(MarkerBandY(g, 1), 2 + 207 + 40);
    EXPECT_EQ(BassTopY(g, 1) + 32 + g.c, LineTopY(g, 2));
    EXPECT_EQ(e.page.top, 2);
    EXPECT_EQ(e.page.bottom, 421);
}

}  // namespace
}  // namespace vexa
