/*
 * Builds the window of one mode around a lesson: a split frame with two linked panes for Note
 * Mode, otherwise a plain frame with a single view, handed back after that view's first update.
 */
#include "shell/doc_templates.h"

#include "lesson/document/vex_doc.h"
#include "lesson/view/phrase_view.h"
#include "lesson/view/score_view.h"
#include "notemode/view/bomb_view.h"
#include "notemode/view/chord_view.h"
#include "shell/child_frames.h"
#include "shell/dialogs/dialogs.h"

namespace vexa {

CVexViewFrame* CreateModeFrame(ViewKind kind, CVexDoc* doc, RandomSource& random) {
    if (kind == ViewKind::NoteMode) {
        auto* frame = new KSplitFrame(doc);
        auto* animation = new KBombVw(doc);
        auto* game = new CChordVw(doc, random);
        // Each pane is given the other's handle, so both must exist before either call.
        game->SetAnimationWindow(animation->Handle());
        animation->SetGameWindow(game->Handle());
        // The game pauses before the dialog and sets up its level after it.
        game->SetPassCriteriaDialog([doc, game] { RunPassCriteria(doc->Settings(), game); });
        frame->SetPanes(animation, game);
        // Runs once both panes sit in the frame.
        game->OnInitialUpdate();
        return frame;
    }
    auto* frame = new CVexViewFrame(doc);
    auto* view = new CPhraseVw(doc, random);
    frame->SetView(view);
    view->OnInitialUpdate();
    return frame;
}

}  // namespace vexa
