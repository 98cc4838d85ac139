// The child windows of a lesson: the Phrase Mode window (`CVexViewFrame`,
// one view and a status bar) and the Note Mode window (`KSplitFrame`: the
// target animation above the game, split in two rows, and its own status
// bar of nine panes). Each lives in a sub-window of the main window's
// multi-document area; closing one closes the lesson.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "framework/command_target.h"
#include "framework/view_frame.h"

class QMdiSubWindow;
class QSplitter;
class QVBoxLayout;

namespace vexa {

class CVexDoc;
class KScoreVw;
class PaneStatusBar;

class CVexViewFrame : public QWidget, public ViewFrame, public CommandTarget {
public:
    CVexViewFrame(CVexDoc* doc, QWidget* parent = nullptr);
    ~CVexViewFrame() override;

    CVexDoc* Document() const { return doc_; }
    // The view that commands go to first.
    KScoreVw* ActiveView() const { return view_; }
    // Puts the view in the frame (owned by the frame from now on).
    void SetView(KScoreVw* view);
    QMdiSubWindow* SubWindow() const { return sub_; }
    void SetSubWindow(QMdiSubWindow* sub) { sub_ = sub; }

    // ViewFrame
    PaneStatusBar* FrameStatusBar() override { return status_; }
    void SetFrameTitle(const std::string& title) override;
    std::string FrameTitle() const override { return title_; }
    bool IsFrameVisible() const override;

    // Called when the main window moves or resizes the frame.
    std::function<void()> onMovedOrResized;

protected:
    void SetCentral(QWidget* central);
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    CVexDoc* doc_;
    KScoreVw* view_ = nullptr;
    PaneStatusBar* status_;
    QMdiSubWindow* sub_ = nullptr;
    std::string title_;
    QVBoxLayout* layout_;
    QWidget* central_ = nullptr;
};

class KSplitFrame : public CVexViewFrame {
public:
    KSplitFrame(CVexDoc* doc, QWidget* parent = nullptr);
    // The upper pane (the target animation) and the lower one (the game).
    void SetPanes(QWidget* animation, KScoreVw* game);
    QSplitter* Splitter() const { return splitter_; }

private:
    QSplitter* splitter_;
};

}  // namespace vexa
