// vexa-lesson judge: judges a performance (a MIDI file) against a section
// of a lesson as the program judges a Phrase Mode try, and lists the target
// notes matched and the wrong notes with the staff track they went to.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lesson/judge_try.h"
#include "lesson/vex_doc.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_json.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_performance.h"
#include "tools/tool_song_text.h"

namespace vexa::tool {
namespace {

// Runs a whole judging session on a CVexDoc and reports what it left behind. RunJudge checks every
// option before it opens a file, then opens the lesson, settles stage, grid and section, loads the
// performance into the same song and calls EvaluateTry. Besides the two totals, the result is read
// back from the song's tracks: marks on the target notes and the events in the two wrong-note
// tracks. The steps share the document's state, so their order matters. Text and JSON output are
// built from the same arrays.
constexpr char kUsage[] = "judge LESSON PERFORMANCE.mid [--stage S] [--section K] [--grid G] [--json]";

// Accepts a string only if all of it is a decimal number within low to high, both included. "12x"
// fails because strtol stops at the x. On failure *out is untouched, so the caller's default
// survives.
int ParseInt(const std::string& v, long low, long high, int32_t* out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an older error would make
    // a good number fail.
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || errno || n < low || n > high) return 0;
    *out = int32_t(n);
    return 1;
}

Json NoteJson(int32_t track, const Event& e) {
    return {{"track", track}, {"tick", EventTime(e)}, {"note", EventData1(e)}};
}

int RunJudge(int argc, char** argv) {
    ToolArgs args;
    std::string error;
    if (!ParseToolArgs(argc, argv, {{"stage", true}, {"section", true}, {"grid", true}, {"json", false}},
                       &args, &error))
        return UsageError(kUsage, error);
    if (args.help) {
        std::printf("usage: vexa-lesson %s\n"
                    "Opens the lesson as the program does, takes the notes of the first track of\n"
                    "PERFORMANCE.mid that has notes as the user's performance (ticks rescaled to\n"
                    "the lesson's division) and judges it against section K of stage S (default\n"
                    "stage 1 and the whole extent of the stage) on a grid of G notes per whole\n"
                    "note (4, 8, 16 or 32; default the stage's stored grid, 16). Prints the\n"
                    "result as the program reports it, the matched target notes and the wrong\n"
                    "notes with the track (254 upper, 255 lower staff) each went to.\n"
                    "Exit status: 0 judged, 1 a file not read, 2 usage error.\n",
                    kUsage);
        return 0;
    }
    if (args.positional.size() != 2) return UsageError(kUsage, "judge needs a LESSON and a PERFORMANCE.mid");
    // These values stand for options not given: Whole asks for the full extent of the stage, and
    // grid 0 leaves the stage's stored grid in place.
    int32_t stage = 1, section = SectionRequest::Whole, grid = 0;
    if (args.Has("stage") && !ParseInt(args.Value("stage"), 1, kMaxStages, &stage))
        return UsageError(kUsage, "--stage needs a stage number from 1");
    if (args.Has("section") && !ParseInt(args.Value("section"), 0, SectionRequest::Whole, &section))
        return UsageError(kUsage, "--section needs a section index from 0");
    // The range test alone would let 12 through, so the four permitted values are checked as well.
    if (args.Has("grid") && (!ParseInt(args.Value("grid"), 4, 32, &grid) ||
                             (grid != 4 && grid != 8 && grid != 16 && grid != 32)))
        return UsageError(kUsage, "--grid needs 4, 8, 16 or 32");
    const bool json = args.Has("json");

    // Declared before the document, so it outlives it. The messages it collects are listed in the
    // JSON output.
    ToolMessageService messages(true);
    // No user settings: pass criteria, routing and stored progress at their defaults.
    AppSettings settings("", "");
    SeededRandom random;
    CVexDoc doc(settings, random);
    const char* lesson = args.positional[0].c_str();
    const char* performance = args.positional[1].c_str();
    if (!doc.OnOpenDocument(lesson, nullptr)) {
        std::fprintf(stderr, "vexa-lesson: %s was not opened\n", lesson);
        return 1;
    }
    LessonState& s = doc.State();
    if (stage != s.CurrentStage) doc.Stages().SelectStage(stage);
    // Turns notes per whole note into an index from 0 to 3, so 8 becomes 1. It follows the stage
    // choice so that the option overrides the grid stored with that stage.
    if (grid) doc.SetGridIndex(grid == 4 ? 0 : grid == 8 ? 1 : grid == 16 ? 2 : 3);
    // The request has to be in place before ComputeSection works out the section whose index and
    // measures are used below.
    s.SectionRequest = section;
    doc.Stages().ComputeSection();
    // The performance goes into the lesson's own song, so that EvaluateTry finds the targets and
    // the played notes together.
    if (!LoadPerformance(performance, doc.Song())) {
        std::fprintf(stderr, "vexa-lesson: %s was not read\n", performance);
        return 1;
    }
    doc.PositionAtMeasure(s.SectionFirstMeasure);
    long targets = 0, correct = 0;
    // Must run before the lists below are built: it fills in the totals, and the matched marks and
    // wrong notes are read from the tracks afterwards.
    doc.EvaluateTry(s.TargetTrackA, s.TargetTrackB, &targets, &correct);

    Json matched = Json::array(), wrong = Json::array();
    for (int32_t n : {s.TargetTrackA, s.TargetTrackB}) {
        Track* t = FindTrack(doc.Song(), n);
        // A staff without a track gives a null t, which ends the loop at once and adds nothing.
        // Target notes that lack the matched mark are not listed, though targets still reports the
        // total.
        for (uint32_t i = 0; t && i < t->Count; ++i)
            if (IsNoteOn(t->Events[i]) && (t->Events[i].marks & kMarkMatched)) matched.push_back(NoteJson(n, t->Events[i]));
    }
    for (int32_t n : {TrackNo::WrongUpper, TrackNo::WrongLower}) {
        Track* t = FindTrack(doc.Song(), n);
        // Nothing is filtered here, since every event in these two tracks is reported as a wrong
        // note.
        for (uint32_t i = 0; t && i < t->Count; ++i) wrong.push_back(NoteJson(n, t->Events[i]));
    }
    const std::string text = ResultsText(correct, targets);
    // Stage, section and measures come from the document, not from the options, so they show what
    // was judged. Measures stay 0-based here.
    Json out = {{"lesson", lesson},
                {"performance", performance},
                {"stage", s.CurrentStage},
                {"section", s.SectionIndex},
                {"first_measure", s.SectionFirstMeasure},
                {"last_measure", s.SectionLastMeasure},
                {"grid_ticks", doc.GridResolution()},
                {"start_window", doc.StartWindow()},
                {"duration_window", doc.DurationWindow()},
                {"correct", correct},
                {"targets", targets},
                {"percent", PercentCorrect(correct, targets)},
                {"text", text},
                {"matched", matched},
                {"wrong", wrong},
                {"messages", MessagesJson(messages.shown)}};
    if (json) {
        PrintJson(out);
        return 0;
    }
    std::printf("%s\n", text.c_str());
    // People count measures from 1, so first_measure 0 in the JSON is printed as measure 1.
    std::printf("stage %d section %d measures %d-%d grid %d\n", s.CurrentStage, s.SectionIndex,
                s.SectionFirstMeasure + 1, s.SectionLastMeasure + 1, doc.GridResolution());
    for (const Json& m : matched)
        std::printf("matched track %d tick %u note %u\n", m["track"].get<int>(), m["tick"].get<unsigned>(),
                    m["note"].get<unsigned>());
    for (const Json& w : wrong)
        std::printf("wrong track %d tick %u note %u\n", w["track"].get<int>(), w["tick"].get<unsigned>(),
                    w["note"].get<unsigned>());
    return 0;
}

}  // namespace

VEXA_TOOL_COMMAND(judge, "judge", kUsage, RunJudge);

}  // namespace vexa::tool
