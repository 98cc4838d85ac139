// vexa-lesson stages: the stages a lesson's track names give and the
// sections of each stage in the three section modes, as the program finds
// them when it opens the lesson.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lesson/lesson_state.h"
#include "lesson/sections.h"
#include "lesson/stages.h"
#include "song/display_text.h"
#include "song/song_maps.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_json.h"
#include "tools/tool_lesson.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_song_text.h"

namespace vexa::tool {
namespace {

constexpr char kUsage[] = "stages FILE [--length N] [--json]";

// One section as both writers receive it. Measures count from 0 and last is included, so first 0
// and last 7 mean eight measures. The caption is kept as SectionCaption gives it, and SectionJson
// and PrintSectionText each pass it through DisplayText.
struct Section {
    int32_t index, first, last;
    std::string caption;
    bool example;
};

// Indexed by the mode number that RunStages hands to ForEachSection, so the order has to match the
// modes: 0 is the whole extent, 1 the markers. The strings are also the JSON keys under "sections"
// and the first word of each text line.
const char* const kModeNames[] = {"whole", "markers", "fixed_length"};

// Calls `f` with each section of the mode in order: a far note after
// millions of empty measures makes hundreds of thousands of slices, which
// are written as they come rather than held.
template <typename F>
void ForEachSection(TrackList* song, int32_t a, int32_t b, int32_t mode, int32_t length, F f) {
    // `request` is a section index or SectionRequest::Whole. A request that gives no measures is
    // skipped without a call to `f`, so the indexes written can have gaps.
    auto add = [&](int32_t request) {
        SectionResult r;
        // A marker at the very end starts no measures of the stage.
        if (!ComputeStageSection(song, a, b, mode, request, length, nullptr, &r) || r.first > r.last) return;
        // Whole is not a marker index, so it has to be ruled out before the cast to unsigned and
        // the marker lookup.
        const bool example = mode == 1 && r.index != SectionRequest::Whole && MarkerIsExample(song, uint32_t(r.index));
        f(Section{r.index, r.first, r.last, SectionCaption(song, mode, length, r.first, r.last), example});
    };
    // These are read only after SectionIndexRange has succeeded. Both ends belong to the range:
    // low 0 and high 2 make three requests.
    int32_t low, high;
    if (mode != 0 && SectionIndexRange(song, a, b, mode, length, &low, &high)) {
        for (int32_t i = low; i <= high; ++i) add(i);
    } else {
        // Reached in mode 0, and also in the other modes when they have no index range. Such a
        // mode then lists the whole extent as its one section, provided it has measures.
        add(SectionRequest::Whole);
    }
}

// Measures stay counted from 0 here, while PrintSectionText adds 1 to the same values.
Json SectionJson(const Section& x) {
    return {{"index", x.index},
            {"first_measure", x.first},
            {"last_measure", x.last},
            {"caption", DisplayText(x.caption)},
            {"example", x.example}};
}

// A stage without its sections; `tracks` says whether it has any.
Json StageHead(LessonStages& stages, int32_t stage, int32_t* a, int32_t* b, bool* tracks) {
    Json j = {{"stage", stage}};
    // Used only where *tracks is true. The && matters: ReadStage takes *a, which StageTracks has
    // to supply first, and the record counts as filled only when both succeed.
    StageRecord record;
    *tracks = stages.StageTracks(stage, a, b) && stages.ReadStage(*a, &record);
    // Made an array at once, so that a stage without tracks is written as [] and not as null.
    Json list = Json::array();
    for (int32_t i = 0; *tracks && i < record.TrackCount; ++i) {
        const StageTrackEntry& e = record.Entries[i];
        list.push_back({{"number", e.Track},
                        {"pm_name", JsonText(e.PmName)},
                        {"nm_name", JsonText(e.NmName)},
                        {"accomp_name", JsonText(e.AccompName)},
                        {"new_stage", e.NewStage != 0},
                        {"accomp", e.Accomp != 0},
                        {"nm_activate", e.NmActivate != 0}});
    }
    j["tracks"] = list;
    j["nm_activate"] = *tracks && record.NmActivate != 0;
    int32_t first = 0, last = 0;
    // Asked separately from the tracks. Both keys are present either way, and null tells a stage
    // without an extent apart from one that starts at measure 0.
    if (stages.StageExtent(stage, SectionRequest::Whole, &first, &last)) {
        j["first_measure"] = first;
        j["last_measure"] = last;
    } else {
        j["first_measure"] = nullptr;
        j["last_measure"] = nullptr;
    }
    return j;
}

// Prints from the JSON that StageHead builds, so keys and types must change in both places. The
// test for null comes before get<int>, which would throw on a null value; last_measure is null
// exactly when first_measure is. Measures 0 to 7 print as 1-8.
void PrintStageHead(const Json& s) {
    std::printf("stage %d", s["stage"].get<int>());
    if (s["first_measure"].is_null()) std::printf(" no events");
    else std::printf(" measures %d-%d", s["first_measure"].get<int>() + 1, s["last_measure"].get<int>() + 1);
    std::printf(" nm_activate %d\n", s["nm_activate"].get<bool>() ? 1 : 0);
    for (const Json& t : s["tracks"]) {
        std::printf("  track %d pm %s nm %s accomp %s", t["number"].get<int>(),
                    QuotedText(t["pm_name"].get<std::string>()).c_str(),
                    QuotedText(t["nm_name"].get<std::string>()).c_str(),
                    QuotedText(t["accomp_name"].get<std::string>()).c_str());
        // Each word is both the JSON key looked up and the text printed, so renaming a key in
        // StageHead changes the text output too.
        for (const char* mark : {"new_stage", "accomp", "nm_activate"})
            if (t[mark].get<bool>()) std::printf(" %s", mark);
        std::printf("\n");
    }
}

void PrintSectionText(const char* mode, const Section& x) {
    std::printf("  %s %d: measures %d-%d %s%s\n", mode, x.index, x.first + 1, x.last + 1,
                QuotedText(DisplayText(x.caption)).c_str(), x.example ? " example" : "");
}

constexpr char kHelp[] =
    "Reads the lesson as the program opens it and prints its stages with their\n"
    "tracks, names and marks, and every section of each stage: the whole extent,\n"
    "the file's markers and slices of N measures (default 16). Measures are shown\n"
    "from 1 in text and counted from 0 in JSON.\n"
    "Exit status: 0 read, 1 not read, 2 usage error.\n";

// Writes its output while it walks the stages. A lesson that cannot be read still gives complete
// output, with ok false, no stages and the messages, and the exit status is then 1.
int RunStages(int argc, char** argv) {
    ToolArgs args;
    // The flag beside each name says whether the option takes a value: --length does, --json is a
    // bare switch.
    if (auto status = StartCommand(argc, argv, kUsage, {{"length", true}, {"json", false}}, kHelp, &args))
        return *status;
    if (args.positional.size() != 1)
        return UsageError(kUsage, args.positional.empty() ? "stages needs a FILE" : "stages takes one FILE");
    int32_t length = 16;
    if (args.Has("length")) {
        long n = 0;
        // The limits given to the parser are those of int32_t, so the cast below loses nothing.
        if (!ParseLongValue(args.Value("length"), INT32_MIN, INT32_MAX, &n))
            return UsageError(kUsage, "--length needs a whole number");
        length = int32_t(n);
    }
    const char* path = args.positional[0].c_str();
    const bool json = args.Has("json");

    ToolMessageService messages(true);
    TrackList song{};
    TrackList_Init(&song);
    const bool ok = ReadToolLesson(path, &song, messages).ok();

    LessonState state;
    LessonStages stages(&song, &state, nullptr);
    // A count of 0 after a failed read keeps the loop below from running, so the song is not
    // searched for stages.
    const int32_t count = ok ? stages.CountStages(1) : 0;
    // Written stage by stage and section by section.
    JsonStream out;
    if (json) {
        out.BeginObject();
        out.Member("file", path);
        out.Member("ok", ok);
        out.Member("section_length", length);
        out.Member("stage_count", count);
        out.BeginArray("stages");
    } else {
        std::printf("file %s\nok %d\nstages %d\n", QuotedText(args.positional[0]).c_str(), ok ? 1 : 0, count);
    }
    for (int32_t s = 1; s <= count; ++s) {
        int32_t a = 0, b = 0;
        bool tracks = false;
        const Json head = StageHead(stages, s, &a, &b, &tracks);
        if (json) {
            out.BeginObject();
            // Copied member by member into the open object, so that the sections can be streamed
            // into the same object after them.
            for (auto it = head.begin(); it != head.end(); ++it) out.Member(it.key(), it.value());
            out.BeginObject("sections");
        } else {
            PrintStageHead(head);
        }
        // A stage without tracks still opens and closes all three arrays, so a JSON reader finds
        // the same keys in each stage.
        for (int32_t mode = 0; mode < 3; ++mode) {
            if (json) out.BeginArray(kModeNames[mode]);
            if (tracks)
                ForEachSection(&song, a, b, mode, length, [&](const Section& x) {
                    if (json) out.Item(SectionJson(x));
                    else PrintSectionText(kModeNames[mode], x);
                });
            if (json) out.EndArray();
        }
        if (json) {
            // The first call closes "sections", the second the stage itself.
            out.EndObject();
            out.EndObject();
        }
    }
    if (json) {
        out.EndArray();
        // Written after the walk, so that messages raised while sections were computed would be
        // included as well as those from reading.
        out.Member("messages", MessagesJson(messages.shown));
        out.EndObject();
        out.Finish();
    } else {
        PrintMessagesText(stdout, messages.shown);
    }
    // The one way out after TrackList_Init. An early return added above would have to clear the
    // song too.
    TrackList_Clear(&song);
    return ok ? 0 : 1;
}

}  // namespace

VEXA_TOOL_COMMAND(stages, "stages", kUsage, RunStages);

}  // namespace vexa::tool
