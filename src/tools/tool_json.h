// JSON output of the tool's commands.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/recording_message_service.h"

namespace vexa::tool {

// Fields keep the order they are written in, as documented.
using Json = nlohmann::ordered_json;

// A text of the song as written (DisplayText), or null when absent.
Json JsonText(const char* text);

// Texts reach the document through DisplayText and so are UTF-8; should
// other bytes slip in, they are replaced, so the output is always valid.
std::string JsonDump(const Json& doc, int indent = 2);

// The messages a run showed, in order: kind, caption, text (as DisplayText).
Json MessagesJson(const std::vector<ShownMessage>& shown);

// Writes the document and a line feed to standard output.
void PrintJson(const Json& doc);

}  // namespace vexa::tool
