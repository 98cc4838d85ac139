// The Statistics dialog shows the six practice times as hours:minutes:seconds.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui_test_environment.h"
#include "lesson/app_settings.h"
#include "shell/statistics_dialog.h"

namespace vexa {
namespace {

TEST(StatisticsDialog, SixValuesOfThisSessionAndAllSessions) {
    AppSettings s("/nonexistent/vexa.INI", "/nonexistent/user.inu");
    s.NoteModeTotal = 360000 - 90;
    s.PhraseModeTotal = 3723 - 5;
    s.AddNoteModeSeconds(90);
    s.AddPhraseModeSeconds(5);
    StatisticsDialog d(s);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Statistics"));
    EXPECT_EQ(d.Value(1054), QStringLiteral("0:01:30"));
    EXPECT_EQ(d.Value(1055), QStringLiteral("0:00:05"));
    EXPECT_EQ(d.Value(1056), QStringLiteral("0:01:35"));
    EXPECT_EQ(d.Value(1057), QStringLiteral("100:00:00"));
    EXPECT_EQ(d.Value(1058), QStringLiteral("1:02:03"));
    EXPECT_EQ(d.Value(1059), QStringLiteral("101:02:03"));
}

}  // namespace
}  // namespace vexa

#include "shell/child_frames.h"

[[maybe_unused]] const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace vexa {
namespace {

// Captions hold track names as the file has them: 8-bit Windows text is shown
// as written, UTF-8 stays as it is.
TEST(ChildFrame, CaptionsShowLessonTextsAsWritten) {
    CVexViewFrame frame(nullptr);
    frame.SetFrameTitle("Sp\xE5r 1 | Copyright \xA9 2010");
    EXPECT_EQ(frame.FrameTitle(), "Sp\xC3\xA5r 1 | Copyright \xC2\xA9 2010");
    EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Spår 1 | Copyright © 2010"));
    frame.SetFrameTitle("Sp\xC3\xA5r 2");
    EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Spår 2"));
}

}  // namespace
}  // namespace vexa
