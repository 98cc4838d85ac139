// Every lesson the build puts into the Lessons folder, opened as the program
// opens it: read without a message, stages and sections in every section
// mode, Note Mode targets in every section, a well-formed score in every
// measure, and the lesson's own target judged as all correct.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lesson/doc_fakes.h"
#include "lesson/sections.h"
#include "notation/measure_notation.h"
#include "notation/metre_table.h"
#include "notation/pitch_notation.h"
#include "notation/source/chord_extract.h"
#include "platform/recording_message_service.h"
#include "song/song_maps.h"

namespace vexa {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> BundledLessons() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(VEXA_LESSONS_DIR, ec))
        if (entry.path().extension() == ".vex") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BundledLesson : public DocTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        DocTest::SetUp();
        path = std::string(VEXA_LESSONS_DIR) + "/" + GetParam() + ".vex";
        vexa::ScopedMessageRecorder messages;
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame)) << path;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
        ASSERT_GE(doc->State().StageCount, 1);
    }

    LessonState& S() { return doc->State(); }

    // Section indexes of the current stage in a mode (the whole extent in
    // mode 0).
    std::vector<int32_t> SectionRequests(int32_t mode) {
        int32_t low = 0, high = -1;
        if (mode == 0 ||
            !SectionIndexRange(doc->Song(), S().TargetTrackA, S().TargetTrackB, mode, S().SectionLength, &low, &high))
            return {SectionRequest::Whole};
        std::vector<int32_t> out;
        for (int32_t i = low; i <= high; ++i) out.push_back(i);
        return out;
    }

    void Compute(int32_t mode, int32_t request) {
        S().SectionMode = mode;
        S().SectionRequest = request;
        doc->Stages().ComputeSection();
    }

    // The Note Mode targets of the current section, walked as the game does.
    int CountTargets() {
        doc->PositionAtMeasure(S().SectionFirstMeasure);
        vexa::NotationChord a, b;
        uint32_t startA = 0, startB = 0;
        int endA = 0, endB = 0, chords = 0;
        while (chords < 100000 && doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB) > 0) ++chords;
        return chords;
    }

    // A performance that plays the targets of the section exactly.
    void PlayTargetsPerfectly() {
        Track* perf = FindTrack(doc->Song(), TrackNo::Performance);
        if (!perf) perf = NewTrack(doc->Song(), TrackNo::Performance, MidiTrack);
        ASSERT_NE(perf, nullptr);
        for (int32_t n : {S().TargetTrackA, S().TargetTrackB}) {
            Track* t = track(n);
            for (uint32_t i = 0; t && i < t->Count; ++i) {
                const Event& e = t->Events[i];
                const uint32_t at = EventTime(e);
                if ((EventStatus(e) & 0xF0) != 0x90 || at < S().SectionStartTick || at >= S().SectionEndTick) continue;
                Event copy = e;
                copy.marks = 0;
                ASSERT_EQ(InsertEvent(perf, copy), 1);
            }
        }
    }
};

TEST_P(BundledLesson, StagesHaveSectionsWithNoteModeTargetsInEveryMode) {
    for (int32_t stage = 1; stage <= S().StageCount; ++stage) {
        doc->Stages().SelectStage(stage);
        ASSERT_EQ(S().CurrentStage, stage);
        S().SectionLength = 4;
        for (int32_t mode = 0; mode <= 2; ++mode) {
            const std::vector<int32_t> requests = SectionRequests(mode);
            if (mode == 1) {
                EXPECT_GE(requests.size(), 2u) << "stage " << stage << ": marker sections";
            }
            for (int32_t request : requests) {
                SCOPED_TRACE(testing::Message() << "stage " << stage << " mode " << mode << " section " << request);
                Compute(mode, request);
                ASSERT_NE(S().SectionIndex, SectionRequest::None);
                // The marker that closes the last section starts none.
                if (mode == 1 && S().SectionFirstMeasure > S().SectionLastMeasure) continue;
                EXPECT_LT(S().SectionStartTick, S().SectionEndTick);
                if (mode == 1) {
                    EXPECT_STRNE(S().SectionCaption, "");
                }
                EXPECT_GT(CountTargets(), 0);
            }
        }
    }
}

TEST_P(BundledLesson, OwnTargetIsJudgedAllCorrect) {
    for (int32_t stage = 1; stage <= S().StageCount; ++stage) {
        doc->Stages().SelectStage(stage);
        std::vector<int32_t> requests = SectionRequests(1);
        requests.push_back(SectionRequest::Whole);
        for (int32_t request : requests) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " section " << request);
            Compute(1, request);
            if (S().SectionFirstMeasure > S().SectionLastMeasure) continue;
            ASSERT_TRUE(doc->ClearResults(S().TargetTrackA, S().TargetTrackB));
            PlayTargetsPerfectly();
            doc->PositionAtMeasure(S().SectionFirstMeasure);
            long targets = 0, correct = 0;
            ASSERT_TRUE(doc->EvaluateTry(S().TargetTrackA, S().TargetTrackB, &targets, &correct));
            EXPECT_GT(targets, 0);
            EXPECT_EQ(correct, targets);
        }
    }
}

