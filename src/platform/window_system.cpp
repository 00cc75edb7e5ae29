/*
 * Keeps the process-wide window system pointer and supplies the default drag behaviour for classes
 * that do not override it.
 */
#include "platform/window_system.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<WindowSystem*> g_windowSystem{nullptr};
}

WindowSystem* windowSystem() {
    // Pairs with the release store below: a thread that sees the pointer also sees the object as
    // set up before installation.
    return g_windowSystem.load(std::memory_order_acquire);
}

void setWindowSystem(WindowSystem* system) {
    g_windowSystem.store(system, std::memory_order_release);
}

// Windows without drop targets take no drags beyond their file drops.
int NativeWindowEvents::nativeDragEnter(const DragInfo&) {
    return -1;
}
int NativeWindowEvents::nativeDragOver(const DragInfo&) {
    return -1;
}
void NativeWindowEvents::nativeDragLeave() {}
int NativeWindowEvents::nativeDragDrop(const DragInfo&) {
    return -1;
}

void NativeWindow::acceptDrags(bool) {}
std::uint32_t NativeWindow::startDrag(const DragOffer&) {
    return kDropEffectNone;
}

}  // namespace ui
