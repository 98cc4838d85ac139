/*
 * Shows an HTML file in a reusable window. A request checks that the file is readable, loads it
 * only if its path differs from the last one, then brings the window forward.
 */
#include "shell/help_window.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/message_service.h"

namespace vexa {

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Vexa Help"));
    if (owner) setWindowIcon(owner->windowIcon());
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 640);
}

bool HelpWindow::ShowManual(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    // On failure the window, its page and path_ stay as they were.
    if (!file.isReadable()) {
        ShowMessage("The manual " + path + " could not be opened.", "Vexa Help", MsgIcon::Error);
        return false;
    }
    // Asking again for the same path keeps the reader's place in the page.
    if (path != path_) {
        browser_->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        path_ = path;
    }
    if (!shown_ && parentWidget()) {
        // First shown over the middle of the main window, not in a corner.
        const QRect owner = parentWidget()->frameGeometry();
        // At 720 by 640 the corner lies 360 left of and 320 above the owner's centre.
        move(owner.center() - QPoint(width() / 2, height() / 2));
        shown_ = true;
    }
    show();
    raise();
    activateWindow();
    browser_->setFocus();
    return true;
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vexa
