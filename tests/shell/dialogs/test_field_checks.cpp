// Fields are read back and checked on OK: a bad one keeps the dialog open,
// is reported once through the message service, and gets the focus with its
// text selected.
#include <QCheckBox>
#include <QLabel>
#include <functional>

#include "dialog_test_support.h"
#include "lesson/app_settings.h"
#include "platform/recording_message_service.h"
#include "shell/dialogs/metronome_dialog.h"
#include "shell/dialogs/pass_criteria_dialog.h"

using namespace vexa;
using namespace vexa::dialogs;
using vexa::test::PressOk;
using vexa::test::Type;

namespace {

const std::vector<std::string> kOutputs = {"Out A", "Out B", "Out C"};

// The dialog is open, `field` has the focus and all of its text selected.
void ExpectRefused(QDialog& dialog, QLineEdit* field, const QString& text) {
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.focusWidget(), field) << field->objectName().toStdString();
    EXPECT_EQ(field->selectedText(), text);
}

TEST(FieldChecks, PassPercentageOfZeroIsOutOfRange) {
    ScopedMessageRecorder messages;
    AppSettings settings("/nonexistent/vexa.INI", "/nonexistent/user.inu");
    PassCriteriaDialog dialog(settings);
    dialog.show();
    Type(dialog.PassEdit(), "0");
    PressOk(&dialog);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              (ShownMessage{"Please enter an integer between 1 and 100.", "Vexa", MsgIcon::Warning, MsgButtons::Ok}));
    ExpectRefused(dialog, dialog.PassEdit(), "0");
    // Put right, the same OK closes the dialog.
    Type(dialog.PassEdit(), "80");
    PressOk(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(FieldChecks, MetronomeVelocityOfZeroIsOutOfRange) {
    ScopedMessageRecorder messages;
    SeqMetronome m = AppSettings("", "").Metronome;
    MetronomeDialog dialog(m, kOutputs);
    dialog.show();
    Type(dialog.Normal().velocity, "0");
    PressOk(&dialog);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter an integer between 1 and 127."});
    ExpectRefused(dialog, dialog.Normal().velocity, "0");
}

struct BadEntry {
    const char* field;
    const char* text;
    const char* message;
};

// Every kind of number with a text it cannot read and one it reads but
// refuses, on the Metronome Settings fields.
TEST(FieldChecks, EachKindHasItsMessages) {
    const BadEntry cases[] = {
        {"countIn", "-3", "Please enter a positive integer."},
        {"countIn", "two", "Please enter a positive integer."},
        {"countIn", "101", "Please enter an integer between 0 and 100."},
        {"accentDur", "65535", "Please enter an integer between 0 and 65534."},
        {"accentDur", "", "Please enter a positive integer."},
        // A byte field names its own range whatever was typed.
        {"accentPitch", "300", "Please enter an integer between 0 and 127."},
        {"accentPitch", "-1", "Please enter an integer between 0 and 127."},
        {"accentPitch", "128", "Please enter an integer between 0 and 127."},
        {"normalChan", "0", "Please enter an integer between 1 and 16."},
        {"normalChan", "17", "Please enter an integer between 1 and 16."},
        {"accentVel", "12 7", "Please enter an integer between 1 and 127."},
        {"accentVel", "loud", "Please enter an integer between 1 and 127."},
        {"accentVel", "200", "Please enter an integer between 1 and 127."},
    };
    for (const BadEntry& c : cases) {
        ScopedMessageRecorder messages;
        MetronomeDialog dialog(AppSettings("", "").Metronome, kOutputs);
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        Type(field, c.text);
        PressOk(&dialog);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message}) << c.field << " \"" << c.text << '"';
        ExpectRefused(dialog, field, c.text);
    }
}

// Reading stops at the first bad field: the later one is neither reported
// nor stored, and the dialog's values keep what the good fields held.
TEST(FieldChecks, OnlyTheFirstBadFieldIsReported) {
    ScopedMessageRecorder messages;
    MetronomeDialog dialog(AppSettings("", "").Metronome, kOutputs);
    dialog.show();
    Type(dialog.Accent().pitch, "200");
    Type(dialog.Normal().chan, "99");
    Type(dialog.Normal().velocity, "64");
    PressOk(&dialog);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 127."});
    EXPECT_EQ(dialog.focusWidget(), dialog.Accent().pitch);
    EXPECT_EQ(dialog.Values().NormalVel, 50);
}

TEST(FieldChecks, EscapeClosesWithoutReading) {
    ScopedMessageRecorder messages;
    AppSettings settings("", "");
    PassCriteriaDialog dialog(settings);
    dialog.show();
    Type(dialog.StartEdit(), "500");
    QTest::keyClick(dialog.StartEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(messages.shown.empty());
}

// Enter in a field is OK: it reads and checks like the button.
TEST(FieldChecks, EnterInAFieldChecksLikeOk) {
    ScopedMessageRecorder messages;
    AppSettings settings("", "");
    PassCriteriaDialog dialog(settings);
    dialog.show();
    Type(dialog.DurationEdit(), "101");
    QTest::keyClick(dialog.DurationEdit(), Qt::Key_Return);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 100."});
    ExpectRefused(dialog, dialog.DurationEdit(), "101");
}

}  // namespace
