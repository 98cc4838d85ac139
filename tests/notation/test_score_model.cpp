/*
 * Tests the containers that hold a notated score: chords of up to six notes, the chords and items
 * of a measure, measure headers with their derived widths, and the lists of lines and pages. The
 * tests fill the containers by hand and read them back, which pins down what happens with full,
 * empty and missing entries before any layout is involved.
 */
#include <gtest/gtest.h>

#include "notation/score_containers.h"
#include "notation/score_lines.h"

namespace vexa {
namespace {

// NoteEntry takes the offset before the marks, the reverse of this helper's parameters.
NoteEntry Note(uint8_t n, uint16_t marks = 0, int32_t offset = 0) { return NoteEntry{n, 100 + n, offset, marks}; }

TEST(NotationChordTest, AddKeepsNotesSortedAndRefusesDuplicatesAndASeventh) {
    NotationChord c;
    // AddNote returns how many of the six slots are still free, so a duplicate repeats the
    // previous value and a full chord gives 0.
    EXPECT_EQ(c.AddNote(Note(64)), 5);
    EXPECT_EQ(c.AddNote(Note(60)), 4);
    EXPECT_EQ(c.AddNote(Note(67)), 3);
    EXPECT_EQ(c.AddNote(Note(60)), 3);  // already there
    EXPECT_EQ(c.notes[0].note, 60);
    EXPECT_EQ(c.notes[1].note, 64);
    EXPECT_EQ(c.notes[2].note, 67);
    for (uint8_t n : {70, 72, 50}) c.AddNote(Note(n));
    EXPECT_EQ(c.count, 6);
    EXPECT_EQ(c.AddNote(Note(80)), 0);
    EXPECT_EQ(c.count, 6);
    EXPECT_FALSE(c.HasNote(80));
    EXPECT_EQ(c.notes[0].note, 50);
}

TEST(NotationChordTest, RemoveNoteKeepsEachNotesMarksAndOffset) {
    NotationChord c;
    c.AddNote(Note(60, 1, 10));
    c.AddNote(Note(64, 0, 20));
    c.AddNote(Note(67, 2, 30));
    EXPECT_FALSE(c.RemoveNote(61));
    // The remaining notes move down one slot, and each entry has to move whole, or 64 would take
    // over the marks and offset of 60.
    EXPECT_TRUE(c.RemoveNote(60));
    ASSERT_EQ(c.count, 2);
    EXPECT_EQ(c.notes[0].note, 64);
    EXPECT_EQ(c.notes[0].marks, 0);
    EXPECT_EQ(c.notes[0].offset, 20);
    EXPECT_EQ(c.notes[1].marks, 2);
    EXPECT_TRUE(c.RemoveNote(67));  // the last entry
    EXPECT_EQ(c.count, 1);
}

TEST(NotationChordTest, AverageCopyAndSamePitches) {
    NotationChord a, b;
    a.average = 33;
    EXPECT_EQ(a.AverageNote(), 0);
    EXPECT_EQ(a.average, 33);  // an empty chord leaves the stored average
    a.AddNote(Note(60));
    a.AddNote(Note(63));
    // The mean of 60 and 63 is 61.5 and is cut to 61. CopyNotes below replaces what b held and
    // brings the average and the stem along.
    EXPECT_EQ(a.AverageNote(), 61);
    a.stem = 1;
    b.AddNote(Note(40));
    EXPECT_FALSE(a.SamePitches(b));
    EXPECT_TRUE(b.CopyNotes(a));
    EXPECT_TRUE(a.SamePitches(b));
    EXPECT_EQ(b.stem, 1);
    EXPECT_EQ(b.average, 61);
    b.ClearNotes();
    EXPECT_EQ(b.count, 0);
}

TEST(JudgingChordTest, FindNoteReportsTheEventIndex) {
    JudgingChord j;
    j.AddNote({64, 480, 7});
    j.AddNote({60, 480, 3});
    int32_t index = -1;
    EXPECT_TRUE(j.FindNote(64, &index));
    // The index is the third value given to AddNote, not the slot in the chord.
    EXPECT_EQ(index, 7);
    EXPECT_FALSE(j.FindNote(65, &index));
    EXPECT_EQ(j.AverageNote(), 62);
}

TEST(ScoreContainersTest, ChordListAndGroups) {
    MeasureChordList list;
    EXPECT_FALSE(list.DropLastChord());
    list.AppendChord()->start = 5;
    list.AppendChord();
    EXPECT_TRUE(list.DropLastChord());
    EXPECT_EQ(list.Count(), 1);

    NotatedMeasure nm;
    EXPECT_EQ(nm.groups.size(), 8u);
    RestItem* r = nm.AppendRestItem();
    NotationChord* c = nm.AppendChordItem();
    EXPECT_EQ(r->Kind(), kRestItem);
    EXPECT_EQ(c->Kind(), kChordItem);
    EXPECT_EQ(c->stem, -1);
    ASSERT_EQ(nm.SetGroupItem(10, 1, c), 1);  // beyond the first 8 slots
    EXPECT_EQ(nm.groups.size(), 16u);
    EXPECT_EQ(nm.GroupItem(10, 1), c);
    EXPECT_EQ(nm.GroupItem(10, 0), nullptr);
    EXPECT_EQ(nm.SetGroupCount(3, 1), 0);  // no such group
    // The groups point at the measure's items, so their slots have to be emptied too, or they
    // would keep pointers to items that are gone.
    nm.ClearItems();
    EXPECT_TRUE(nm.items.empty());
    EXPECT_EQ(nm.GroupItem(10, 1), nullptr);
}

TEST(MeasureHeaderTest, DerivedWidths) {
    struct Case {
        int32_t key, previous, width, cancel;
    };
    // A signature takes 8 per sign plus 5: two sharps 21, three flats 29, seven flats 61. Key 8
    // after -3 has a cancel width of 29 but takes no room, while key 0 after -3 does take the 29.
    for (const Case& k : {Case{8, -3, 0, 29}, Case{0, -3, 29, 29}, Case{0, 0, 0, 0}, Case{0, 8, 0, 0},
                          Case{2, 0, 21, 0}, Case{-7, 8, 61, 0}}) {
        MeasureHeader h;
        h.key = k.key;
        h.previousKey = k.previous;
        EXPECT_EQ(KeySignatureWidth(h), k.width) << k.key << " after " << k.previous;
        EXPECT_EQ(CancelWidth(h), k.cancel) << k.key << " after " << k.previous;
    }
    struct Sig {
        int n, d, width;
    };
    // Two-digit numbers need two digit cells, so 12/8 is as wide as 12/16.
    for (const Sig& s : {Sig{4, 4, 15}, Sig{12, 8, 25}, Sig{12, 16, 25}, Sig{100, 4, 35}, Sig{3, 128, 35}}) {
        // The width is 10 per digit of the longer number plus 5, so 3/128 counts three digits and
        // takes 35.
        MeasureHeader h;
        h.timeSignature = TimeSigWord(s.n, s.d);
        EXPECT_EQ(TimeSignatureWidth(h), 0);
        h.showTimeSignature = 1;
        EXPECT_EQ(TimeSignatureWidth(h), s.width) << s.n << "/" << s.d;
    }
    const int32_t bars[7] = {0, 1, 1, 4, 4, 5, 5};
    for (int32_t t = 0; t < 7; ++t) EXPECT_EQ(BarLineWidth(t), bars[t]);
}

TEST(LineListTest, LinesAndPagesFindTheirMeasures) {
    LineList lines;
    EXPECT_EQ(lines.LastMeasureOfLastLine(), 0);
    ScoreLine* l0 = lines.NewLine(0);
    MeasureHeader h;
    for (int32_t m : {0, 1, 2}) {
        h.measure = m;
        l0->AddMeasure(h);
    }
    ScoreLine* l1 = lines.NewLine(3);
    h.measure = 4;  // the first header sets both numbers
    l1->AddMeasure(h);
    h.measure = 3;  // a lower measure does not lower the last
    l1->AddMeasure(h);
    EXPECT_EQ(lines.LineFirstMeasure(1), 4);
    EXPECT_EQ(lines.LineLastMeasure(1), 4);
    EXPECT_EQ(lines.LineLastMeasure(5), 0);
    int32_t index = -1;
    EXPECT_TRUE(lines.FindLine(2, &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(lines.FindLine(3, &index));
    EXPECT_EQ(lines.LastMeasureOfLastLine(), 4);
    lines.ClearLines();
    EXPECT_EQ(lines.LineAt(0), nullptr);

    PageRangeList pages;
    *pages.NewPageRange() = {0, 5};
    *pages.NewPageRange() = {6, 9};
    int32_t first = -1;
    EXPECT_TRUE(pages.FindPageRange(7, &first));
    EXPECT_EQ(first, 6);
    EXPECT_FALSE(pages.FindPageRange(10, &first));
    // A failed search sets first to 0 instead of leaving the 6 found before, so the return value
    // has to be checked.
    EXPECT_EQ(first, 0);
}

}  // namespace
}  // namespace vexa
