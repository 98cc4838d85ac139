/*
 * Reads and writes single settings as described by a KeyRule: its storage form decides how the
 * text is converted, its range what happens to a value outside the limits. The range is applied on
 * reading only; WriteKey stores what it is given.
 */
#include "lesson/setting_keys.h"

#include <cstdio>

#include "platform/ini_profile.h"
#include "platform/read_number.h"

namespace vexa {
namespace {

// Hours, minutes and seconds as one total; wraps instead of overflowing.
int32_t ReadHms(const std::string& text) {
    // Each read continues at pos, where the one before it stopped.
    std::size_t pos = 0;
    const uint32_t h = uint32_t(ReadNumber(text, pos));
    const uint32_t m = uint32_t(ReadNumber(text, pos));
    const uint32_t s = uint32_t(ReadNumber(text, pos));
    return int32_t(h * 3600u + m * 60u + s);
}

std::string Hms(int32_t seconds) {
    char text[48];
    // 3725 seconds become "1 2 5".
    std::snprintf(text, sizeof text, "%d %d %d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

int64_t ReadStored(const std::string& file, const KeyRule& r) {
    switch (r.storage) {
    case KeyStorage::Signed: return ProfileGetInt(file, r.section, r.key, int(r.def));
    // Reinterpreting as unsigned makes a stored -1 read as 4294967295.
    case KeyStorage::Unsigned: return uint32_t(ProfileGetInt(file, r.section, r.key, int(r.def)));
    // The default is formatted as text first, so both cases go through the same parser.
    case KeyStorage::Hms: return ReadHms(ProfileGetString(file, r.section, r.key, Hms(int32_t(r.def))));
    }
    return r.def;
}

}  // namespace

int64_t ReadKey(const std::string& file, const KeyRule& rule) {
    const int64_t v = ReadStored(file, rule);
    switch (rule.range) {
    case KeyRange::Any: return v;
    case KeyRange::Clamp: return v < rule.min ? rule.min : v > rule.max ? rule.max : v;
    // With limits 1 to 10, a stored 50 gives 1 here but 10 under Clamp.
    case KeyRange::OrMinimum: return v < rule.min || v > rule.max ? rule.min : v;
    }
    return v;
}

void WriteKey(const std::string& file, const KeyRule& rule, int64_t value) {
    switch (rule.storage) {
    case KeyStorage::Signed: ProfileWriteInt(file, rule.section, rule.key, int(value)); break;
    // Written as text, because values above 2147483647 would turn negative as an int.
    case KeyStorage::Unsigned: ProfileWriteString(file, rule.section, rule.key, std::to_string(uint32_t(value))); break;
    case KeyStorage::Hms: ProfileWriteString(file, rule.section, rule.key, Hms(int32_t(value))); break;
    }
}

}  // namespace vexa
