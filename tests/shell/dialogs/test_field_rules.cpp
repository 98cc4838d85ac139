/*
 * Runs the number parsers, the message builders and the port choice as plain functions, without
 * opening a dialog. The parsers and the port choice are each driven by a table, and a failed check
 * prints the text or port of its row. A parser reports success by its return value and writes its
 * result through a pointer.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/field_rules.h"

using namespace vexa::dialogs;

namespace {

// Expected results for one text. The value beside a false flag is only filler. A byte has no value
// column: where byteOk is true, unsignedValue is the expected byte.
struct ParseCase {
    const char* text;
    bool unsignedOk;
    uint32_t unsignedValue;
    bool signedOk;
    int32_t signedValue;
    bool byteOk;
};

// One table for the three number kinds, so each entry shows how the kinds
// differ on the same text.
TEST(FieldRules, NumberKindsReadTheirTexts) {
    const ParseCase cases[] = {
        {"42", true, 42, true, 42, true},
        {"  7 ", true, 7, true, 7, true},
        {"0", true, 0, true, 0, true},
        {"255", true, 255, true, 255, true},
        {"256", true, 256, true, 256, false},
        {"-1", false, 0, true, -1, false},
        {"+5", false, 0, true, 5, false},
        {"", false, 0, false, 0, false},
        {"   ", false, 0, false, 0, false},
        {"-", false, 0, false, 0, false},
        {"1 2", false, 0, false, 0, false},
        {"12a", false, 0, false, 0, false},
        {"0x10", false, 0, false, 0, false},
        {"4294967295", true, 4294967295u, false, 0, false},
        {"4294967296", false, 0, false, 0, false},
        {"2147483647", true, 2147483647u, true, 2147483647, false},
        {"-2147483648", false, 0, true, INT32_MIN, false},
        {"-2147483649", false, 0, false, 0, false},
        {"99999999999999999999999", false, 0, false, 0, false},
    };
    for (const ParseCase& c : cases) {
        // No row expects 12345 or 77, so a parser that writes before it refuses is caught.
        uint32_t u = 12345;
        int32_t s = 12345;
        uint8_t b = 77;
        EXPECT_EQ(ParseUnsigned(c.text, &u), c.unsignedOk) << '"' << c.text << '"';
        EXPECT_EQ(u, c.unsignedOk ? c.unsignedValue : 12345u) << "a refused text leaves the value: " << c.text;
        EXPECT_EQ(ParseSigned(c.text, &s), c.signedOk) << '"' << c.text << '"';
        EXPECT_EQ(s, c.signedOk ? c.signedValue : 12345) << c.text;
        EXPECT_EQ(ParseByte(c.text, &b), c.byteOk) << '"' << c.text << '"';
        EXPECT_EQ(b, c.byteOk ? uint8_t(c.unsignedValue) : 77) << c.text;
    }
}

TEST(FieldRules, MessagesAreFilledIn) {
    EXPECT_EQ(RangeMessage(1, 100), "Please enter an integer between 1 and 100.");
    EXPECT_EQ(RangeMessage(-5, 0), "Please enter an integer between -5 and 0.");
    EXPECT_EQ(RangeMessage(1, 1), "Please enter 1: it is the only value allowed.");
    EXPECT_EQ(MaxCharsMessage(128), "Please enter no more than 128 characters.");
    // Arguments are placed by their number, not their order, and a percent sign with no digit
    // after it stays.
    EXPECT_EQ(FillMessage("%2 before %1, 100%", "a", "b"), "b before a, 100%");
}

// Ports count from 1 and list indexes from 0; index -1 means nothing is selected.
struct PortCase {
    uint8_t port;
    std::size_t count;
    bool zeroMeansNone;
    uint8_t wantPort;
    int wantIndex;
    const char* wantText;
};

TEST(FieldRules, PortsPickTheirDevice) {
    // clang-format off
    const PortCase cases[] = {
        {2, 3, false, 2, 1, "2"},  {3, 3, false, 3, 2, "3"},   {5, 3, false, 1, 0, "1"},
        {0, 3, false, 1, 0, "1"},  {9, 8, false, 1, 0, "1"},   {1, 0, false, 0, -1, "0"},
        {4, 0, false, 0, -1, "0"},
        // The metronome: 0 is "no device" and stays so.
        {0, 3, true, 0, -1, "--"}, {2, 3, true, 2, 1, "2"},    {7, 3, true, 1, 0, "1"},
        {3, 0, true, 0, -1, "--"},
    };
    // clang-format on
    for (const PortCase& c : cases) {
        // Port 5 of 3 devices falls back to port 1, index 0. With zeroMeansNone, port 0 is kept
        // instead.
        const PortChoice got = ChoosePort(c.port, c.count, c.zeroMeansNone);
        EXPECT_EQ(got.port, c.wantPort) << int(c.port) << " of " << c.count;
        EXPECT_EQ(got.index, c.wantIndex) << int(c.port) << " of " << c.count;
        // The text comes from the port that was chosen, not the one asked for, so 5 of 3 reads
        // "1".
        EXPECT_EQ(PortText(got.port, c.zeroMeansNone), c.wantText) << int(c.port) << " of " << c.count;
    }
}

}  // namespace
