// Lesson settings are read from at most 31 characters of their text, as
// the program always has; one place for that limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ini_profile.h"

namespace vexa {

constexpr std::size_t kSettingTextMax = 31;

inline std::string SettingText(const std::string& file, std::string_view section, std::string_view key,
                               std::string_view def) {
    std::string text = ProfileGetString(file, section, key, def);
    if (text.size() > kSettingTextMax) text.resize(kSettingTextMax);
    return text;
}

}  // namespace vexa
