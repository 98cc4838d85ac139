/*
 * Draws a small right-aligned text on the button colour inside an etched frame. Setting or
 * clearing the text requests a repaint of the interior only, and paintEvent redraws from the
 * stored text.
 */
#include "shell/toolbar/text_pane.h"

#include <QMouseEvent>
#include <QPainter>

namespace vexa {

TextPane::TextPane(QWidget* parent, uint32_t id, int maxChars, const QFont& font)
    : QWidget(parent), id_(id), maxChars_(maxChars) {
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TextPane::Clear() {
    text_.clear();
    update(rect().adjusted(2, 2, -2, -2));
}

void TextPane::SetText(const std::string& text) {
    // Compared with the full stored text, so setting the same value again costs no repaint.
    if (text == text_) return;
    text_ = text;
    update(rect().adjusted(2, 2, -2, -2));
}

void TextPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const int w = width(), h = height();
    // The widget is marked opaque, so Qt erases nothing beforehand and this fill must cover the
    // old text.
    p.fillRect(rect(), pal.button());
    p.setPen(pal.buttonText().color());
    p.setFont(font());
    const QRect clip(1, 1, w - 2, h - 2);
    p.setClipRect(clip);
    const QString text = QString::fromStdString(ShownText());
    const QFontMetrics fm(font());
    // Right-aligned with its right edge 3 pixels in, centred vertically.
    const int y = (h - 1) / 2 - fm.height() / 2;
    // At height 20 with a font height of 15, y is 9 - 7 = 2.
    p.drawText(QRect(0, y, w - 3, fm.height()), Qt::AlignRight | Qt::AlignTop, text);
    p.setClipping(false);
    // Etched border: highlight bottom and right, shadow left and top.
    p.setPen(pal.light().color());
    p.drawLine(1, h - 2, w - 1, h - 2);
    p.drawLine(w - 1, h - 2, w - 1, 0);
    p.setPen(pal.dark().color());
    p.drawLine(0, h - 3, 0, 0);
    p.drawLine(0, 0, w - 1, 0);
}

void TextPane::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace vexa
