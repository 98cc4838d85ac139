/*
 * Opens the modal dialogs over the settings or a lesson document. Those that edit are built from
 * the current values, and their changes are written back by Apply only after OK; false means that
 * nothing was applied.
 */
#include "shell/dialogs/dialogs.h"

#include "lesson/app_settings.h"
#include "lesson/document/vex_doc.h"
#include "shell/dialogs/file_info_dialog.h"
#include "shell/dialogs/metronome_dialog.h"
#include "shell/dialogs/midi_settings_dialog.h"
#include "shell/dialogs/pass_criteria_dialog.h"
#include "shell/dialogs/stage_sections_dialog.h"

namespace vexa {

bool RunPassCriteria(AppSettings& settings, QWidget* parent) {
    dialogs::PassCriteriaDialog dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(settings);
    return true;
}

bool RunMidiSettings(AppSettings& settings, CVexDoc* activeDoc, QWidget* parent) {
    // The names are gathered anew at each opening, so the list follows the device table as it
    // stands then.
    dialogs::MidiSettingsDialog dialog(settings.Midi, dialogs::OutputNames(settings.Midi.Devices), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(settings, activeDoc);
    return true;
}

bool RunMetronomeSettings(AppSettings& settings, QWidget* parent) {
    // The names come from the table in the MIDI settings, so both dialogs list the outputs in the
    // same order.
    dialogs::MetronomeDialog dialog(settings.Metronome, dialogs::OutputNames(settings.Midi.Devices), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(settings);
    return true;
}

bool RunStageAndSections(CVexDoc& doc, QWidget* parent) {
    dialogs::StageSectionsDialog dialog(doc, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(doc);
    return true;
}

// The document is only read: true says that OK closed the dialog, not that something changed.
bool RunFileInfo(const CVexDoc& doc, QWidget* parent) {
    dialogs::FileInfoDialog dialog(dialogs::FileInfoOf(doc), parent);
    return dialog.exec() == QDialog::Accepted;
}

void RunAbout(QWidget* parent) {
    dialogs::AboutDialog dialog(parent);
    dialog.exec();
}

}  // namespace vexa
