// Help > Contents (F1): the manual that comes with the program, an HTML
// file of the data folder, in a window of its own beside the lessons.
#pragma once

#include <QWidget>

#include <string>

class QTextBrowser;

namespace vexa {

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* owner);
    // Loads the manual (again, if it is another file) and brings the window
    // to the front; false, with a message, when the manual cannot be read.
    bool ShowManual(const std::string& path);
    QTextBrowser* Browser() const { return browser_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* browser_;
    std::string path_;
    bool shown_ = false;
};

}  // namespace vexa
