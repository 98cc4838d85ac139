// Settings files in INI format, read and written key by key.
//
// Section and key names are compared without regard to ASCII case, and
// surrounding blanks of names and values do not count. A missing file,
// section or key gives the caller's default. Of duplicate sections only the
// first counts, and of duplicate keys in it only the first.
//
// A write changes only the line of its key (or inserts one); every other
// byte of the file stays as it was, a UTF-8 byte-order mark before the first
// line included, and new lines take the file's own line break (CRLF or LF).
// The new text replaces the file atomically, so a crash, a kill or a full
// disk never leaves it half written; the replacement keeps the file's mode,
// owner and group. A file with several hard links keeps them: it is written
// in place after its new text is safe beside it (settings_file.h). Where
// neither can be done (a file the user may write in a folder where no file
// can be made, a file of another owner) the file is written in place and
// flushed. A write into a missing folder fails and creates nothing.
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

std::string ProfileGetString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view def);

// Leading blanks, an optional sign and decimal digits; a value without
// digits reads 0, a missing key gives `def`. Wraps modulo 2^32 like the
// platform's reader, so callers may read the result as unsigned.
int ProfileGetInt(const std::string& file, std::string_view section, std::string_view key, int def);

bool ProfileWriteString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);
bool ProfileWriteInt(const std::string& file, std::string_view section, std::string_view key, int value);

struct ProfileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // key, value in order
};

// Gives each section exactly these keys, all in one replacement of the
// file, so that a failure leaves the old file whole. The keys take the
// place of the section's first old key; its comments and blank lines stay.
// A missing section is appended (none for no keys); of duplicate sections
// only the first is rewritten.
bool ProfileWriteSections(const std::string& file, const std::vector<ProfileSection>& sections);

// Removing what is not there succeeds without touching the file. Every
// occurrence goes, so that afterwards the key or section reads as missing.
bool ProfileDeleteKey(const std::string& file, std::string_view section, std::string_view key);
bool ProfileDeleteSection(const std::string& file, std::string_view section);

using ProfileEntries = std::vector<std::pair<std::string, std::string>>;

// The keys of a section with their values, in file order (first of each key).
ProfileEntries ProfileGetSection(const std::string& file, std::string_view section);
// The section names in file order (first of each name).
std::vector<std::string> ProfileGetSectionNames(const std::string& file);

// Called after a write that failed, with the file and the error number,
// on the writing thread and outside every lock of these files. Null: none.
using ProfileWriteFailureHandler = void (*)(const std::string& file, int error);
void SetProfileWriteFailureHandler(ProfileWriteFailureHandler handler);

// Test hook: while on, writing the new text stops halfway as on a full disk.
void SimulateProfileDiskFull(bool on);

}  // namespace vexa
