// The handle table and the message queue of the toolkit's windows. Handles
// are small numbers never reused within a run, so a message posted to a
// window that has since gone finds nothing instead of a stranger.

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "toolkit/window_base.h"
#include "toolkit/window_registry.h"

namespace {

struct PostedMessage {
    WindowHandle handle;
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
};

struct Registry {
    std::unordered_map<WindowHandle, CWindowBase*> windows;  // user-interface thread only
    WindowHandle next = 1;
    std::mutex queueLock;
    std::deque<PostedMessage> queue;  // under queueLock
    bool wakePending = false;         // under queueLock
};

Registry& registry() {
    static Registry* instance = new Registry();  // lives to the end of the process
    return *instance;
}

}  // namespace

WindowHandle RegisterWindowObject(CWindowBase* window) {
    Registry& r = registry();
    const WindowHandle handle = r.next++;
    if (r.next == 0) {
        r.next = 1;
    }
    r.windows[handle] = window;
    return handle;
}

void UnregisterWindowObject(WindowHandle handle) {
    registry().windows.erase(handle);
}

CWindowBase* FindWindowObject(WindowHandle handle) {
    if (handle == 0) {
        return nullptr;
    }
    Registry& r = registry();
    const auto it = r.windows.find(handle);
    return it == r.windows.end() ? nullptr : it->second;
}

MessageResult SendWindowMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
    CWindowBase* window = FindWindowObject(handle);
    return window == nullptr ? 0 : window->WindowProc(message, wparam, lparam);
}

bool PostWindowMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    Registry& r = registry();
    bool needWake = false;
    {
        std::lock_guard<std::mutex> lock(r.queueLock);
        r.queue.push_back({handle, message, wparam, lparam});
        needWake = !r.wakePending;
        r.wakePending = true;
    }
    ui::WindowSystem* system = ui::windowSystem();
    if (system == nullptr) {
        // Delivered at the next PumpMessages of the user-interface thread.
        return true;
    }
    if (needWake) {
        system->wake([] { DeliverPostedMessages(); });
    }
    return true;
}

void DeliverPostedMessages() {
    Registry& r = registry();
    std::deque<PostedMessage> batch;
    {
        std::lock_guard<std::mutex> lock(r.queueLock);
        batch.swap(r.queue);
        r.wakePending = false;
    }
    for (const PostedMessage& m : batch) {
        SendWindowMessage(m.handle, m.message, m.wparam, m.lparam);
    }
}

void RepaintAllTopLevelWindows() {
    std::vector<WindowHandle> handles;
    for (const auto& entry : registry().windows) {
        if (entry.second->IsTopLevel()) {
            handles.push_back(entry.first);
        }
    }
    // A repaint may create or destroy windows: each is looked up again.
    for (WindowHandle handle : handles) {
        if (CWindowBase* window = FindWindowObject(handle); window != nullptr && window->IsVisible()) {
            window->RepaintAll();
        }
    }
}

ui::Rect GetScreenRect() {
    ui::WindowSystem* system = ui::windowSystem();
    return system != nullptr ? system->screenRect() : ui::Rect{};
}

ui::Rect GetWorkArea() {
    ui::WindowSystem* system = ui::windowSystem();
    return system != nullptr ? system->workArea() : ui::Rect{};
}

ui::Rect MoveIntoWorkArea(ui::Rect r) {
    const ui::Rect work = GetWorkArea();
    if (work.w > 0 && work.h > 0) {
        r.x = std::clamp(r.x, work.x, std::max(work.x, work.x + work.w - r.w));
        r.y = std::clamp(r.y, work.y, std::max(work.y, work.y + work.h - r.h));
    }
    return r;
}

std::vector<ui::Rect> GetScreenRects() {
    ui::WindowSystem* system = ui::windowSystem();
    return system != nullptr ? system->screenRects() : std::vector<ui::Rect>{};
}
