#include "song/display_text.h"

#include <cstdint>

namespace vexa {
namespace {

// Windows-1252 from 0x80 to 0x9F; from 0xA0 up it is Latin-1.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

enum class Seq { Valid, Cut, Invalid };

// The UTF-8 sequence at s[i]: its length in *n. Cut when the text ends
// inside an otherwise valid sequence. Overlong forms, surrogates and code
// points above U+10FFFF are invalid.
Seq Utf8At(std::string_view s, size_t i, size_t* n) {
    const auto c = uint8_t(s[i]);
    uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c < 0x80) {
        *n = 1;
        return Seq::Valid;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        *n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        *n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        *n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return Seq::Invalid;
    }
    for (size_t k = 1; k < *n; ++k) {
        if (i + k >= s.size()) return Seq::Cut;
        const auto b = uint8_t(s[i + k]);
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return Seq::Invalid;
    }
    return Seq::Valid;
}

// The length of the text's UTF-8 without a cut last character; npos when
// it is not UTF-8. A text whose only non-ASCII byte starts a cut character
// is not taken for UTF-8: "CAF\xC9" is Windows-1252 for "CAFÉ".
size_t Utf8Length(std::string_view s) {
    bool wide = false;
    for (size_t i = 0, n = 0; i < s.size(); i += n) {
        switch (Utf8At(s, i, &n)) {
        case Seq::Valid: wide = wide || n > 1; break;
        case Seq::Cut: return wide ? i : std::string_view::npos;
        case Seq::Invalid: return std::string_view::npos;
        }
    }
    return s.size();
}

void AppendUtf8(std::string& out, char16_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
    const size_t utf8 = Utf8Length(bytes);
    if (utf8 != std::string_view::npos) return std::string(bytes.substr(0, utf8));
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto c = uint8_t(ch);
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : char16_t(c));
    }
    return out;
}

std::string DisplayText(const char* text) { return text ? DisplayText(std::string_view(text)) : std::string(); }

}  // namespace vexa
