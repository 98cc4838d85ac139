// The sequencer's device choice as a window dialog, the About box, and
// keyboard use of the settings dialogs.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <memory>
#include <set>

#include "../../sequencer/seq_settings_file.h"
#include "dialog_test_support.h"
#include "lesson/app_settings.h"
#include "midi/midi_builtin.h"
#include "midi/midi_synth.h"
#include "picture_checks.h"
#include "platform/ini_profile.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/metronome_dialog.h"
#include "shell/dialogs/midi_settings_dialog.h"
#include "shell/dialogs/pass_criteria_dialog.h"
#include "shell/dialogs/score_options_dialog.h"

using namespace vexa;
using vexa::test::DriveModal;
using vexa::test::PressCancel;
using vexa::test::PressOk;

namespace {

// The names come in row order, whatever the order in which the rows were marked.
std::vector<std::string> Selected(const QListWidget* list) {
    std::vector<std::string> names;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected()) names.push_back(list->item(r)->text().toStdString());
    return names;
}

// A device without a name has no row, and the marks still land on their
// own devices.
TEST(DeviceDialog, RowsKeepTheirDevices) {
    // Names and marks run in parallel. The nameless device 1 is marked and gets no row, so row 1
    // of the list is device 2, "In C". Code that took the row number for the device number would
    // mark the wrong device.
    const DeviceList inputs{{"In A", "", "In C"}, {false, true, true}};
    const DeviceList outputs{{"Out A", "Out B"}, {true, false}};
    dialogs::DeviceSelectDialog dialog(inputs, outputs);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Vexa Sequencer - Select MIDI devices");
    ASSERT_EQ(dialog.Inputs()->count(), 2);
    EXPECT_EQ(Selected(dialog.Inputs()), std::vector<std::string>{"In C"});
    EXPECT_EQ(Selected(dialog.Outputs()), std::vector<std::string>{"Out A"});
    // Several rows at once: a click adds a row, a second click takes it away.
    QListWidget* in = dialog.Inputs();
    // `visualItemRect` is in the coordinates of the viewport, so the click has to go to the
    // viewport and not to the list itself.
    QTest::mouseClick(in->viewport(), Qt::LeftButton, {}, in->visualItemRect(in->item(0)).center());
    QListWidget* out = dialog.Outputs();
    // "Out B" is added first and "Out A" is then taken away, which leaves the marks at {false,
    // true}.
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualItemRect(out->item(1)).center());
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualItemRect(out->item(0)).center());
    // The results start as copies of what the dialog was given, so the names are there and the old
    // marks have to be overwritten. For the inputs, {false, true, true} becomes {true, false,
    // true}: "In A" was clicked, the nameless device loses its mark because no row can hold it,
    // and "In C" stays.
    DeviceList gotIn = inputs, gotOut = outputs;
    dialog.Result(&gotIn, &gotOut);
    EXPECT_EQ(gotIn.selected, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(gotOut.selected, (std::vector<bool>{false, true}));
}

// Runs the sequencer library on virtual MIDI devices, with the Qt dialog installed as the service
// that it asks for a device choice. Each test writes a settings file first and then lets
// `SeqInitMidi(1)` open the dialog over it.
class SequencerDevices : public ::testing::Test {
protected:
    void SetUp() override {
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        // One input and two outputs: with two outputs a test can start from one marked device and
        // add the other.
        mm::virt::SetDevices({"Keys In"}, {"Synth", "Sampler"});
        SetDeviceDialogService(&service);
    }
    void TearDown() override {
        // The service is a member of this fixture, so the library has to let go of the pointer
        // before the fixture is destroyed.
        SetDeviceDialogService(nullptr);
        SeqCloseMidi();
    }
    SeqSettingsFile file;
    QtDeviceDialog service;
};

