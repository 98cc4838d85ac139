// Dialog tests: the offscreen widget application of the shell tests, and a
// way to drive a dialog that a Run* function shows modally.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "gui_test_environment.h"

inline const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa::test {

// Runs `run`, which shows a modal dialog, and `script` on that dialog once
// it is up. A script that leaves the dialog open has it cancelled, so that
// a failing test never hangs. Returns what `run` returned.
template <class Run>
auto DriveModal(std::function<void(QDialog*)> script, Run run) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        if (!dialog) return;
        script(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    auto result = run();
    EXPECT_TRUE(seen) << "no modal dialog was shown";
    return result;
}

// Replaces a field's text as a user would: select all, type.
inline void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void PressOk(QWidget* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

inline void PressCancel(QWidget* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace vexa::test
