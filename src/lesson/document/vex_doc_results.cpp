// Judging a try, clearing its results, the display flags that say whether
// the score shows them, and the next target chords of Note Mode.
#include <cstdlib>

#include "lesson/document/vex_doc.h"
#include "lesson/judge_try.h"
#include "notation/source/chord_extract.h"
#include "song/track_store.h"

namespace vexa {

namespace {

constexpr uint16_t kResultsShown = 0x0100;
constexpr uint16_t kResultsShown2 = 0x2000;
constexpr uint16_t kWrongRolls = 0x0200;
constexpr uint16_t kWrongHeads = 0x4000;
// The bits ResultsFlags manages; it leaves the other bits of DisplayFlags as they are.
constexpr uint16_t kResultBits = kResultsShown | kResultsShown2 | kWrongRolls | kWrongHeads;

// Only the targets are filled in; the performance and wrong-note track numbers keep the defaults
// of JudgeTracks.
JudgeTracks TracksFor(int32_t trackA, int32_t trackB) {
    JudgeTracks t;
    t.targetA = trackA;
    t.targetB = trackB;
    return t;
}

}  // namespace

void CVexDoc::SetResults(int32_t correct, int32_t targets, int32_t percent) {
    correct_ = correct;
    targets_ = targets;
    percent_ = percent;
}

uint16_t CVexDoc::ResultsFlags(int notify) {
    LessonState& s = state_;
    // Results belong to one stage and one section. Moving to another section hides them without
    // clearing them, and coming back while they are still valid shows them again.
    const bool current = s.ResultsValid && s.ShowResults && s.ResultsStage == s.CurrentStage &&
                         s.ResultsSection == s.SectionIndex;
    uint16_t flags = s.DisplayFlags;
    if (current) {
        flags |= kResultsShown | kResultsShown2;
        // With no bits set before, rolls on and heads off, the flags become 0x2100 and then
        // 0x2300. The bit of an option that is off is cleared explicitly, since it may be left
        // from an earlier call.
        flags = s.WrongNoteRolls ? flags | kWrongRolls : flags & ~kWrongRolls;
        flags = s.WrongNoteHeads ? flags | kWrongHeads : flags & ~kWrongHeads;
    } else {
        flags &= uint16_t(~kResultBits);
    }
    s.DisplayFlags = flags;
    if (notify) NotifyViews(HintResultsChanged);
    return flags;
}

// Wrong notes are added to the wrong-note tracks without emptying them first, so these must be
// empty beforehand; StartRecording and ClearResults make them anew.
bool CVexDoc::EvaluateTry(int32_t trackA, int32_t trackB, long* targetCount, long* correctCount) {
    JudgeParams p;
    p.tracks = TracksFor(trackA, trackB);
    p.snap = Snap();
    p.startWindow = startWindow_;
    p.durationWindow = durationWindow_;
    p.begin = state_.SectionStartTick;
    p.end = state_.SectionEndTick;
    long targets = 0, correct = 0;
    // False does not mean that there is no result: when there is no performance track, the targets
    // are still counted and none is correct. The try is therefore marked as judged either way.
    const bool ok = JudgeTry(&song_, p, &targets, &correct);
    if (targetCount) *targetCount = targets;
    if (correctCount) *correctCount = correct;
    // The stamps must be set before ResultsFlags, which compares them with the current stage and
    // section.
    state_.ResultsSection = state_.SectionIndex;
    state_.ResultsStage = state_.CurrentStage;
    state_.ResultsValid = 1;
    ResultsFlags(1);
    return ok;
}

bool CVexDoc::ClearResults(int32_t trackA, int32_t trackB) {
    const LessonState& s = state_;
    // Taken before ResultsValid is cleared, because afterwards the answer would be no. The views
    // are told only if results were on show.
    const bool wasCurrent = s.ResultsValid && s.ShowResults && s.ResultsStage == s.CurrentStage &&
                            s.ResultsSection == s.SectionIndex;
    const bool ok = ClearJudgement(&song_, TracksFor(trackA, trackB));
    // The performance track was replaced by an empty one.
    performance_ = FindTrack(&song_, TrackNo::Performance);
    // ClearJudgement has made these tracks anew, so their mute has to be set again.
    SetPlayState(&song_, TrackNo::WrongUpper, 1);
    SetPlayState(&song_, TrackNo::WrongLower, 1);
    state_.ResultsValid = 0;
    ResultsFlags(wasCurrent ? 1 : 0);
    return ok;
}

// Reads on from each target track's own read position, so repeated calls walk through the section.
// Returns how many of the two tracks gave a chord to play now: 0, 1 or 2.
int CVexDoc::NextTargetChords(NotationChord* chordA, NotationChord* chordB, uint32_t* startA, uint32_t* startB,
                              int* endA, int* endB) {
    const SnapSettings snap = Snap();
    const LessonState& s = state_;
    struct Next {
        Track* track;
        NotationChord* chord;
        uint32_t from = 0;  // read index before the extraction
        uint32_t start = 0;
        int advanced = 0;
        int count = 0;
    } next[2] = {{FindTrack(&song_, s.TargetTrackA), chordA}, {FindTrack(&song_, s.TargetTrackB), chordB}};
    for (Next& n : next) {
        // Without a chord to fill, the track is not read and its position does not move.
        if (!n.chord) continue;
        n.chord->ClearNotes();
        if (!n.track) continue;
        n.from = n.track->ReadIndex;
        n.count = ExtractChord(&song_, n.track->Number, snap, n.chord, 0, &n.start, &n.advanced);
        // The section is half open: a chord that starts exactly on the end tick belongs to the
        // next one.
        if (n.count && (n.start < s.SectionStartTick || n.start >= s.SectionEndTick)) {
            n.chord->ClearNotes();
            n.count = n.advanced = 0;
        }
    }
    // With a grid of 120, starts at 480 and 600 are played together, while 480 and 601 are not.
    // The starts are widened first because an unsigned difference would wrap when the second is
    // larger.
    if (next[0].count && next[1].count && std::abs(int64_t(next[0].start) - int64_t(next[1].start)) > gridResolution_) {
        // Only the earlier chord is used; the later one is read again next time.
        Next& later = next[0].start > next[1].start ? next[0] : next[1];
        later.track->ReadIndex = later.from;
        later.chord->ClearNotes();
        // Only the count is cleared: the start and the end value handed out still describe the
        // chord that was put back.
        later.count = 0;
    }
    if (startA) *startA = next[0].start;
    if (startB) *startB = next[1].start;
    if (endA) *endA = next[0].advanced;
    if (endB) *endB = next[1].advanced;
    return (next[0].count ? 1 : 0) + (next[1].count ? 1 : 0);
}

}  // namespace vexa
