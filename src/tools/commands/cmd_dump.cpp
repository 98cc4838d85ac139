// vexa-lesson dump: reads a lesson exactly as the program opens it and shows
// what the song then holds, as text or as one JSON document.
#include <cstdio>

#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_json.h"
#include "tools/tool_lesson.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_song_json.h"
#include "tools/tool_song_text.h"

namespace vexa::tool {
namespace {

constexpr char kUsage[] = "dump FILE [--json] [--quiet]";

constexpr char kHelp[] =
    "Reads the lesson as the program opens it and prints its song and the\n"
    "messages shown; --json prints one JSON document, --quiet nothing.\n"
    "Exit status: 0 read, 1 not read, 2 usage error.\n";

// Usage errors return before the track list is initialised; every later path runs down to
// TrackList_Clear and the exit status.
int RunDump(int argc, char** argv) {
    ToolArgs args;
    // A status here means the command is already finished, so it is returned as it stands; an
    // empty result means go on.
    if (auto status = StartCommand(argc, argv, kUsage, {{"json", false}, {"quiet", false}}, kHelp, &args))
        return *status;
    if (args.positional.size() != 1)
        return UsageError(kUsage, args.positional.empty() ? "dump needs a FILE" : "dump takes one FILE");
    const char* path = args.positional[0].c_str();
    const bool quiet = args.Has("quiet"), json = args.Has("json");

    ToolMessageService messages(!quiet);
    TrackList song{};
    TrackList_Init(&song);
    const ToolLessonRead lesson = ReadToolLesson(path, &song, messages, !quiet);
    // Only ok decides the exit status. The JSON document gives all three values, while the text
    // form prints ok alone, as 1 or 0.
    const bool read = lesson.read, metreMap = lesson.metreMap, ok = lesson.ok();
    // --quiet wins over --json: with both given, the lesson is still read and the exit status
    // still tells the result.
    if (!quiet) {
        if (json) {
            // Streamed: the largest lesson holds millions of events.
            JsonStream out;
            // The stream writes members in call order, so the object has to be opened first, and
            // closed and finished last.
            out.BeginObject();
            out.Member("file", path);
            out.Member("ok", ok);
            out.Member("read", read);
            out.Member("metreMap", metreMap);
            WriteSongMembers(out, song);
            out.Member("messages", MessagesJson(messages.shown));
            out.EndObject();
            out.Finish();
        } else {
            std::printf("file %s\nok %d\n", QuotedText(args.positional[0]).c_str(), ok ? 1 : 0);
            PrintSongText(stdout, song);
            PrintMessagesText(stdout, messages.shown);
        }
    }
    // Reached after a failed read as well, so whatever the read left in the list is released.
    TrackList_Clear(&song);
    return ok ? 0 : 1;
}

}  // namespace

VEXA_TOOL_COMMAND(dump, "dump", kUsage, RunDump);

}  // namespace vexa::tool
