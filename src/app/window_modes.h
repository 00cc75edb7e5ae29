#pragma once

#include <functional>

class CWindowBase;
class MiniBar;
class OwnerWindow;
class WindowGroup;

// How the group of windows changes as a whole: full mode and mini mode,
// minimising to the tray (or to the task bar without a tray host) and back,
// the tray icon's clicks and menu commands, bringing the player to the front,
// and the reset of every position. The windows belong to the assembly; this
// keeps the memory of what was shown. User-interface thread.
class WindowModes {
public:
    struct Hooks {
        std::function<void()> hideTooltip;
        std::function<void()> openSettings;  // tray command 402
        std::function<void()> closeMain;     // save positions, close the main window
    };

    WindowModes(WindowGroup& group, OwnerWindow& owner, CWindowBase& player, MiniBar& bar);
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const Hooks& hooks() const { return m_hooks; }

    bool miniMode() const;
    // The list manager's and video window's compact rectangles are taken,
    // what is shown is remembered, the owner and every window hide, and the
    // mini bar comes up (at the player's place on first use).
    void enterMiniMode();
    // The mini bar goes, the full-mode rectangles come back, and the owner
    // and exactly the windows that were shown show again.
    void leaveMiniMode();
    // The mini bar's exit: every window and the owner hide (clearing their
    // shown flags), the full-mode rectangles come back, then the positions
    // are saved and the main window closes. The bar still exists then, so
    // the next start is in mini mode again.
    void exitFromMiniBar();
    // Before the positions are saved: in mini mode the windows stand at their
    // full-mode rectangles in the files.
    void prepareSave();

    // Minimise: the group hides (the owner too when a tray host can bring
    // it back, else the owner is minimised).
    void minimise();
    void restore();
    // A left click on the tray icon: the mini bar to the front, or the
    // group minimised when the owner is visible, shown when it is not.
    void trayClick();
    // Tray menu commands 401 (reset) and 402 (settings).
    void trayCommand(int command);
    // A second instance or a remote control asked for the player.
    void bringToFront();
    // 401: mini mode left, the owner back at its default (shown first when
    // hidden), the mini bar placed at the player next time, every window of
    // the group at its default place.
    void resetPositions();

private:
    WindowGroup& m_group;
    OwnerWindow& m_owner;
    CWindowBase& m_player;
    MiniBar& m_bar;
    Hooks m_hooks;
    // What was shown when mini mode began.
    bool m_playerShown = false;
    bool m_siblingShown = false;
    bool m_shown[6] = {};
};
