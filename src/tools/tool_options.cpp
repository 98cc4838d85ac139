/*
 * Turns a command's argv into positionals and name/value pairs checked against that command's
 * rules, and converts texts to numbers. ParseToolArgs keeps the options in command-line order, and
 * Has and Value search that list. The parsers write their numbers only on success, so a caller's
 * default survives a failure.
 */
#include "tools/tool_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vexa::tool {

bool ToolArgs::Has(const std::string& name) const {
    for (const auto& o : options)
        if (o.first == name) return true;
    return false;
}

std::string ToolArgs::Value(const std::string& name, const std::string& fallback) const {
    // The loop runs to the end so that the last of several values wins: --out a --out b gives b.
    // The fallback is kept only when the option is absent.
    std::string value = fallback;
    for (const auto& o : options)
        if (o.first == name) value = o.second;
    return value;
}

bool ParseToolArgs(int argc, char** argv, std::initializer_list<OptionRule> rules, ToolArgs* out, std::string* error) {
    *out = ToolArgs{};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is a positional, as is everything after "--", even if it starts with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out->positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            out->help = true;
            continue;
        }
        if (arg.compare(0, 2, "--") != 0) {
            *error = "unknown option " + arg;
            return false;
        }
        std::string name = arg.substr(2), value;
        // The first "=" splits, so --x=a=b gives the name x and the value a=b; --x= counts as a
        // given, empty value.
        size_t eq = name.find('=');
        bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionRule* rule = nullptr;
        for (const auto& s : rules)
            if (name == s.name) rule = &s;
        if (!rule) {
            *error = "unknown option --" + name;
            return false;
        }
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                *error = "option --" + name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so a value may start with a dash,
            // such as -1.
            value = argv[++i];
        } else if (!rule->takesValue && inlineValue) {
            *error = "option --" + name + " takes no value";
            return false;
        }
        out->options.emplace_back(name, value);
    }
    return true;
}

int UsageError(const char* usage, const std::string& error) {
    if (!error.empty()) std::fprintf(stderr, "vexa-lesson: %s\n", error.c_str());
    std::fprintf(stderr, "usage: vexa-lesson %s\n", usage);
    return 2;
}

bool ParseLongValue(const std::string& text, long low, long high, long* out, int base) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, base);
    // *end catches trailing text, as in "12x"; errno, cleared before the call, catches numbers too
    // large for a long.
    if (*end || errno || n < low || n > high) return false;
    *out = n;
    return true;
}

bool ParseDoubleValue(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(text.c_str(), &end);
    if (*end || errno) return false;
    *out = x;
    return true;
}

bool ParseLongPair(const std::string& text, char sep, long low, long high, long* a, long* b) {
    // Splits at the first separator: "1-4" gives 1 and 4, but "-1-4" fails because its first part
    // is empty.
    const size_t at = text.find(sep);
    long first = 0, second = 0;
    if (at == std::string::npos || !ParseLongValue(text.substr(0, at), low, high, &first) ||
        !ParseLongValue(text.substr(at + 1), low, high, &second))
        return false;
    *a = first;
    *b = second;
    return true;
}

}  // namespace vexa::tool
