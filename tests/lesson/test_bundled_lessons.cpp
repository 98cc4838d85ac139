// Every lesson the build puts into the Lessons folder, opened as the program
// opens it: read without a message, stages and sections in every section
// mode, Note Mode targets in every section, a well-formed score in every
// measure, the lesson's own target judged as all correct, no parallel fifths
// or octaves between the hands, and pages without a lone measure on a line;
// and the course's order: one hand first, a black key early.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lesson/doc_fakes.h"
#include "lesson/sections.h"
#include "lesson/view/phrase_pager.h"
#include "notation/measure_notation.h"
#include "notation/metre_table.h"
#include "notation/pitch_notation.h"
#include "notation/source/chord_extract.h"
#include "platform/recording_message_service.h"
#include "song/song_maps.h"

namespace vexa {

namespace {

namespace fs = std::filesystem;

// Opens the lesson files of the build in a real document and checks them as course material. The
// sorted file names become the parameters of BundledLesson, whose tests go through the stages: a
// stage is selected, Compute sets the wanted section in the document's state, and the test then
// walks targets, judges a copied performance, notates measures or lays out pages. Small helpers
// reduce tracks to sounding notes and outer voices for the voice-leading test. BundledCourse looks
// at the order of the lessons instead, which is the order of their names.
std::vector<std::string> BundledLessons() {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code a missing folder gives an empty list instead of an exception while the
    // tests are still being set up. The course tests then report the missing lessons.
    for (const auto& entry : fs::directory_iterator(VEXA_LESSONS_DIR, ec))
        if (entry.path().extension() == ".vex") names.push_back(entry.path().stem().string());
    // Directory order is unspecified. The tests on the first lesson and the first ten rely on this
    // sorting.
    std::sort(names.begin(), names.end());
    return names;
}

class BundledLesson : public DocTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        DocTest::SetUp();
        path = std::string(VEXA_LESSONS_DIR) + "/" + GetParam() + ".vex";
        // Must exist before the lesson is opened, so that a message shown while reading is
        // recorded and fails the comparison below.
        vexa::ScopedMessageRecorder messages;
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame)) << path;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
        ASSERT_GE(doc->State().StageCount, 1);
    }

    LessonState& S() { return doc->State(); }

    // Section indexes of the current stage in a mode (the whole extent in
    // mode 0).
    std::vector<int32_t> SectionRequests(int32_t mode) {
        // Without an index range for the mode, the whole extent is used as the single request.
        // Otherwise both ends of the range are included: low 0 and high 2 give three requests.
        int32_t low = 0, high = -1;
        if (mode == 0 ||
            !SectionIndexRange(doc->Song(), S().TargetTrackA, S().TargetTrackB, mode, S().SectionLength, &low, &high))
            return {SectionRequest::Whole};
        std::vector<int32_t> out;
        for (int32_t i = low; i <= high; ++i) out.push_back(i);
        return out;
    }

    void Compute(int32_t mode, int32_t request) {
        // ComputeSection takes mode and request from the state, so both are stored before the
        // call. The stage must have been selected already.
        S().SectionMode = mode;
        S().SectionRequest = request;
        doc->Stages().ComputeSection();
    }

    // The Note Mode targets of the current section, walked as the game does.
    int CountTargets() {
        // NextTargetChords continues from the document's position, so the walk has to be placed at
        // the start of the section first.
        doc->PositionAtMeasure(S().SectionFirstMeasure);
        vexa::NotationChord a, b;
        uint32_t startA = 0, startB = 0;
        // The loop below ends at the first call that gives no chord. The limit of 100000 turns a
        // walk that never ends into a finished test.
        int endA = 0, endB = 0, chords = 0;
        while (chords < 100000 && doc->NextTargetChords(&a, &b, &startA, &startB, &endA, &endB) > 0) ++chords;
        return chords;
    }

    // A performance that plays the targets of the section exactly.
    void PlayTargetsPerfectly() {
        // The performance track is created for the first section and used again for later ones;
        // the caller clears the earlier results.
        Track* perf = FindTrack(doc->Song(), TrackNo::Performance);
        if (!perf) perf = NewTrack(doc->Song(), TrackNo::Performance, MidiTrack);
        ASSERT_NE(perf, nullptr);
        for (int32_t n : {S().TargetTrackA, S().TargetTrackB}) {
            Track* t = track(n);
            for (uint32_t i = 0; t && i < t->Count; ++i) {
                const Event& e = t->Events[i];
                const uint32_t at = EventTime(e);
                // The section is half open: a note starting exactly at the end tick belongs to the
                // next one. A note that began before the section is left out even if it still
                // sounds inside it.
                if ((EventStatus(e) & 0xF0) != 0x90 || at < S().SectionStartTick || at >= S().SectionEndTick) continue;
                // The marks of the lesson's own event are cleared, so that the inserted note
                // enters the performance without any.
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
        // SectionRequests passes this length on to SectionIndexRange, so it is set before the
        // modes are gone through.
        S().SectionLength = 4;
        for (int32_t mode = 0; mode <= 2; ++mode) {
            const std::vector<int32_t> requests = SectionRequests(mode);
            // At least two, because the marker that closes the last section has an index of its
            // own, as the skip below shows.
            if (mode == 1) {
                EXPECT_GE(requests.size(), 2u) << "stage " << stage << ": marker sections";
            }
            for (int32_t request : requests) {
                SCOPED_TRACE(testing::Message() << "stage " << stage << " mode " << mode << " section " << request);
                // Computes the section before its state is read; the checks that follow all look
                // at the result of this call.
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
        // The whole extent is judged after the marker sections, so targets that cross a section
        // border are covered as well.
        requests.push_back(SectionRequest::Whole);
        for (int32_t request : requests) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " section " << request);
            Compute(1, request);
            if (S().SectionFirstMeasure > S().SectionLastMeasure) continue;
            // Clearing comes before the performance is inserted; the other way round, the notes
            // just played could be lost, and without it earlier sections could count in this one.
            ASSERT_TRUE(doc->ClearResults(S().TargetTrackA, S().TargetTrackB));
            PlayTargetsPerfectly();
            // The judging starts from the document's position, as the walk in CountTargets does,
            // so it is set back to the section's first measure.
            doc->PositionAtMeasure(S().SectionFirstMeasure);
            long targets = 0, correct = 0;
            ASSERT_TRUE(doc->EvaluateTry(S().TargetTrackA, S().TargetTrackB, &targets, &correct));
            // Without this check a section with no targets would pass, since 0 correct of 0 is
            // also equal.
            EXPECT_GT(targets, 0);
            EXPECT_EQ(correct, targets);
        }
    }
}

// The sounding pitch of the natural note at a staff position.
int32_t NaturalNoteAt(int32_t clef, int32_t position) {
    // Semitones above C for the letters C, D, E, F, G, A and B, indexed by the step within the
    // octave.
    static const int32_t kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    // Diatonic steps from C-1: the top line is F5 in the treble, A3 in the bass.
    const int32_t steps = (clef == vexa::kClefTreble ? 7 * 6 + 3 : 7 * 4 + 5) - position;
    // Positions count downward from the top line. Treble position 0 is step 45, which is 12 * 6 +
    // 5 = 77 or F5; position 1 is step 44, 72 + 4 = 76 or E5. Bass position 0 is step 33, 12 * 4 +
    // 9 = 57 or A3.
    return 12 * (steps / 7) + kSemitones[steps % 7];
}

int32_t Alteration(int32_t code) {
    switch (code) {
    case vexa::kSharp: return 1;
    case vexa::kFlat: return -1;
    case vexa::kDoubleSharp: return 2;
    case vexa::kDoubleFlat: return -2;
    // A natural sign and no sign both leave the note unaltered. Callers that must tell them apart
    // compare with kNoSign first.
    default: return 0;
    }
}

// KeyAlteration returns a code rather than semitones: 1 stands for a sharp and 2 for a flat,
// turned here into +1 and -1.
int32_t KeyAlterationOf(int32_t key, int32_t letter) {
    const int32_t code = vexa::KeyAlteration(key, letter);
    return code == 1 ? 1 : code == 2 ? -1 : 0;
}

TEST_P(BundledLesson, EveryMeasureIsWellNotated) {
    for (int32_t stage = 1; stage <= S().StageCount; ++stage) {
        doc->Stages().SelectStage(stage);
        Compute(0, SectionRequest::Whole);
        const int32_t tracks[2] = {S().TargetTrackA, S().TargetTrackB};
        // The two lowest bits switch the two notation options, so the values 0 to 3 cover their
        // four combinations.
        for (int options = 0; options < 4; ++options) {
            // A fresh engine per combination, so that no time signature, key or option is left
            // from the previous one.
            vexa::ScoreEngine e;
            e.ticksPerQuarter = int32_t(doc->Song()->TicksPerQuarter);
            e.grid = doc->Snap().q;
            e.SetSoftenSyncopation(options & 1);
            e.SetMultiBeatRests(options & 2);
            e.staves[0].SetClef(vexa::kClefTreble);
            e.staves[1].SetClef(vexa::kClefBass);
            // Comes after ticks and grid are set, since the metre's lengths are derived from them.
            vexa::RefreshMetre(e);
            // What passes over the bar line is kept outside the measure loop, separately for each
            // staff: the carried chord, and whether a tie is still open and from which chord.
            vexa::NotationChord carry[2];
            int pendingTie[2] = {0, 0};
            vexa::NotationChord tiedFrom[2];
            // The measures must run in order from the first one, because carry and open ties of
            // one measure are used in the next.
            for (int32_t m = 0; m <= S().SectionLastMeasure; ++m) {
                int32_t n = 4, d = 4, key = 0, mode = 0;
                doc->MetreAtMeasure(m, &n, &d);
                doc->KeyAtMeasure(m, &key, &mode);
                const uint16_t word = vexa::TimeSigWord(uint32_t(n), uint32_t(d));
                // The signature is set on a change only, before either staff is notated; the
                // measure length read next has to be the new one.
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
                    // Fills in head positions, signs and widths, which the checks further down
                    // read.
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
                        // The end of one item is where the next must start, so a gap and an
                        // overlap both fail at the following item.
                        p = item->start + item->duration;
                    }
                    if (!empty) {
                        // The chain of items has to end exactly at the bar line, otherwise the
                        // last item is too short or too long.
                        EXPECT_EQ(p, L);
                    }
                    // Every item sits in exactly one beam group, and notes
                    // shorter than a quarter that follow each other within
                    // a beat share one: in x/8 time with three eighths to
                    // the beat, a beat is three eighths.
                    std::map<const vexa::ScoreItem*, int32_t> groupOf;
                    // Counts the group members while the map records the group of each item; the
                    // sum must match the number of items.
                    int32_t grouped = 0;
                    for (int32_t g = 0; g < nm.groupCount; ++g) {
                        grouped += nm.Group(g)->count;
                        for (int32_t i = 0; i < nm.Group(g)->count; ++i) groupOf[nm.Group(g)->items[i]] = g;
                    }
                    EXPECT_EQ(grouped, int32_t(nm.items.size()));
                    const int32_t q = e.ticksPerQuarter;
                    // With 480 ticks per quarter, 6/8 gives a beat of 3 * 480 / 2 = 720, 4/8 gives
                    // 240 and 4/4 gives 480.
                    const int32_t beat = d == 8 && n % 3 == 0 ? 3 * q / 2 : d == 8 ? q / 2 : q;
                    for (size_t i = 1; i < nm.items.size(); ++i) {
                        const vexa::ScoreItem& a = *nm.items[i - 1];
                        const vexa::ScoreItem& b = *nm.items[i];
                        // Just pairs of chords that touch and lie in the same beat are compared.
                        // In 4/4, eighths at 0 and 240 both divide to beat 0 and must share a
                        // group; those at 240 and 480 fall in beats 0 and 1 and may be split.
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
                            // Tie codes: 1 opens a tie, 2 ends one and opens the next, -1 ends it.
                            // While one is open, the next chord must therefore carry -1 or 2;
                            // otherwise 0 or 1.
                            EXPECT_TRUE(c.tie == -1 || c.tie == 2) << "tie " << c.tie << " at " << c.start;
                            EXPECT_TRUE(c.SamePitches(tiedFrom[s]));
                        } else {
                            EXPECT_TRUE(c.tie == 0 || c.tie == 1) << "tie " << c.tie << " at " << c.start;
                        }
                        pendingTie[s] = c.tie == 1 || c.tie == 2;
                        // A copy, because the measure that owns the chord is gone when the first
                        // chord after the bar line is compared.
                        tiedFrom[s] = c;
                        const bool continued = c.tie == -1 || c.tie == 2;
                        EXPECT_GT(c.layout.width, 0);
                        // Heads a step apart sit on opposite sides of the stem.
                        for (int32_t i = 0; i < c.count; ++i)
                            for (int32_t j = i + 1; j < c.count; ++j)
                                if (std::abs(c.layout.heads[i].position - c.layout.heads[j].position) == 1) {
                                    // Heads one position apart would overlap on the same side of
                                    // the stem, so their offsets have to differ.
                                    EXPECT_NE(c.layout.heads[i].headOffset, c.layout.heads[j].headOffset)
                                        << "a second at " << c.start;
                                }
                        for (int32_t i = 0; i < c.count; ++i) {
                            const vexa::HeadEntry& h = c.layout.heads[i];
                            const int32_t played = c.notes[i].note;
                            // The letter that the staff gives for this position must be the letter
                            // the note was spelled with.
                            EXPECT_EQ(vexa::PositionLetter(e.staves[s], h.position), h.pitch.letter) << played;
                            // The note's own accidental decides, and without one the key does. In
                            // G major an F5 carries no sign, so the key's +1 applies and 77 + 1 =
                            // 78 must be the key played.
                            const int32_t spelled = h.pitch.accidental == vexa::kNoSign
                                                        ? KeyAlterationOf(key, h.pitch.letter)
                                                        : Alteration(h.pitch.accidental);
                            const int32_t natural = NaturalNoteAt(s == 0 ? vexa::kClefTreble : vexa::kClefBass,
                                                                  h.position);
                            EXPECT_EQ(natural + spelled, played) << "spelled at position " << h.position;
                            // This is the sign actually drawn, as opposed to the spelling above. A
                            // drawn natural is stored as 0 and so overrides the key for the rest
                            // of the measure.
                            if (h.accidental != vexa::kNoSign) inForce[h.position] = Alteration(h.accidental);
                            // A tied note keeps its accidental over the bar line.
                            if (continued && h.accidental == vexa::kNoSign) continue;
                            const auto f = inForce.find(h.position);
                            // Reads the note as a player would: the last sign drawn at this
                            // position in the measure, else the key signature. It fails if a
                            // needed sign was not drawn, even when the spelling is right.
                            const int32_t read = f != inForce.end() ? f->second : KeyAlterationOf(key, h.pitch.letter);
                            EXPECT_EQ(natural + read, played) << "read at position " << h.position;
                        }
                    }
                }
            }
            // After the last measure no tie may be left waiting for its second note.
            EXPECT_EQ(pendingTie[0] + pendingTie[1], 0) << "a tie runs past the end";
        }
    }
}

