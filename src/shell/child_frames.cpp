#include "shell/child_frames.h"

#include <QMdiSubWindow>
#include <QSplitter>
#include <QVBoxLayout>

#include "framework/pane_status_bar.h"
#include "lesson/view/score_view.h"
#include "notemode/view/chord_view.h"
#include "song/display_text.h"

namespace vexa {

CVexViewFrame::CVexViewFrame(CVexDoc* doc, QWidget* parent)
    : QWidget(parent), doc_(doc), status_(new PaneStatusBar(this)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(status_);
    // The lesson window's bar holds its mode's panes only: "Ready" and the
    // prompts belong to the main window's bar.
    status_->SetIdleMessage("");
    status_->SetMessage("");
}

CVexViewFrame::~CVexViewFrame() {
    // The views are deleted after this frame, with its children: a game that
    // pauses in its destructor must not write into the panes of a frame
    // that is gone.
    if (view_) view_->SetFrame(nullptr);
}

void CVexViewFrame::SetCentral(QWidget* central) {
    if (central_) {
        layout_->removeWidget(central_);
        central_->deleteLater();
    }
    central_ = central;
    layout_->insertWidget(0, central, 1);
}

void CVexViewFrame::SetView(KScoreVw* view) {
    view_ = view;
    view->SetFrame(this);
    SetCentral(view);
}

void CVexViewFrame::SetFrameTitle(const std::string& title) {
    // Captions hold track names, shown as they were written.
    title_ = DisplayText(title);
    const QString t = QString::fromStdString(title_);
    setWindowTitle(t);
    if (sub_) sub_->setWindowTitle(t);
}

bool CVexViewFrame::IsFrameVisible() const { return sub_ ? sub_->isVisible() : isVisible(); }

void CVexViewFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (view_ && onMovedOrResized) onMovedOrResized();
}

void CVexViewFrame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (onMovedOrResized) onMovedOrResized();
}

KSplitFrame::KSplitFrame(CVexDoc* doc, QWidget* parent)
    : CVexViewFrame(doc, parent), splitter_(new QSplitter(Qt::Vertical)) {
    splitter_->setChildrenCollapsible(false);
    SetCentral(splitter_);
    status_->SetPanes({{kPaneStage, "Stage: MMMM"},
                       {kPaneMeasure, "Meas: MMM "},
                       {kPaneTime, "Time: MM.MM"},
                       {kPaneTargets, "Targets: MMMM"},
                       {kPaneHits, "+: MMMM"},
                       {kPaneMisses, "-: MMMM"},
                       {kPaneShields, "Shields: MM"},
                       {kPanePoints, "Points: MMMMM"},
                       {kPaneSessionTime, "HHH:MM:SS"}});
}

void KSplitFrame::SetPanes(QWidget* animation, KScoreVw* game) {
    view_ = game;
    game->SetFrame(this);
    animation->setMinimumSize(130, 80);
    game->setMinimumSize(140, 50);
    splitter_->addWidget(animation);
    splitter_->addWidget(game);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
}

}  // namespace vexa
