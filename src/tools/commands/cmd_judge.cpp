// vexa-lesson judge: judges a performance (a MIDI file) against a section
// of a lesson as the program judges a Phrase Mode try, and lists the target
// notes matched and the wrong notes with the staff track they went to.
#include <cstdio>
#include <string>

#include "lesson/document/vex_doc.h"
#include "tools/tool_commands.h"
#include "tools/tool_json.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_performance.h"
#include "tools/tool_try.h"

namespace vexa::tool {
namespace {

constexpr char kUsage[] = "judge LESSON PERFORMANCE.mid [--stage S] [--section K] [--grid G] [--json]";

constexpr char kHelp[] =
    "Opens the lesson as the program does, takes the notes of the first track of\n"
    "PERFORMANCE.mid that has notes as the user's performance (ticks rescaled to\n"
    "the lesson's division) and judges it against section K of stage S (default\n"
    "stage 1 and the whole extent of the stage) on a grid of G notes per whole\n"
    "note (4, 8, 16 or 32; default the stage's stored grid, 16). Prints the\n"
    "result as the program reports it, the matched target notes and the wrong\n"
    "notes with the track (254 upper, 255 lower staff) each went to.\n"
    "Exit status: 0 judged, 1 a file not read, 2 usage error.\n";

int RunJudge(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(argc, argv, kUsage,
                                   {{"stage", true}, {"section", true}, {"grid", true}, {"json", false}}, kHelp, &args))
        return *status;
    std::string error;
    if (args.positional.size() != 2) return UsageError(kUsage, "judge needs a LESSON and a PERFORMANCE.mid");
    TryChoice choice;
    if (!ParseTryChoice(args, true, &choice, &error)) return UsageError(kUsage, error);
    const bool json = args.Has("json");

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
    SelectTry(doc, choice);
    if (!LoadPerformance(performance, doc.Song())) {
        std::fprintf(stderr, "vexa-lesson: %s was not read\n", performance);
        return 1;
    }
    doc.PositionAtMeasure(doc.State().SectionFirstMeasure);
    long targets = 0, correct = 0;
    doc.EvaluateTry(doc.State().TargetTrackA, doc.State().TargetTrackB, &targets, &correct);

    Json out = {{"lesson", lesson}, {"performance", performance}};
    AddTryResults(&out, doc, correct, targets);
    out["messages"] = MessagesJson(messages.shown);
    if (json) PrintJson(out);
    else PrintTryResults(out);
    return 0;
}

}  // namespace

VEXA_TOOL_COMMAND(judge, "judge", kUsage, RunJudge);

}  // namespace vexa::tool
