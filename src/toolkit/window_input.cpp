/*
 * Receives the events of one native top-level window and passes them on as direct WindowProc calls
 * to the root window or one of its children. Mouse events share one path: the busy check, then the
 * fallback drag for moves, then deliverMouse, which picks the target by hit test or capture and
 * converts the point to its coordinates. File drops and drags use the same hit test, then climb
 * the parents until a window takes them. Handlers may close windows at any point, so m_root is
 * tested again after many sends, and the native entry points that send messages hold a reference
 * to the router.
 */
#include "toolkit/window_input.h"

#include <algorithm>

#include "toolkit/busy_indicator.h"
#include "toolkit/drop_target.h"
#include "toolkit/window_base.h"

namespace {

// The rectangle is half-open: a child at x 10 with width 20 takes 10 to 29. A hidden or disabled
// child is passed over, so the point falls to a sibling beneath it or to the parent.
bool childAccepts(const CWindowBase& child, int x, int y) {
    return child.Exists() && child.IsVisible() && child.IsEnabled() && x >= child.x && y >= child.y &&
           x < child.x + child.width && y < child.y + child.height;
}

// Each child is painted before its own children and earlier siblings before later ones, so later
// windows draw on top; windowAt searches in the opposite order to match. A hidden child hides its
// whole subtree.
void paintChildren(CWindowBase& window) {
    // Children copy is taken: a paint may create or destroy children.
    const std::vector<CWindowBase*> children = window.Children();
    for (CWindowBase* child : children) {
        if (child->Exists() && child->IsVisible()) {
            child->WindowProc(kMsgPaint, 0, 0);
            paintChildren(*child);
        }
    }
}

}  // namespace

void TopLevelRouter::nativeMoved(int x, int y) {
    // Keeps the router alive until the function ends: the handler may destroy the window that
    // holds it, and members are still read after such calls.
    const auto self = shared_from_this();
    if (m_root != nullptr) {
        m_root->WindowProc(kMsgMove, 0, MakePointParam(x, y));
    }
}

void TopLevelRouter::nativeResized(int w, int h) {
    const auto self = shared_from_this();
    if (m_root != nullptr) {
        m_root->WindowProc(kMsgSize, 0, MakePointParam(w, h));
    }
}

// Returns a pointer to the window's own canvas, not a copy, for the native side to show; null when
// the paint closed the window or the canvas is empty. That is why paintTree is told not to present
// here.
const CImage32* TopLevelRouter::nativePaint() {
    const auto self = shared_from_this();
    m_nativePainting = true;
    paintTree(false);
    m_nativePainting = false;
    return m_root != nullptr && !m_root->canvas.empty() ? &m_root->canvas : nullptr;
}

void TopLevelRouter::paintTree(bool presentAtEnd) {
    if (m_root == nullptr) {
        return;
    }
    const auto self = shared_from_this();
    // A counter rather than a flag, because a paint handler may start another paintTree; only the
    // outermost one, back at 0, presents.
    ++m_folding;
    m_root->WindowProc(kMsgPaint, 0, 0);
    // The window's own paint may have closed it, which leaves no children to paint.
    if (m_root != nullptr) {
        paintChildren(*m_root);
    }
    --m_folding;
    if (presentAtEnd && m_folding == 0 && !m_nativePainting && m_root != nullptr && m_root->surface != nullptr &&
        !m_root->canvas.empty()) {
        if (m_root->surface->isLayered()) {
            m_root->surface->presentLayered(m_root->canvas);
        } else {
            m_root->surface->present(m_root->canvas, {0, 0, m_root->canvas.width, m_root->canvas.height});
        }
    }
}

// Only passes the request on; whether the window really closes is up to its kMsgClose handling.
void TopLevelRouter::nativeCloseRequest() {
    const auto self = shared_from_this();
    if (m_root != nullptr) {
        m_root->WindowProc(kMsgClose, 0, 0);
    }
}