// Select MIDI Devices: the library asks the window dialog, and the choice
// made there reaches its settings file.
TEST_F(SequencerDevices, TheChoiceReachesTheSequencerSettings) {
    file.Write({"Keys In"}, {"Synth"});
    ScopedMessageRecorder messages;
    // `DriveModal` runs the second function, which blocks in the dialog, and hands the open dialog
    // to the first. Its result is that of the second function, here the return value of
    // `SeqInitMidi`.
    const uint32_t ok = DriveModal(
        [](QDialog* d) {
            auto* dialog = static_cast<dialogs::DeviceSelectDialog*>(d);
            EXPECT_EQ(Selected(dialog->Inputs()), std::vector<std::string>{"Keys In"});
            EXPECT_EQ(Selected(dialog->Outputs()), std::vector<std::string>{"Synth"});
            // The list allows several marks, so this adds "Sampler" and leaves "Synth" marked.
            // Both must then be in the file, under the keys "0" and "1".
            dialog->Outputs()->item(1)->setSelected(true);
            QTest::keyClick(d, Qt::Key_Return);
        },
        [] { return SeqInitMidi(1); });
    EXPECT_EQ(ok, 1u);
    EXPECT_EQ(ProfileGetString(file.path(), "MIDI Output Devices", "0", ""), "Synth");
    EXPECT_EQ(ProfileGetString(file.path(), "MIDI Output Devices", "1", ""), "Sampler");
    EXPECT_EQ(ProfileGetString(file.path(), "MIDI Input Devices", "0", ""), "Keys In");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SequencerDevices, CancelKeepsTheSequencerSettings) {
    file.Write({"Keys In"}, {"Sampler"});
    // Taken after `Write` and before the dialog opens, so that a difference can come only from the
    // cancelled run.
    const std::string before = vexa::test::FileBytes(file.path());
    const uint32_t ok = DriveModal(
        [](QDialog* d) {
            // A mark is really changed before Cancel. Without it the test would pass even if
            // Cancel saved the choice.
            static_cast<dialogs::DeviceSelectDialog*>(d)->Outputs()->item(0)->setSelected(true);
            PressCancel(d);
        },
        [] { return SeqInitMidi(1); });
    EXPECT_EQ(ok, 1u);  // the remembered choice still stands
    EXPECT_EQ(vexa::test::FileBytes(file.path()), before);
}

// A first start: the message, then the choice that says what Vexa's own
// devices are for; No Input leaves the program without an input device.
TEST_F(SequencerDevices, TheFirstChoiceExplainsTheOwnDevicesAndAllowsNoInput) {
    mm::virt::SetDevices({"Keys In", mm::kKeyboardDeviceName}, {"Sampler", mm::kSynthDeviceName});
    ScopedMessageRecorder messages;
    std::string help;
    const uint32_t ok = DriveModal(
        [&help](QDialog* d) {
            auto* dialog = static_cast<dialogs::DeviceSelectDialog*>(d);
            help = dialog->Help()->isVisible() ? dialog->Help()->text().toStdString() : "(hidden)";
            dialog->Inputs()->item(0)->setSelected(true);
            dialog->Outputs()->item(1)->setSelected(true);
            QTest::mouseClick(dialog->NoInput(), Qt::LeftButton);
            EXPECT_TRUE(Selected(dialog->Inputs()).empty());
            QTest::keyClick(d, Qt::Key_Return);
        },
        [] { return SeqInitMidi(1); });
    EXPECT_EQ(ok, 1u);
    // The library makes sure that no input was meant (the recorder says yes).
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Please select MIDI devices ...",
                                                          "No MIDI Input Device is selected, \n so you won't be able "
                                                          "to record anything. \n Continue?"}));
    EXPECT_EQ(help,
              "Computer Keyboard: play with the computer's keys or the on-screen piano\n"
              "Vexa Synthesizer: hear the music through the speakers");
    EXPECT_EQ(ProfileGetString(file.path(), "MIDI Input Devices", "0", "(none)"), "(none)");
    EXPECT_EQ(ProfileGetString(file.path(), "MIDI Output Devices", "0", ""), mm::kSynthDeviceName);
}

// Without Vexa's own devices there is nothing to explain.
TEST(DeviceDialog, NoHelpWithoutTheOwnDevices) {
    dialogs::DeviceSelectDialog dialog({{"In A"}, {false}}, {{"Out A"}, {false}});
    dialog.show();
    EXPECT_FALSE(dialog.Help()->isVisible());
}

