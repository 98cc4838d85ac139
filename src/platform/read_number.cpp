/*
 * Parses one integer at a position and moves that position past it; both overloads share one loop
 * and differ only in how they detect the end, so repeated calls walk a list.
 */
#include "platform/read_number.h"

namespace vexa {

namespace {

// Unsigned arithmetic: an overlong number wraps instead of overflowing.
template <typename AtEnd, typename Peek>
int32_t ReadNumberFrom(std::size_t& pos, AtEnd atEnd, Peek peek) {
    while (!atEnd(pos) && peek(pos) == ' ') ++pos;
    uint32_t value = 0;
    bool negative = false;
    while (!atEnd(pos)) {
        // The position moves before the test, so the ending character is consumed: "100 16" gives
        // 100 and leaves pos at 4, on the '1'.
        char c = peek(pos++);
        if (c >= '0' && c <= '9') value = value * 10u + static_cast<uint32_t>(c - '0');
        else if (c == '-') negative = !negative;
        else break;
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t ReadNumber(const char*& cursor) {
    if (!cursor) return 0;
    const char* text = cursor;
    std::size_t pos = 0;
    int32_t v = ReadNumberFrom(
        pos, [text](std::size_t i) { return text[i] == '\0'; }, [text](std::size_t i) { return text[i]; });
    cursor += pos;
    return v;
}

int32_t ReadNumber(std::string_view text, std::size_t& pos) {
    // Keeps a position past the end from staying there.
    if (pos > text.size()) pos = text.size();
    return ReadNumberFrom(
        pos, [text](std::size_t i) { return i >= text.size(); }, [text](std::size_t i) { return text[i]; });
}

}  // namespace vexa
