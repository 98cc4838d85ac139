// Brace commands in track names and marker texts: "{/Keyword argument}".
// The text between the braces is never shown; what it does depends on
// whether it stands in a track name or in a marker.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lesson/lesson_state.h"

namespace vexa {

enum BraceCode {
    BraceUnknown = 0,    // an unrecognised keyword
    BracePlainText = 1,  // no "/" or "-" introducer
    BraceExample = 2,
    BracePM = 3,
    BraceNM = 4,
    BraceNewStage = 5,
    BraceAccomp = 6,
    BraceNmActivate = 7,
};

struct BraceCommand {
    BraceCode code = BraceUnknown;
    std::string_view argument;  // after the keyword and at most one space
};

// `inside` is the text between "{" and "}". Keywords match without regard
// to case by as many characters as were typed, in table order, so "/N"
// means "NM" and "/Ex" means "Example".
BraceCommand ParseBraceCommand(std::string_view inside);

// Parses a track name (null counts as empty) into the entry's three names
// and three marks; the entry's track number is left alone. Names longer
// than their fields are cut at the field size.
void ParseTrackName(const char* name, StageTrackEntry* entry);

// The text with every brace command removed ("Coda {/Example}" gives
// "Coda "). A "{" without its "}" keeps the rest of the text as it is.
std::string StripBraceCommands(std::string_view text);

// Whether the text carries an "Example" command.
bool HasExampleCommand(std::string_view text);

// Copies `text` into a field of `size` bytes, cutting it to fit.
void CopyField(char* field, std::size_t size, std::string_view text);

}  // namespace vexa