// Goes down recursively, shifting the point into each child's coordinates: (50, 60) over a child
// at (10, 20) becomes (40, 40) inside it. Where no child accepts the point, the window itself is
// the answer, so the result is never null.
CWindowBase* TopLevelRouter::windowAt(CWindowBase* window, int x, int y, int& localX, int& localY) {
    const std::vector<CWindowBase*>& children = window->Children();
    // Last to first, since later children are painted over earlier ones and must be hit first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (childAccepts(**it, x, y)) {
            return windowAt(*it, x - (*it)->x, y - (*it)->y, localX, localY);
        }
    }
    localX = x;
    localY = y;
    return window;
}

void TopLevelRouter::sendLeaves(CWindowBase* under) {
    // A window is left when the pointer is over another window, even one of
    // its own children.
    std::vector<CWindowBase*> left;
    for (CWindowBase* window : m_leaveTracked) {
        if (window != under) {
            left.push_back(window);
        }
    }
    // Entries are removed before anything is sent, so each request yields one leave, and a handler
    // that asks for tracking again keeps its new entry.
    for (CWindowBase* window : left) {
        m_leaveTracked.erase(window);
    }
    for (CWindowBase* window : left) {
        if (m_root == nullptr) {
            return;
        }
        // Each send may destroy windows, which then drop out of the table.
        if (FindWindowObject(window->handle) == window) {
            window->WindowProc(kMsgMouseLeave, 0, 0);
        }
    }
}

// Sends one mouse message to the capture holder or, without one, to the window under the point. x
// and y are relative to the root; the target receives them in its own coordinates.
void TopLevelRouter::deliverMouse(std::uint32_t message, std::uintptr_t wparam, int x, int y) {
    if (m_root == nullptr) {
        return;
    }
    int localX = 0;
    int localY = 0;
    CWindowBase* under = windowAt(m_root, x, y, localX, localY);
    // Leaves go out before the move, so the old window hears of its loss before the new one hears
    // of the pointer. They follow the window really under the pointer, even while another holds
    // the capture.
    if (message == kMsgMouseMove) {
        sendLeaves(under);
    }
    if (m_root == nullptr) {
        return;
    }
    CWindowBase* target = under;
    // The holder may be anywhere in the tree, so its offset comes from screen origins. With the
    // root at (100, 100) and the holder at (110, 130), the point (50, 60) becomes (40, 30);
    // outside the holder the results can be negative or exceed its size.
    if (m_capture != nullptr) {
        target = m_capture;
        int ox = 0;
        int oy = 0;
        int rx = 0;
        int ry = 0;
        target->ScreenOrigin(ox, oy);
        m_root->ScreenOrigin(rx, ry);
        localX = x - (ox - rx);
        localY = y - (oy - ry);
    }
    // A window that did not ask for double clicks gets the second press as an ordinary one, so
    // fast clicking loses no presses.
    if (message == kMsgLButtonDblClk && !target->doubleClick) {
        message = kMsgLButtonDown;
    } else if (message == kMsgRButtonDblClk && !target->doubleClick) {
        message = kMsgRButtonDown;
    }
    // Cleared just before the send, so that afterwards it tells whether this very message led to
    // applyCursor.
    m_cursorSet = false;
    const std::intptr_t point = MakePointParam(localX, localY);
    target->WindowProc(message, wparam, point);
    // A handler that chose no cursor gets the arrow back; otherwise the shape set by the
    // previously hovered window would stay.
    if (message == kMsgMouseMove && !m_cursorSet && m_root != nullptr && m_root->surface != nullptr &&
        m_cursor != ui::CursorShape::Arrow) {
        m_cursor = ui::CursorShape::Arrow;
        m_root->surface->setCursor(m_cursor);
    }
}

void TopLevelRouter::nativeMouseMove(int x, int y, std::uint32_t keys) {
    const auto self = shared_from_this();
    m_pointerX = x;
    m_pointerY = y;
    if (IsBusy()) {
        return;
    }
    // During a fallback drag, moves drive the window's rectangle and are not delivered. A move
    // without the left button means the release was missed, so the drag ends and the move is
    // handled normally.
    if (m_dragging) {
        if ((keys & kMkLButton) != 0) {
            followFallbackDrag();
            return;
        }
        m_dragging = false;
    }
    if (m_leftDown && (keys & kMkLButton) == 0) {
        // The window manager kept the release of an interactive move or
        // resize; the window still hears of it.
        m_leftDown = false;
        deliverMouse(kMsgLButtonUp, keys, x, y);
    }
    deliverMouse(kMsgMouseMove, keys, x, y);
}

