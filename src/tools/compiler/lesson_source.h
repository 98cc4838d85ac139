// The text source of a lesson, compiled into a format 1 Standard MIDI File
// that the lesson reader reads. The format is described in lessons/FORMAT.md.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/compiler/tool_source_lexer.h"

namespace vexa::tool {

// Returns true on success with the file's bytes in `smf`; on failure
// `error` holds the line, column and reason of the first fault found.
bool CompileLessonSource(std::string_view source, std::vector<uint8_t>* smf, SourceError* error);

}  // namespace vexa::tool
