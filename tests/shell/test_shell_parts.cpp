// The shell's plain parts: the stored window placement, the MIDI lamp, the
// recent-file list, the shortcut table and the menu texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/menu_table.h"
#include "lesson/command_ids.h"
#include "platform/ini_profile.h"
#include "shell/devices/midi_lamp.h"
#include "shell/mnemonics.h"
#include "shell/recent_files.h"
#include "shell/shell_resources.h"
#include "shell/window_placement.h"

namespace vexa {
namespace {

// Calls the shell's helpers directly with made-up values, without opening a window. Placements go
// from structure to text and back, device tables become a lamp number, and key codes become
// command ids. The recent-file list is the one part that touches the disk: it is written to a
// temporary ini file and read into a second list.
TEST(WindowPlacement, StoredTextRoundTripsAndOtherMarkersAreIgnored) {
    WindowPlacement p;
    p.flags = kPlacementMaximised;
    p.showCmd = kShowMaximised;
    p.left = 10, p.top = 20, p.right = 810, p.bottom = 620;
    p.maxX = p.maxY = -4;
    const std::string text = FormatPlacement(p);
    EXPECT_EQ(text, "12 2 3 -1 -1 -4 -4 10 20 810 620");
    EXPECT_EQ(ParsePlacement(text), p);
    EXPECT_FALSE(ParsePlacement("11 2 3 -1 -1 -4 -4 10 20 810 620"));
    EXPECT_FALSE(ParsePlacement(""));
}

// The margin is half a scroll bar in whole pixels, 17 / 2 = 8. Right is then 1280 - 17 + 8 = 1271
// and bottom 1024 - 17 + 8 = 1015.
TEST(WindowPlacement, DefaultCoversTheScreenLessHalfAScrollBar) {
    ScreenMetrics m;
    m.cxScreen = 1280, m.cyScreen = 1024, m.cxVScroll = 17, m.cyHScroll = 17, m.cxFrame = 4, m.cyFrame = 4;
    // The marker 11 makes the stored text invalid, so its tiny rectangle 1 1 2 2 must not show up
    // in the result.
    const WindowPlacement p = RestorePlacement("11 0 1 0 0 0 0 1 1 2 2", m, kShowNormal);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.showCmd, kShowNormal);
    EXPECT_EQ(p.left, 8);
    EXPECT_EQ(p.top, 8);
    EXPECT_EQ(p.right, 1280 - 17 + 8);
    EXPECT_EQ(p.bottom, 1024 - 17 + 8);
    EXPECT_EQ(p.maxX, -4);
    // A start show command other than normal wins over the stored one.
    EXPECT_EQ(RestorePlacement(FormatPlacement(p), m, kShowMinimised).showCmd, kShowMinimised);
}

// The window with its frame inside the available area (a panel of 28
// pixels above it): moved where it sticks out, made smaller where it is
// larger, left alone where it fits.
TEST(WindowPlacement, FitInsideKeepsTheFrameOnTheAvailableArea) {
    const ScreenRect area{0, 28, 1280, 1024};
    struct Case {
        const char* name;
        ScreenRect window, fitted;
    };
    const Case cases[] = {
        {"fits", {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"title bar above the screen", {8, -15, 1272, 1001}, {8, 28, 1272, 1024}},
        {"under the panel", {8, 8, 808, 608}, {8, 28, 808, 628}},
        {"off the right and bottom", {1000, 900, 1400, 1100}, {880, 824, 1280, 1024}},
        {"larger than the area", {-50, -50, 9000, 9000}, {0, 28, 1280, 1024}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitInside(c.window, area), c.fitted) << c.name;
}

// Builds a device table from states alone. The lists must fit the table's arrays, as nothing here
// checks their length.
SeqDeviceTable Table(std::initializer_list<uint32_t> inputs, std::initializer_list<uint32_t> outputs) {
    // The braces zero the counts, which the loops below use as the next free index.
    SeqDeviceTable t{};
    for (uint32_t s : inputs) t.inputs[t.inputCount++].state = s;
    for (uint32_t s : outputs) t.outputs[t.outputCount++].state = s;
    return t;
}

// State 1 is an open device, 3 one that failed to open and 0 a closed one. A mixture gives 4, and
// so does a device still open while the table counts as released.
TEST(MidiLamp, ValuesForOpenReleasedAndFailedDevices) {
    struct Case {
        SeqDeviceTable table;
        bool released;
        int32_t lamp;
        // clang-format off
    } cases[] = {
        {Table({}, {}), false, 0},
        {Table({1}, {1, 1}), false, 2},      // all open: green
        {Table({0}, {0}), true, 1},          // all released: grey
        {Table({3}, {3}), false, 3},         // failed to open: red
        {Table({1}, {3}), false, 4},         // inputs open, output failed: yellow
        {Table({1, 3}, {1}), false, 4},      // some inputs open
        {Table({0}, {1}), true, 4},          // an output still open while released
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(MidiLampValue(c.table, c.released), c.lamp);
}

TEST(RecentFiles, FourEntriesMostRecentFirstInTheProgramSettingsFile) {
    const std::string file = (std::filesystem::temp_directory_path() / "vexa-recent-test.INI").string();
    // A file left by an earlier run would mix its entries with the ones written here.
    std::filesystem::remove(file);
    RecentFileList list;
    // The fifth path pushes out a, leaving e, d, c, b. Adding b again moves it to the front
    // instead of listing it twice: b, e, d, c.
    for (const char* p : {"/l/a.vex", "/l/b.vex", "/l/c.vex", "/l/d.vex", "/l/e.vex", "/l/b.vex"}) list.Add(p);
    ASSERT_EQ(list.Entries(), (std::vector<std::string>{"/l/b.vex", "/l/e.vex", "/l/d.vex", "/l/c.vex"}));
    // The position counts from 1 and is the mnemonic; the folder is left out.
    EXPECT_EQ(list.MenuText(0), "&1 b.vex");
    list.Write(file);
    EXPECT_EQ(ProfileGetString(file, "Recent File List", "File1", ""), "/l/b.vex");
    EXPECT_EQ(ProfileGetString(file, "Recent File List", "File4", ""), "/l/c.vex");
    // A fresh list, so that its entries can only come from the file.
    RecentFileList again;
    again.Read(file);
    EXPECT_EQ(again.Entries(), list.Entries());
    std::filesystem::remove(file);
}

// Modifiers are or-ed into the key code as plain integers, hence the int() casts. Shift turns
// Space from StartStop into Listen, and a key without a command gives 0.
TEST(ShortcutTable, KeysAndTheirCommands) {
    EXPECT_EQ(ShortcutCommand(Qt::Key_Space), cmd::StartStop);
    EXPECT_EQ(ShortcutCommand(int(Qt::SHIFT) | Qt::Key_Space), cmd::Listen);
    EXPECT_EQ(ShortcutCommand(Qt::Key_R), cmd::StartStop);
    EXPECT_EQ(ShortcutCommand(Qt::Key_W), cmd::Rewind);
    EXPECT_EQ(ShortcutCommand(int(Qt::CTRL) | Qt::Key_End), cmd::EndOfSection);
    EXPECT_EQ(ShortcutCommand(int(Qt::CTRL) | Qt::Key_L), cmd::Lessons);
    EXPECT_EQ(ShortcutCommand(Qt::Key_Q), 0u);
}

TEST(MenuTable, TextsAsShownAndTheMenuSets) {
    EXPECT_EQ(PlainMenuText("&Open...\tCtrl+O"), "Open...");
    EXPECT_EQ(MainMenu().front().title, std::string("&File"));
    // Both Mode popups open with Alt+M; Phrase Mode's adds Example.
    EXPECT_EQ(NoteModeMenu()[2].title, std::string("&Mode"));
    EXPECT_EQ(PhraseModeMenu()[2].title, std::string("&Mode"));
    EXPECT_EQ(PhraseModeMenu()[2].items.back().id, cmd::Example);
    EXPECT_EQ(TemplateSubstring(kPhraseTemplateString, 3), "Vexa Lesson (*.vex)");
    EXPECT_EQ(TemplateSubstring(kNoteTemplateString, 3), "");
}

// Keyboard first: in every menu set each popup opens with a letter of its
// own, and within a popup each command has a letter of its own.
TEST(MenuTable, EveryMenuSetHasUniqueMnemonics) {
    const std::pair<const char*, const MenuBarTable*> sets[] = {
        {"no lesson", &MainMenu()}, {"Note Mode", &NoteModeMenu()}, {"Phrase Mode", &PhraseModeMenu()}};
    for (const auto& [name, table] : sets) {
        std::vector<std::string> titles;
        for (const MenuTable& popup : *table) {
            EXPECT_NE(test::MnemonicOf(popup.title), 0) << name << ": " << popup.title;
            titles.push_back(popup.title);
            std::vector<std::string> items;
            for (const MenuItemEntry& item : popup.items) {
                if (item.kind != MenuItemKind::Command) continue;
                EXPECT_NE(test::MnemonicOf(item.text), 0) << name << ": " << item.text;
                items.push_back(item.text);
            }
            EXPECT_EQ(test::RepeatedMnemonics(items), std::vector<std::string>{}) << name << ": " << popup.title;
        }
        EXPECT_EQ(test::RepeatedMnemonics(titles), std::vector<std::string>{}) << name;
    }
}

}  // namespace
}  // namespace vexa
