/*
 * Makes the application's windows act as one group that snaps, moves, hides, locks and resets
 * together. add files a window with its hooks under a role and installs OnPositionChanging, which
 * rewrites proposed rectangles. MainWindowMoved handles moves of the main window outside its own
 * move loop; both share m_mainRect, so docked windows are not shifted twice. BeginModal and
 * HideGroup record the windows they changed, and EndModal and ShowGroup work from those records.
 * Windows are held by pointer and not owned, so remove must come before a window is destroyed.
 */
#include "toolkit/windows/window_group.h"

#include <algorithm>

#include "toolkit/window_base.h"
#include "toolkit/windows/docking.h"
#include "toolkit/windows/window_positions.h"

namespace {

ui::Rect rectOf(const CWindowBase& w) {
    return {w.x, w.y, w.width, w.height};
}

// The right and bottom bounds are exclusive here, unlike the inclusive edges used for docking; a
// window at x 0, 100 wide, contains 99 but not 100.
bool contains(const CWindowBase& w, ui::Point p) {
    return p.x >= w.x && p.y >= w.y && p.x < w.x + w.width && p.y < w.y + w.height;
}

}  // namespace

WindowGroup& windowGroup() {
    static WindowGroup group;
    return group;
}

void WindowGroup::add(GroupRole role, CWindowBase& window, GroupMember member) {
    Slot& slot = m_members[index(role)];
    slot.window = &window;
    slot.hooks = std::move(member);
    window.ownMoveLoop = true;
    // The callback captures the window by reference and the group by `this`; remove clears it, and
    // neither may go away before that.
    window.positionChanging = [this, &window](WindowPosChange& change) { OnPositionChanging(window, change); };
    if (slot.hooks.modeRects) {
        LoadModeRects(window, slot.rects.compact, slot.rects.normal);
    }
    if (role == GroupRole::Player) {
        // The last known place belonged to an earlier state. Forgetting it makes the next
        // MainWindowMoved record a place without dragging others along.
        m_mainKnown = false;
    }
}

void WindowGroup::remove(GroupRole role) {
    Slot& slot = m_members[index(role)];
    if (slot.window != nullptr) {
        slot.window->positionChanging = nullptr;
        slot.window->ownMoveLoop = false;
    }
    // Both lists hold plain pointers, so the window is taken out of them too; otherwise ShowGroup
    // or EndModal would reach for a window that may be gone.
    m_hiddenByMinimise.erase(std::remove(m_hiddenByMinimise.begin(), m_hiddenByMinimise.end(), slot.window),
                             m_hiddenByMinimise.end());
    m_disabled.erase(std::remove(m_disabled.begin(), m_disabled.end(), slot.window), m_disabled.end());
    slot = Slot{};
}

int WindowGroup::roleOf(const CWindowBase& window) const {
    for (int i = 0; i < kGroupRoleCount; ++i) {
        if (m_members[i].window == &window) {
            return i;
        }
    }
    return -1;
}

// The player is a main window at all times; another role counts as one only while its hook says
// so, and the answer is asked anew for each move.
bool WindowGroup::docksAsMain(GroupRole role) const {
    if (role == GroupRole::Player) {
        return true;
    }
    const GroupMember& hooks = m_members[index(role)].hooks;
    return hooks.docksAsMain && hooks.docksAsMain();
}

// The mini bar is left out, so no window snaps to it and it is never carried along as docked.
// Hidden windows stay in the list; the docking functions skip them.
std::vector<CWindowBase*> WindowGroup::dockingList() const {
    std::vector<CWindowBase*> list;
    for (GroupRole role :
         {GroupRole::Player, GroupRole::Playlist, GroupRole::Video, GroupRole::ListManager, GroupRole::Equaliser}) {
        if (CWindowBase* w = window(role); w != nullptr && w->Exists()) {
            list.push_back(w);
        }
    }
    return list;
}

