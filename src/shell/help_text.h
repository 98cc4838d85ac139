// The text of Help > Using Help: true about the keys whether the on-screen
// piano is shown (its letters play notes) or not.
#pragma once

#include <string>

namespace vexa {

std::string HelpText(bool pianoShown);

}  // namespace vexa
