// Splits a lesson source into words, quoted texts and the punctuation of
// bar lines and chords, remembering where each token starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexa::tool {

enum class TokenKind { Word, Text, Bar, ChordOpen, ChordClose, End };

struct SourceToken {
    TokenKind kind;
    std::string text;  // the word, or the unescaped bytes of a quoted text
    int line;          // 1-based
    int col;           // 1-based, in bytes
};

struct SourceError {
    int line = 0;
    int col = 0;
    std::string message;
};

// Returns true on success; on failure `error` says where and why.
// The token list always ends with an End token.
bool TokenizeSource(std::string_view source, std::vector<SourceToken>* tokens, SourceError* error);

}  // namespace vexa::tool