void WindowGroup::OnPositionChanging(CWindowBase& window, WindowPosChange& proposal) {
    const int role = roleOf(window);
    if (role < 0 || !m_snapping || proposal.w <= 0) {
        return;
    }
    // Moves made by the program on an inactive window keep the place they asked for. A user's drag
    // counts even when the window manager has not yet made the window active.
    if ((proposal.flags & kPosUserDrag) == 0 && !window.IsActive()) {
        return;
    }
    const bool isMain = docksAsMain(static_cast<GroupRole>(role));
    const std::vector<CWindowBase*> list = dockingList();
    std::vector<CWindowBase*> docked;
    if (isMain) {
        // The cluster is taken at the window's present place, before anything moves; once the
        // first window had shifted, the touching tests would no longer hold.
        docked = DockedTo(window, rectOf(window), list);
    }
    ui::Rect r{proposal.x, proposal.y, proposal.w, proposal.h};
    if (SnapToScreen(r, ScreenUnder(r, GetScreenRects()), kSnapDistance, window.dragMode)) {
        proposal.x = r.x;
        proposal.y = r.y;
        proposal.w = r.w;
        proposal.h = r.h;
    }
    if (isMain && window.dragMode == 9) {
        // The shift is measured after the screen snap: a main window at x 100 proposed at x 10
        // snaps to 0, so docked windows move by -100 and not by -90.
        const int dx = proposal.x - window.x;
        const int dy = proposal.y - window.y;
        if (dx != 0 || dy != 0) {
            for (CWindowBase* w : docked) {
                w->SetPosition(w->x + dx, w->y + dy);
            }
            if (m_volumePopUp != nullptr && m_volumePopUp->Exists()) {
                m_volumePopUp->SetPosition(m_volumePopUp->x + dx, m_volumePopUp->y + dy);
            }
        }
        // Recording the place the player is about to take lets a later MainWindowMoved find no
        // difference and leave the docked windows alone.
        if (static_cast<GroupRole>(role) == GroupRole::Player) {
            m_mainKnown = true;
            m_mainRect = {proposal.x, proposal.y, proposal.w, proposal.h};
        }
        return;
    }
    // A main window that is being resized also stops here: it snaps to the screen but never to the
    // other windows, which dock to it instead.
    if (static_cast<GroupRole>(role) == GroupRole::MiniBar || isMain) {
        return;  // the mini bar keeps to the screen's edges
    }
    // `r` already carries the screen's corrections, so snapping to windows starts from there and
    // has the last word.
    if (SnapToWindows(list, window, r, kSnapDistance, false)) {
        proposal.x = r.x;
        proposal.y = r.y;
        proposal.w = r.w;
        proposal.h = r.h;
    }
}

void WindowGroup::MainWindowMoved(const CWindowBase& main) {
    const ui::Rect now = rectOf(main);
    const ui::Rect before = m_mainRect;
    const bool known = m_mainKnown;
    // The new place is stored before the checks below, so a move that is skipped now is not added
    // to the next one.
    m_mainKnown = true;
    m_mainRect = now;
    // In its own move loop the docked windows were already carried along by OnPositionChanging.
    if (!known || !m_snapping || main.InOwnMoveLoop() || !main.IsVisible()) {
        return;
    }
    const int dx = now.x - before.x;
    const int dy = now.y - before.y;
    // Only a pure move takes the others along; a change of size leaves them where they are.
    if ((dx == 0 && dy == 0) || now.w != before.w || now.h != before.h) {
        return;
    }
    // The main window has already moved while the docked ones still stand at its former place,
    // hence the search around `before`.
    for (CWindowBase* w : DockedTo(main, before, dockingList())) {
        w->SetPosition(w->x + dx, w->y + dy);
    }
}

// ---------------------------------------------------------------- modal

bool WindowGroup::BeginModal() {
    // Modal states do not nest. A caller that gets false must not call EndModal, since that would
    // unlock the windows for the dialog still open.
    if (m_modal) {
        return false;
    }
    m_modal = true;
    if (m_hideTooltip) {
        m_hideTooltip();
    }
    m_disabled.clear();
    for (GroupRole role : {GroupRole::Player, GroupRole::MiniBar, GroupRole::ListManager, GroupRole::Video,
                           GroupRole::Equaliser, GroupRole::Playlist}) {
        CWindowBase* w = window(role);
        // Only windows that were enabled are noted, so one disabled for another reason stays
        // disabled after EndModal.
        if (w != nullptr && w->Exists() && w->IsEnabled()) {
            w->Enable(false);
            m_disabled.push_back(w);
        }
    }
    return true;
}

void WindowGroup::EndModal() {
    for (CWindowBase* w : m_disabled) {
        if (w->Exists()) {
            w->Enable(true);
        }
    }
    m_disabled.clear();
    m_modal = false;
}

// ---------------------------------------------------------------- wheel

void WindowGroup::RouteWheel(int delta, ui::Point cursor) {
    // Whole notches only, rounded towards zero: -240 gives -2, while 60 gives 0 and is dropped,
    // not saved up.
    const int steps = delta / 120;
    CWindowBase* chosen = nullptr;
    int chosenRole = -1;
    for (GroupRole role : {GroupRole::Player, GroupRole::MiniBar, GroupRole::ListManager, GroupRole::Video,
                           GroupRole::Playlist, GroupRole::Equaliser}) {
        CWindowBase* w = window(role);
        if (w == nullptr || !w->Exists() || !w->IsVisible() || !contains(*w, cursor)) {
            continue;
        }
        // Without an active window under the pointer the search runs on, and the last match in the
        // list is kept.
        chosen = w;
        chosenRole = index(role);
        // The window in front (the active one) wins over any below it.
        if (w->IsActive()) {
            break;
        }
    }
    if (steps == 0 || chosenRole == index(GroupRole::MiniBar)) {
        return;
    }
    // With the pointer over no window of the group, the player gets the wheel.
    const GroupMember& hooks =
        chosen != nullptr ? m_members[chosenRole].hooks : m_members[index(GroupRole::Player)].hooks;
    if (hooks.wheel) {
        hooks.wheel(steps);
    }
}