// The sounding pitch of the natural note at a staff position.
int32_t NaturalNoteAt(int32_t clef, int32_t position) {
    static const int32_t kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    // Diatonic steps from C-1: the top line is F5 in the treble, A3 in the bass.
    const int32_t steps = (clef == vexa::kClefTreble ? 7 * 6 + 3 : 7 * 4 + 5) - position;
    return 12 * (steps / 7) + kSemitones[steps % 7];
}

int32_t Alteration(int32_t code) {
    switch (code) {
    case vexa::kSharp: return 1;
    case vexa::kFlat: return -1;
    case vexa::kDoubleSharp: return 2;
    case vexa::kDoubleFlat: return -2;
    default: return 0;
    }
}

int32_t KeyAlterationOf(int32_t key, int32_t letter) {
    const int32_t code = vexa::KeyAlteration(key, letter);
    return code == 1 ? 1 : code == 2 ? -1 : 0;
}

TEST_P(BundledLesson, EveryMeasureIsWellNotated) {
    for (int32_t stage = 1; stage <= S().StageCount; ++stage) {
        doc->Stages().SelectStage(stage);
        Compute(0, SectionRequest::Whole);
        const int32_t tracks[2] = {S().TargetTrackA, S().TargetTrackB};
        for (int options = 0; options < 4; ++options) {
            vexa::ScoreEngine e;
            e.ticksPerQuarter = int32_t(doc->Song()->TicksPerQuarter);
            e.grid = doc->Snap().q;
            e.SetSoftenSyncopation(options & 1);
            e.SetMultiBeatRests(options & 2);
            e.staves[0].SetClef(vexa::kClefTreble);
            e.staves[1].SetClef(vexa::kClefBass);
            vexa::RefreshMetre(e);
            vexa::NotationChord carry[2];
            int pendingTie[2] = {0, 0};
            vexa::NotationChord tiedFrom[2];
            for (int32_t m = 0; m <= S().SectionLastMeasure; ++m) {
                int32_t n = 4, d = 4, key = 0, mode = 0;
                doc->MetreAtMeasure(m, &n, &d);
                doc->KeyAtMeasure(m, &key, &mode);
                const uint16_t word = vexa::TimeSigWord(uint32_t(n), uint32_t(d));
                if (word != e.timeSignature) vexa::SetTimeSignature(e, word);
                const int32_t L = e.metre.measure;
                for (int s = 0; s < 2; ++s) {
                    SCOPED_TRACE(testing::Message() << "stage " << stage << " measure " << m + 1 << " staff " << s
                                                    << " options " << options);
                    e.staves[s].SetKey(key);
                    vexa::MeasureChordList list;
                    vexa::MeasureChords(*doc, tracks[s], m, &list);
                    vexa::NotatedMeasure nm;
                    ASSERT_EQ(vexa::RunMeasurePass(e, s, list, word, &carry[s], &nm), 1);
                    vexa::LayoutMeasureChords(e, s, nm);

                    // Items follow each other without gap or overlap, each a
                    // real note value (a rest may fill the whole measure).
                    // An empty measure is one whole rest, drawn in its middle.
                    const bool empty = nm.items.size() == 1 && nm.items[0]->Kind() == vexa::kRestItem &&
                                       nm.items[0]->duration == L;
                    int32_t p = 0;
                    for (const auto& item : nm.items) {
                        if (empty) break;
                        EXPECT_EQ(item->start, p);
                        const bool wholeRest = item->Kind() == vexa::kRestItem && item->duration == L;
                        if (!wholeRest) {
                            EXPECT_TRUE(vexa::IsNoteValue(e.metre, item->duration))
                                << "length " << item->duration << " at " << item->start;
                        }
                        p = item->start + item->duration;
                    }
                    if (!empty) {
                        EXPECT_EQ(p, L);
                    }
                    // Every item sits in exactly one beam group, and notes
                    // shorter than a quarter that follow each other within
                    // a beat share one: in x/8 time with three eighths to
                    // the beat, a beat is three eighths.
                    std::map<const vexa::ScoreItem*, int32_t> groupOf;
                    int32_t grouped = 0;
                    for (int32_t g = 0; g < nm.groupCount; ++g) {
                        grouped += nm.Group(g)->count;
                        for (int32_t i = 0; i < nm.Group(g)->count; ++i) groupOf[nm.Group(g)->items[i]] = g;
                    }
                    EXPECT_EQ(grouped, int32_t(nm.items.size()));
                    const int32_t q = e.ticksPerQuarter;
                    const int32_t beat = d == 8 && n % 3 == 0 ? 3 * q / 2 : d == 8 ? q / 2 : q;
                    for (size_t i = 1; i < nm.items.size(); ++i) {
                        const vexa::ScoreItem& a = *nm.items[i - 1];
                        const vexa::ScoreItem& b = *nm.items[i];
                        if (a.Kind() != vexa::kChordItem || b.Kind() != vexa::kChordItem || a.duration >= q ||
                            b.duration >= q || a.start + a.duration != b.start || a.start / beat != b.start / beat)
                            continue;
                        EXPECT_EQ(groupOf[&a], groupOf[&b]) << "unbeamed at " << a.start << " and " << b.start;
                    }

                    // The accidentals in force as a reader keeps them: the
                    // key's, then each drawn sign until the bar line.
                    std::map<int32_t, int32_t> inForce;
                    for (const auto& item : nm.items) {
                        if (item->Kind() != vexa::kChordItem) continue;
                        const auto& c = static_cast<const vexa::NotationChord&>(*item);
                        // Tie chains close: a 1 or 2 is followed by a -1 or 2 of the same notes.
                        if (pendingTie[s]) {
                            EXPECT_TRUE(c.tie == -1 || c.tie == 2) << "tie " << c.tie << " at " << c.start;
                            EXPECT_TRUE(c.SamePitches(tiedFrom[s]));
                        } else {
                            EXPECT_TRUE(c.tie == 0 || c.tie == 1) << "tie " << c.tie << " at " << c.start;
                        }
                        pendingTie[s] = c.tie == 1 || c.tie == 2;
                        tiedFrom[s] = c;
                        const bool continued = c.tie == -1 || c.tie == 2;
                        EXPECT_GT(c.layout.width, 0);
                        // Heads a step apart sit on opposite sides of the stem.
                        for (int32_t i = 0; i < c.count; ++i)
                            for (int32_t j = i + 1; j < c.count; ++j)
                                if (std::abs(c.layout.heads[i].position - c.layout.heads[j].position) == 1) {
                                    EXPECT_NE(c.layout.heads[i].headOffset, c.layout.heads[j].headOffset)
                                        << "a second at " << c.start;
                                }
                        for (int32_t i = 0; i < c.count; ++i) {
                            const vexa::HeadEntry& h = c.layout.heads[i];
                            const int32_t played = c.notes[i].note;
                            EXPECT_EQ(vexa::PositionLetter(e.staves[s], h.position), h.pitch.letter) << played;
                            const int32_t spelled = h.pitch.accidental == vexa::kNoSign
                                                        ? KeyAlterationOf(key, h.pitch.letter)
                                                        : Alteration(h.pitch.accidental);
                            const int32_t natural = NaturalNoteAt(s == 0 ? vexa::kClefTreble : vexa::kClefBass,
                                                                  h.position);
                            EXPECT_EQ(natural + spelled, played) << "spelled at position " << h.position;
                            if (h.accidental != vexa::kNoSign) inForce[h.position] = Alteration(h.accidental);
                            // A tied note keeps its accidental over the bar line.
                            if (continued && h.accidental == vexa::kNoSign) continue;
                            const auto f = inForce.find(h.position);
                            const int32_t read = f != inForce.end() ? f->second : KeyAlterationOf(key, h.pitch.letter);
                            EXPECT_EQ(natural + read, played) << "read at position " << h.position;
                        }
                    }
                }
            }
            EXPECT_EQ(pendingTie[0] + pendingTie[1], 0) << "a tie runs past the end";
        }
    }
}

TEST_P(BundledLesson, HasTheTextsOfTheFileInfoDialog) {
    const vexa::LessonTextSet texts = doc->LessonTexts();
    ASSERT_NE(texts.Title, nullptr);
    ASSERT_NE(texts.SubTitle, nullptr);
    ASSERT_NE(texts.Copyright, nullptr);
    ASSERT_NE(texts.Text, nullptr);
    EXPECT_STRNE(texts.Title, "");
    EXPECT_STRNE(texts.SubTitle, "");
    EXPECT_STREQ(texts.Copyright, "Vexa lessons");
    const std::string text = texts.Text;
    int sentences = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '.' || text[i] == '!' || text[i] == '?') &&
            (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\r' || text[i + 1] == '\n'))
            ++sentences;
    EXPECT_GE(sentences, 2) << text;
    EXPECT_LE(sentences, 3) << text;
}

INSTANTIATE_TEST_SUITE_P(Lessons, BundledLesson, ::testing::ValuesIn(BundledLessons()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(BundledCourse, HasAtLeastTwentyFourLessonsStartingWithTheFirst) {
    const std::vector<std::string> names = BundledLessons();
    EXPECT_GE(names.size(), 24u);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Begin01");
}

}  // namespace

}  // namespace vexa
