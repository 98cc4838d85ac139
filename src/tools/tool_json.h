// JSON output of the tool's commands.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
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

// Writes a document piece by piece, byte for byte as PrintJson writes it
// whole, so that a large one is never held in memory: objects and arrays
// are opened and closed, and their members written as they come. A key is
// given for a member of an object, none for an item of an array.
class JsonStream {
public:
    explicit JsonStream(std::FILE* out = stdout) : out_(out) {}
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key = {});
    void EndArray();
    void Member(std::string_view key, const Json& value);
    void Item(const Json& value) { Member({}, value); }
    // The closing line feed, after the outermost value.
    void Finish();

private:
    void Start(std::string_view key);
    void End(char close);
    std::FILE* out_;
    std::vector<int> counts_;  // members written so far, per open level
};

}  // namespace vexa::tool