// ---------------------------------------------------------------- minimise

void WindowGroup::HideGroup(bool trayHost) {
    auto hide = [this](CWindowBase* w) {
        if (w != nullptr && w->Exists() && w->IsVisible()) {
            w->Hide(false);
            // The list is not cleared first, so a second HideGroup before ShowGroup adds to it;
            // the search keeps a window from being entered twice.
            if (std::find(m_hiddenByMinimise.begin(), m_hiddenByMinimise.end(), w) == m_hiddenByMinimise.end()) {
                m_hiddenByMinimise.push_back(w);
            }
        }
    };
    for (const Slot& slot : m_members) {
        hide(slot.window);
    }
    hide(m_sibling);
    if (m_volumePopUp != nullptr && m_volumePopUp->Exists()) {
        // The pop-up is destroyed and not recorded, so ShowGroup does not bring it back.
        m_volumePopUp->DestroyPlatformWindow();
    }
    if (m_owner == nullptr || !m_owner->Exists()) {
        return;
    }
    // With a tray icon to return through, the owner can vanish completely; otherwise it is
    // minimised, which keeps a task-bar entry to click.
    if (trayHost) {
        m_owner->Hide(true);
    } else if (!m_owner->IsMinimized()) {
        m_owner->Minimize();
    }
}

void WindowGroup::ShowGroup() {
    if (m_owner != nullptr && m_owner->Exists()) {
        if (m_owner->IsMinimized()) {
            m_owner->Restore();
        }
        m_owner->ShowWithoutActivation();
    }
    // The list is emptied before any window is shown, so a hide set off by the loop goes into a
    // fresh list and cannot disturb the one being walked.
    const std::vector<CWindowBase*> hidden = std::move(m_hiddenByMinimise);
    m_hiddenByMinimise.clear();
    for (CWindowBase* w : hidden) {
        // A window whose `shown` was cleared in the meantime stays hidden.
        if (w->Exists() && w->shown) {
            w->ShowWithoutActivation();
        }
    }
}

// ---------------------------------------------------------------- positions

void WindowGroup::ResetPositions() {
    for (GroupRole role : {GroupRole::MiniBar, GroupRole::Player, GroupRole::Playlist, GroupRole::ListManager,
                           GroupRole::Video, GroupRole::Equaliser}) {
        Slot& slot = m_members[index(role)];
        if (slot.window == nullptr) {
            continue;
        }
        // A window's own reset hook takes precedence over its default rectangle; with neither it
        // stays where it is.
        if (slot.hooks.resetPosition) {
            slot.hooks.resetPosition();
        } else if (slot.hooks.defaultRect) {
            const ui::Rect r = slot.hooks.defaultRect();
            slot.window->SetRect(r.x, r.y, r.w, r.h);
        }
        if (role == GroupRole::Player) {
            // The jump to the default place must not count as a move to follow, or windows docked
            // at the old place would be shifted by it.
            m_mainKnown = false;
        }
    }
}

void WindowGroup::SavePositions() const {
    // The mini bar is not saved here.
    for (GroupRole role :
         {GroupRole::Player, GroupRole::Playlist, GroupRole::ListManager, GroupRole::Video, GroupRole::Equaliser}) {
        const Slot& slot = m_members[index(role)];
        if (slot.window == nullptr) {
            continue;
        }
        SaveWindowPosition(*slot.window);
        if (slot.hooks.modeRects) {
            SaveModeRects(*slot.window, slot.rects.compact, slot.rects.normal);
        }
    }
}

// ---------------------------------------------------------------- mini mode

// Each window with mode rectangles remembers where it stands as the mode it
// leaves and takes the rectangle of the mode it enters (when one was stored).
void WindowGroup::swapModeRects(bool toCompact) {
    for (Slot& slot : m_members) {
        if (slot.window == nullptr || !slot.hooks.modeRects) {
            continue;
        }
        CWindowBase& w = *slot.window;
        (toCompact ? slot.rects.normal : slot.rects.compact) = rectOf(w);
        // A width of 0 means nothing was stored for that mode: the window then keeps its place,
        // which has just been noted for the mode it leaves.
        const ui::Rect& next = toCompact ? slot.rects.compact : slot.rects.normal;
        if (next.w > 0) {
            w.SetRect(next.x, next.y, next.w, next.h);
        }
    }
}

// Calls must alternate with UseNormalRects: a second one in a row would record the compact place
// as the normal one.
void WindowGroup::UseCompactRects() {
    swapModeRects(true);
}

void WindowGroup::UseNormalRects() {
    swapModeRects(false);
}
