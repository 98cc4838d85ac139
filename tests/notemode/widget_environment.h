// The widget tests' offscreen application (a QApplication: the views are
// widgets). Including this header in one file of a test program gives the
// whole program one.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace vexa::test {

class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "notemode-tests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

inline const auto* const kWidgetEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace vexa::test
