// The shell's resources as data: the three menu sets, the keyboard
// shortcut table, the status-bar prompts and the template strings.
#pragma once

#include <QKeySequence>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/menu_table.h"

namespace vexa {

constexpr uint32_t kCmdPianoKeyboard = 40031;  // View: the on-screen piano
constexpr uint32_t kCmdFullScreen = 40032;     // View: the main window over the whole screen
// View: the zoom of the lesson views.
constexpr uint32_t kCmdZoomIn = 40041;
constexpr uint32_t kCmdZoomOut = 40042;
constexpr uint32_t kCmdActualSize = 40043;

// Menu 2 while no lesson window is active, 5 for Note Mode, 4 for Phrase Mode.
const MenuBarTable& MainMenu();
const MenuBarTable& NoteModeMenu();
const MenuBarTable& PhraseModeMenu();

struct ShortcutEntry {
    int key;  // Qt::Key with modifiers, as QKeySequence holds it
    uint32_t command;
};
const std::vector<ShortcutEntry>& Shortcuts();
// The command of a key press (key | modifiers), or 0.
uint32_t ShortcutCommand(int keyWithModifiers);

// The prompt shown in the message pane for a command; empty for none.
std::string CommandPrompt(uint32_t id);

// Template strings: window title, document name, new-file name, filter
// name, filter extension, file-type id, file-type name.
constexpr const char* kNoteTemplateString = "Note Recognition\nVexa\n\n\n.vex\nVexaFileType\nVexa Lesson File";
constexpr const char* kPhraseTemplateString =
    "Phrase\nVexa\nVexa Document\nVexa Lesson (*.vex)\n.vex\nVexaFileType\nVexa Lesson file";
// The n-th substring of a template string ("" past the end).
std::string TemplateSubstring(const char* templateString, int n);

}  // namespace vexa
