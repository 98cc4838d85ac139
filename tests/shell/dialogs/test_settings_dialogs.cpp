// Pass Criteria, MIDI Settings and Metronome Settings through their entry
// points: what OK stores and writes, what a device pick re-reads, and that
// Cancel and Esc leave every setting and file as it was.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "platform/recording_message_service.h"
#include "settings_fixture.h"
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/metronome_dialog.h"
#include "shell/dialogs/midi_settings_dialog.h"
#include "shell/dialogs/pass_criteria_dialog.h"

using namespace vexa;
using vexa::test::DriveModal;
using vexa::test::PressCancel;
using vexa::test::PressOk;
using vexa::test::Type;

namespace {

// Finds a child by its object name, so a test needs no accessor on the dialog. The check is an
// EXPECT because ASSERT can only be used in functions that return void.
template <class T>
T* Child(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Two of the four values are changed and two left alone, so the file shows whether all of them are
// written.
TEST_F(SettingsFiles, PassCriteriaWritesAllFourKeys) {
    ScopedMessageRecorder messages;
    const bool ok = DriveModal(
        [](QDialog* d) {
            // The buttons are named from 1 but the stored level counts from 0, so "level4" becomes
            // 3.
            QTest::mouseClick(Child<QRadioButton>(d, "level4"), Qt::LeftButton);
            Type(Child<QLineEdit>(d, "passPercentage"), "80");
            PressOk(d);
        },
        [&] { return RunPassCriteria(*settings, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings->NotePassLevel, 3);
    EXPECT_EQ(settings->PassPercentage, 80u);
    // Unchanged values are written too.
    EXPECT_EQ(User("NoteMode", "NotePassLevel"), "3");
    EXPECT_EQ(User("PhraseMode", "PassPercentage"), "80");
    // Start and duration were never typed into; they come from the settings as they were.
    EXPECT_EQ(User("PhraseMode", "AccuracyStartPercentage"), "25");
    EXPECT_EQ(User("PhraseMode", "AccuracyDurationPercentage"), "50");
    // A key of another section in the same file must survive the writing.
    EXPECT_EQ(User("Lessons", "LessonsDir"), "/x");
    EXPECT_TRUE(messages.shown.empty());
}

// A level no button stands for checks none; confirmed, it becomes 0.
TEST_F(SettingsFiles, PassCriteriaTakesAnUnknownLevelAsTheFirst) {
    // No level button has the id 9.
    settings->NotePassLevel = 9;
    const bool ok = DriveModal(
        [](QDialog* d) {
            auto* levels = static_cast<dialogs::PassCriteriaDialog*>(d)->Levels();
            // QButtonGroup answers -1 when nothing is checked. That must not be stored as a level,
            // hence the 0 below.
            EXPECT_EQ(levels->checkedId(), -1);
            PressOk(d);
        },
        [&] { return RunPassCriteria(*settings, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings->NotePassLevel, 0);
    EXPECT_EQ(User("NoteMode", "NotePassLevel"), "0");
}

TEST_F(SettingsFiles, MidiSettingsTakeTheFirstDeviceForAPortPastTheList) {
    // With three outputs, port 5 is past the end of the list and port 3 is the last good one, so
    // one port falls back and the other stays.
    settings->Midi.PortTarget = 5;
    settings->Midi.PortResult = 3;
    const bool ok = DriveModal(
        [](QDialog* d) {
            auto* dialog = static_cast<dialogs::MidiSettingsDialog*>(d);
            EXPECT_EQ(dialog->Target().List()->count(), 3);
            // The fallback is visible as soon as the dialog opens: index 0, number "1". A good
            // port p sits at index p - 1, so port 3 is at index 2.
            EXPECT_EQ(dialog->Target().List()->currentIndex(), 0);
            EXPECT_EQ(dialog->Target().Number()->text(), "1");
            EXPECT_EQ(dialog->Result().List()->currentIndex(), 2);
            EXPECT_EQ(dialog->Result().Number()->text(), "3");
            EXPECT_EQ(dialog->TargetChannel()->text(), "3");
            PressOk(d);
        },
        [&] { return RunMidiSettings(*settings, nullptr, nullptr); });
    EXPECT_TRUE(ok);
    // OK alone replaces the 5 in the settings and in the file, without any edit by the user.
    EXPECT_EQ(settings->Midi.PortTarget, 1);
    EXPECT_EQ(Program("MIDI", "PortTarget"), "1");
    // The section is written whole, in its order.
    const ProfileEntries midi = ProfileGetSection(program_, "MIDI");
    // Keys are gathered in the order of the file, so the comparison covers their order as well as
    // their presence.
    std::vector<std::string> keys;
    for (const auto& [key, value] : midi) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PortTarget", "ChanTarget", "ShareMidiDevs", "PortResult", "ChanResult",
                                              "ThruOn", "PortThru", "ChanThru"}));
    EXPECT_EQ(Program("MIDI", "PortResult"), "3");
    EXPECT_EQ(Program("MIDI", "ChanTarget"), "3");
    // An unrelated section of the program file must come through the rewrite unchanged.
    EXPECT_EQ(Program("WindowSettings", "MainWindowState"), "12 0 1");
}

TEST_F(SettingsFiles, MidiSettingsStoreWhatWasEntered) {
    const bool ok = DriveModal(
        [](QDialog* d) {
            auto* dialog = static_cast<dialogs::MidiSettingsDialog*>(d);
            dialog->Thru().List()->setFocus();
            // One step down from the first device; the number beside the list must follow at once,
            // before OK.
            QTest::keyClick(dialog->Thru().List(), Qt::Key_Down);
            EXPECT_EQ(dialog->Thru().Number()->text(), "2");
            QTest::mouseClick(dialog->ThruOn(), Qt::LeftButton);  // was on
            // 16 and 0 are the two ends of the channel range here. Unlike the metronome's
            // channels, which start at 1, these accept 0, and a refusal would keep the dialog from
            // closing with OK.
            Type(dialog->ThruChannel(), "16");
            Type(dialog->ResultChannel(), "0");
            PressOk(d);
        },
        [&] { return RunMidiSettings(*settings, nullptr, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings->Midi.PortThru, 2);
    // The click turned a set option off, so 0 shows that the click was stored and not the old
    // value.
    EXPECT_EQ(settings->Midi.ThruOn, 0u);
    EXPECT_EQ(settings->Midi.ChanThru, 16);
    EXPECT_EQ(Program("MIDI", "ThruOn"), "0");
    EXPECT_EQ(Program("MIDI", "ChanThru"), "16");
    EXPECT_EQ(Program("MIDI", "PortThru"), "2");
}

// Picking another device reads every field back at once: a bad channel is
// reported then, not only on OK, and gets the focus.
TEST_F(SettingsFiles, ADevicePickRereadsTheFields) {
    ScopedMessageRecorder messages;
    // Built directly instead of through its entry point, because the checks look at the dialog
    // while it is still open.
    dialogs::MidiSettingsDialog midi(settings->Midi, dialogs::OutputNames(settings->Midi.Devices));
    midi.show();
    Type(midi.TargetChannel(), "17");
    // Focus leaves the bad field here, so finding it there again afterwards proves that the failed
    // check moved it back.
    midi.Result().List()->setFocus();
    QTest::keyClick(midi.Result().List(), Qt::Key_Down);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 16."});
    EXPECT_EQ(midi.focusWidget(), midi.TargetChannel());
    EXPECT_EQ(midi.TargetChannel()->selectedText(), "17");
    // The pick itself stands even though another field was refused: the number already shows the
    // new device.
    EXPECT_EQ(midi.Result().Number()->text(), "2");
    EXPECT_TRUE(midi.isVisible());

    // The recorder is shared by both dialogs, so the message from the first is dropped before the
    // second is tested.
    messages.Clear();
    dialogs::MetronomeDialog metronome(settings->Metronome, dialogs::OutputNames(settings->Midi.Devices));
    metronome.show();
    Type(metronome.CountIn(), "1000");
    // A good field before the bad one is taken into the working values.
    Type(metronome.Accent().velocity, "5");
    metronome.Device().List()->setFocus();
    QTest::keyClick(metronome.Device().List(), Qt::Key_Down);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter an integer between 0 and 100."});
    EXPECT_EQ(metronome.focusWidget(), metronome.CountIn());
    // The new port is in the working values although the count-in was refused.
    EXPECT_EQ(metronome.Values().Port, 2);
    // A good form read on a pick says nothing.
    messages.Clear();
    // With the count-in put right, the next pick reads the whole form without a message, and one
    // more step down takes the port from 2 to 3.
    Type(metronome.CountIn(), "4");
    QTest::keyClick(metronome.Device().List(), Qt::Key_Down);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(metronome.Values().CountIn, 4u);
    EXPECT_EQ(metronome.Values().Port, 3);
}

// Some fields are changed and others left alone, and the section in the file must then hold all of
// them.
TEST_F(SettingsFiles, MetronomeSettingsWriteTheWholeSection) {
    const bool ok = DriveModal(
        [](QDialog* d) {
            auto* dialog = static_cast<dialogs::MetronomeDialog*>(d);
            QTest::mouseClick(dialog->PlaybackOn(), Qt::LeftButton);
            Type(dialog->CountIn(), "2");
            Type(dialog->Accent().chan, "16");
            Type(dialog->Accent().pitch, "76");
            // 65534 is the highest duration accepted, as 127 is for the velocity below; both must
            // pass the check and be stored in full.
            Type(dialog->Accent().duration, "65534");
            Type(dialog->Normal().velocity, "127");
            QTest::mouseClick(dialog->ShowBeatFlash(), Qt::LeftButton);
            dialog->Device().List()->setFocus();
            // End goes to the last of the three outputs, which is stored as port 3.
            QTest::keyClick(dialog->Device().List(), Qt::Key_End);
            EXPECT_EQ(dialog->Device().Number()->text(), "3");
            PressOk(d);
        },
        [&] { return RunMetronomeSettings(*settings, nullptr); });
    EXPECT_TRUE(ok);
    const SeqMetronome& m = settings->Metronome;
    EXPECT_EQ(m.PlaybackOn, 0u);
    // Record was not clicked, so it keeps its value next to the playback option that was switched
    // off.
    EXPECT_EQ(m.RecordOn, 1u);
    EXPECT_EQ(m.CountIn, 2u);
    EXPECT_EQ(m.Port, 3);
    EXPECT_EQ(m.AccentChan, 16);
    EXPECT_EQ(m.AccentPitch, 76);
    EXPECT_EQ(m.AccentDur, 65534u);
    EXPECT_EQ(m.NormalVel, 127);
    EXPECT_EQ(m.ShowBeatFlash, 0u);
    // Joining key and value lets one comparison check the names, the values and the order of the
    // section.
    std::vector<std::string> lines;
    for (const auto& [key, value] : ProfileGetSection(program_, "Metronome")) lines.push_back(key + "=" + value);
    EXPECT_EQ(lines, (std::vector<std::string>{"PlaybackOn=0", "RecordOn=1", "CountIn=2", "Port=3", "AccentPitch=76",
                                               "NormalPitch=42", "AccentChan=16", "NormalChan=10", "AccentDur=65534",
                                               "NormalDur=1", "AccentVel=90", "NormalVel=127", "ShowBeatCount=1",
                                               "ShowBeatFlash=0"}));
}

// Port 0 is the metronome's "no device": nothing is selected, the number
// reads "--" and the 0 is kept.
TEST_F(SettingsFiles, MetronomeKeepsPortZero) {
    settings->Metronome.Port = 0;
    const bool ok = DriveModal(
        [](QDialog* d) {
            auto* dialog = static_cast<dialogs::MetronomeDialog*>(d);
            // A combo box index of -1 means that no entry is selected.
            EXPECT_EQ(dialog->Device().List()->currentIndex(), -1);
            EXPECT_EQ(dialog->Device().Number()->text(), "--");
            PressOk(d);
        },
        [&] { return RunMetronomeSettings(*settings, nullptr); });
    EXPECT_TRUE(ok);
    // MIDI Settings would replace a port outside the list by the first device; here OK must leave
    // the 0 alone, in the settings and in the file.
    EXPECT_EQ(settings->Metronome.Port, 0);
    EXPECT_EQ(Program("Metronome", "Port"), "0");
}

// Fields typed into and devices picked, then Cancel or Esc: nothing of it
// reaches the settings or the files.
TEST_F(SettingsFiles, CancelAndEscapeChangeNothing) {
    // Works on whichever of the three dialogs is open, as it finds the fields by their type and
    // not by name. Each step of a combo box counts as a device pick, so the fields typed into
    // before are read back while the dialog is still open.
    const auto edit = [](QDialog* d) {
        for (QLineEdit* e : d->findChildren<QLineEdit*>()) Type(e, "7");
        for (QComboBox* c : d->findChildren<QComboBox*>()) {
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Down);
        }
        for (QAbstractButton* b : d->findChildren<QCheckBox*>()) b->click();
        // Clicking every radio button in turn leaves the last one of a group checked.
        for (QAbstractButton* b : d->findChildren<QRadioButton*>()) b->click();
    };
    const std::function<bool()> runs[] = {
        [&] { return RunPassCriteria(*settings, nullptr); },
        [&] { return RunMidiSettings(*settings, nullptr, nullptr); },
        [&] { return RunMetronomeSettings(*settings, nullptr); },
    };
    ScopedMessageRecorder messages;
    // Taken once, before any dialog runs, so that all six runs, three dialogs closed in two ways,
    // are compared with the same starting point and a slow drift cannot hide.
    const SettingsSnapshot before = SettingsSnapshot::Of(*settings, program_, user_);
    for (const auto& run : runs) {
        for (bool escape : {false, true}) {
            const bool ok = DriveModal(
                [&](QDialog* d) {
                    edit(d);
                    if (escape) QTest::keyClick(d, Qt::Key_Escape);
                    else PressCancel(d);
                    // Checked inside the driver, so it is the key or button that closed the dialog
                    // and not the end of the modal run.
                    EXPECT_FALSE(d->isVisible());
                },
                run);
            EXPECT_FALSE(ok);
            // The label names the way of closing in a failure.
            SettingsSnapshot::Of(*settings, program_, user_).ExpectSame(before, escape ? "Esc" : "Cancel");
        }
    }
}

}  // namespace
