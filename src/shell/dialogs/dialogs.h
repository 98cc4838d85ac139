// The settings dialogs of the program, one entry point each. Every Run*
// shows its dialog modally over `parent` with the current values; on OK it
// stores and writes them and applies what needs only the objects it is
// given, and returns true. Cancel or Esc changes nothing and returns false.
// What else a command does around its dialog stays with the caller (the
// Note Mode game pauses before Pass Criteria and sets up its level after).
#pragma once

#include "shell/dialogs/about_dialog.h"
#include "shell/dialogs/device_select_dialog.h"
#include "shell/dialogs/score_options_dialog.h"

class QWidget;

namespace vexa {

class AppSettings;
class CVexDoc;

// Pass Criteria (40003): the four values into the settings, all four keys
// written to the user settings file.
bool RunPassCriteria(AppSettings& settings, QWidget* parent);

// MIDI Settings (40001): the lists offer the output devices of
// settings.Midi.Devices (as last fetched with SeqGetMidiDevices). On OK the
// MIDI device record takes the values, the "MIDI" section is written whole
// and `activeDoc` (null when no lesson is active) applies its routing again.
bool RunMidiSettings(AppSettings& settings, CVexDoc* activeDoc, QWidget* parent);

// Metronome Settings (40004): on OK the metronome record takes the values,
// the "Metronome" section is written whole and SeqSetMetronome is called.
bool RunMetronomeSettings(AppSettings& settings, QWidget* parent);

// Stage and Sections (40012) for the active lesson: a changed stage is shown
// on the document's main window (ShowStage) and selected with hint 20
// (SelectStageAndNotify); changed section settings go to SetSectionSettings.
bool RunStageAndSections(CVexDoc& doc, QWidget* parent);

// File Info (40019) for the active lesson.
bool RunFileInfo(const CVexDoc& doc, QWidget* parent);

// About Vexa (57664).
void RunAbout(QWidget* parent);

// Score (40016) is the document's own command: give each document a
// QtScoreOptionsDialog (CVexDoc::SetScoreOptionsDialog) and call
// CVexDoc::OnScoreOptions.
//
// Select MIDI Devices (40014): register a QtDeviceDialog once at start
// (SetDeviceDialogService, platform/device_dialog.h) before SeqInitMidi, so
// that the sequencer library can ask for devices.

}  // namespace vexa