void TopLevelRouter::nativeMouseButton(ui::MouseButton button, bool down, bool doubleClick, int x, int y,
                                       std::uint32_t keys) {
    const auto self = shared_from_this();
    m_pointerX = x;
    m_pointerY = y;
    if (IsBusy()) {
        return;
    }
    std::uint32_t message = 0;
    switch (button) {
    case ui::MouseButton::Left:
        message = down ? (doubleClick ? kMsgLButtonDblClk : kMsgLButtonDown) : kMsgLButtonUp;
        // Recorded before delivery and only when not busy: a release dropped while busy leaves
        // this true, and the next move without the button then delivers the missing release.
        m_leftDown = down;
        if (!down) {
            m_dragging = false;
        }
        break;
    case ui::MouseButton::Right:
        message = down ? (doubleClick ? kMsgRButtonDblClk : kMsgRButtonDown) : kMsgRButtonUp;
        break;
    case ui::MouseButton::Middle:
        message = down ? kMsgMButtonDown : kMsgMButtonUp;
        break;
    }
    deliverMouse(message, keys, x, y);
}

void TopLevelRouter::nativeMouseWheel(int delta, int x, int y, std::uint32_t keys) {
    const auto self = shared_from_this();
    if (IsBusy()) {
        return;
    }
    // Keys go in the low 16 bits and the signed delta in the next 16: -120 is stored as 0xFF88, so
    // the receiver must read that half as a signed 16-bit value.
    const std::uintptr_t wparam = (keys & 0xFFFF) | (static_cast<std::uintptr_t>(delta & 0xFFFF) << 16);
    deliverMouse(kMsgMouseWheel, wparam, x, y);
}

void TopLevelRouter::nativeMouseLeave() {
    const auto self = shared_from_this();
    // A capture or a drag still owns the pointer outside the window, so tracked windows keep their
    // entries for a later leave.
    if (m_capture == nullptr && !m_dragging) {
        sendLeaves(nullptr);
    }
}

// Keys go to the root only, never directly to a child; of the modifier bits, just Shift and
// Control are passed on.
void TopLevelRouter::nativeKey(int virtualKey, bool down, std::uint32_t keys) {
    const auto self = shared_from_this();
    if (m_root != nullptr && !IsBusy()) {
        m_root->WindowProc(down ? kMsgKeyDown : kMsgKeyUp, static_cast<std::uintptr_t>(virtualKey),
                           static_cast<std::intptr_t>(keys & (kMkShift | kMkControl)));
    }
}

void TopLevelRouter::nativeActivation(bool active) {
    const auto self = shared_from_this();
    if (m_root != nullptr) {
        m_root->WindowProc(kMsgActivate, active ? 1 : 0, 0);
    }
}

void TopLevelRouter::nativeFilesDropped(const std::vector<std::string>& paths, int x, int y) {
    const auto self = shared_from_this();
    if (m_root == nullptr || IsBusy()) {
        return;
    }
    int localX = 0;
    int localY = 0;
    CWindowBase* target = windowAt(m_root, x, y, localX, localY);
    // Up to the first window that takes files, in its own coordinates.
    while (target != nullptr && !target->AcceptsFiles()) {
        localX += target->x;
        localY += target->y;
        target = target->parent;
    }
    if (target != nullptr) {
        // The parameter points to the caller's list, so the handler must copy any paths it wants
        // to keep.
        target->WindowProc(kMsgDropFiles, reinterpret_cast<std::uintptr_t>(&paths), MakePointParam(localX, localY));
    }
}

// The innermost window under the point that has a drop target, with the
// point in its coordinates; null when none has.
CWindowBase* TopLevelRouter::dropTargetAt(int x, int y, int& localX, int& localY) {
    CWindowBase* window = windowAt(m_root, x, y, localX, localY);
    while (window != nullptr && window->DropTarget() == nullptr) {
        if (window->parent != nullptr) {
            localX += window->x;
            localY += window->y;
        }
        window = window->parent;
    }
    return window;
}

