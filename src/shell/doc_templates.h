// The two document templates: which frame and views a lesson gets in Note
// Mode and in Phrase Mode.
#pragma once

#include "lesson/doc_interfaces.h"

namespace vexa {

class RandomSource;

class CVexDoc;
class CVexViewFrame;

// The frame of the mode with its views made and their first update done;
// null when a view could not be made.
CVexViewFrame* CreateModeFrame(ViewKind kind, CVexDoc* doc, RandomSource& random);

}  // namespace vexa
