/*
 * Asks a route's targets in order and stops at the first that answers, so later ones never see the
 * command.
 */
#include "framework/command_target.h"

namespace vexa {

bool CommandRoute::Dispatch(uint32_t id) const {
    for (CommandTarget* t : targets_)
        if (t && t->OnCommand(id)) return true;
    return false;
}

CmdUI CommandRoute::Update(uint32_t id) const {
    CmdUI ui(id);
    for (CommandTarget* t : targets_)
        if (t && t->OnUpdateCommand(ui)) return ui;
    ui.enabled = false;
    return ui;
}

}  // namespace vexa
