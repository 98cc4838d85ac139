/*
 * Builds a menu bar from a table and keeps its items in step with the program. Each action carries
 * its command id as a property, through which triggering, hovering and updating find the command.
 * A menu is refreshed whenever it is about to show: its recent files are listed anew, then each
 * item with an id takes the state the update callback returns.
 */
#include "framework/menu_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vexa {
namespace {
constexpr const char* kIdProperty = "vexaCommandId";
constexpr const char* kRecentProperty = "vexaRecent";
constexpr const char* kCheckItemProperty = "vexaCheckItem";
}  // namespace

// The command callback must be set, as triggering calls it untested; the other three are tested
// before use and may be empty.
MenuBuilder::MenuBuilder(Command command, Update update, Prompt prompt, Recent recent)
    : command_(std::move(command)),
      update_(std::move(update)),
      prompt_(std::move(prompt)),
      recent_(std::move(recent)) {}

// 0 means no command: a null action, or one without the property, such as a separator.
uint32_t MenuBuilder::IdOf(const QAction* action) { return action ? action->property(kIdProperty).toUInt() : 0; }

// Looks only at the direct items of each top menu, and the first match wins.
QAction* MenuBuilder::Find(QMenuBar* bar, uint32_t id) {
    for (QAction* top : bar->actions()) {
        if (!top->menu()) continue;
        for (QAction* a : top->menu()->actions())
            if (IdOf(a) == id) return a;
    }
    return nullptr;
}

void MenuBuilder::Build(QMenuBar* bar, const MenuBarTable& table) {
    // The menus of the set shown before go with it (later: one of their
    // items may be the command that is switching the set).
    for (QAction* top : bar->actions())
        if (QMenu* old = top->menu()) old->deleteLater();
    bar->clear();
    for (const MenuTable& m : table) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.title));
        Fill(menu, m.items);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        connect(menu, &QMenu::hovered, this, [this](QAction* a) {
            if (prompt_) prompt_(IdOf(a));
        });
        // Closing reports id 0, the same as an item without a command.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            if (prompt_) prompt_(0);
        });
    }
}

void MenuBuilder::Fill(QMenu* menu, const std::vector<MenuItemEntry>& items) {
    for (const MenuItemEntry& item : items) {
        if (item.kind == MenuItemKind::Separator) {
            menu->addSeparator();
            continue;
        }
        if (item.kind == MenuItemKind::RecentFiles) {
            // A marker that UpdateMenu replaces with the entries of the list.
            QAction* marker = menu->addSeparator();
            marker->setProperty(kRecentProperty, true);
            marker->setVisible(false);
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(item.text));
        a->setProperty(kIdProperty, item.id);
        a->setCheckable(item.checkable);
        // Kept apart because UpdateMenu changes the action's own checkable flag and needs the
        // table's value again.
        a->setProperty(kCheckItemProperty, item.checkable);
        // A copy of the id, so the connection does not depend on the table outliving Build.
        const uint32_t id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { command_(id); });
    }
}

void MenuBuilder::UpdateMenu(QMenu* menu) {
    // Recent files: drop the old entries after the marker, insert the new.
    const auto actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (!actions[i]->property(kRecentProperty).toBool()) continue;
        for (int j = i + 1; j < actions.size() && actions[j]->property("vexaRecentEntry").toBool(); ++j)
            delete actions[j];
        QAction* before = nullptr;
        // Read again because the first list still holds the deleted entries. When nothing follows
        // the marker, before stays null and the insertions append.
        const auto now = menu->actions();
        const int at = now.indexOf(actions[i]);
        if (at + 1 < now.size()) before = now[at + 1];
        std::vector<RecentEntry> entries = recent_ ? recent_() : std::vector<RecentEntry>{};
        for (const RecentEntry& e : entries) {
            auto* a = new QAction(QString::fromStdString(e.text), menu);
            a->setProperty(kIdProperty, e.id);
            a->setProperty("vexaRecentEntry", true);
            const uint32_t id = e.id;
            connect(a, &QAction::triggered, this, [this, id] { command_(id); });
            // Inserting each entry before the same item keeps the list's order.
            menu->insertAction(before, a);
        }
        if (!entries.empty()) {
            auto* rule = new QAction(menu);
            rule->setSeparator(true);
            // Marked as an entry so that the next update removes the rule along with the files.
            rule->setProperty("vexaRecentEntry", true);
            menu->insertAction(before, rule);
        }
        break;
    }
    for (QAction* a : menu->actions()) {
        const uint32_t id = IdOf(a);
        if (!id || !update_) continue;
        CmdUI ui = update_(id);
        a->setEnabled(ui.enabled);
        if (ui.checked) {
            // A command item shows its check mark while checked and no empty
            // box otherwise: Start/Stop is not an option to tick.
            a->setCheckable(*ui.checked || a->property(kCheckItemProperty).toBool());
            a->setChecked(*ui.checked);
        }
        if (ui.text) a->setText(QString::fromStdString(*ui.text));
    }
}

void MenuBuilder::UpdateAll(QMenuBar* bar) {
    for (QAction* top : bar->actions())
        if (top->menu()) UpdateMenu(top->menu());
}

// Drops the shortcut after the tab and the mnemonic marks: "&Save\tCtrl+S" gives "Save", and "A &&
// B" gives "A & B". A lone & at the end is dropped too.
std::string PlainMenuText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') break;
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace vexa
