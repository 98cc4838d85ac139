/*
 * The three parsers share one path: trim the blanks, take off a sign where one is allowed, then
 * read digits against the limit of the target type. They store a value only on success, so the
 * caller's variable keeps its old content after bad input. The message functions fill numbers into
 * the fixed texts, and the port functions stand apart, with port n as list entry n - 1.
 */
#include "shell/dialogs/field_rules.h"

#include <limits>

namespace vexa::dialogs {
namespace {

std::string_view Trim(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// Decimal digits only, at most `limit`.
bool Digits(std::string_view t, uint64_t limit, uint64_t* value) {
    if (t.empty()) return false;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
        // Checked after each digit, so v never exceeds `limit` before it is multiplied again and a
        // long run of digits cannot wrap 64 bits. For a byte, "256" reaches 25, then 256, and
        // fails; "007" gives 7.
        if (v > limit) return false;
    }
    *value = v;
    return true;
}

}  // namespace

std::string FillMessage(std::string_view text, std::string_view arg1, std::string_view arg2) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A % at the end or before any other character is copied as it stands. Inserted arguments
        // are not scanned again.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? arg1 : arg2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool ParseUnsigned(std::string_view text, uint32_t* value) {
    uint64_t v = 0;
    if (!Digits(Trim(text), std::numeric_limits<uint32_t>::max(), &v)) return false;
    *value = uint32_t(v);
    return true;
}

bool ParseSigned(std::string_view text, int32_t* value) {
    std::string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // The negative side reaches one further: "-2147483648" passes, "2147483648" fails. A lone sign
    // or a blank after the sign fails in Digits.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int32_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int32_t>::max());
    uint64_t v = 0;
    if (!Digits(t, limit, &v)) return false;
    *value = negative ? int32_t(-int64_t(v)) : int32_t(v);
    return true;
}

bool ParseByte(std::string_view text, uint8_t* value) {
    uint64_t v = 0;
    if (!Digits(Trim(text), 255, &v)) return false;
    *value = uint8_t(v);
    return true;
}

std::string RangeMessage(int64_t min, int64_t max) {
    // A range of one number names that number, not "between 1 and 1".
    if (min == max) return FillMessage(kMsgOnlyValue, std::to_string(min));
    return FillMessage(kMsgRange, std::to_string(min), std::to_string(max));
}

std::string MaxCharsMessage(int max) { return FillMessage(kMsgMaxChars, std::to_string(max)); }

PortChoice ChoosePort(uint8_t port, std::size_t count, bool zeroMeansNone) {
    if (count == 0) return {0, -1};
    if (zeroMeansNone && port == 0) return {0, -1};
    // With three devices, port 2 gives entry 1, while port 7 falls through to port 1, entry 0.
    if (port >= 1 && port <= count) return {port, port - 1};
    return {1, 0};
}

std::string PortText(uint8_t port, bool zeroMeansNone) {
    return zeroMeansNone && port == 0 ? std::string("--") : std::to_string(port);
}

}  // namespace vexa::dialogs