// The notes of a track as (start, end, key).
struct Sounding {
    // The end is exclusive: a note that ends at a tick no longer sounds there.
    uint32_t start, end;
    int32_t key;
};

std::vector<Sounding> NotesOf(Track* t) {
    std::vector<Sounding> out;
    // A missing track gives an empty list, so a hand without a track counts as silent.
    for (uint32_t i = 0; t && i < t->Count; ++i) {
        const Event& e = t->Events[i];
        // A note-on with velocity 0 is a note-off in MIDI and must not count as a note.
        if ((EventStatus(e) & 0xF0) != 0x90 || !EventData2(e)) continue;
        out.push_back({EventTime(e), EventTime(e) + e.duration, int32_t(EventData1(e))});
    }
    return out;
}

// The outer voices wherever a note starts in either hand: the right hand's
// top note and the left hand's bass, -1 where a hand is silent.
struct OuterVoices {
    uint32_t at;
    int32_t top, bass;
};

std::vector<OuterVoices> OuterVoicesOf(const std::vector<Sounding>& upper, const std::vector<Sounding>& lower) {
    std::vector<uint32_t> onsets;
    for (const auto* hand : {&upper, &lower})
        for (const Sounding& n : *hand) onsets.push_back(n.start);
    // Sorted first, since unique removes just neighbouring duplicates. A tick where both hands
    // start is then looked at once.
    std::sort(onsets.begin(), onsets.end());
    onsets.erase(std::unique(onsets.begin(), onsets.end()), onsets.end());
    std::vector<OuterVoices> out;
    for (uint32_t at : onsets) {
        OuterVoices v{at, -1, -1};
        // Held notes count too, not just those starting here, as long as they have not ended at
        // this tick.
        for (const Sounding& n : upper)
            if (n.start <= at && at < n.end) v.top = std::max(v.top, n.key);
        // -1 means that nothing was found yet. The first bass note replaces it, because the
        // minimum with -1 would stay at -1.
        for (const Sounding& n : lower)
            if (n.start <= at && at < n.end) v.bass = v.bass < 0 ? n.key : std::min(v.bass, n.key);
        out.push_back(v);
    }
    return out;
}

