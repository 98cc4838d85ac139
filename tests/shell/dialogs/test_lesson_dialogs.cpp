// The dialogs of the active lesson: Stage and Sections, Score Options and
// File Info, and MIDI Settings routing the lesson again, on lessons opened
// by a real document.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "dialog_test_support.h"
#include "lesson/doc_fakes.h"
#include "platform/recording_message_service.h"
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/file_info_dialog.h"
#include "shell/dialogs/metronome_dialog.h"
#include "shell/dialogs/midi_settings_dialog.h"
#include "shell/dialogs/pass_criteria_dialog.h"
#include "shell/dialogs/score_options_dialog.h"
#include "shell/dialogs/stage_sections_dialog.h"
#include "shell/mnemonics.h"

using namespace vexa;
using vexa::test::DriveModal;
using vexa::test::FileBytes;
using vexa::test::PressCancel;
using vexa::test::PressOk;
using vexa::test::Type;

namespace {

// Adds a recording view to the document fixture, so that a test can see both the calls on the
// frame and the hints sent to views.
class LessonDialogs : public DocTest {
protected:
    // Opens a lesson with one track for each name, in the order given, and passes on the result of
    // Open.
    int OpenNamed(std::vector<std::string> names) {
        LessonRecipe recipe;
        recipe.names = std::move(names);
        return Open(recipe);
    }
    // Views of the Phrase Mode, so that the document's hints reach one.
    void WatchHints() {
        doc->State().Mode = 2;
        doc->AddView(&view);
    }
    // The view is a member of this fixture, so it is taken off the document before the base class
    // tears down. This also runs after tests that never called WatchHints, so RemoveView has to
    // accept a view that was not added.
    void TearDown() override {
        doc->RemoveView(&view);
        DocTest::TearDown();
    }
    FakeView view{ViewKind::PhraseMode};
};

// A text typed as the stage number and the one message it must bring up.
struct StageEntry {
    const char* text;
    const char* message;
};

TEST_F(LessonDialogs, OneStageLessonOffersOnlyStageOne) {
    // Tracks pair up into stages, so RH and LH alone make one stage.
    ASSERT_EQ(OpenNamed({"RH", "LH"}), 1);
    ASSERT_EQ(doc->State().StageCount, 1);
    const StageEntry cases[] = {
        {"2", "Please enter 1: it is the only value allowed."},
        {"0", "Please enter 1: it is the only value allowed."},
        // Read as a signed number, checked as an unsigned one.
        {"-1", "Please enter 1: it is the only value allowed."},
        {"one", "Please enter an integer."},
    };
    // Each row gets a new recorder and a new dialog, so neither a message nor a typed text carries
    // over from the row before.
    for (const StageEntry& c : cases) {
        ScopedMessageRecorder messages;
        dialogs::StageSectionsDialog dialog(*doc);
        dialog.show();
        EXPECT_EQ(dialog.CountText()->text(), "There is 1 Stage");
        EXPECT_EQ(dialog.StageEdit()->text(), "1");
        Type(dialog.StageEdit(), c.text);
        PressOk(&dialog);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.StageEdit());
        EXPECT_EQ(dialog.StageEdit()->selectedText(), c.text);
    }
}

