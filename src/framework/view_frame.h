// What a view asks of the child frame it lives in: its status bar, its
// caption, being shown and activated. The shell's frames implement it.
#pragma once

#include <string>

namespace vexa {

class PaneStatusBar;

class ViewFrame {
public:
    virtual ~ViewFrame() = default;
    virtual PaneStatusBar* FrameStatusBar() = 0;
    // The frame's caption (the views set it; the document title is not
    // added to it).
    virtual void SetFrameTitle(const std::string& title) = 0;
    virtual std::string FrameTitle() const = 0;
    virtual bool IsFrameVisible() const = 0;
};

}  // namespace vexa
