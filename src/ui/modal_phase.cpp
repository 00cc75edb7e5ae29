#include "ui/modal_phase.h"

#include <utility>

namespace {

bool g_active = false;
std::function<void(bool)> g_enableMainWindows;

}  // namespace

bool beginModalPhase() {
    if (g_active) {
        return false;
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
}

bool modalPhaseActive() {
    return g_active;
}

void setModalPhaseWindows(std::function<void(bool enabled)> enableMainWindows) {
    g_enableMainWindows = std::move(enableMainWindows);
}