void TopLevelRouter::leaveDragTarget() {
    CWindowBase* left = m_dragTarget;
    // Cleared before the call, so a nested leave from inside the handler finds no target and is
    // not sent twice.
    m_dragTarget = nullptr;
    if (left != nullptr && left->DropTarget() != nullptr) {
        left->DropTarget()->OnDragLeave();
    }
}

// Enter and over (or, with `drop`, the drop) for the target under the
// point; moving from one target to another leaves the first and enters the
// second, so a target always hears enter before over or drop.
int TopLevelRouter::dragAt(const ui::DragInfo& drag, bool drop) {
    if (m_root == nullptr) {
        return -1;
    }
    int localX = 0;
    int localY = 0;
    CWindowBase* target = dropTargetAt(drag.x, drag.y, localX, localY);
    if (target != m_dragTarget) {
        leaveDragTarget();
    }
    if (target == nullptr || m_root == nullptr) {
        return -1;
    }
    DragEvent event;
    event.x = localX;
    event.y = localY;
    event.keys = drag.keys;
    event.allowed = drag.allowed;
    event.internal = drag.internal;
    event.uriList = drag.uriList;
    // Taken before the enter is sent, so that a drop can check afterwards whether the same window
    // still exists.
    const WindowHandle handle = target->handle;
    if (target != m_dragTarget) {
        m_dragTarget = target;
        target->DropTarget()->OnDragEnter(event);
    } else if (!drop) {
        target->DropTarget()->OnDragOver(event);
    }
    if (drop) {
        m_dragTarget = nullptr;
        // The enter may have closed the target.
        if (FindWindowObject(handle) != target || target->DropTarget() == nullptr) {
            return ui::kDropEffectNone;
        }
        // Discards whatever effect the enter left in the event; a drop counts as refused unless
        // OnDrop sets one.
        event.effect = ui::kDropEffectNone;
        target->DropTarget()->OnDrop(event);
    }
    return static_cast<int>(event.effect & drag.allowed);
}

int TopLevelRouter::nativeDragEnter(const ui::DragInfo& drag) {
    const auto self = shared_from_this();
    return dragAt(drag, false);
}

int TopLevelRouter::nativeDragOver(const ui::DragInfo& drag) {
    const auto self = shared_from_this();
    return dragAt(drag, false);
}

void TopLevelRouter::nativeDragLeave() {
    const auto self = shared_from_this();
    leaveDragTarget();
}

int TopLevelRouter::nativeDragDrop(const ui::DragInfo& drag) {
    const auto self = shared_from_this();
    return dragAt(drag, true);
}

void TopLevelRouter::nativeMinimized(bool minimized) {
    const auto self = shared_from_this();
    if (m_root != nullptr) {
        // The size sent is the stored one, unchanged; only wparam tells the window whether it was
        // minimized or restored.
        m_root->WindowProc(kMsgSize, minimized ? kSizeMinimized : kSizeRestored,
                           MakePointParam(m_root->width, m_root->height));
    }
}

void TopLevelRouter::nativePointerScreen(int x, int y) {
    m_screenKnown = true;
    m_screen = {x, y};
}

ui::Point TopLevelRouter::pointerOnScreen() const {
    // A position reported by the window system wins once there has been one; until then the
    // pointer is queried.
    return m_screenKnown ? m_screen : GetCursorPosition();
}

// There is one holder at a time; a new one simply replaces the old, which is sent no message from
// here.
void TopLevelRouter::setCapture(CWindowBase* window) {
    m_capture = window;
    if (m_root != nullptr && m_root->surface != nullptr) {
        m_root->surface->captureMouse(true);
    }
}

void TopLevelRouter::releaseCapture(CWindowBase* window) {
    // A window that is not the holder cannot end another's capture; null releases it whoever holds
    // it.
    if (m_capture != window && window != nullptr) {
        return;
    }
    m_capture = nullptr;
    if (m_root != nullptr && m_root->surface != nullptr) {
        m_root->surface->captureMouse(false);
    }
}

void TopLevelRouter::applyCursor(ui::CursorShape shape) {
    // Set even when the shape is unchanged, otherwise deliverMouse would fall back to the arrow
    // after this move.
    m_cursorSet = true;
    if (shape != m_cursor && m_root != nullptr && m_root->surface != nullptr) {
        m_cursor = shape;
        m_root->surface->setCursor(shape);
    }
}

