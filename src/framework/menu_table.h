// Menus as data: a menu bar is a table of popups, each a table of items by
// command id. The builder makes the Qt menus; every action carries its id;
// before a popup opens, the update callback sets each item's state; the
// hovered item's id goes to the prompt callback.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/command_target.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vexa {

enum class MenuItemKind : uint8_t { Command, Separator, RecentFiles };

struct MenuItemEntry {
    const char* text;  // "&Open...\tCtrl+O": a tab separates the key shown
    uint32_t id;
    MenuItemKind kind = MenuItemKind::Command;
    bool checkable = false;
};

struct MenuTable {
    const char* title;  // "&File"
    std::vector<MenuItemEntry> items;
};

using MenuBarTable = std::vector<MenuTable>;

// The recent-file entries a RecentFiles item expands to, with their ids.
struct RecentEntry {
    uint32_t id;
    std::string text;
};

class MenuBuilder : public QObject {
public:
    using Command = std::function<void(uint32_t)>;
    using Update = std::function<CmdUI(uint32_t)>;
    using Prompt = std::function<void(uint32_t)>;
    using Recent = std::function<std::vector<RecentEntry>()>;

    MenuBuilder(Command command, Update update, Prompt prompt, Recent recent);
    // Replaces what the bar shows with the table.
    void Build(QMenuBar* bar, const MenuBarTable& table);
    // Runs the update handlers of every item of the bar (on idle).
    void UpdateAll(QMenuBar* bar);
    static uint32_t IdOf(const QAction* action);
    // The action of a command in the bar, or null.
    static QAction* Find(QMenuBar* bar, uint32_t id);

private:
    void Fill(QMenu* menu, const std::vector<MenuItemEntry>& items);
    void UpdateMenu(QMenu* menu);
    Command command_;
    Update update_;
    Prompt prompt_;
    Recent recent_;
};

// The text of an item without its mnemonic marks and the key after the tab.
std::string PlainMenuText(const std::string& text);

}  // namespace vexa
