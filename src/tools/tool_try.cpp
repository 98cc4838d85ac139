/*
 * Carries one judged try from the command line to its report. ParseTryChoice fills a TryChoice,
 * SelectTry puts it into the opened lesson, AddTryResults reads the judged state back into JSON,
 * and PrintTryResults prints from that JSON alone. The selection and the results meet in the
 * document's LessonState and tracks, so the judging has to happen between SelectTry and
 * AddTryResults.
 */
#include "tools/tool_try.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "lesson/judge_try.h"
#include "song/track_store.h"

namespace vexa::tool {
namespace {

// Parses into a long first and writes to out after success, so a refused value leaves the default
// in place. The bounds must fit int32_t, because the cast does not check.
bool ParseInt(const std::string& v, long low, long high, int32_t* out) {
    long n = 0;
    if (!ParseLongValue(v, low, high, &n)) return false;
    *out = int32_t(n);
    return true;
}

Json NoteJson(int32_t track, const Event& e) {
    return {{"track", track}, {"tick", EventTime(e)}, {"note", EventData1(e)}};
}

}  // namespace

bool ParseTryChoice(const ToolArgs& args, bool withGrid, TryChoice* out, std::string* error) {
    if (args.Has("stage") && !ParseInt(args.Value("stage"), 1, kMaxStages, &out->stage)) {
        *error = "--stage needs a stage number from 1";
        return false;
    }
    if (args.Has("section") && !ParseInt(args.Value("section"), 0, SectionRequest::Whole, &out->section)) {
        *error = "--section needs a section index from 0";
        return false;
    }
    // The range alone would let 12 through, so the four sizes are listed too. By then 12 is
    // already stored in out->grid, so the choice counts only when the function returns true.
    if (withGrid && args.Has("grid") &&
        (!ParseInt(args.Value("grid"), 4, 32, &out->grid) ||
         (out->grid != 4 && out->grid != 8 && out->grid != 16 && out->grid != 32))) {
        *error = "--grid needs 4, 8, 16 or 32";
        return false;
    }
    return true;
}

void SelectTry(CVexDoc& doc, const TryChoice& choice) {
    LessonState& s = doc.State();
    if (choice.stage != s.CurrentStage) doc.Stages().SelectStage(choice.stage);
    const int32_t g = choice.grid;
    // Grid sizes 4, 8, 16 and 32 become indexes 0 to 3. Zero skips the call.
    if (g) doc.SetGridIndex(g == 4 ? 0 : g == 8 ? 1 : g == 16 ? 2 : 3);
    // ComputeSection takes no argument, so the request has to be in the state before the call.
    s.SectionRequest = choice.section;
    doc.Stages().ComputeSection();
}

void AddTryResults(Json* out, CVexDoc& doc, long correct, long targets) {
    const LessonState& s = doc.State();
    Json matched = Json::array(), wrong = Json::array();
    for (int32_t n : {s.TargetTrackA, s.TargetTrackB}) {
        Track* t = FindTrack(doc.Song(), n);
        // The null test sits in the loop condition, so a missing track simply adds no notes.
        for (uint32_t i = 0; t && i < t->Count; ++i)
            if (IsNoteOn(t->Events[i]) && (t->Events[i].marks & kMarkMatched))
                matched.push_back(NoteJson(n, t->Events[i]));
    }
    for (int32_t n : {TrackNo::WrongUpper, TrackNo::WrongLower}) {
        Track* t = FindTrack(doc.Song(), n);
        // Unlike the target tracks, these are listed without a test for note-on or mark.
        for (uint32_t i = 0; t && i < t->Count; ++i) wrong.push_back(NoteJson(n, t->Events[i]));
    }
    Json& o = *out;
    o["stage"] = s.CurrentStage;
    o["section"] = s.SectionIndex;
    o["first_measure"] = s.SectionFirstMeasure;
    o["last_measure"] = s.SectionLastMeasure;
    o["grid_ticks"] = doc.GridResolution();
    o["start_window"] = doc.StartWindow();
    o["duration_window"] = doc.DurationWindow();
    o["correct"] = correct;
    o["targets"] = targets;
    o["percent"] = PercentCorrect(correct, targets);
    o["text"] = ResultsText(correct, targets);
    o["matched"] = std::move(matched);
    o["wrong"] = std::move(wrong);
}

void PrintTryResults(const Json& r) {
    std::printf("%s\n", r["text"].get<std::string>().c_str());
    // Measures are stored from 0 and printed from 1, so 0 to 3 appears as 1-4.
    std::printf("stage %d section %d measures %d-%d grid %d\n", r["stage"].get<int>(), r["section"].get<int>(),
                r["first_measure"].get<int>() + 1, r["last_measure"].get<int>() + 1, r["grid_ticks"].get<int>());
    for (const Json& m : r["matched"])
        std::printf("matched track %d tick %u note %u\n", m["track"].get<int>(), m["tick"].get<unsigned>(),
                    m["note"].get<unsigned>());
    for (const Json& w : r["wrong"])
        std::printf("wrong track %d tick %u note %u\n", w["track"].get<int>(), w["tick"].get<unsigned>(),
                    w["note"].get<unsigned>());
}

}  // namespace vexa::tool