// Fifths or octaves (unisons and compounds included) between the outer
// voices at two following onsets, both voices moving the same way.
bool ParallelPerfect(const OuterVoices& a, const OuterVoices& b) {
    // A silent hand forms no interval, so a voice that enters or stops never counts as parallel.
    if (a.top < 0 || a.bass < 0 || b.top < 0 || b.bass < 0) return false;
    const int32_t up = b.top - a.top, down = b.bass - a.bass;
    // up and down are the signed movements of the top and the bass. A held voice or contrary
    // motion is no parallel, whatever the intervals are.
    if (up == 0 || down == 0 || (up > 0) != (down > 0)) return false;
    // Taking the interval modulo 12 folds compound ones into their octave: C5 over F3 is 72 - 53 =
    // 19, which gives 7, the same as a plain fifth. Octaves and unisons give 0.
    const int32_t before = (a.top - a.bass) % 12, after = (b.top - b.bass) % 12;
    return before == after && (before == 0 || before == 7);
}

// Tests the detector on known pairs, so that a lesson test without findings means something. The
// negative rows differ from a true parallel in one respect, such as a held bass, contrary motion,
// a silent hand, or an interval of a fourth, which gives 5.
TEST(OuterVoiceCheck, FindsParallelFifthsAndOctavesOnly) {
    struct Case {
        const char* what;
        OuterVoices a, b;
        bool parallel;
    };
    // clang-format off
    const Case cases[] = {
        {"fifths up",             {0, 72, 53}, {1, 74, 55}, true},   // C5/F3 to D5/G3
        {"twelfths down",         {0, 67, 48}, {1, 65, 46}, true},
        {"octaves",               {0, 64, 52}, {1, 65, 53}, true},
        {"unison to octave",      {0, 60, 60}, {1, 62, 50}, false},  // contrary motion
        {"octave, bass held",     {0, 64, 52}, {1, 76, 52}, false},
        {"fifth to sixth",        {0, 67, 48}, {1, 69, 48}, false},
        {"fifth to fifth, still", {0, 67, 48}, {1, 67, 48}, false},
        {"a hand silent",         {0, 67, 48}, {1, 69, -1}, false},
        {"fourths",               {0, 65, 60}, {1, 67, 62}, false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ParallelPerfect(c.a, c.b), c.parallel) << c.what;
}

TEST_P(BundledLesson, HasNoParallelFifthsOrOctavesBetweenTheHands) {
    for (int32_t stage = 1; stage <= S().StageCount; ++stage) {
        doc->Stages().SelectStage(stage);
        Compute(0, SectionRequest::Whole);
        // The first target track is taken as the upper hand and the second as the lower one; where
        // one of them has no notes no parallel can be found.
        const std::vector<OuterVoices> v = OuterVoicesOf(NotesOf(track(S().TargetTrackA)),
                                                         NotesOf(track(S().TargetTrackB)));
        for (size_t i = 1; i < v.size(); ++i) {
            // Needed for the failure text only. Measures count from 0 in the document and from 1
            // in the message.
            MeasureAt m;
            doc->MeasureAtTick(v[i].at, &m);
            EXPECT_FALSE(ParallelPerfect(v[i - 1], v[i]))
                << "stage " << stage << " measure " << m.measure + 1 << ": " << v[i - 1].top << "/" << v[i - 1].bass
                << " to " << v[i].top << "/" << v[i].bass;
        }
    }
}

// The lines of the pages of every marker section and of the whole stage at
// the trainer's default page size: a line of one measure is only right for
// a section of one.
TEST_P(BundledLesson, NoPageLineHoldsALoneMeasure) {
    for (int32_t stage = 1; stage <= S().StageCount; ++stage) {
        doc->Stages().SelectStage(stage);
        // Pairs of section mode and request: the marker sections in mode 1, then the whole extent
        // in mode 0.
        std::vector<std::pair<int32_t, int32_t>> sections;
        for (int32_t request : SectionRequests(1)) sections.emplace_back(1, request);
        sections.emplace_back(0, SectionRequest::Whole);
        for (const auto& [mode, request] : sections) {
            Compute(mode, request);
            const int32_t first = S().SectionFirstMeasure, last = S().SectionLastMeasure;
            // The closing marker gives a section without measures, which has no pages to lay out.
            if (first > last) continue;
            SCOPED_TRACE(testing::Message() << "stage " << stage << " section " << S().SectionCaption);
            ScoreEngine engine;
            engine.ticksPerQuarter = int32_t(doc->Song()->TicksPerQuarter);
            // The engine takes grid and notation options from the document's state, because they
            // influence how wide the measures become and so where the lines break.
            engine.grid = doc->GridResolution();
            engine.SetSoftenSyncopation(S().SoftenSyncopation);
            engine.SetMultiBeatRests(S().MultiBeatRests);
            RefreshMetre(engine);
            // Staves alternate: even indexes get the treble clef, odd ones the bass clef.
            for (int32_t i = 0; i < kStaffCount; ++i) engine.staves[i].SetClef(i % 2 == 0 ? kClefTreble : kClefBass);
            PhrasePager pager(engine, doc.get());
            // Section and tracks are set before the window size and the layout, and stay the same
            // for both sizes.
            pager.SetSection(first, last, S().TargetTrackA, S().TargetTrackB);
            // A 1280 x 1024 screen's view, and the default page of render.
            for (const auto& [width, height] : {std::pair{1280, 860}, std::pair{1280, 960}}) {
                ASSERT_TRUE(pager.SetWindowSize(width, height, 1024));
                std::vector<std::pair<int32_t, int32_t>> lines;
                // Each page starts at the measure after the last line of the page before. The
                // limit of 200 lines ends the loop should the pages stop moving forward.
                for (int32_t page = first; page <= last && lines.size() < 200;) {
                    pager.LayoutBuffer(0, page);
                    const LineList& buffer = pager.Buffer(0);
                    // The code below takes the last line collected to find the next page, so a
                    // page without lines must end the test here.
                    ASSERT_FALSE(buffer.lines.empty()) << "measure " << page + 1;
                    for (size_t l = 0; l < buffer.lines.size(); ++l) {
                        const ScoreLine* line = buffer.LineAt(int32_t(l));
                        lines.emplace_back(line->first, line->last);
                    }
                    page = lines.back().second + 1;
                }
                std::string shown;
                // The complete list of lines goes into the failure text, counted from 1, since a
                // lone measure depends on how the lines before it were filled.
                for (const auto& [a, b] : lines) shown += " " + std::to_string(a + 1) + "-" + std::to_string(b + 1);
                for (const auto& [a, b] : lines) {
                    // A line passes if it spans more than one measure; a single one is accepted
                    // when the section itself has just one.
                    EXPECT_TRUE(a < b || first == last)
                        << width << "x" << height << ": measure " << a + 1 << " alone on its line; lines" << shown;
                }
            }
        }
    }
}

TEST_P(BundledLesson, HasTheTextsOfTheFileInfoDialog) {
    const vexa::LessonTextSet texts = doc->LessonTexts();
    // Asserted rather than expected, because the texts are compared and copied below and a null
    // pointer must not get that far.
    ASSERT_NE(texts.Title, nullptr);
    ASSERT_NE(texts.SubTitle, nullptr);
    ASSERT_NE(texts.Copyright, nullptr);
    ASSERT_NE(texts.Text, nullptr);
    EXPECT_STRNE(texts.Title, "");
    EXPECT_STRNE(texts.SubTitle, "");
    EXPECT_STREQ(texts.Copyright, "Vexa lessons");
    const std::string text = texts.Text;
    int sentences = 0;
    // A sentence ends at a full stop, exclamation or question mark followed by a space, a line
    // break or the end of the text. The point in "3.5" does not count, and "..." counts once, at
    // its last dot.
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] == '.' || text[i] == '!' || text[i] == '?') &&
            (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\r' || text[i + 1] == '\n'))
            ++sentences;
    EXPECT_GE(sentences, 2) << text;
    EXPECT_LE(sentences, 3) << text;
}

