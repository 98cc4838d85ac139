// The streamed JSON writer: byte for byte what the whole document's dump
// gives, however the pieces nest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tools/tool_json.h"

namespace vexa::tool {
namespace {

// Writes `doc` through the stream: objects and arrays opened and closed,
// everything else as a member or item of its own.
void Stream(JsonStream& out, const std::string& key, const Json& v) {
    if (v.is_object() || v.is_array()) {
        if (v.is_object()) out.BeginObject(key);
        else out.BeginArray(key);
        for (auto it = v.begin(); it != v.end(); ++it) Stream(out, v.is_object() ? it.key() : std::string(), *it);
        if (v.is_object()) out.EndObject();
        else out.EndArray();
    } else {
        out.Member(key, v);
    }
}

std::string Streamed(const Json& doc, bool piecewise) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    {
        JsonStream out(f);
        if (piecewise) Stream(out, {}, doc);
        else out.Item(doc);  // a whole value at the outermost level
        out.Finish();
    }
    std::fclose(f);
    std::string text(buf, size);
    std::free(buf);
    return text;
}

TEST(JsonStream, WritesWhatTheWholeDumpWrites) {
    const Json docs[] = {
        Json::object(),
        Json::array(),
        Json{{"file", "a \"b\"\nc"}, {"ok", true}, {"none", nullptr}, {"empty", Json::array()}, {"o", Json::object()}},
        Json{{"tracks",
              {{{"number", 1}, {"events", {{{"tick", 0}, {"usec", 500000}}, {{"tick", 4}, {"text", "x\ty"}}}}},
               {{"number", 2}, {"events", Json::array()}}}},
             {"messages", Json::array({Json{{"kind", "error"}, {"text", "bad\xff byte"}}})}},
        Json::array({1, Json::array({2, Json::array({3})}), Json::object()}),
    };
    for (const Json& doc : docs) {
        const std::string whole = JsonDump(doc) + "\n";
        EXPECT_EQ(Streamed(doc, true), whole) << whole;
        EXPECT_EQ(Streamed(doc, false), whole) << whole;
    }
}

}  // namespace
}  // namespace vexa::tool
