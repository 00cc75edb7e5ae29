// The user's choice among a lookup's candidates, through the selection
// dialog in a modal phase of the program.
#include "core/settings.h"
#include "musicinfo/track_signals.h"
#include "toolkit/modal.h"
#include "ui/modal_phase.h"
#include "ui/selection/selection_dialog.h"

namespace {

SelectionDialogHooks g_hooks;
SelectionDialog* g_open = nullptr;

}  // namespace

void setSelectionDialogHooks(SelectionDialogHooks hooks) {
    g_hooks = std::move(hooks);
}

const SelectionDialogHooks& selectionDialogHooks() {
    return g_hooks;
}

SelectionDialog* openSelectionDialog() {
    return g_open;
}

int selectMusicInfo(const std::vector<MusicCandidate>& candidates, const std::string& path, int time_begin) {
    if (candidates.empty()) {
        return -1;
    }
    if (g_open != nullptr) {
        g_open->cancel();
    }
    // A result that comes in after its track stopped playing would be shown
    // only to be closed at the next tick.
    if (!trackSignals().isCurrent(path, time_begin)) {
        return -1;
    }
    int result = -1;
    {
        const ScopedModalPhase phase;
        if (!phase.started()) {
            return -1;
        }
        SelectionDialog dialog(candidates, path, time_begin);
        if (!dialog.open(g_hooks.owner)) {
            return -1;
        }
        SelectionDialog* const outer = g_open;
        g_open = &dialog;
        {
            // A shutdown while the dialog is open answers it with "cancel".
            const ModalRegistration registration([&dialog] { dialog.cancel(); });
            if (g_hooks.shown) {
                g_hooks.shown(dialog);
            }
            dialog.RunModalLoop();
        }
        g_open = outer;
        result = dialog.result();
        // The lyrics shown go until the chosen ones arrive; without a choice
        // nothing arrives, so they stay.
        if (result >= 0 && g_hooks.resetLyrics) {
            g_hooks.resetLyrics();
        }
    }
    if (settings().topmostWindow && g_hooks.raiseMainWindow) {
        g_hooks.raiseMainWindow();
    }
    return result;
}
