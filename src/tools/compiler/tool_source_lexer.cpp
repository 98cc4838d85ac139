/*
 * Cuts the source into words, quoted texts, bar lines and chord brackets in one scan from left to
 * right, recording where each token starts. Space and // comments only separate tokens. A
 * successful list ends with an End token, which the compiler needs as its stop; the first fault
 * ends the scan with an error.
 */
#include "tools/compiler/tool_source_lexer.h"

namespace vexa::tool {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// These end a word even without a space, so "c4|" is a note and a bar line.
bool IsPunct(char c) { return c == '"' || c == '|' || c == '<' || c == '>'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool TokenizeSource(std::string_view src, std::vector<SourceToken>* tokens, SourceError* error) {
    tokens->clear();
    size_t i = 0;
    int line = 1;
    size_t lineStart = 0;
    // Uses the current line, so `at` must lie on it; it does, as a text can't run over a line end.
    auto fail = [&](size_t at, std::string message) {
        *error = {line, int(at - lineStart) + 1, std::move(message)};
        return false;
    };
    while (i < src.size()) {
        char c = src[i];
        // Tested before IsSpace, which would skip the newline without counting the line.
        if (c == '\n') {
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        if (IsSpace(c)) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            continue;
        }
        // Columns count bytes from 1.
        SourceToken tok{TokenKind::Word, {}, line, int(i - lineStart) + 1};
        if (c == '|' || c == '<' || c == '>') {
            tok.kind = c == '|' ? TokenKind::Bar : c == '<' ? TokenKind::ChordOpen : TokenKind::ChordClose;
            tok.text = std::string(1, c);
            ++i;
        } else if (c == '"') {
            size_t start = i++;
            tok.kind = TokenKind::Text;
            for (;;) {
                if (i >= src.size() || src[i] == '\n')
                    return fail(start, "unterminated text (a closing \" is missing on this line)");
                char d = src[i++];
                if (d == '"') break;
                if (d != '\\') {
                    tok.text += d;
                    continue;
                }
                // A backslash at the line's end doesn't continue the text.
                if (i >= src.size() || src[i] == '\n')
                    return fail(start, "unterminated text (a closing \" is missing on this line)");
                char e = src[i++];
                switch (e) {
                case '"': tok.text += '"'; break;
                case '\\': tok.text += '\\'; break;
                case 'n': tok.text += '\n'; break;
                case 'r': tok.text += '\r'; break;
                case 't': tok.text += '\t'; break;
                case 'x': {
                    // Both digits are required: \x41 gives 4 * 16 + 1 = 65, an 'A'.
                    int hi = i < src.size() ? HexValue(src[i]) : -1;
                    int lo = i + 1 < src.size() ? HexValue(src[i + 1]) : -1;
                    // i is already past the backslash and the 'x', so i - 2 points at the
                    // backslash.
                    if (hi < 0 || lo < 0) return fail(i - 2, "\\x needs two hexadecimal digits");
                    tok.text += char(hi * 16 + lo);
                    i += 2;
                    break;
                }
                default: return fail(i - 2, std::string("unknown escape \\") + e);
                }
            }
        } else {
            size_t start = i;
            // A single '/' stays in the word, which keeps "3/4" in one piece; "//" ends it.
            while (i < src.size() && !IsSpace(src[i]) && !IsPunct(src[i]) &&
                   !(src[i] == '/' && i + 1 < src.size() && src[i + 1] == '/'))
                ++i;
            tok.text = std::string(src.substr(start, i - start));
        }
        tokens->push_back(std::move(tok));
    }
    tokens->push_back({TokenKind::End, {}, line, int(i - lineStart) + 1});
    return true;
}

}  // namespace vexa::tool
