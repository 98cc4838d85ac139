/*
 * Turns mouse presses, held arrows and the Up and Down keys into steps of a clamped position. User
 * input goes through Step, which reports a real change to onChanged, while SetRange and
 * SetPosition change the position silently. The sign in pressed_ links the press, the painting and
 * the repeat timer until the release clears it.
 */
#include "shell/toolbar/up_down.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace vexa {

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void UpDownControl::SetRange(int low, int high) {
    low_ = low;
    high_ = high;
    // A range given high to low still clamps the position sensibly.
    pos_ = std::clamp(pos_, std::min(low_, high_), std::max(low_, high_));
    update();
}

void UpDownControl::SetPosition(int pos) {
    pos_ = std::clamp(pos, std::min(low_, high_), std::max(low_, high_));
    update();
}

void UpDownControl::Step(int delta) {
    // In a range of 10 to 250, adding 10 at 245 gives 250 and one report; another step up changes
    // nothing and stays silent.
    const int next = std::clamp(pos_ + delta, std::min(low_, high_), std::max(low_, high_));
    if (next == pos_) return;
    pos_ = next;
    if (onChanged) onChanged(pos_);
}

void UpDownControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOption b = opt;
        // The lower half takes the odd pixel: a height of 21 splits into 10 and 11.
        b.rect = i == 0 ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
        const bool down = (i == 0 && pressed_ > 0) || (i == 1 && pressed_ < 0);
        b.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &b, &p, this);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &b, &p, this);
    }
}

void UpDownControl::mousePressEvent(QMouseEvent* event) {
    const bool upper = event->position().y() < height() / 2;
    if (event->button() == Qt::RightButton) {
        Step(upper ? 10 : -10);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    pressed_ = upper ? 1 : -1;
    Step(pressed_);
    // The first step has already happened; the repeat begins after 400 ms.
    repeatTimer_ = startTimer(400);
    update();
}

void UpDownControl::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = 0;
    if (repeatTimer_) killTimer(repeatTimer_);
    repeatTimer_ = 0;
    update();
}

void UpDownControl::timerEvent(QTimerEvent*) {
    // Held arrows repeat, faster after the first delay.
    if (!pressed_) return;
    // A timer keeps its interval, so it is replaced to go from 400 ms to 60 ms.
    killTimer(repeatTimer_);
    repeatTimer_ = startTimer(60);
    Step(pressed_);
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) return Step(1);
    if (event->key() == Qt::Key_Down) return Step(-1);
    QWidget::keyPressEvent(event);
}

}  // namespace vexa
