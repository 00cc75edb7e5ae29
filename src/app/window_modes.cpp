/*
 * Switches the whole group of windows between full mode, mini mode and hidden. Whether the mini
 * bar exists is the only record of mini mode, so creating or destroying the bar is the switch
 * itself. Entering remembers which windows were visible and leaving shows just those again, so the
 * two belong together as a pair. Tray clicks, outside requests and the position reset first look
 * at that mode and then go through the same few operations.
 */
#include "app/window_modes.h"

#include "core/settings.h"
#include "toolkit/windows/owner_window.h"
#include "toolkit/windows/window_group.h"
#include "ui/minibar/mini_bar.h"

namespace {

// The player and the sibling window are missing here because they are handled by themselves, each
// with its own remembered flag.
constexpr GroupRole kOthers[] = {GroupRole::Playlist, GroupRole::Equaliser, GroupRole::ListManager, GroupRole::Video};

}  // namespace

WindowModes::WindowModes(WindowGroup& group, OwnerWindow& owner, CWindowBase& player, MiniBar& bar)
    : m_group(group), m_owner(owner), m_player(player), m_bar(bar) {}

bool WindowModes::miniMode() const {
    return m_bar.Exists();
}

void WindowModes::enterMiniMode() {
    if (miniMode()) {
        return;
    }
    if (m_hooks.hideTooltip) {
        m_hooks.hideTooltip();
    }
    m_group.UseCompactRects();
    // Visibility has to be read before the first Hide below; afterwards the windows would count as
    // hidden and leaving mini mode would bring none back.
    m_playerShown = m_player.IsVisible();
    CWindowBase* sibling = m_group.sibling();
    m_siblingShown = sibling != nullptr && sibling->IsVisible();
    for (GroupRole role : kOthers) {
        CWindowBase* w = m_group.window(role);
        m_shown[WindowGroup::index(role)] = w != nullptr && w->IsVisible();
    }
    m_owner.Hide(true);
    m_player.Hide(false);
    if (sibling != nullptr) {
        sibling->Hide(false);
    }
    for (GroupRole role : kOthers) {
        if (CWindowBase* w = m_group.window(role)) {
            w->Hide(false);
        }
    }
    Settings& s = settings();
    // A width of 0 or less means the bar has no stored place yet. With the player at 100, 50 and
    // 300 wide, the bar starts at 100, 50 with width 300 and its own fixed height.
    if (s.minibarW <= 0) {
        s.minibarX = m_player.x;
        s.minibarY = m_player.y;
        s.minibarW = m_player.width;
        s.minibarH = kMiniBarHeight;
    }
    m_bar.create();
}

void WindowModes::leaveMiniMode() {
    if (!miniMode()) {
        return;
    }
    m_bar.destroy();
    m_group.UseNormalRects();
    m_owner.ShowWithoutActivation();
    for (GroupRole role : kOthers) {
        CWindowBase* w = m_group.window(role);
        if (w != nullptr && m_shown[WindowGroup::index(role)]) {
            w->ShowWithoutActivation();
        }
    }
    CWindowBase* sibling = m_group.sibling();
    if (sibling != nullptr && m_siblingShown) {
        sibling->ShowWithoutActivation();
    }
    // The player comes last and is the only one activated, so the focus ends on it and does not
    // wander through the other windows.
    if (m_playerShown) {
        m_player.Show();
        m_player.Activate();
    }
}

void WindowModes::exitFromMiniBar() {
    for (GroupRole role : kOthers) {
        if (CWindowBase* w = m_group.window(role)) {
            w->Hide(true);
        }
    }
    m_player.Hide(true);
    m_owner.Hide(true);
    m_group.UseNormalRects();
    if (m_hooks.closeMain) {
        m_hooks.closeMain();
    }
}

void WindowModes::prepareSave() {
    // Only mini mode puts the compact rectangles in use, so outside it there is nothing to switch
    // back.
    if (miniMode()) {
        m_group.UseNormalRects();
    }
}

void WindowModes::minimise() {
    m_group.HideGroup(m_owner.TrayHostAvailable());
}

void WindowModes::restore() {
    m_group.ShowGroup();
    if (m_player.IsVisible()) {
        m_player.Activate();
    }
}

void WindowModes::trayClick() {
    if (miniMode()) {
        m_bar.SetTopmost(true);
        m_bar.ShowWithoutActivation();
        m_bar.Activate();
        return;
    }
    // A minimised owner is treated like a hidden one, so a click brings the group back where
    // minimising used the task bar.
    if (m_owner.IsVisible() && !m_owner.IsMinimized()) {
        minimise();
    } else {
        restore();
    }
}

void WindowModes::trayCommand(int command) {
    if (command == OwnerWindow::kCmdResetPositions) {
        resetPositions();
    } else if (command == OwnerWindow::kCmdSettings && m_hooks.openSettings) {
        m_hooks.openSettings();
    }
}

void WindowModes::bringToFront() {
    // In mini mode the click handler only raises the bar, so the request does not force the full
    // windows open.
    if (miniMode()) {
        trayClick();
        return;
    }
    restore();
    if (m_player.Exists()) {
        if (m_player.IsMinimized()) {
            m_player.Restore();
        }
        m_player.Show();
        m_player.Activate();
    }
}

void WindowModes::resetPositions() {
    leaveMiniMode();
    if (m_group.groupHidden()) {
        m_group.ShowGroup();
    }
    m_owner.ResetPosition();
    m_group.ResetPositions();
}
