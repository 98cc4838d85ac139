/*
 * Reads the commands written in braces inside lesson texts. WalkBraces is the one scanner: it cuts
 * a text into outside pieces and brace contents and hands them to two callbacks, so the track name
 * parser, the stripper and the example test differ only in what they do with each part.
 * ParseBraceCommand then classifies one brace content. Its argument is a view into the caller's
 * text, so that text must outlive the result.
 */
#include "lesson/brace_commands.h"

#include <cctype>
#include <cstring>

namespace vexa {

namespace {

struct Keyword {
    const char* text;
    BraceCode code;
};

// Table order decides between keywords that share a prefix.
// clang-format off
constexpr Keyword kKeywords[] = {
    {"Example", BraceExample},   {"PM", BracePM},         {"NM", BraceNM},
    {"NewStage", BraceNewStage}, {"Accomp", BraceAccomp}, {"NmActivate", BraceNmActivate},
};
// clang-format on

bool PrefixMatches(std::string_view typed, std::string_view keyword) {
    if (typed.size() > keyword.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(typed[i])) != std::tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    return true;
}

void SkipSpaces(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == ' ') ++i;
}

// Walks the text, calling out(piece) for text outside braces and
// command(inside) for the text of every complete pair of braces.
template <typename Out, typename Command>
void WalkBraces(std::string_view text, Out out, Command command) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) {
            out(text.substr(i));
            return;
        }
        out(text.substr(i, open - i));
        // The first "}" closes the pair, so braces do not nest: "{a{b}" gives the content "a{b". A
        // "}" outside a pair is plain text.
        std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            out(text.substr(open));  // an unclosed brace is shown as it stands
            return;
        }
        // An empty pair "{}" vanishes from the output without reaching the command callback.
        if (close > open + 1) command(text.substr(open + 1, close - open - 1));
        i = close + 1;
    }
}

}  // namespace

BraceCommand ParseBraceCommand(std::string_view inside) {
    std::size_t i = 0;
    SkipSpaces(inside, i);
    if (i >= inside.size() || (inside[i] != '/' && inside[i] != '-')) return {BracePlainText, {}};
    ++i;
    SkipSpaces(inside, i);
    std::size_t end = inside.find(' ', i);
    if (end == std::string_view::npos) end = inside.size();
    std::string_view typed = inside.substr(i, end - i);
    // Nothing typed would match the first keyword by zero characters.
    if (typed.empty()) return {BraceUnknown, {}};
    // "/N" stops at NM, "/Ne" goes on to NewStage, and "/Nma" is longer than NM and fails NewStage
    // at its second letter, so it reaches NmActivate. Reordering the table changes what such short
    // forms mean.
    for (const Keyword& k : kKeywords) {
        if (!PrefixMatches(typed, k.text)) continue;
        // One space is skipped and further ones stay in the argument. Without a space, end equals
        // the size, where substr still gives an empty view.
        std::size_t arg = end < inside.size() ? end + 1 : end;
        return {k.code, inside.substr(arg)};
    }
    return {BraceUnknown, {}};
}

void ParseTrackName(const char* name, StageTrackEntry* entry) {
    std::string pm, nm, accomp;
    entry->NewStage = entry->Accomp = entry->NmActivate = 0;
    // Text outside braces goes to all three names, so "Left{/PM 1}{/NM 2} hand" gives "Left1
    // hand", "Left2 hand" and "Left hand".
    auto all = [&](std::string_view piece) {
        pm += piece;
        nm += piece;
        accomp += piece;
    };
    auto command = [&](std::string_view inside) {
        BraceCommand c = ParseBraceCommand(inside);
        switch (c.code) {
        case BracePM: pm += c.argument; break;
        case BraceNM: nm += c.argument; break;
        case BraceNewStage: entry->NewStage = 1; break;
        case BraceAccomp:
            entry->Accomp = 1;
            accomp += c.argument;
            break;
        case BraceNmActivate: entry->NmActivate = 1; break;
        default: break;  // examples mean nothing in a track name
        }
    };
    WalkBraces(name ? std::string_view(name) : std::string_view(), all, command);
    CopyField(entry->PmName, sizeof entry->PmName, pm);
    CopyField(entry->NmName, sizeof entry->NmName, nm);
    CopyField(entry->AccompName, sizeof entry->AccompName, accomp);
}

std::string StripBraceCommands(std::string_view text) {
    std::string shown;
    WalkBraces(
        text, [&](std::string_view piece) { shown += piece; }, [](std::string_view) {});
    return shown;
}

bool HasExampleCommand(std::string_view text) {
    bool example = false;
    // The |= keeps a match when later commands are of another kind.
    WalkBraces(
        text, [](std::string_view) {},
        [&](std::string_view inside) { example |= ParseBraceCommand(inside).code == BraceExample; });
    return example;
}

void CopyField(char* field, std::size_t size, std::string_view text) {
    // With a size of zero, size - 1 would wrap round to a huge length.
    if (size == 0) return;
    // One byte is kept for the terminator: a field of 8 takes at most 7 characters.
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace vexa
