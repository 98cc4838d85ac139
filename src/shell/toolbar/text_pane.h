// The small right-aligned read-only text window of the toolbar (the stage
// number and the tempo): at most a given number of characters, an etched
// border, clicks ignored.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

namespace vexa {

class TextPane : public QWidget {
public:
    TextPane(QWidget* parent, uint32_t id, int maxChars, const QFont& font);
    uint32_t Id() const { return id_; }
    void Clear();
    void SetText(const std::string& text);
    std::string Text() const { return text_; }
    // The text as it is shown: at most the maximum number of characters.
    std::string ShownText() const { return text_.substr(0, std::size_t(maxChars_)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    uint32_t id_;
    int maxChars_;
    std::string text_;
};

}  // namespace vexa
