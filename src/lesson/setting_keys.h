// Settings keys described once, in a table per section group, so that the
// reader, the writer and the defaults of a group cannot drift apart: each
// row names its section, key and field, the default, the range a read value
// must lie in and how the value is stored in the file.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

namespace vexa {

enum class KeyStorage : uint8_t {
    Signed,    // a decimal int; wider fields are written as their int value
    Unsigned,  // a decimal uint32; a negative text reads as a large number
    Hms,       // "h m s" as a number of seconds
};

enum class KeyRange : uint8_t {
    Any,        // kept as read, cut to the field's width
    Clamp,      // held to [min, max]
    OrMinimum,  // outside [min, max] reads as min
};

// What a row needs apart from its field.
struct KeyRule {
    const char* section;
    const char* key;
    int64_t def;
    KeyStorage storage = KeyStorage::Signed;
    KeyRange range = KeyRange::Any;
    int64_t min = std::numeric_limits<int64_t>::min();
    int64_t max = std::numeric_limits<int64_t>::max();
};

// The value a row reads from `file`, checked against its range; and the
// value written for it.
int64_t ReadKey(const std::string& file, const KeyRule& rule);
void WriteKey(const std::string& file, const KeyRule& rule, int64_t value);

// The field keeps the low bits of a value, as a plain conversion does.
template <class Field>
void AssignKeyValue(Field& field, int64_t value) {
    field = static_cast<Field>(value);
}

template <class Owner>
struct SettingKey {
    std::variant<int32_t Owner::*, uint32_t Owner::*, uint8_t Owner::*> field;
    KeyRule rule;
};

template <class Owner, std::size_t N>
void ApplyKeyDefaults(const SettingKey<Owner> (&keys)[N], Owner& owner) {
    for (const SettingKey<Owner>& k : keys)
        std::visit([&](auto member) { AssignKeyValue(owner.*member, k.rule.def); }, k.field);
}

template <class Owner, std::size_t N>
void ReadKeys(const std::string& file, const SettingKey<Owner> (&keys)[N], Owner& owner) {
    for (const SettingKey<Owner>& k : keys) {
        const int64_t v = ReadKey(file, k.rule);
        std::visit([&](auto member) { AssignKeyValue(owner.*member, v); }, k.field);
    }
}

template <class Owner, std::size_t N>
void WriteKeys(const std::string& file, const SettingKey<Owner> (&keys)[N], const Owner& owner) {
    for (const SettingKey<Owner>& k : keys)
        std::visit([&](auto member) { WriteKey(file, k.rule, int64_t(owner.*member)); }, k.field);
}

}  // namespace vexa
