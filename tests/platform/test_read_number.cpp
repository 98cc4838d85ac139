#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/read_number.h"

using namespace vexa;

namespace {

struct Case {
    const char* text;
    std::vector<int32_t> values;    // read in sequence
    std::vector<std::size_t> ends;  // cursor offset after each read
};

// clang-format off
const Case kCases[] = {
    {"1 2 3", {1, 2, 3}, {2, 4, 5}},
    {"5", {5, 0, 0}, {1, 1, 1}},                 // past the end: 0, cursor stays
    {"", {0}, {0}},
    {"   ", {0}, {3}},                           // only blanks: skipped, then the end
    {"  12  34", {12, 34}, {5, 8}},              // one blank ends, the next are skipped
    {"0 100 16 0", {0, 100, 16, 0}, {2, 6, 9, 10}},
    {"-5 --5 ---5", {-5, 5, -5}, {3, 7, 11}},    // every '-' toggles the sign
    {"1-2", {-12}, {3}},                         // and does not end the number
    {"-", {0}, {1}},
    {"12x34", {12, 34}, {3, 5}},                 // any other character ends and is consumed
    {"x7", {0, 7}, {1, 2}},
    {"\t7", {0, 7}, {1, 2}},                     // only spaces are blanks
    {"3,,4", {3, 0, 4}, {2, 3, 4}},
    {"4294967297", {1}, {10}},                   // wraps modulo 2^32
};
// clang-format on

TEST(ReadNumber, ReadsNumbersInSequence) {
    for (const Case& c : kCases) {
        ASSERT_EQ(c.values.size(), c.ends.size());
        const char* cursor = c.text;
        std::string_view view(c.text);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(ReadNumber(cursor), c.values[i]) << '"' << c.text << "\" read " << i;
            EXPECT_EQ(static_cast<std::size_t>(cursor - c.text), c.ends[i]) << '"' << c.text << "\" read " << i;
            EXPECT_EQ(ReadNumber(view, pos), c.values[i]) << '"' << c.text << "\" view " << i;
            EXPECT_EQ(pos, c.ends[i]) << '"' << c.text << "\" view " << i;
        }
    }
}

TEST(ReadNumber, ActiveTotalsAsHoursMinutesSeconds) {
    auto seconds = [](const char* text) {
        const char* p = text;
        int32_t h = ReadNumber(p), m = ReadNumber(p), s = ReadNumber(p);
        return h * 3600 + m * 60 + s;
    };
    EXPECT_EQ(seconds("1 2 3"), 3723);
    EXPECT_EQ(seconds("5"), 18000);
}

TEST(ReadNumber, ViewEndsAtItsSizeAndNullCursorReadsZero) {
    std::string_view view("12 34", 4);  // "12 3"
    std::size_t pos = 0;
    EXPECT_EQ(ReadNumber(view, pos), 12);
    EXPECT_EQ(ReadNumber(view, pos), 3);
    EXPECT_EQ(pos, 4u);
    pos = 99;
    EXPECT_EQ(ReadNumber(view, pos), 0);
    EXPECT_EQ(pos, 4u);
    const char* none = nullptr;
    EXPECT_EQ(ReadNumber(none), 0);
}

}  // namespace
