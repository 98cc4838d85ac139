// The mark that bench/desktop_goals.sh reads from outside: with
// VEXA_FIRST_PAINT_FILE set, the monotonic time (ns) of the main window's
// first paint is appended to that file.
#pragma once

namespace vexa {

void MarkFirstPaint();

}  // namespace vexa
