#include "ui/modal_phase.h"

#include <utility>

#include "toolkit/modal.h"

namespace {

bool g_active = false;
bool g_groupDisabled = false;  // this phase began the toolkit's modal state
std::function<void(bool)> g_enableMainWindows;

}  // namespace

bool beginModalPhase() {
    if (g_active) {
        return false;
    }
    // The application's window group is disabled for the phase; a group a
    // message box disabled already leaves no room for a dialog.
    if (modalGroup() != nullptr) {
        if (!BeginModalState()) {
            return false;
        }
        g_groupDisabled = true;
    }
    g_active = true;
    if (g_enableMainWindows) {
        g_enableMainWindows(false);
    }
    return true;
}

void endModalPhase() {
    if (!g_active) {
        return;
    }
    g_active = false;
    if (g_enableMainWindows) {
        g_enableMainWindows(true);
    }
    if (g_groupDisabled) {
        g_groupDisabled = false;
        EndModalState();
    }
}

bool modalPhaseActive() {
    return g_active;
}

void setModalPhaseWindows(std::function<void(bool enabled)> enableMainWindows) {
    g_enableMainWindows = std::move(enableMainWindows);
}