TEST_F(LessonDialogs, StageAndSectionsApplyWhatChanged) {
    // Six tracks in pairs make three stages: tracks 1 and 2, 3 and 4, 5 and 6.
    ASSERT_EQ(OpenNamed({"RH", "LH", "RH2", "LH2", "RH3", "LH3"}), 1);
    WatchHints();
    // Drops what opening the lesson may have recorded, so the checks below see only calls caused
    // by the dialog.
    frame.calls.clear();
    // The first function works on the dialog while the second is running it; ok is what the entry
    // point returned after the dialog closed.
    const bool ok = DriveModal(
        [](QDialog* d) {
            // The cast is unchecked, so the entry point must open exactly this type of dialog.
            auto* dialog = static_cast<dialogs::StageSectionsDialog*>(d);
            EXPECT_EQ(dialog->CountText()->text(), "There are 3 Stages");
            EXPECT_EQ(dialog->Modes()->checkedId(), 1);
            EXPECT_EQ(dialog->LengthEdit()->text(), "16");
            Type(dialog->StageEdit(), "3");
            // The id of a mode button is the section mode itself: button 2 is stored as
            // SectionMode 2 below.
            QTest::mouseClick(dialog->Modes()->button(2), Qt::LeftButton);
            Type(dialog->LengthEdit(), "2");
            PressOk(d);
        },
        [&] { return RunStageAndSections(*doc, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(doc->State().CurrentStage, 3);
    // Stage 3 starts after two pairs of tracks, so its first track is 2 * 2 + 1 = 5.
    EXPECT_EQ(doc->State().TargetTrackA, 5);
    EXPECT_EQ(doc->State().SectionMode, 2);
    EXPECT_EQ(doc->State().SectionLength, 2);
    // The stage control is moved first; hint 20 leaves it alone afterwards.
    ASSERT_FALSE(frame.calls.empty());
    EXPECT_EQ(frame.calls.front(), "stage 3");
    // A second "stage 3" would mean that the hint had moved the control again.
    EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "stage 3"), 1);
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), HintStageChanged), view.hints.end());
    // The section settings must reach the user file as well as the document's state.
    EXPECT_EQ(ProfileGetString(UserFile(), "DocSettings", "DocSectionMode", ""), "2");
    EXPECT_EQ(ProfileGetString(UserFile(), "DocSettings", "DocSectionLength", ""), "2");
}

// OK without a change selects nothing and writes nothing.
TEST_F(LessonDialogs, StageAndSectionsUnchangedDoNothing) {
    ASSERT_EQ(OpenNamed({"RH", "LH", "RH2", "LH2"}), 1);
    WatchHints();
    frame.calls.clear();
    // The whole file is compared byte for byte, so even rewriting a key in another form or place
    // would fail the test.
    const std::string before = FileBytes(UserFile());
    EXPECT_TRUE(DriveModal([](QDialog* d) { PressOk(d); }, [&] { return RunStageAndSections(*doc, nullptr); }));
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(FileBytes(UserFile()), before);
}

TEST_F(LessonDialogs, MidiSettingsRouteTheActiveLessonAgain) {
    ASSERT_EQ(OpenNamed({"RH", "LH"}), 1);
    // A reference into the settings, so the three outputs set up here are the ones the dialog
    // lists.
    SeqDeviceTable& t = settings->Midi.Devices;
    t.outputCount = 3;
    for (int i = 0; i < 3; ++i) std::snprintf(t.outputs[i].name, sizeof t.outputs[i].name, "Out %d", i);
    const bool ok = DriveModal(
        [](QDialog* d) {
            auto* dialog = static_cast<dialogs::MidiSettingsDialog*>(d);
            dialog->Target().List()->setFocus();
            // End selects the last of the three outputs without a mouse, and focus has to be on
            // the list for the key to act there.
            QTest::keyClick(dialog->Target().List(), Qt::Key_End);
            Type(dialog->TargetChannel(), "5");
            PressOk(d);
        },
        [&] { return RunMidiSettings(*settings, doc.get(), nullptr); });
    EXPECT_TRUE(ok);
    // The dialog numbers ports from 1, while a track holds the device's index from 0: the third
    // output is port 3 there and 2 here. The channel is passed on as typed.
    EXPECT_EQ(track(1)->Port, 2);
    EXPECT_EQ(track(1)->Channel, 5);
    // The second track must move to the new device too, not just the first.
    EXPECT_EQ(track(2)->Port, 2);
}

