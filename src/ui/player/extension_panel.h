#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/frame_window.h"
#include "toolkit/image.h"

// The panel that hangs below the main window with two buttons (the home
// page and the settings). It is a layered tool window as wide as the main
// window, created hidden; opening slides it down to 68 pixels a step per
// tick, closing slides it up and hides it at 1 pixel. Hover highlights of
// its buttons fade in and out on the tick. User-interface thread only.
class ExtensionPanel : public CFrameWindow {
public:
    static constexpr int kFullHeight = 68;
    static constexpr int kHelpArea = 2;

    struct Hooks {
        std::function<void(int area, int item)> showHelp;
        std::function<void(const std::string& url)> openUrl;
        std::function<void()> openSettings;
        std::function<void(int delta)> wheel;                // over the panel, as over the main window
        std::function<void(int virtualKey, bool down)> key;  // the panel has the focus: the player's keys
    };

    ExtensionPanel();
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const Hooks& hooks() const { return m_hooks; }

    // Creates the hidden panel under `mainWindow` and cuts its buttons.
    bool create(CWindowBase* owner, const CWindowBase& mainWindow);
    // Opening starts the slide down; closing the slide up.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Follows the main window's bottom edge and width.
    void follow(const CWindowBase& mainWindow);
    // One step of the slide and the fades; repaints only when something moved.
    void tick();
    // Whether a tick would still move the panel or fade a highlight.
    bool animating() const;

    // The height the panel shows now (0 while hidden).
    int currentHeight() const { return m_height; }
    // The button under a point: 1 home, 2 settings, 0 none.
    static int buttonAt(int px, int py);
    int hoverButton() const { return m_hover; }
    int highlight(int button) const { return m_alpha[button == 2 ? 1 : 0]; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void PaintBackground() override;

private:
    void compose();
    void setHover(int button);
    void applyGeometry();

    Hooks m_hooks;
    CImage32 m_home, m_settings, m_homeLit, m_settingsLit;
    bool m_open = false;
    int m_height = 0;
    int m_mainX = 0, m_mainY = 0, m_mainW = 0, m_mainH = 0;
    int m_hover = 0;
    int m_pressed = 0;
    int m_alpha[2] = {0, 0};
    bool m_dirty = true;
};
