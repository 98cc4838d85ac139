// A status bar of panes by id: the message pane at the left (stretching),
// then fixed panes whose widths follow a width string in the bar's font,
// each showing a text or drawn by its owner. Pane texts are set by the
// views and by update handlers; a pane whose text does not change is not
// repainted.
#pragma once

#include <QStatusBar>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace vexa {

struct PaneLayout {
    uint32_t id;            // 0: the message pane
    const char* widthText;  // the pane is as wide as this text
    bool stretch = false;   // takes the room that is left
};

class PaneStatusBar : public QStatusBar {
public:
    explicit PaneStatusBar(QWidget* parent = nullptr);
    // Replaces the panes (after the message pane, which always exists).
    void SetPanes(const std::vector<PaneLayout>& panes);
    bool HasPane(uint32_t id) const;
    void SetPaneText(uint32_t id, const std::string& text);
    std::string PaneText(uint32_t id) const;
    // An owner-drawn pane: `draw` paints it (null: a plain text pane again).
    using PaneDraw = std::function<void(class QPainter&, const QRect&)>;
    void SetPaneDraw(uint32_t id, PaneDraw draw);
    // The message pane's prompt; empty shows the idle prompt.
    void SetMessage(const std::string& text);
    std::string Message() const;
    void SetIdleMessage(const std::string& text) { idle_ = text; }
    QWidget* PaneWidget(uint32_t id) const;

private:
    struct Pane;
    Pane* Find(uint32_t id) const;
    std::vector<Pane*> panes_;
    QLabel* message_;
    std::string idle_ = "Ready";
};

}  // namespace vexa
