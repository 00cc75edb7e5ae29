#pragma once

#include <functional>
#include <memory>

#include "platform/window_system.h"
#include "toolkit/image.h"
#include "toolkit/popup_menu.h"
#include "toolkit/window_base.h"

// The application's owner window: a plain top-level window titled "Lumisto"
// with the application icon, the one window with a task-bar entry and the
// owner of the tray icon. Every other window stays above it; it sits at the
// main window's place beneath it, so it is never seen.
//
// Its messages: minimised by the window manager it hides (the group first);
// the wheel goes to the window under the pointer; the tray icon's callback
// (kMsgTrayCallback, lparam the button-up message) shows the mini bar or
// toggles the group on a left click and opens the tray menu on a right one;
// the menu's commands (menu id 9) reset the positions, open the settings or
// exit; close saves and closes the main window. User-interface thread.
class OwnerWindow : public CWindowBase {
public:
    static constexpr std::int16_t kTrayMenuId = 9;
    static constexpr int kCmdResetPositions = 401;
    static constexpr int kCmdSettings = 402;
    static constexpr int kCmdExit = 403;

    // The main window's close, for a close asked through the task bar and
    // the tray's exit.
    std::function<void()> onCloseRequest;
    // The task-bar entry was activated: the main window takes the focus.
    std::function<void()> onActivated;
    // The window manager minimised the owner, or gave it back.
    std::function<void()> onMinimized;
    std::function<void()> onRestored;
    // The wheel over the owner (delta, 120 a notch).
    std::function<void(int delta)> onWheel;
    // A left click on the tray icon.
    std::function<void()> onTrayClick;
    // Tray menu commands 401 and 402 (403 closes through onCloseRequest).
    std::function<void(int command)> onTrayCommand;

    OwnerWindow() = default;
    ~OwnerWindow() override;

    // Creates it at the default place (410 x 68 near the screen's centre) and
    // shows it without taking the focus (a mapped window is what gives the
    // task bar its entry).
    bool Create();
    // Keeps it beneath the main window.
    void Follow(int px, int py, int pw, int ph);
    // The default rectangle on the primary screen.
    static ui::Rect DefaultRect();
    // Shown again (restored from a minimise), back at its default rectangle.
    void ResetPosition();

    // The tray icon: added with the application icon and the tip "Lumisto",
    // removed with the window or here.
    bool AddTrayIcon();
    void RemoveTrayIcon();
    bool HasTrayIcon() const { return m_tray != nullptr; }
    // Whether a notification area shows the icon now.
    bool TrayHostAvailable() const;
    // The tray menu at (cursor x - 30, cursor y - 80); nothing while it is open.
    void OpenTrayMenu();
    CPopupMenu& trayMenu() { return m_menu; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    CImage32 m_icon;
    CPopupMenu m_menu;
    std::unique_ptr<ui::TrayIcon> m_tray;
    bool m_minimized = false;
};
