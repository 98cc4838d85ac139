// Settings files in INI format, read and written key by key.
//
// Section and key names are compared without regard to ASCII case, and
// surrounding blanks of names and values do not count. A missing file,
// section or key gives the caller's default. Of duplicate sections only the
// first counts, and of duplicate keys in it only the first.
//
// A write changes only the line of its key (or inserts one); every other
// byte of the file stays as it was. The new text replaces the file
// atomically, so a crash or a full disk never leaves it half written. A
// write into a missing folder fails and creates nothing.
//
// Characters that could start another section or key (line breaks, '[',
// ']', '=' in keys, a leading ';' or '#' in keys) and '%' itself are
// written percent-encoded and decoded on reading, so any text round-trips
// and ordinary paths stay readable as they are.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa {

std::string ProfileGetString(const std::string& file, std::string_view section,
                             std::string_view key, std::string_view def);

// Leading blanks, an optional sign and decimal digits; a value without
// digits reads 0, a missing key gives `def`. Wraps modulo 2^32 like the
// platform's reader, so callers may read the result as unsigned.
int ProfileGetInt(const std::string& file, std::string_view section, std::string_view key,
                  int def);

bool ProfileWriteString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);
bool ProfileWriteInt(const std::string& file, std::string_view section, std::string_view key,
                     int value);

// Removing what is not there succeeds without touching the file. Every
// occurrence goes, so that afterwards the key or section reads as missing.
bool ProfileDeleteKey(const std::string& file, std::string_view section, std::string_view key);
bool ProfileDeleteSection(const std::string& file, std::string_view section);

using ProfileEntries = std::vector<std::pair<std::string, std::string>>;

// The keys of a section with their values, in file order (first of each key).
ProfileEntries ProfileGetSection(const std::string& file, std::string_view section);
// The section names in file order (first of each name).
std::vector<std::string> ProfileGetSectionNames(const std::string& file);

// Test hook: while on, writing the new text stops halfway as on a full disk.
void SimulateProfileDiskFull(bool on);

}  // namespace vexa
