/*
 * Converts nullable song texts and recorded messages into JSON values and serialises whole
 * documents for standard output.
 */
#include "tools/tool_json.h"

#include <cstdio>

#include "song/display_text.h"

namespace vexa::tool {

Json JsonText(const char* text) { return text ? Json(DisplayText(text)) : Json(nullptr); }

std::string JsonDump(const Json& doc, int indent) {
    return doc.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

Json MessagesJson(const std::vector<ShownMessage>& shown) {
    Json list = Json::array();
    for (const auto& m : shown)
        list.push_back({{"kind", std::string(IconName(m.icon))},
                        {"caption", DisplayText(m.caption)},
                        {"text", DisplayText(m.text)}});
    return list;
}

void PrintJson(const Json& doc) {
    std::string out = JsonDump(doc);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace vexa::tool
