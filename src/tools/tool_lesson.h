// Opening a lesson for the tool's commands the way the program opens it.
#pragma once

#include "song/track_store.h"
#include "tools/tool_messages.h"

namespace vexa::tool {

struct ToolLessonRead {
    bool read = false;      // the reader took the file
    bool metreMap = false;  // and its metre map could be built
    bool ok() const { return read && metreMap; }
};

// The program's order: read, then the metre map and the marker measures; it
// refuses the lesson when either of the first two fails. The reader fails
// silently when the file cannot be opened, so with `explain` (and no message
// shown through `messages`) that is said on standard error.
ToolLessonRead ReadToolLesson(const char* path, TrackList* song, const ToolMessageService& messages,
                              bool explain = true);

}  // namespace vexa::tool
