/*
 * Holds the menus, shortcuts and status prompts as tables that are built on first use and then
 * handed out or searched. The item builders are shared by the three menu bars, with a flag where a
 * mode needs extra items. Menus, shortcuts and prompts are linked only by the numeric command id.
 * A key named in a menu label and the row for that key in Shortcuts are separate entries, so
 * changing a key means changing both.
 */
#include "shell/shell_resources.h"

#include <map>

#include "lesson/command_ids.h"

namespace vexa {
namespace {

using K = MenuItemKind;
const MenuItemEntry kRule{"", 0, K::Separator};

// The push_back order is the menu order. Close is left out for MainMenu, which serves while no
// lesson window is active.
std::vector<MenuItemEntry> FileItems(bool withClose) {
    std::vector<MenuItemEntry> items{
        {"&Open...\tCtrl+O", cmd::FileOpen}, {"&Lessons...\tCtrl+L", cmd::Lessons}, {"&Info...", cmd::FileInfo}};
    if (withClose) items.push_back({"&Close", cmd::FileClose});
    items.push_back(kRule);
    // Only the kind tells this row from a rule: it has no text and no command, since the recent
    // files are not known when the table is built.
    items.push_back({"", 0, K::RecentFiles});
    items.push_back({"E&xit\tCtrl+Q", cmd::Exit});
    return items;
}

std::vector<MenuItemEntry> ViewItems(bool phrase) {
    // The trailing true goes to items that stand for a state, such as a bar being shown, full
    // screen or the current mode. One-off actions such as zooming leave it out.
    std::vector<MenuItemEntry> items{{"&Toolbar", cmd::ViewToolbar, K::Command, true},
                                     {"&Status Bar", cmd::ViewStatusBar, K::Command, true},
                                     {"&Piano Keyboard", kCmdPianoKeyboard, K::Command, true},
                                     kRule,
                                     {"Zoom &In\tCtrl++", kCmdZoomIn},
                                     {"Zoom &Out\tCtrl+-", kCmdZoomOut},
                                     {"&Actual Size\tCtrl+0", kCmdActualSize},
                                     {"&Full Screen\tF11", kCmdFullScreen, K::Command, true}};
    // Only PhraseModeMenu asks for the result items. The C key for ClearResults in Shortcuts does
    // not depend on this flag.
    if (phrase) {
        items.push_back(kRule);
        items.push_back({"Show &Results", cmd::ShowResults, K::Command, true});
        items.push_back({"&Clear Results", cmd::ClearResults});
    }
    return items;
}

std::vector<MenuItemEntry> SettingsItems() {
    // The mnemonic letters D, M, T, S, C and P all differ, with Metronome and Score marked inside
    // the word. A new item needs a letter that is still free in this menu.
    return {{"Select MIDI &Devices ...", cmd::SelectMidiDevices},
            {"&MIDI ...", cmd::MidiSettings},
            {"Me&tronome ...", cmd::Metronome},
            kRule,
            {"&Stage and Sections ...", cmd::StageAndSections},
            {"S&core ...", cmd::ScoreOptions},
            {"&Pass Criteria ...", cmd::PassCriteria}};
}

std::vector<MenuItemEntry> WindowItems() {
    return {{"&New Window", cmd::NewWindow},
            {"&Cascade", cmd::Cascade},
            {"Tile &Horizontal", cmd::TileHorizontal},
            {"Tile &Vertical", cmd::TileVertical},
            {"&Arrange Icons", cmd::ArrangeIcons}};
}

std::vector<MenuItemEntry> HelpItems() {
    return {
        {"&Contents\tF1", cmd::HelpContents}, {"&Using Help", cmd::UsingHelp}, kRule, {"&About Vexa...", cmd::About}};
}

}  // namespace

// The table is a function-local static, so it is built by the first call and the returned
// reference stays valid until the program exits. The same holds for the other two menu bars and
// for Shortcuts.
const MenuBarTable& MainMenu() {
    static const MenuBarTable table{
        {"&File", FileItems(false)},    {"&View", ViewItems(false)}, {"&Game", {{"S&tatistics", cmd::Statistics}}},
        {"&Settings", SettingsItems()}, {"&Help", HelpItems()},
    };
    return table;
}

// cmd::Rewind is labelled Restart here and Rewind in PhraseModeMenu; it is one command, and its
// prompt names both. The key hints in the Game menu are set off by spaces instead of a tab, so
// they are part of the label itself and their alignment depends on the padding.
const MenuBarTable& NoteModeMenu() {
    static const MenuBarTable table{
        {"&File", FileItems(true)},
        {"&View", ViewItems(false)},
        {"&Mode", {{"&Note", cmd::NoteMode, K::Command, true}, {"&Phrase", cmd::PhraseMode, K::Command, true}}},
        {"&Game",
         {{"&Start/Stop      <Space>", cmd::StartStop},
          {"&Restart          <Home>", cmd::Rewind},
          kRule,
          {"S&tatistics", cmd::Statistics}}},
        {"&Window", WindowItems()},
        {"&Settings", SettingsItems()},
        {"&Help", HelpItems()},
    };
    return table;
}

// Differs from the note-mode bar by the Example item, the Listen and bar-stepping commands, and
// the result items that ViewItems(true) adds.
const MenuBarTable& PhraseModeMenu() {
    static const MenuBarTable table{
        {"&File", FileItems(true)},
        {"&View", ViewItems(true)},
        {"&Mode",
         {{"&Note", cmd::NoteMode, K::Command, true},
          {"&Phrase", cmd::PhraseMode, K::Command, true},
          {"&Example", cmd::Example}}},
        {"&Game",
         {{"&Start/Stop         <Space>", cmd::StartStop},
          {"&Listen               <Shift><Space>", cmd::Listen},
          {"Re&wind             W or Home", cmd::Rewind},
          {"&Next Bar           ->", cmd::NextBar},
          {"Pre&vious Bar    <-", cmd::PreviousBar},
          kRule,
          {"S&tatistics", cmd::Statistics}}},
        {"&Window", WindowItems()},
        {"&Settings", SettingsItems()},
        {"&Help", HelpItems()},
    };
    return table;
}

// Each row pairs a key code, joined with its modifier bits, with a command. Ctrl+O, for example,
// is 0x04000000 | 0x4F = 0x0400004F. The casts to int are needed because in Qt 6 a modifier | key
// expression yields a QKeyCombination instead of a number. Several keys may share a command, as R
// and Space do, but a key belongs in the table once: ShortcutCommand stops at its first match.
const std::vector<ShortcutEntry>& Shortcuts() {
    static const std::vector<ShortcutEntry> table{
        {Qt::Key_C, cmd::ClearResults},
        {Qt::Key_L, cmd::Listen},
        {Qt::Key_R, cmd::StartStop},
        {Qt::Key_Space, cmd::StartStop},
        {int(Qt::SHIFT) | int(Qt::Key_Space), cmd::Listen},
        {int(Qt::ALT) | int(Qt::Key_P), cmd::Pause},
        {Qt::Key_W, cmd::Rewind},
        {int(Qt::CTRL) | int(Qt::Key_W), cmd::Rewind},
        {int(Qt::CTRL) | int(Qt::Key_Home), cmd::Rewind},
        // The menus promise Home for Restart and Rewind; the key keeps that
        // promise (its own command had no handler).
        {Qt::Key_Home, cmd::Rewind},
        {Qt::Key_End, cmd::EndKey},
        {int(Qt::CTRL) | int(Qt::Key_End), cmd::EndOfSection},
        {Qt::Key_Left, cmd::PreviousBar},
        {Qt::Key_Right, cmd::NextBar},
        {int(Qt::CTRL) | int(Qt::Key_N), cmd::FileNew},
        {int(Qt::CTRL) | int(Qt::Key_O), cmd::FileOpen},
        {int(Qt::CTRL) | int(Qt::Key_L), cmd::Lessons},
        {int(Qt::CTRL) | int(Qt::Key_P), cmd::Print},
        {int(Qt::CTRL) | int(Qt::Key_Q), cmd::Exit},
        {Qt::Key_F11, kCmdFullScreen},
        {Qt::Key_F1, cmd::HelpContents},
        {int(Qt::SHIFT) | int(Qt::Key_F1), cmd::HelpContents},
        {Qt::Key_F6, cmd::NextPane},
        {int(Qt::SHIFT) | int(Qt::Key_F6), cmd::PreviousPane},
        {int(Qt::CTRL) | int(Qt::Key_S), cmd::FileSave},
        {int(Qt::CTRL) | int(Qt::Key_V), cmd::EditPaste},
        {int(Qt::SHIFT) | int(Qt::Key_Insert), cmd::EditPaste},
        {int(Qt::CTRL) | int(Qt::Key_Insert), cmd::EditCopy},
        {int(Qt::CTRL) | int(Qt::Key_X), cmd::EditCut},
        {int(Qt::SHIFT) | int(Qt::Key_Delete), cmd::EditCut},
        {int(Qt::CTRL) | int(Qt::Key_Z), cmd::EditUndo},
        // Ctrl++ as typed: with Shift on most layouts, without it on the
        // number pad, and Ctrl+= where + shares the key.
        {int(Qt::CTRL) | int(Qt::Key_Plus), kCmdZoomIn},
        {int(Qt::CTRL) | int(Qt::SHIFT) | int(Qt::Key_Plus), kCmdZoomIn},
        {int(Qt::CTRL) | int(Qt::Key_Equal), kCmdZoomIn},
        {int(Qt::CTRL) | int(Qt::Key_Minus), kCmdZoomOut},
        {int(Qt::CTRL) | int(Qt::Key_0), kCmdActualSize},
        {int(Qt::ALT) | int(Qt::Key_Backspace), cmd::EditUndo},
    };
    return table;
}

// Compares the whole value, modifiers included: L gives Listen, Ctrl+L gives Lessons, and Shift+L
// matches no row and gives 0. An extra bit, such as Qt's keypad modifier, also prevents a match,
// so it has to be cleared before the call.
uint32_t ShortcutCommand(int keyWithModifiers) {
    for (const ShortcutEntry& s : Shortcuts())
        if (s.key == keyWithModifiers) return s.command;
    return 0;
}

// Looks the id up in a map that is filled on the first call. A command without a row, such as
// Pause or Print, gets an empty string.
std::string CommandPrompt(uint32_t id) {
    static const std::map<uint32_t, const char*> prompts{
        {cmd::Listen, "Listen to the phrase: Start/Stop Playback"},
        {cmd::StartStop, "Start/Stop Game "},
        {cmd::ClearResults, "Clear Results"},
        {cmd::ShowResults, "Show Results"},
        {cmd::Rewind, "Restart / Rewind"},
        {cmd::PreviousBar, "Previous Bar"},
        {cmd::NextBar, "Next Bar"},
        {cmd::EndOfSection, "Go to end of Section"},
        {cmd::MidiSettings, "MIDI Settings for Target, Results, Through-routing"},
        {cmd::PassCriteria, "Set Pass Level (Speed) for Note Mode"},
        {cmd::Metronome, "View / Change Metronome Settings"},
        {cmd::NoteMode, "Note mode - note recognition"},
        {cmd::PhraseMode, "Phrase mode - Read and Play a Passage"},
        {cmd::Example, "Select an Example for Listening (if available)"},
        {cmd::StageAndSections, "Select Stage and Sections"},
        {cmd::SelectMidiDevices, "Select MIDI Devices for use"},
        {cmd::Statistics, "View Statistics"},
        {cmd::ScoreOptions, "Settings for Music Notation"},
        {cmd::FileInfo, "File Information"},
        {cmd::Lessons, "Choose a lesson of the course"},
        {kCmdPianoKeyboard, "Show or hide the on-screen piano keyboard"},
        {kCmdZoomIn, "Show the music larger"},
        {kCmdZoomOut, "Show the music smaller"},
        {kCmdActualSize, "Show the music at its actual size (100 %)"},
        {kCmdFullScreen, "Show the window over the whole screen, or as before"},
        // The framework's standard prompts.
        {cmd::FileOpen, "Open an existing document"},
        {cmd::FileClose, "Close the active document"},
        {cmd::Exit, "Quit the application"},
        {cmd::About, "Display program information, version number and copyright"},
        {cmd::HelpContents, "List Help topics"},
        {cmd::UsingHelp, "Display instructions about how to use help"},
        {cmd::ViewToolbar, "Show or hide the toolbar"},
        {cmd::ViewStatusBar, "Show or hide the status bar"},
        {cmd::NewWindow, "Open another window for the active document"},
        {cmd::Cascade, "Arrange windows so they overlap"},
        {cmd::TileHorizontal, "Arrange windows as non-overlapping tiles"},
        {cmd::TileVertical, "Arrange windows as non-overlapping tiles"},
        {cmd::ArrangeIcons, "Arrange icons at the bottom of the window"},
    };
    // The recent-file ids share one text and are tested as a half-open range: RecentFile1 + 3 is
    // inside, RecentFile1 + 4 is not. The 4 has to stay equal to RecentFileList::kSize.
    if (id >= cmd::RecentFile1 && id < cmd::RecentFile1 + 4) return "Open this document";
    auto it = prompts.find(id);
    return it == prompts.end() ? std::string() : it->second;
}

// Counts fields from 0, with a newline between them. In kNoteTemplateString, n = 1 gives "Vexa", n
// = 2 gives "" because that field is empty, n = 4 gives ".vex", and n = 7 gives "" because there
// are only six newlines. The caller can't tell an empty field from one past the end.
std::string TemplateSubstring(const char* templateString, int n) {
    std::string s(templateString);
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = s.find('\n', start);
        if (start == std::string::npos) return {};
        // Steps over the newline just found; without this the next search would stop at the same
        // one again.
        ++start;
    }
    const std::size_t end = s.find('\n', start);
    // substr takes a length, not an end position. For field 1 of kNoteTemplateString, start is 17
    // and end is 21, so 4 characters are taken. The last field has no newline after it and runs to
    // the end of the string.
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace vexa
