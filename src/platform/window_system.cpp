#include "platform/window_system.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<WindowSystem*> g_windowSystem{nullptr};
}

WindowSystem* windowSystem() {
    return g_windowSystem.load(std::memory_order_acquire);
}

void setWindowSystem(WindowSystem* system) {
    g_windowSystem.store(system, std::memory_order_release);
}

}  // namespace ui
