// vexa-lesson render: lays out and draws one page of a lesson as the Phrase
// Mode view shows it, optionally with the results of a judged performance,
// and writes it as a PNG image.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lesson/document/vex_doc.h"
#include "lesson/judge_try.h"
#include "notation/draw/page_render.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_performance.h"
#include "tools/tool_render_usage.h"

namespace vexa::tool {
namespace {

// Returns the page unchanged for a factor of 1 or less. A factor of 3 turns 1280x960 into
// 3840x2880, each drawn pixel becoming a 3x3 block.
QImage Enlarge(const QImage& page, int k) {
    if (k <= 1) return page;
    // Whole pixels, so that the drawing can be inspected as drawn.
    return page.scaled(page.width() * k, page.height() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The values in force when an option is not given. `flags` uses -1 for "not given" because 0 is a
// valid word. `tracks` and `measures` record that their pair was given, which the numbers cannot
// show for tracks, as 0 is a track number the parser accepts. `first` and `last` count from 1.
struct Options {
    long stage = 1, trackA = 0, trackB = 0, first = 0, last = 0;
    long width = 1280, height = 960, scale = 1, flags = -1;
    bool tracks = false, measures = false, commonTime = false;
};

// Returns 1 when all options are good, else 0 with *error set: the comma expressions assign the
// text and then yield 0. The first fault found ends the parse, so *o may be partly filled and must
// not be used after a 0.
int ParseOptions(const ToolArgs& args, Options* o, std::string* error) {
    if (args.Has("stage") && args.Has("tracks")) return *error = "--stage and --tracks exclude each other", 0;
    if (args.Has("stage") && !ParseLongValue(args.Value("stage"), 1, kMaxStages, &o->stage))
        return *error = "--stage needs a stage number from 1", 0;
    if (args.Has("tracks")) {
        if (!ParseLongPair(args.Value("tracks"), ',', 0, 253, &o->trackA, &o->trackB))
            return *error = "--tracks needs two track numbers A,B", 0;
        o->tracks = true;
    }
    if (args.Has("measures")) {
        // M and N may be equal, so 5-5 draws one measure. The order is tested after the parse
        // because the limits apply to each number alone.
        if (!ParseLongPair(args.Value("measures"), '-', 1, 32766, &o->first, &o->last) || o->last < o->first)
            return *error = "--measures needs M-N with 1 <= M <= N", 0;
        o->measures = true;
    }
    if (args.Has("size") && !ParseLongPair(args.Value("size"), 'x', 64, 8192, &o->width, &o->height))
        return *error = "--size needs WxH, each from 64 to 8192", 0;
    if (args.Has("scale") && !ParseLongValue(args.Value("scale"), 1, 8, &o->scale))
        return *error = "--scale needs a factor from 1 to 8", 0;
    if (args.Has("flags")) {
        std::string v = args.Value("flags");
        // Drops an optional prefix before the base 16 parse: 0x1F becomes 1F, which is 31. The
        // length test means there is at least one character left after the prefix.
        if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v = v.substr(2);
        if (!ParseLongValue(v, 0, 0xFFFF, &o->flags, 16)) return *error = "--flags needs a hexadecimal word", 0;
    }
    o->commonTime = args.Has("common-time");
    if (args.Value("out").empty()) return *error = "render needs --out PAGE.png", 0;
    return 1;
}

constexpr char kHelp[] =
    "Opens the lesson as the program does and draws one page of the Phrase Mode\n"
    "score: the whole extent of stage S (default 1) with its two target tracks, or\n"
    "tracks A (upper staff) and B (lower staff); from measure M to N (from 1) when\n"
    "given. The page is W x H pixels (default 1280x960, as on a screen of that\n"
    "height) with at most 6 lines. With --performance the notes of the file are\n"
    "judged as a try first and the results drawn; --flags sets the display flags\n"
    "(default the lesson's, results included after a judged try). --scale\n"
    "enlarges the finished page by K with whole pixels. --common-time draws 4/4\n"
    "and 2/2 as their symbols, as the program does for some lessons.\n"
    "Exit status: 0 written, 1 a file not read or written, 2 usage error.\n";

// Checks every option before Qt starts or the lesson is opened, so a usage error costs neither.
// The later returns with 1 need no cleanup of their own, as everything here is a local object.
int RunRender(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(argc, argv, kRenderUsage,
                                   {{"stage", true},
                                    {"tracks", true},
                                    {"measures", true},
                                    {"size", true},
                                    {"scale", true},
                                    {"flags", true},
                                    {"common-time", false},
                                    {"performance", true},
                                    {"out", true}},
                                   kHelp, &args))
        return *status;
    std::string error;
    if (args.positional.size() != 1) return UsageError(kRenderUsage, "render needs one LESSON");
    Options o;
    if (!ParseOptions(args, &o, &error)) return UsageError(kRenderUsage, error);

    // Measure numbers are text, which needs the font services.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to its argument count and array, so both must outlive
    // `app`. The name is a writable array because argv holds non-const pointers.
    static char name[] = "vexa-lesson";
    static char* qtArgv[] = {name, nullptr};
    int qtArgc = 1;
    QGuiApplication app(qtArgc, qtArgv);

    ToolMessageService messages(true);
    AppSettings settings("", "");
    SeededRandom random;
    // Built after `settings` and `random`, which are therefore destroyed after it.
    CVexDoc doc(settings, random);
    const char* lesson = args.positional[0].c_str();
    if (!doc.OnOpenDocument(lesson, nullptr)) {
        std::fprintf(stderr, "vexa-lesson: %s was not opened\n", lesson);
        return 1;
    }
    LessonState& s = doc.State();
    // Has to come before the section is computed and the targets are read below, so that both
    // belong to the chosen stage.
    if (int32_t(o.stage) != s.CurrentStage) doc.Stages().SelectStage(int32_t(o.stage));
    // The request is set first because ComputeSection works from it. The section measures used for
    // judging and for the page are read after this call.
    s.SectionRequest = SectionRequest::Whole;
    doc.Stages().ComputeSection();
    const int32_t trackA = o.tracks ? int32_t(o.trackA) : s.TargetTrackA;
    const int32_t trackB = o.tracks ? int32_t(o.trackB) : s.TargetTrackB;

    if (args.Has("performance")) {
        const std::string perf = args.Value("performance");
        // The notes go into the lesson's own song, where EvaluateTry judges them and RenderPage
        // finds them through `doc`.
        if (!LoadPerformance(perf.c_str(), doc.Song())) {
            std::fprintf(stderr, "vexa-lesson: %s was not read\n", perf.c_str());
            return 1;
        }
        doc.PositionAtMeasure(s.SectionFirstMeasure);
        long targets = 0, correct = 0;
        // Judges the same pair of tracks that is drawn, --tracks included. The counts come back as
        // targets, then correct, while ResultsText takes correct first; both are long, so the
        // compiler would not notice a swap.
        doc.EvaluateTry(trackA, trackB, &targets, &correct);
        std::printf("%s\n", ResultsText(correct, targets).c_str());
    }

    PageRequest request;
    request.width = int32_t(o.width);
    request.height = int32_t(o.height);
    request.screenHeight = request.height;
    // Options count measures from 1 and the page range from 0, so 5-8 becomes 4 to 7. --measures
    // narrows only what is drawn: judging above has already started from the section's first
    // measure.
    request.range.sectionFirst = o.measures ? int32_t(o.first - 1) : s.SectionFirstMeasure;
    request.range.sectionLast = o.measures ? int32_t(o.last - 1) : s.SectionLastMeasure;
    request.range.trackA = trackA;
    request.range.trackB = trackB;
    request.first = request.range.sectionFirst;
    // Read after the judging above, since the default flags are to include the results of a judged
    // try. A given --flags word replaces the lesson's flags entirely.
    request.flags = o.flags >= 0 ? uint16_t(o.flags) : s.DisplayFlags;
    // The program draws 4/4 as the common-time symbol at random, one lesson
    // in a few; a page rendered here comes out the same every time, with the
    // symbols only when asked.
    request.commonTime = o.commonTime ? 1 : 0;

    DrawingScoreEngine engine;
    // The lesson's own notation settings, given to the engine before RenderPage uses it for the
    // layout.
    engine.SetSoftenSyncopation(s.SoftenSyncopation);
    engine.SetMultiBeatRests(s.MultiBeatRests);
    QImage page;
    if (!RenderPage(engine, doc, request, &page)) {
        std::fprintf(stderr, "vexa-lesson: no line fits a page of %ldx%ld\n", o.width, o.height);
        return 1;
    }
    const std::string out = args.Value("out");
    // Enlarging comes after the layout, so --size 640x480 with --scale 2 writes 1280x960 pixels
    // but breaks lines as the small page does. Naming the format makes the file a PNG whatever the
    // extension of --out.
    if (!Enlarge(page, int(o.scale)).save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "vexa-lesson: %s was not written\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

VEXA_TOOL_COMMAND(render, "render", kRenderUsage, RunRender);

}  // namespace vexa::tool
