#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/window_system.h"
#include "toolkit/modal.h"
#include "toolkit/window_messages.h"

class CWindowBase;

// The application's top-level windows as one group: the main window, the
// mini bar, the video window, the playlist window, the list manager and the
// equaliser, with the owner window (the task-bar and tray window), the volume
// pop-up and the extension panel beside them. Windows that do not exist (yet)
// are simply absent and skipped by everything here; a window joins with one
// call to `add` when it is created.
//
// The group docks its windows while they are dragged (the main window takes
// every window touching it along), routes the wheel to the window under the
// pointer, disables itself while a modal box or dialog is open, hides and
// shows itself around a minimise, resets and saves the positions, and keeps
// the mini mode's memory. User-interface thread.

enum class GroupRole { Player, MiniBar, Video, Playlist, ListManager, Equaliser };
inline constexpr int kGroupRoleCount = 6;

// What a window tells the group when it joins; every hook is optional.
struct GroupMember {
    // The window's wheel action, in notches (delta / 120, positive away from
    // the user). Empty: the window ignores the wheel.
    std::function<void(int steps)> wheel;
    // The window's default rectangle (first start, reset, a saved place that
    // no screen shows any more).
    std::function<ui::Rect()> defaultRect;
    // Back to the default place; empty: the default rectangle is applied.
    std::function<void()> resetPosition;
    // The window docks as the main window does (the video window while it is
    // attached). The main window always does.
    std::function<bool()> docksAsMain;
    // The window has a compact (mini-mode) and a normal rectangle, kept in
    // "NAME.wp2" (the list manager and the video window).
    bool modeRects = false;
};

class WindowGroup final : public ModalGroup {
public:
    // Joins `window` in `role` (replacing an earlier one): its drags run the
    // toolkit's own move loop through the docking step. A window with mode
    // rectangles has them read from its file.
    void add(GroupRole role, CWindowBase& window, GroupMember member = {});
    void remove(GroupRole role);
    CWindowBase* window(GroupRole role) const { return m_members[index(role)].window; }
    const GroupMember& member(GroupRole role) const { return m_members[index(role)].hooks; }

    void setOwner(CWindowBase* owner) { m_owner = owner; }
    CWindowBase* owner() const { return m_owner; }
    void setVolumePopUp(CWindowBase* popUp) { m_volumePopUp = popUp; }
    // The extension panel, which hangs below the main window.
    void setSibling(CWindowBase* sibling) { m_sibling = sibling; }
    CWindowBase* sibling() const { return m_sibling; }
    // Hides the floating help (before a modal box).
    void setHideTooltip(std::function<void()> hide) { m_hideTooltip = std::move(hide); }
    // Off where windows have no global positions (Wayland without XWayland).
    void setSnapping(bool on) { m_snapping = on; }
    bool snapping() const { return m_snapping; }

    // ---- docking
    // The docking step of a window of the group: the platform (or the
    // toolkit's move loop) proposes `proposal`; it is snapped to the screen
    // under its centre, the main window takes its docked windows (and the
    // volume pop-up) along by the same offset, other windows snap to the
    // group. Only for the active window (a drag of the move loop counts as
    // active) and a positive width.
    void OnPositionChanging(CWindowBase& window, WindowPosChange& proposal);
    // The main window has moved by other means (the window manager reports
    // its own moves afterwards): what was docked to its old place follows.
    void MainWindowMoved(const CWindowBase& main);
    // The docking list in order: player, playlist, video, list manager,
    // equaliser (existing ones).
    std::vector<CWindowBase*> dockingList() const;

    // ---- modal state
    bool BeginModal() override;
    void EndModal() override;
    bool modal() const { return m_modal; }

    // ---- the wheel
    // `delta` (120 a notch) turned with the pointer at `cursor`: the window
    // under it gets the notches (the mini bar ignores them), the main
    // window when none is.
    void RouteWheel(int delta, ui::Point cursor);

    // ---- minimise
    // Hides every visible group window (and the extension panel) keeping
    // their shown flags, then the owner: hidden when a notification area can
    // bring it back, else minimised, so the program never vanishes.
    void HideGroup(bool trayHost);
    // Shows the owner and what HideGroup hid.
    void ShowGroup();
    bool groupHidden() const { return !m_hiddenByMinimise.empty(); }

    // ---- positions
    // Every member back to its default place (mini bar, player, playlist,
    // list manager, video, equaliser).
    void ResetPositions();
    // The position files of the player, playlist, list manager, video and
    // equaliser windows, and the mode rectangles.
    void SavePositions() const;

    // ---- mini mode memory
    struct ModeRects {
        ui::Rect compact;
        ui::Rect normal;
    };
    ModeRects& modeRects(GroupRole role) { return m_members[index(role)].rects; }
    // The windows with mode rectangles take their compact rectangle (if one
    // was stored) and remember the normal one; and back.
    void UseCompactRects();
    void UseNormalRects();

    static int index(GroupRole role) { return static_cast<int>(role); }

private:
    struct Slot {
        CWindowBase* window = nullptr;
        GroupMember hooks;
        ModeRects rects;
    };
    bool docksAsMain(GroupRole role) const;
    void swapModeRects(bool toCompact);
    int roleOf(const CWindowBase& window) const;

    std::array<Slot, kGroupRoleCount> m_members{};
    CWindowBase* m_owner = nullptr;
    CWindowBase* m_volumePopUp = nullptr;
    CWindowBase* m_sibling = nullptr;
    std::function<void()> m_hideTooltip;
    bool m_snapping = true;
    bool m_modal = false;
    std::vector<CWindowBase*> m_disabled;
    std::vector<CWindowBase*> m_hiddenByMinimise;
    bool m_mainKnown = false;
    ui::Rect m_mainRect;
};

// The application's group (one per process).
WindowGroup& windowGroup();