// Drops the plain pointers kept to a window that is going away, so later events do not reach it
// through them.
void TopLevelRouter::forget(CWindowBase* window) {
    if (m_capture == window) {
        m_capture = nullptr;
    }
    if (m_dragTarget == window) {
        m_dragTarget = nullptr;  // a closed target hears nothing more
    }
    m_leaveTracked.erase(window);
}

void TopLevelRouter::beginFallbackDrag(int edge) {
    if (m_root == nullptr) {
        return;
    }
    // The pointer's place on the screen, never its place in the window: the
    // window moves under it, and events queued before a move still carry
    // coordinates relative to where the window was.
    const ui::Point pointer = pointerOnScreen();
    m_dragging = true;
    m_dragEdge = edge;
    m_dragStartX = pointer.x;
    m_dragStartY = pointer.y;
    m_startX = m_root->x;
    m_startY = m_root->y;
    m_startW = m_root->width;
    m_startH = m_root->height;
}

void TopLevelRouter::followFallbackDrag() {
    const ui::Point pointer = pointerOnScreen();
    // Offsets are measured from the start of the drag, not from the last move, so a proposal that
    // was clamped or corrected does not shift the ones after it.
    const int dx = pointer.x - m_dragStartX;
    const int dy = pointer.y - m_dragStartY;
    WindowPosChange change;
    change.flags = kPosUserDrag;
    if (m_dragEdge == 0) {
        change.x = m_startX + dx;
        change.y = m_startY + dy;
        change.w = m_root->width;
        change.h = m_root->height;
    } else {
        // Preset to nearly unlimited, 1 to 32767, for windows that leave the limits as they are.
        MinMaxInfo limits;
        limits.minTrackW = 1;
        limits.minTrackH = 1;
        limits.maxTrackW = 0x7FFF;
        limits.maxTrackH = 0x7FFF;
        m_root->WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&limits));
        // Edges 1 to 4 are left, right, top and bottom; 5 to 8 are the corners top-left,
        // top-right, bottom-left and bottom-right, which set one horizontal and one vertical flag.
        const bool left = m_dragEdge == 1 || m_dragEdge == 5 || m_dragEdge == 7;
        const bool right = m_dragEdge == 2 || m_dragEdge == 6 || m_dragEdge == 8;
        const bool top = m_dragEdge == 3 || m_dragEdge == 5 || m_dragEdge == 6;
        const bool bottom = m_dragEdge == 4 || m_dragEdge == 7 || m_dragEdge == 8;
        // If the limits contradict each other, the minimum wins.
        auto clampSize = [](int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
        change.x = m_startX;
        change.y = m_startY;
        change.w = m_startW;
        change.h = m_startH;
        if (right) {
            change.w = clampSize(m_startW + dx, limits.minTrackW, limits.maxTrackW);
        } else if (left) {
            change.w = clampSize(m_startW - dx, limits.minTrackW, limits.maxTrackW);
            // Derived from the clamped width so the right edge stays put: from x 100, width 300
            // and minimum 200, dragging 150 to the right gives width 200 and x 200, with the right
            // edge still at 400.
            change.x = m_startX + m_startW - change.w;
        }
        if (bottom) {
            change.h = clampSize(m_startH + dy, limits.minTrackH, limits.maxTrackH);
        } else if (top) {
            change.h = clampSize(m_startH - dy, limits.minTrackH, limits.maxTrackH);
            change.y = m_startY + m_startH - change.h;
        }
    }
    // The window sees each proposal before it is applied and may correct it
    // (docking); windows that do not care leave it as it is.
    m_root->WindowProc(kMsgWindowPosChanging, 0, reinterpret_cast<std::intptr_t>(&change));
    // The handler may have closed the window. A proposal equal to the current rectangle is
    // skipped, which spares a needless SetRect when docking holds the window in place.
    if (m_root != nullptr &&
        (change.x != m_root->x || change.y != m_root->y || change.w != m_root->width || change.h != m_root->height)) {
        m_root->SetRect(change.x, change.y, change.w, change.h);
    }
}
