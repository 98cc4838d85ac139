// The texts of a lesson as their author wrote them. The song keeps the
// bytes of its texts as read (title, subtitle, copyright, text, track and
// instrument names, markers); whatever shows or prints one turns it into
// UTF-8 here, in one way: a valid UTF-8 text stays as it is, anything else
// is read as Windows-1252, the 8-bit encoding most MIDI files are written in.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

// The bytes as UTF-8. A UTF-8 text that lost the end of its last character
// (cut to the reader's length limit) is still read as UTF-8, without it.
// Windows-1252's five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number, as Windows reads them.
std::string DisplayText(std::string_view bytes);
// A text of the song up to its first NUL; "" when there is none.
std::string DisplayText(const char* text);

}  // namespace vexa
