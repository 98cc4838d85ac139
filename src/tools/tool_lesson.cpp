/*
 * Reads a lesson into the caller's track list and stops at the first step that fails, leaving the
 * later flags false.
 */
#include "tools/tool_lesson.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "song/lesson_reader.h"
#include "song/song_maps.h"

namespace vexa::tool {

ToolLessonRead ReadToolLesson(const char* path, TrackList* song, const ToolMessageService& messages, bool explain) {
    ToolLessonRead r;
    r.read = ReadLessonFile(path, song, 0);
    r.metreMap = r.read && BuildMetreMap(song);
    if (r.metreMap) ComputeMarkerMeasures(song);
    if (!r.read && explain && messages.shown.empty()) {
        // The file is opened again only to learn why opening fails; one that opens but was refused
        // prints nothing here.
        if (std::FILE* f = std::fopen(path, "rb")) std::fclose(f);
        else std::fprintf(stderr, "vexa-lesson: cannot open %s: %s\n", path, std::strerror(errno));
    }
    return r;
}

}  // namespace vexa::tool
