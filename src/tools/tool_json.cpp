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

// The layout of nlohmann's dump with an indent of two: a member on a line of
// its own, indented by its depth; an empty object or array as "{}" or "[]".
void JsonStream::Start(std::string_view key) {
    if (!counts_.empty()) {
        std::fputs(counts_.back()++ ? ",\n" : "\n", out_);
        for (std::size_t i = 0; i < counts_.size(); ++i) std::fputs("  ", out_);
    }
    if (!key.empty()) {
        const std::string quoted = JsonDump(Json(std::string(key)), -1);
        std::fwrite(quoted.data(), 1, quoted.size(), out_);
        std::fputs(": ", out_);
    }
}

void JsonStream::End(char close) {
    const int count = counts_.back();
    counts_.pop_back();
    if (count) {
        std::fputc('\n', out_);
        for (std::size_t i = 0; i < counts_.size(); ++i) std::fputs("  ", out_);
    }
    std::fputc(close, out_);
}

void JsonStream::BeginObject(std::string_view key) {
    Start(key);
    std::fputc('{', out_);
    counts_.push_back(0);
}

void JsonStream::EndObject() { End('}'); }

void JsonStream::BeginArray(std::string_view key) {
    Start(key);
    std::fputc('[', out_);
    counts_.push_back(0);
}

void JsonStream::EndArray() { End(']'); }

void JsonStream::Member(std::string_view key, const Json& value) {
    Start(key);
    // Strings are dumped with their line breaks escaped, so every line break
    // of the dump is the value's own layout, indented here to its depth.
    const std::string text = JsonDump(value);
    std::string pad = "\n";
    pad.append(2 * counts_.size(), ' ');
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
        std::fwrite(text.data() + from, 1, nl - from, out_);
        std::fwrite(pad.data(), 1, pad.size(), out_);
    }
    std::fwrite(text.data() + from, 1, text.size() - from, out_);
}

void JsonStream::Finish() { std::fputc('\n', out_); }

}  // namespace vexa::tool
