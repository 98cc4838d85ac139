/*
 * Shows message boxes by mapping the platform's icon and button enums to Qt's, running the box
 * modally and mapping the pressed button back. Both show calls block in a nested event loop until
 * the user answers, so other events of the program can be handled meanwhile. They need a running
 * QApplication and its user-interface thread.
 */
#include "framework/qt_message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace vexa {
namespace {

QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// A button offered here needs its own case in FromQt, unless it is Ok, or its press would come
// back as Ok. Sets not listed get a lone Ok button.
QMessageBox::StandardButtons ToQt(MsgButtons b) {
    switch (b) {
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

MsgResult FromQt(int button) {
    switch (button) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

// The length is passed on because a string_view need not end in a zero.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

MsgResult QtMessageService::Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) {
    // With no active window the parent is null and the box is a top-level window of its own.
    QMessageBox box(ToQt(icon), Text(caption), Text(text), ToQt(buttons), QApplication::activeWindow());
    return FromQt(box.exec());
}

MsgResult QtMessageService::ShowDetail(std::string_view text, std::string_view detail, std::string_view caption,
                                       MsgIcon icon, MsgButtons buttons) {
    QMessageBox box(ToQt(icon), Text(caption), Text(text), ToQt(buttons), QApplication::activeWindow());
    box.setInformativeText(Text(detail));
    return FromQt(box.exec());
}

void QtMessageService::Beep() { QApplication::beep(); }

}  // namespace vexa
