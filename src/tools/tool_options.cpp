#include "tools/tool_options.h"

#include <cstdio>
#include <cstring>

namespace vexa::tool {

bool ToolArgs::Has(const std::string& name) const {
    for (const auto& o : options)
        if (o.first == name) return true;
    return false;
}

std::string ToolArgs::Value(const std::string& name, const std::string& fallback) const {
    std::string value = fallback;
    for (const auto& o : options)
        if (o.first == name) value = o.second;
    return value;
}

int ParseToolArgs(int argc, char** argv, std::initializer_list<OptionRule> rules, ToolArgs* out,
                  std::string* error) {
    *out = ToolArgs{};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
            return 0;
        }
        std::string name = arg.substr(2), value;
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
            return 0;
        }
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                *error = "option --" + name + " needs a value";
                return 0;
            }
            value = argv[++i];
        } else if (!rule->takesValue && inlineValue) {
            *error = "option --" + name + " takes no value";
            return 0;
        }
        out->options.emplace_back(name, value);
    }
    return 1;
}

int UsageError(const char* usage, const std::string& error) {
    if (!error.empty()) std::fprintf(stderr, "vexa-lesson: %s\n", error.c_str());
    std::fprintf(stderr, "usage: vexa-lesson %s\n", usage);
    return 2;
}

}  // namespace vexa::tool
