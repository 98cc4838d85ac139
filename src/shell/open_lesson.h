// A lesson open in the program and its two mode windows.
#pragma once

#include <memory>

namespace vexa {

class CVexDoc;
class CVexViewFrame;

// Each mode window is made when its mode is first shown.
struct OpenLesson {
    std::unique_ptr<CVexDoc> doc;
    CVexViewFrame* noteFrame = nullptr;
    CVexViewFrame* phraseFrame = nullptr;
};

}  // namespace vexa
