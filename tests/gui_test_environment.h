// The offscreen application of a test program, made before its first case
// and deleted after its last. Text needs the font services of a
// QGuiApplication; widgets need a QApplication, and the program's windows
// the posted-message bridge as well.
//
// One file (or a header of the program's fixtures) asks for it at namespace
// scope; asking again from other files makes no second one:
//   const bool kApplication = vexa::test::UseEnvironment<vexa::test::GuiEnvironment>();
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "framework/post_bridge.h"

class QApplication;

namespace vexa::test {

template <class App, bool kPostBridge>
class OffscreenEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "vexa-tests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new App(argc, argv);
        if constexpr (kPostBridge) InstallPostBridge();
    }
    void TearDown() override {
        if constexpr (kPostBridge) RemovePostBridge();
        delete app_;
    }

private:
    App* app_ = nullptr;
};

// Drawing tests.
using GuiEnvironment = OffscreenEnvironment<QGuiApplication, false>;
// Widgets on their own, in programs without the framework.
using WidgetOnlyEnvironment = OffscreenEnvironment<QApplication, false>;
// The program's windows and dialogs.
using WidgetEnvironment = OffscreenEnvironment<QApplication, true>;

template <class Environment>
bool UseEnvironment() {
    static const bool added = (::testing::AddGlobalTestEnvironment(new Environment), true);
    return added;
}

}  // namespace vexa::test
