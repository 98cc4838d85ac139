// The number reader for settings text holding several numbers in one value
// ("1 2 3", "0 100 16 0").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexa {

// Skips leading spaces, then reads characters: a digit is added
// (value * 10 + digit), a '-' toggles the sign and goes on, any other
// character ends the number and is consumed; the end of the text ends it
// without consuming. An odd number of '-' negates. At the end of the text
// the result is 0 and the cursor stays at the end. Wraps modulo 2^32.
int32_t ReadNumber(const char*& cursor);                      // NUL-terminated text
int32_t ReadNumber(std::string_view text, std::size_t& pos);  // the view's end ends it

}  // namespace vexa
