// Widget tests need a QApplication; including this header in one file of a
// test program gives the whole program an offscreen one, with the program's
// posted-message bridge.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "framework/post_bridge.h"

namespace vexa::test {

class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "vexa-widget-tests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc, argv);
        InstallPostBridge();
    }
    void TearDown() override {
        RemovePostBridge();
        delete app_;
    }

private:
    QApplication* app_ = nullptr;
};

inline const auto* const kWidgetEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace vexa::test
