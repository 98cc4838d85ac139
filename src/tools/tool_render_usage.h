// The usage line of `render`, shared by vexa-lesson (which hands the command
// on) and vexa-lesson-render (which runs it), so both show the same text.
#pragma once

namespace vexa::tool {

inline constexpr char kRenderUsage[] =
    "render LESSON [--stage S | --tracks A,B] [--measures M-N] [--size WxH] [--scale K] [--flags HEX] "
    "[--common-time] [--performance FILE.mid] --out PAGE.png";

}  // namespace vexa::tool
