// A try of one section of a lesson, as judge and record choose and report
// it: the stage, section and grid options, and the results of the judged
// try as the program reports them, with the matched and the wrong notes.
#pragma once

#include <cstdint>
#include <string>

#include "lesson/document/vex_doc.h"
#include "lesson/lesson_state.h"
#include "tools/tool_json.h"
#include "tools/tool_options.h"

namespace vexa::tool {

struct TryChoice {
    int32_t stage = 1;
    // The whole extent by default, so that a run does not depend on a
    // random choice of section.
    int32_t section = SectionRequest::Whole;
    int32_t grid = 0;  // notes per whole note; 0 keeps the stage's stored grid
};

// Reads --stage and --section, and --grid when `withGrid`. On failure
// `error` says which option is wrong.
bool ParseTryChoice(const ToolArgs& args, bool withGrid, TryChoice* out, std::string* error);

// Selects the stage, grid and section in the opened lesson.
void SelectTry(CVexDoc& doc, const TryChoice& choice);

// Appends the judged try's fields, "stage" to "wrong", in the documented order.
void AddTryResults(Json* out, CVexDoc& doc, long correct, long targets);

// The results line, the section line, then one line per matched target
// note and per wrong note.
void PrintTryResults(const Json& results);

}  // namespace vexa::tool
