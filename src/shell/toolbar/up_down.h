// A vertical up-down control without a text of its own (its buddy shows
// the value): the arrows step by 1; a right-click in the upper half adds
// 10, in the lower half subtracts 10, clamped to the range.
#pragma once

#include <QWidget>

#include <functional>

namespace vexa {

class UpDownControl : public QWidget {
public:
    explicit UpDownControl(QWidget* parent = nullptr);
    void SetRange(int low, int high);
    int Low() const { return low_; }
    int High() const { return high_; }
    // Sets the position without reporting it.
    void SetPosition(int pos);
    int Position() const { return pos_; }
    // Called with the new position after each user change.
    std::function<void(int)> onChanged;
    QSize sizeHint() const override { return {15, 21}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Step(int delta);
    int low_ = 0, high_ = 100, pos_ = 0;
    int pressed_ = 0;  // +1 upper arrow held, -1 lower
    int repeatTimer_ = 0;
};

}  // namespace vexa
