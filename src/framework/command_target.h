// Commands by numeric id and their update handlers. A command goes along a
// chain of targets (the active view, its document, its frame, the main
// frame, the application) until one handles it; the update handler of the
// first target that knows the command says whether it is enabled, checked
// and what its text is, for the menu item, toolbar button or status pane
// that shows it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct CmdUI {
    explicit CmdUI(uint32_t command) : id(command) {}
    uint32_t id;
    bool enabled = true;
    std::optional<bool> checked;      // unset: not a check item
    std::optional<std::string> text;  // unset: keep the text shown
    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on) { checked = on; }
    void SetText(std::string t) { text = std::move(t); }
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when handled.
    virtual bool OnCommand(uint32_t /*id*/) { return false; }
    // True when this target knows the command (and has set its state).
    virtual bool OnUpdateCommand(CmdUI& /*ui*/) { return false; }
};

// The route of one command: the targets in the order they are asked; null
// entries are skipped.
class CommandRoute {
public:
    CommandRoute() = default;
    CommandRoute(std::initializer_list<CommandTarget*> targets) : targets_(targets) {}
    void Add(CommandTarget* t) { targets_.push_back(t); }
    // True when a target handled the command.
    bool Dispatch(uint32_t id) const;
    // The state from the first target that knows the command; a command that
    // nobody knows is disabled (as a menu item without a handler is).
    CmdUI Update(uint32_t id) const;

private:
    std::vector<CommandTarget*> targets_;
};

}  // namespace vexa
