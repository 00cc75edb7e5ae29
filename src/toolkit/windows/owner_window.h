#pragma once

#include <functional>
#include <string>

#include "toolkit/image.h"
#include "toolkit/window_base.h"

// The application's owner window: a plain top-level window titled "Lumisto"
// with the application icon, the one window with a task-bar entry. Every
// other window stays above it; it sits at the main window's place beneath
// it, so it is never seen, and minimising it takes the whole group down.
// User-interface thread.
class OwnerWindow : public CWindowBase {
public:
    // The main window's close, for a close asked through the task bar.
    std::function<void()> onCloseRequest;
    // The task-bar entry was activated: the main window takes the focus.
    std::function<void()> onActivated;

    OwnerWindow() = default;

    // Creates it at the default place (410 x 68 near the screen's centre) and
    // shows it without taking the focus (a mapped window is what gives the
    // task bar its entry).
    bool Create();
    // Keeps it beneath the main window.
    void Follow(int px, int py, int pw, int ph);
    // What the task bar shows for the application ("Lumisto" at first).
    void SetTitle(const std::string& title);
    // The default rectangle on the primary screen.
    static ui::Rect DefaultRect();

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    CImage32 m_icon;
};