TEST(AboutDialog, ShowsNameVersionAndPictures) {
    dialogs::AboutDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLabel*>("product")->text(), "Vexa");
    EXPECT_EQ(dialog.findChild<QLabel*>("versionLine")->text().toStdString(), std::string("Version  ") + VEXA_VERSION);
    EXPECT_FALSE(dialog.findChild<QLabel*>("tagLine")->text().isEmpty());
    auto* hidden = dialog.findChild<QLabel*>("version");
    EXPECT_EQ(hidden->text().toStdString(), VEXA_VERSION);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(dialog.findChild<QLabel*>("icon")->pixmap().size(), QSize(48, 48));
    EXPECT_EQ(dialog.findChild<QLabel*>("logo")->pixmap().size(), QSize(240, 96));
    EXPECT_FALSE(VexaIcon().pixmap(32, 32).isNull());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(AboutDialog, PicturesAreTheirBitmapsAtOneAndSharpAbove) {
    struct Case {
        const char* png;
        QPixmap (*draw)(qreal);
    };
    const Case cases[] = {{":/bitmaps/204.png", VexaLogo}, {":/bitmaps/icon2_48.png", VexaIconPicture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        // At 1× the bitmap as it is (compared as the screen holds it).
        const QImage bitmap = QImage(QString::fromLatin1(c.png)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(c.draw(1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        for (qreal dpr : {1.5, 2.0, 3.0}) {
            SCOPED_TRACE(dpr);
            const QPixmap pm = c.draw(dpr);
            EXPECT_EQ(pm.size(), (QSizeF(bitmap.size()) * dpr).toSize());
            EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(bitmap.size()));  // laid out as at 1×
            const QImage large = pm.toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_GE(test::PartialAlphaLevels(large), 4);
            EXPECT_LE(test::CoverMismatch(bitmap, large), 0.02);
        }
        // Drawn at the output's pixels, not enlarged: edges stay a pixel
        // wide, so the partly covered pixels grow with the perimeter.
        const int two = test::PartlyCoveredPixels(c.draw(2.0).toImage().convertToFormat(QImage::Format_ARGB32));
        const int four = test::PartlyCoveredPixels(c.draw(4.0).toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_LE(four, 3 * two);
    }
}

// The names of the widgets that Tab visits, from the first, once round.
std::vector<std::string> TabChain(QWidget* first) {
    std::vector<std::string> names;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(first->window()) && w->isEnabled())
            names.push_back(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != first && names.size() < 40);
    return names;
}

TEST(KeyboardUse, TabVisitsTheFieldsInTheirOrder) {
    AppSettings settings("", "");
    const std::vector<std::string> outputs{"Out A"};
    dialogs::MetronomeDialog metronome(settings.Metronome, outputs);
    EXPECT_EQ(TabChain(metronome.RecordOn()),
              (std::vector<std::string>{"recordOn", "playbackOn", "countIn", "port", "accentChan", "accentPitch",
                                        "accentDur", "accentVel", "normalChan", "normalPitch", "normalDur", "normalVel",
                                        "showBeatCount", "showBeatFlash", "QPushButton", "QPushButton"}));
    dialogs::MidiSettingsDialog midi(settings.Midi, outputs);
    EXPECT_EQ(TabChain(midi.Target().List()),
              (std::vector<std::string>{"portTarget", "chanTarget", "portResult", "chanResult", "thruOn", "portThru",
                                        "chanThru", "QPushButton", "QPushButton"}));
}

// A dialog opens with the focus on its first field (for the levels, the
// checked one), so that the keyboard can start at once.
TEST(KeyboardUse, EachDialogOpensOnItsFirstField) {
    AppSettings settings("", "");
    const std::vector<std::string> outputs{"Out A"};
    const DeviceList in{{"In A"}, {false}}, out{{"Out A"}, {false}};
    std::unique_ptr<QDialog> dialogs[] = {
        std::make_unique<dialogs::DeviceSelectDialog>(in, out),
        std::make_unique<dialogs::PassCriteriaDialog>(settings),
        std::make_unique<dialogs::MetronomeDialog>(settings.Metronome, outputs),
        std::make_unique<dialogs::MidiSettingsDialog>(settings.Midi, outputs),
        std::make_unique<dialogs::ScoreOptionsForm>(ScoreOptions{}),
    };
    const char* first[] = {"inputs", "level2", "recordOn", "portTarget", "softenSyncopation"};
    for (std::size_t i = 0; i < std::size(dialogs); ++i) {
        QDialog& d = *dialogs[i];
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        ASSERT_NE(QApplication::focusWidget(), nullptr) << first[i];
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), first[i]);
        d.reject();
    }
    const dialogs::DeviceSelectDialog& devices = static_cast<dialogs::DeviceSelectDialog&>(*dialogs[0]);
    EXPECT_EQ(TabChain(devices.Inputs()),
              (std::vector<std::string>{"inputs", "noInput", "outputs", "QPushButton", "QPushButton"}));
}

// Mnemonics move to their fields; Enter is OK and Esc is Cancel.
TEST(KeyboardUse, MnemonicsReachTheirFields) {
    ScopedMessageRecorder messages;
    AppSettings settings("", "");
    dialogs::MetronomeDialog dialog(settings.Metronome, {"Out A"});
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.CountIn());
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(200);  // a button clicks by its key after a short show of being pressed
    EXPECT_FALSE(dialog.RecordOn()->isChecked());
    // Each beat group's channel has a letter of its own.
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Accent().chan);
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Normal().chan);

    dialogs::PassCriteriaDialog pass(settings);
    pass.show();
    pass.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pass));
    // Tab goes round the fields and into the levels at the checked one.
    QWidget* order[] = {pass.PassEdit(), pass.StartEdit(), pass.DurationEdit()};
    for (QWidget* w : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pass.Levels()->button(1));
    pass.PassEdit()->setFocus();
    QTest::keyClick(&pass, Qt::Key_L, Qt::AltModifier);  // "Pass &Level": the checked level
    EXPECT_EQ(QApplication::focusWidget(), pass.Levels()->button(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // up is the next level
    EXPECT_EQ(pass.Levels()->checkedId(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pass.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
