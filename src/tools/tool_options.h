// Command-line options of the tool's commands: "--name", "--name VALUE",
// "--name=VALUE" and "-h"/"--help"; "--" ends the options.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace vexa::tool {

struct OptionRule {
    const char* name;  // without the leading "--"
    bool takesValue;
};

struct ToolArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for flags)
    bool help = false;

    bool Has(const std::string& name) const;
    // The last value given for the option, or `fallback`.
    std::string Value(const std::string& name, const std::string& fallback = "") const;
};

// Parses argv[1..argc-1] (argv[0] is the command name). Returns true on
// success; on failure `error` says which option is wrong.
bool ParseToolArgs(int argc, char** argv, std::initializer_list<OptionRule> rules, ToolArgs* out, std::string* error);

// Prints "usage: vexa-lesson USAGE" (and the error first, when there is one)
// to standard error; returns the usage exit status 2.
int UsageError(const char* usage, const std::string& error);

// Reads an option value as a number from `low` to `high`: the whole text,
// which must not be empty nor out of range. `out` is left alone on failure.
bool ParseLongValue(const std::string& text, long low, long high, long* out, int base = 10);
bool ParseDoubleValue(const std::string& text, double* out);

// Reads "A<sep>B" (such as "2,3" or "1-4"), each part as ParseLongValue.
bool ParseLongPair(const std::string& text, char sep, long low, long high, long* a, long* b);

}  // namespace vexa::tool
