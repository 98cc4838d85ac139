/*
 * Builds a status bar from one stretching message label and a row of framed panes that are looked
 * up by id. SetPanes makes the panes; the text, draw and widget calls then go through Find, and an
 * id without a pane is ignored or gives an empty or null result. A pane keeps its own UTF-8 copy
 * of the text beside the label's, for comparing and reading back.
 */
#include "framework/pane_status_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace vexa {

struct PaneStatusBar::Pane : public QLabel {
    explicit Pane(uint32_t paneId, QWidget* parent) : QLabel(parent), id(paneId) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextFormat(Qt::PlainText);
    }
    void paintEvent(QPaintEvent* e) override {
        if (!draw) return QLabel::paintEvent(e);
        QPainter p(this);
        // The frame comes first because the callback is given just the rectangle inside it.
        drawFrame(&p);
        draw(p, contentsRect());
    }
    uint32_t id;
    std::string text;
    PaneDraw draw;
};

PaneStatusBar::PaneStatusBar(QWidget* parent) : QStatusBar(parent), message_(new QLabel(this)) {
    message_->setTextFormat(Qt::PlainText);
    addWidget(message_, 1);
    message_->setText(QString::fromStdString(idle_));
    setSizeGripEnabled(false);
}

void PaneStatusBar::SetPanes(const std::vector<PaneLayout>& panes) {
    for (Pane* p : panes_) {
        // The texts and draw callbacks go with the old panes, so set them again afterwards and
        // drop pointers taken from PaneWidget.
        removeWidget(p);
        delete p;
    }
    panes_.clear();
    const QFontMetrics fm(font());
    for (const PaneLayout& pane : panes) {
        auto* p = new Pane(pane.id, this);
        // A text 40 pixels wide gives a 48 pixel pane. The font is measured only here, so a later
        // font change needs another SetPanes.
        const int w = fm.horizontalAdvance(QString::fromUtf8(pane.widthText)) + 8;
        if (pane.stretch) {
            p->setMinimumWidth(w);
            addPermanentWidget(p, 1);
        } else {
            p->setFixedWidth(w);
            addPermanentWidget(p);
        }
        panes_.push_back(p);
    }
}

PaneStatusBar::Pane* PaneStatusBar::Find(uint32_t id) const {
    for (Pane* p : panes_)
        if (p->id == id) return p;
    return nullptr;
}

bool PaneStatusBar::HasPane(uint32_t id) const { return Find(id) != nullptr; }

void PaneStatusBar::SetPaneText(uint32_t id, const std::string& text) {
    Pane* p = Find(id);
    if (!p || p->text == text) return;
    p->text = text;
    p->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::string PaneStatusBar::PaneText(uint32_t id) const {
    Pane* p = Find(id);
    return p ? p->text : std::string();
}

void PaneStatusBar::SetPaneDraw(uint32_t id, PaneDraw draw) {
    Pane* p = Find(id);
    if (!p) return;
    p->draw = std::move(draw);
    p->update();
}

QWidget* PaneStatusBar::PaneWidget(uint32_t id) const { return Find(id); }

void PaneStatusBar::SetMessage(const std::string& text) {
    // The idle prompt is read at this call: one newly set by SetIdleMessage appears with the next
    // empty message.
    const std::string& shown = text.empty() ? idle_ : text;
    message_->setText(QString::fromUtf8(shown.data(), qsizetype(shown.size())));
}

std::string PaneStatusBar::Message() const { return message_->text().toStdString(); }

}  // namespace vexa