TEST_F(LessonDialogs, ScoreOptionsGoThroughTheDocument) {
    ASSERT_EQ(OpenNamed({"RH", "LH"}), 1);
    QtScoreOptionsDialog dialog(nullptr);
    // The document keeps using this local dialog object until the pointer is cleared at the end of
    // the test.
    doc->SetScoreOptionsDialog(&dialog);
    const std::string before = FileBytes(UserFile());
    // Cancelled, and confirmed without a change: nothing is written.
    for (bool confirm : {false, true}) {
        DriveModal(
            [&](QDialog* d) {
                // Two clicks bring the box back to where it was. OK then finds no difference to
                // store, although the box was used.
                d->findChild<QCheckBox*>("wrongNoteHeads")->click();
                d->findChild<QCheckBox*>("wrongNoteHeads")->click();
                if (confirm) PressOk(d);
                else PressCancel(d);
            },
            [&] {
                doc->OnScoreOptions();
                return 0;
            });
        EXPECT_EQ(FileBytes(UserFile()), before);
    }
    // The third run makes real changes, starting from the values that the two runs before must
    // have left alone.
    DriveModal(
        [](QDialog* d) {
            EXPECT_TRUE(d->findChild<QCheckBox*>("softenSyncopation")->isChecked());
            EXPECT_FALSE(d->findChild<QCheckBox*>("wrongNoteHeads")->isChecked());
            // Key shortcuts work only in the active window, so the test waits for activation
            // before it sends Alt+H.
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            QTest::keyClick(d, Qt::Key_H, Qt::AltModifier);
            QTest::qWait(200);  // a button clicks by its key after a short show of being pressed
            d->findChild<QCheckBox*>("softenSyncopation")->click();
            PressOk(d);
        },
        [&] {
            doc->OnScoreOptions();
            return 0;
        });
    // Alt+H must have reached the box for wrong note heads, which was off; the mouse-free click on
    // the other box turned it from on to off.
    EXPECT_EQ(doc->State().WrongNoteHeads, 1);
    EXPECT_EQ(doc->State().SoftenSyncopation, 0);
    EXPECT_EQ(ProfileGetString(UserFile(), "Score", "WrongNoteHeads", ""), "1");
    EXPECT_EQ(ProfileGetString(UserFile(), "Score", "SoftenSyncopation", ""), "0");
    // This option was not touched, yet it is written along with the changed ones.
    EXPECT_EQ(ProfileGetString(UserFile(), "Score", "WrongNoteRolls", ""), "1");
    // Cleared before the local dialog object goes out of scope, or the document would be left with
    // a dangling pointer.
    doc->SetScoreOptionsDialog(nullptr);
}

// Builds a lesson whose first track holds only texts and a time signature, followed by four tracks
// with one note each.
smf::Bytes LessonWithTexts() {
    smf::Track conductor;
    conductor
        .Meta(0, 0x03,
              "Scales in \xC9"
              "tude form")  // Latin-1 É
        .Meta(0, 0x03, "Book 2")
        .Meta(0, 0x02, "(c) Vexa lessons")
        .Meta(0, 0x01, "Play slowly.")
        .Meta(0, 0x58, {4, 2, 24, 8})
        .EndOfTrack();
    // Format 1 with 480 ticks to the quarter note, so the notes below, ending at 1920, last four
    // quarters: one bar of 4/4.
    smf::File file(1, 480);
    file.Add(conductor);
    // Two pairs, which File Info must count as two stages; the text track does not count.
    for (const char* name : {"RH", "LH", "RH2", "LH2"}) {
        smf::Track t;
        t.Meta(0, 0x03, name).On(0, 0, 60).Off(1920, 0, 60).EndOfTrack();
        file.Add(t);
    }
    return file.Build();
}

