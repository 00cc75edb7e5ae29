/*
 * Keeps a tree of window objects of which just the top-level ones have a native window and a
 * router; children are toolkit objects that borrow the root's surface and show through its canvas.
 * Changes reach an object as messages to its WindowProc, whether they come from the window system
 * or are sent here. A handle other than 0 means that the window exists, and state set earlier,
 * such as the rectangle, is kept for its creation. Capture, leave tracking and cursor requests go
 * up to the root's router. Destruction runs from the children to the parent and ends by waking
 * modal loops, which watch for the handle to vanish.
 */
#include "toolkit/window_base.h"

#include <algorithm>

#include "platform/main_loop.h"
#include "toolkit/window_input.h"
#include "toolkit/window_registry.h"

// The member hides the global function of the same name, hence the `::`.
CWindowBase::CWindowBase() : theme(&::theme()) {}

CWindowBase::~CWindowBase() {
    // The derived parts are gone by now and virtual calls end in this class. A derived class that
    // handles kMsgDestroy itself must have its window destroyed earlier.
    DestroyPlatformWindow();
    // Children outliving their parent object lose the link.
    for (CWindowBase* child : m_children) {
        child->parent = nullptr;
    }
}

MessageResult CWindowBase::WindowProc(std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
    switch (message) {
    case kMsgMove:
        x = PointX(lparam);
        y = PointY(lparam);
        // The message carries just the position, so the size is read from the native window. A
        // child has none and keeps its size.
        if (m_native != nullptr) {
            const ui::Rect r = m_native->geometry();
            width = r.w;
            height = r.h;
        }
        break;
    case kMsgSize:
        width = LowWord(lparam);
        height = HighWord(lparam);
        if (m_native != nullptr) {
            const ui::Rect r = m_native->geometry();
            x = r.x;
            y = r.y;
        }
        // A canvas is resized but not created here: a window that has none stays without.
        if (!canvas.empty()) {
            ResizeCanvas();
        }
        break;
    case kMsgWindowPosChanging:
        if (lparam != 0) {
            auto* change = reinterpret_cast<WindowPosChange*>(lparam);
            // Set before the callback, which thus sees the flag.
            change->flags |= kPosNoCopyBits;
            if (positionChanging) {
                positionChanging(*change);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

// Fields of the new window are filled in after the native one has been made, so on failure the
// object is left without a window and with handle 0.
bool CWindowBase::createTopLevel(ui::TopLevelKind kind, const CImage32* icon, CWindowBase* owner) {
    DestroyPlatformWindow();
    ui::WindowSystem* system = ui::windowSystem();
    if (system == nullptr) {
        return false;
    }
    // Made before the native window, which is handed a reference to it at creation.
    auto router = std::make_shared<TopLevelRouter>(*this);
    ui::TopLevelOptions options;
    options.kind = kind;
    options.withIcon = icon != nullptr;
    options.icon = icon;
    // The owner may be a child, so its top-level window's surface is used.
    options.owner = owner != nullptr ? owner->Root()->surface : nullptr;
    options.rect = {x, y, width, height};
    options.title = windowTitle;
    options.transparentForInput = transparentForInput;
    std::unique_ptr<ui::NativeWindow> native = system->createTopLevel(options, *router);
    if (native == nullptr) {
        return false;
    }
    // The object may have been a child before; without this Root() would still lead to the old
    // parent.
    parent = nullptr;
    m_router = std::move(router);
    m_native = std::move(native);
    surface = m_native.get();
    m_layered = false;
    // Carries out an AcceptFiles call made before the window existed.
    if (m_acceptsFiles) {
        m_native->acceptFileDrops(true);
    }
    handle = RegisterWindowObject(this);
    // Sends a message to WindowProc, so it comes after the handle and native window are in place.
    ApplySizeLimits();
    return true;
}

// doubleClick selects the kind of window at creation, so it has to be set before this call.
bool CWindowBase::CreatePopup(const CImage32* icon, CWindowBase* owner) {
    return createTopLevel(doubleClick ? ui::TopLevelKind::PopupDoubleClick : ui::TopLevelKind::Popup, icon, owner);
}

bool CWindowBase::CreateShadowPopup(CWindowBase* owner) {
    return createTopLevel(doubleClick ? ui::TopLevelKind::ShadowDoubleClick : ui::TopLevelKind::Shadow, nullptr, owner);
}

bool CWindowBase::CreateChild(CWindowBase* parentWindow) {
    // Goes before the check of the parent: if parentWindow lies below this object it is destroyed
    // here too, and is then refused, so the tree cannot become a loop.
    DestroyPlatformWindow();
    if (parentWindow == nullptr || !parentWindow->Exists() || parentWindow == this) {
        return false;
    }
    parent = parentWindow;
    parent->m_children.push_back(this);
    // Borrowed from the root, and read after `parent` is set because Root() follows that field.
    surface = Root()->surface;
    // A new child stays hidden until Show.
    m_childVisible = false;
    m_enabled = true;
    handle = RegisterWindowObject(this);
    return true;
}

void CWindowBase::DestroyPlatformWindow() {
    if (handle == 0) {
        return;
    }
    // Sent while the handle, parent and surface are still valid, so the handler can use them.
    WindowProc(kMsgDestroy, 0, 0);
    if (handle == 0) {
        return;  // the destroy handling destroyed it already
    }
    // A copy, because each child removes itself from m_children while it is destroyed.
    const std::vector<CWindowBase*> children = m_children;
    for (CWindowBase* child : children) {
        child->DestroyPlatformWindow();
    }
    m_children.clear();
    UnregisterWindowObject(handle);
    handle = 0;
    if (parent != nullptr) {
        // The parent link is still intact here, so the root can be found and its router told to
        // drop this window.
        CWindowBase* root = Root();
        if (root->m_router != nullptr) {
            root->m_router->forget(this);
        }
        parent->detachChild(this);
        // The parent keeps the pointer field: the object may be created again.
    } else if (m_router != nullptr) {
        // The router is shared, so reset() need not be its end; it is detached from this object
        // first.
        m_router->detach();
        m_router.reset();
    }
    // For a top-level window this points at the object m_native owns, so it is cleared before that
    // is released.
    surface = nullptr;
    m_native.reset();
    m_childVisible = false;
    OnPlatformWindowDestroyed();
    // Comes after the handle is unregistered: a woken RunModalLoop looks the handle up and ends
    // when it finds nothing.
    if (ui::WindowSystem* system = ui::windowSystem()) {
        system->wakeModalLoops();
    }
}

void CWindowBase::detachChild(CWindowBase* child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

// A destroyed child keeps its parent field, so the result says something about a live tree just
// while the handle is set. SetCapture and its neighbours therefore test the handle first.
CWindowBase* CWindowBase::Root() {
    CWindowBase* window = this;
    while (window->parent != nullptr) {
        window = window->parent;
    }
    return window;
}

// A child's x and y count from its parent: a button at (10, 5) in a panel at (20, 30) of a window
// at (100, 100) gives (130, 135).
void CWindowBase::ScreenOrigin(int& sx, int& sy) const {
    sx = x;
    sy = y;
    for (const CWindowBase* p = parent; p != nullptr; p = p->parent) {
        sx += p->x;
        sy += p->y;
    }
}

void CWindowBase::ResizeCanvas() {
    canvas.SetSurfaceBacked(true);
    canvas.CreateImage(width, height, false);
}

void CWindowBase::Present() {
    PresentRect(0, 0, width, height);
}

// The rectangle is in this window's own coordinates. For a child it is shifted to its place in the
// root's canvas, the child's canvas is copied there, and that part of the root is then shown.
void CWindowBase::PresentRect(int px, int py, int pw, int ph) {
    if (handle == 0 || surface == nullptr) {
        return;
    }
    CWindowBase* root = Root();
    if (root->m_router == nullptr || root->canvas.empty()) {
        return;
    }
    // Stays 0 for a top-level window, whose canvas is the one presented.
    int ax = 0;
    int ay = 0;
    if (parent != nullptr) {
        int rx = 0;
        int ry = 0;
        ScreenOrigin(ax, ay);
        root->ScreenOrigin(rx, ry);
        ax -= rx;
        ay -= ry;
        if (!canvas.empty()) {
            // A child shows through its top-level window's canvas.
            CImage32& target = root->canvas;
            // Both clips are put back afterwards, since this may be called while either canvas is
            // being drawn on with a clip of its own.
            const ImageRect saved{target.clipLeft, target.clipTop, target.clipWidth(), target.clipHeight()};
            const ImageRect sourceClip{canvas.clipLeft, canvas.clipTop, canvas.clipWidth(), canvas.clipHeight()};
            // Limits the copy to the changed part while the source is opened fully: with ax = 30,
            // px = 5 and pw = 10, columns 35 to 44 of the root change.
            target.SetClip(ax + px, ay + py, pw, ph);
            canvas.SetClip(0, 0, width, height);
            target.Blit(canvas, ax, ay, true);
            canvas.SetClip(sourceClip);
            target.SetClip(saved);
        }
    }
    if (root->m_router->folding()) {
        return;  // the paint in progress shows the whole canvas
    }
    // A layered window is handed over as a whole, whatever part changed.
    if (root->m_layered) {
        surface->presentLayered(root->canvas);
        return;
    }
    // Cut to the root's canvas, as a child may reach beyond it.
    const int left = std::max(0, ax + px);
    const int top = std::max(0, ay + py);
    const int right = std::min(root->canvas.width, ax + px + pw);
    const int bottom = std::min(root->canvas.height, ay + py + ph);
    if (right > left && bottom > top) {
        surface->present(root->canvas, {left, top, right - left, bottom - top});
    }
}

void CWindowBase::PresentLayered() {
    if (handle == 0 || parent != nullptr || m_native == nullptr || canvas.empty()) {
        return;
    }
    // Done before the folding test, so a paint in progress already finds the window layered when
    // it presents.
    if (!m_layered) {
        SetLayered(true);
    }
    if (m_router != nullptr && m_router->folding()) {
        return;
    }
    m_native->presentLayered(canvas);
}

// createTopLevel sets the mode back to false, so a call made before creation has no lasting
// effect.
void CWindowBase::SetLayered(bool layered) {
    m_layered = layered;
    if (m_native != nullptr) {
        m_native->setLayered(layered);
    }
}

void CWindowBase::SetPosition(int px, int py) {
    SetRect(px, py, width, height);
}

void CWindowBase::SetSize(int w, int h) {
    SetRect(x, y, w, h);
}

void CWindowBase::SetRect(int px, int py, int w, int h) {
    // Compared before the fields are overwritten, else no change would ever be noticed.
    const bool moved = px != x || py != y;
    const bool sized = w != width || h != height;
    x = px;
    y = py;
    width = w;
    height = h;
    // Without a window the new values are just kept; createTopLevel takes them as its starting
    // rectangle.
    if (handle == 0) {
        return;
    }
    if (m_native != nullptr) {
        const bool hidden = !m_native->isVisible();
        m_native->setGeometry({px, py, w, h});
        // A shown window hears of the change from the window system at once;
        // a hidden one only when it is shown, so it is told here.
        if (hidden && sized) {
            WindowProc(kMsgSize, 0, MakePointParam(w, h));
        }
        if (hidden && moved) {
            WindowProc(kMsgMove, 0, MakePointParam(px, py));
        }
        return;
    }
    // A child hears of its new place as a native window would.
    if (sized) {
        // The size goes first, so an existing canvas already has its new size when the move and
        // OnChildPlacement follow.
        WindowProc(kMsgSize, 0, MakePointParam(w, h));
    }
    if (moved) {
        WindowProc(kMsgMove, 0, MakePointParam(px, py));
    }
    OnChildPlacement();
}

void CWindowBase::ApplySizeLimits() {
    if (m_native == nullptr) {
        return;
    }
    MinMaxInfo limits;
    // The handler fills in the local record through the pointer during the call and must not keep
    // it. Limits nobody touches keep their defaults.
    WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&limits));
    m_native->setSizeLimits(limits.minTrackW, limits.minTrackH, limits.maxTrackW, limits.maxTrackH);
}

void CWindowBase::SetTopmost(bool topmost) {
    if (m_native != nullptr) {
        m_native->setTopmost(topmost);
    }
}

void CWindowBase::Show() {
    // Recorded even without a window, as the wish to be shown.
    shown = true;
    if (handle == 0) {
        return;
    }
    if (m_native != nullptr) {
        m_native->show(true);
        return;
    }
    m_childVisible = true;
    OnChildPlacement();
    // A child in a hidden parent is marked visible but not painted yet.
    if (IsVisible()) {
        Repaint();
    }
}

void CWindowBase::ShowWithoutActivation() {
    shown = true;
    if (m_native != nullptr) {
        m_native->show(false);
    } else {
        // A child has no activation of its own, so the ordinary path serves.
        Show();
    }
}

// With `remember` false the `shown` field is left alone, so it still tells whether the window is
// meant to be shown.
void CWindowBase::Hide(bool remember) {
    if (remember) {
        shown = false;
    }
    if (handle == 0) {
        return;
    }
    if (m_native != nullptr) {
        m_native->hide();
        return;
    }
    if (m_childVisible) {
        m_childVisible = false;
        OnChildPlacement();
        CWindowBase* root = Root();
        if (root->IsVisible()) {
            // The child's pixels are part of the root's canvas, so what lay under it has to be
            // drawn again.
            root->RepaintAll();
        }
    }
}

bool CWindowBase::IsVisible() const {
    if (handle == 0) {
        return false;
    }
    if (m_native != nullptr) {
        return m_native->isVisible();
    }
    // One hidden ancestor is enough to make a child invisible, even if its own flag is set.
    return m_childVisible && parent != nullptr && parent->IsVisible();
}

void CWindowBase::Enable(bool enabled) {
    if (handle == 0) {
        return;
    }
    if (m_native != nullptr) {
        m_native->setEnabled(enabled);
    }
    // kMsgEnable is sent just on a real change, while the native window is told at each call.
    if (m_enabled != enabled) {
        m_enabled = enabled;
        OnChildPlacement();
        WindowProc(kMsgEnable, enabled ? 1 : 0, 0);
    }
}

bool CWindowBase::IsEnabled() const {
    return handle != 0 && m_enabled;
}

void CWindowBase::Activate() {
    if (m_native != nullptr) {
        m_native->activate();
    }
}

bool CWindowBase::IsActive() const {
    return m_native != nullptr && m_native->isActive();
}

// A child repaints by itself; a top-level window has its router paint the tree.
void CWindowBase::Repaint() {
    if (handle == 0) {
        return;
    }
    if (parent == nullptr) {
        RepaintAll();
        return;
    }
    WindowProc(kMsgPaint, 0, 0);
}

void CWindowBase::RepaintAll() {
    if (handle == 0) {
        return;
    }
    CWindowBase* root = Root();
    if (root != this) {
        WindowProc(kMsgPaint, 0, 0);
        return;
    }
    if (m_router != nullptr) {
        m_router->paintTree(true);
    }
}

void CWindowBase::SetCapture() {
    CWindowBase* root = handle != 0 ? Root() : nullptr;
    if (root != nullptr && root->m_router != nullptr) {
        root->m_router->setCapture(this);
    }
}

void CWindowBase::ReleaseCapture() {
    CWindowBase* root = handle != 0 ? Root() : nullptr;
    if (root != nullptr && root->m_router != nullptr) {
        root->m_router->releaseCapture(this);
    }
}

// Walks up by hand because Root() is not const.
bool CWindowBase::HasCapture() const {
    if (handle == 0) {
        return false;
    }
    const CWindowBase* root = this;
    while (root->parent != nullptr) {
        root = root->parent;
    }
    return root->m_router != nullptr && root->m_router->capture() == this;
}

void CWindowBase::TrackMouseLeave() {
    CWindowBase* root = handle != 0 ? Root() : nullptr;
    if (root != nullptr && root->m_router != nullptr) {
        // The native window reports leaving as a whole, so the router is told which object asked.
        root->m_router->trackLeave(this);
        if (root->m_native != nullptr) {
            root->m_native->trackMouseLeave();
        }
    }
}

void CWindowBase::SetCursor(ui::CursorShape shape) {
    CWindowBase* root = handle != 0 ? Root() : nullptr;
    if (root != nullptr && root->m_router != nullptr) {
        root->m_router->applyCursor(shape);
    }
}

void CWindowBase::StartInteractiveMove() {
    if (m_native == nullptr || m_router == nullptr) {
        return;
    }
    if (ownMoveLoop || !m_native->startSystemMove()) {
        // Edge 0 stands for moving; StartInteractiveResize passes 1 to 8. This drag is used when
        // ownMoveLoop asks for it or the system cannot start its own.
        m_router->beginFallbackDrag(0);
    }
}

bool CWindowBase::InOwnMoveLoop() const {
    return m_router != nullptr && m_router->dragging();
}

void CWindowBase::StartInteractiveResize(int edge) {
    // Keeps 0 out, which the fallback drag would take as a move, and any value that is no edge.
    if (edge < 1 || edge > 8) {
        return;
    }
    if (m_native == nullptr || m_router == nullptr) {
        return;
    }
    if (ownMoveLoop || !m_native->startSystemResize(static_cast<ui::Edge>(edge))) {
        m_router->beginFallbackDrag(edge);
    }
}

void CWindowBase::Minimize() {
    if (m_native != nullptr) {
        m_native->minimize();
    }
}

void CWindowBase::Maximize() {
    if (m_native != nullptr) {
        m_native->maximize();
    }
}

void CWindowBase::Restore() {
    if (m_native != nullptr) {
        m_native->restore();
    }
}

bool CWindowBase::IsMaximized() const {
    return m_native != nullptr && m_native->isMaximized();
}

bool CWindowBase::IsMinimized() const {
    return m_native != nullptr && m_native->isMinimized();
}

void CWindowBase::SetFullScreen(bool on) {
    if (m_native != nullptr) {
        m_native->setFullScreen(on);
    }
}

bool CWindowBase::IsFullScreen() const {
    return m_native != nullptr && m_native->isFullScreen();
}

void CWindowBase::AcceptFiles(bool accept) {
    m_acceptsFiles = accept;
    CWindowBase* root = handle != 0 ? Root() : this;
    // A child can switch file drops on for the whole top-level window but not off, as others in it
    // may still want them.
    if (root->m_native != nullptr && (accept || root == this)) {
        root->m_native->acceptFileDrops(accept);
    }
}

void CWindowBase::RegisterDropTarget(CDropTarget* target) {
    m_dropTarget = target;
    CWindowBase* root = handle != 0 ? Root() : nullptr;
    // A null target clears the field, but leaves the native window accepting drags.
    if (target != nullptr && root != nullptr && root->m_native != nullptr) {
        root->m_native->acceptDrags(true);
    }
}

void CWindowBase::RunModalLoop() {
    // Pending events and messages may destroy this window, so the handle is tested after they have
    // run.
    PumpMessages();
    ui::WindowSystem* system = ui::windowSystem();
    if (system == nullptr || handle == 0) {
        return;
    }
    const WindowHandle own = handle;
    // The object may be destroyed by what the loop runs; the handle tells.
    // A loop entered from the application's tick holds up the tick's timer,
    // so the loop runs the tick itself (the tick rule keeps it from running
    // twice when the timer is free too).
    system->runModalLoop([own] { return FindWindowObject(own) == nullptr; },
                         [own] {
                             runTickIfDue();
                             // Looked up again because the tick just run may have destroyed the
                             // window.
                             if (CWindowBase* window = FindWindowObject(own)) {
                                 window->OnModalIdle();
                             }
                         });
}

void CWindowBase::PumpMessages() {
    if (ui::WindowSystem* system = ui::windowSystem()) {
        system->processPendingEvents();
    }
    // Comes after the native events, so messages posted while handling them go out in the same
    // call.
    DeliverPostedMessages();
}

ui::Point GetCursorPosition() {
    ui::WindowSystem* system = ui::windowSystem();
    return system != nullptr ? system->cursorPosition() : ui::Point{};
}

bool SetCursorPosition(ui::Point position) {
    ui::WindowSystem* system = ui::windowSystem();
    return system != nullptr && system->setCursorPosition(position);
}