// The file name without extension becomes the test's name, so lesson files need names made of
// letters, digits and underscores, as GoogleTest requires for parameter names.
INSTANTIATE_TEST_SUITE_P(Lessons, BundledLesson, ::testing::ValuesIn(BundledLessons()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

class BundledCourse : public DocTest {
protected:
    // The notes of every track of a bundled lesson.
    std::vector<std::vector<Sounding>> TracksOf(const std::string& name) {
        path = std::string(VEXA_LESSONS_DIR) + "/" + name + ".vex";
        vexa::ScopedMessageRecorder messages;
        EXPECT_TRUE(doc->OnOpenDocument(path.c_str(), &frame)) << path;
        std::vector<std::vector<Sounding>> out;
        // Looks at track numbers 1 to 63 and leaves out those that do not exist, so an index in
        // the result is not a track number. Track 0, the conductor, is skipped.
        for (int32_t n = 1; n < 64; ++n)
            if (Track* t = track(n)) out.push_back(NotesOf(t));
        return out;
    }
};

TEST_F(BundledCourse, HasAtLeastThirtySixLessonsStartingWithTheFirst) {
    const std::vector<std::string> names = BundledLessons();
    EXPECT_GE(names.size(), 36u);
    ASSERT_FALSE(names.empty());
    // Holds through the sorting by name: a new file whose name sorts before this one would become
    // the start of the course and fail here.
    EXPECT_EQ(names.front(), "Begin01");
}

TEST_F(BundledCourse, TheFirstLessonStartsWithOneHand) {
    path = std::string(VEXA_LESSONS_DIR) + "/Begin01.vex";
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
    doc->Stages().SelectStage(1);
    const size_t a = NotesOf(track(doc->State().TargetTrackA)).size();
    const size_t b = NotesOf(track(doc->State().TargetTrackB)).size();
    // Exactly one of the two hands must be empty. Two playing hands fail, and so do two silent
    // ones.
    EXPECT_TRUE((a == 0) != (b == 0)) << a << " and " << b << " notes";
}

TEST_F(BundledCourse, ABlackKeyComesByTheTenthLesson) {
    std::vector<std::string> names = BundledLessons();
    // Checked before the list is shortened, since resize would otherwise fill it up with empty
    // names that cannot be opened.
    ASSERT_GE(names.size(), 10u);
    names.resize(10);
    std::string first;
    for (const std::string& name : names) {
        // The mask has bits 1, 3, 6, 8 and 10 set, the black keys counted from C. Key 66 gives 66
        // % 12 = 6, and 1 << 6 = 0x40 is in the mask; key 60 gives bit 0, which is not.
        for (const auto& notes : TracksOf(name))
            for (const Sounding& n : notes)
                if (first.empty() && ((1 << (n.key % 12)) & 0x54A)) first = name;
        // Each lesson is opened in a new document, so nothing of the lesson before is left in it.
        doc = std::make_unique<vexa::CVexDoc>(*settings, random);
    }
    EXPECT_NE(first, "") << "no black key in the first ten lessons";
}

}  // namespace

}  // namespace vexa