TEST_F(LessonDialogs, FileInfoShowsTheLessonTexts) {
    // The path is kept in the fixture because the dialog's path field is compared with it.
    path = WriteLesson(LessonWithTexts());
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
    ScopedMessageRecorder messages;
    const bool ok = DriveModal(
        [&](QDialog* d) {
            auto* dialog = static_cast<dialogs::FileInfoDialog*>(d);
            EXPECT_EQ(dialog->PathText()->text().toStdString(), path);
            // The file holds the accented letter as the single byte C9, and it must arrive as the
            // one character U+00C9. Read as UTF-8, that byte would not give this letter.
            EXPECT_EQ(dialog->Title()->text(), QString::fromUtf8("Scales in \u00C9tude form"));
            EXPECT_EQ(dialog->SubTitle()->text(), "Book 2");
            EXPECT_EQ(dialog->Copyright()->text(), "(c) Vexa lessons");
            EXPECT_EQ(dialog->Text()->toPlainText(), "Play slowly.");
            EXPECT_TRUE(dialog->Text()->isReadOnly());
            EXPECT_EQ(dialog->Stages()->text(), "2 Stages");
            PressOk(d);
        },
        [&] { return RunFileInfo(*doc, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LessonDialogs, FileInfoRefusesAPathPastItsLimit) {
    dialogs::FileInfo info;
    info.stageCount = 1;
    // The last length that is accepted and the first that is refused.
    for (int length : {128, 129}) {
        ScopedMessageRecorder messages;
        // The slash counts too, so it is followed by length - 1 letters: 127 of them make a path
        // of 128.
        info.path = "/" + QString(length - 1, QChar('p'));
        dialogs::FileInfoDialog dialog(info);
        dialog.show();
        EXPECT_EQ(dialog.Stages()->text(), "1 Stage");
        PressOk(&dialog);
        if (length == 128) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter no more than 128 characters."});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.PathText());
        // The path is still whole in the field: it was refused, not cut to the limit.
        EXPECT_EQ(dialog.PathText()->selectedText(), info.path);
        // A refused path must not trap the user, as Esc still closes the dialog without the check.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Cancel and Esc in the lesson's dialogs leave the lesson and its files
// as they were.
TEST_F(LessonDialogs, CancelChangesNothing) {
    ASSERT_EQ(OpenNamed({"RH", "LH", "RH2", "LH2"}), 1);
    WatchHints();
    frame.calls.clear();
    const std::string user = FileBytes(UserFile()), program = FileBytes(settings->ProgramFile());
    // A reference, so reading s again at the end gives the state of that moment, while the tuple
    // holds copies of the values from before.
    const LessonState& s = doc->State();
    const auto state = std::make_tuple(s.CurrentStage, s.SectionMode, s.SectionLength, s.SectionIndex);
    for (bool escape : {false, true}) {
        const bool ok = DriveModal(
            [&](QDialog* d) {
                auto* dialog = static_cast<dialogs::StageSectionsDialog*>(d);
                // Every value differs from the lesson's own here, so a dialog that stored its
                // fields on the way out would be noticed.
                Type(dialog->StageEdit(), "2");
                dialog->Modes()->button(0)->click();
                Type(dialog->LengthEdit(), "4");
                if (escape) QTest::keyClick(d, Qt::Key_Escape);
                else PressCancel(d);
            },
            [&] { return RunStageAndSections(*doc, nullptr); });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(DriveModal(
            [&](QDialog* d) {
                // File Info has nothing to edit back, so the second way out is a direct reject().
                if (escape) QTest::keyClick(d, Qt::Key_Escape);
                else d->reject();
            },
            [&] { return RunFileInfo(*doc, nullptr); }));
    }
    // Compared after both rounds, so a change made by either way of closing shows up.
    EXPECT_EQ(std::make_tuple(s.CurrentStage, s.SectionMode, s.SectionLength, s.SectionIndex), state);
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(FileBytes(UserFile()), user);
    EXPECT_EQ(FileBytes(settings->ProgramFile()), program);
}

// Keyboard first: in every dialog each letter reaches one field.
TEST_F(LessonDialogs, EveryDialogHasUniqueMnemonics) {
    ASSERT_TRUE(OpenNamed({"{/NewStage}A", "B", "{/NewStage}C", "D"}));
    const std::vector<std::string> outputs{"Out A", "Out B"};
    dialogs::FileInfo info;
    info.path = QString::fromStdString(path);
    // The array owns the dialogs. They are built directly rather than through their entry points,
    // so no modal loop has to be driven, and the name beside each one tells which dialog failed.
    std::pair<const char*, std::unique_ptr<QDialog>> all[] = {
        {"devices", std::make_unique<dialogs::DeviceSelectDialog>(DeviceList{{"Computer Keyboard"}, {false}},
                                                                  DeviceList{{"Vexa Synthesizer"}, {false}})},
        {"pass criteria", std::make_unique<dialogs::PassCriteriaDialog>(*settings)},
        {"metronome", std::make_unique<dialogs::MetronomeDialog>(settings->Metronome, outputs)},
        {"midi", std::make_unique<dialogs::MidiSettingsDialog>(settings->Midi, outputs)},
        {"score", std::make_unique<dialogs::ScoreOptionsForm>(ScoreOptions{})},
        {"stage and sections", std::make_unique<dialogs::StageSectionsDialog>(*doc)},
        {"file info", std::make_unique<dialogs::FileInfoDialog>(info)},
        {"about", std::make_unique<dialogs::AboutDialog>()},
    };
    for (auto& [name, dialog] : all) {
        dialog->show();
        // The texts are collected per dialog: the same letter may be used in two dialogs, but not
        // twice within one.
        const std::vector<std::string> texts = vexa::test::MnemonicTexts(*dialog);
        EXPECT_EQ(vexa::test::RepeatedMnemonics(texts), std::vector<std::string>{}) << name;
        // Closes this dialog before the next one is shown.
        dialog->reject();
    }
}

}  // namespace
