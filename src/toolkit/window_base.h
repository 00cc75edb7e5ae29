#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "toolkit/image.h"
#include "toolkit/theme.h"
#include "toolkit/window_messages.h"

class CDropTarget;
class TopLevelRouter;

// The base of every toolkit window. A window object lives on its own; its
// platform window is created (as a popup, a shadow popup or a child), used
// and destroyed, and may be created again. Top-level windows are native
// frameless windows; child windows are toolkit objects drawn into their
// top-level window's canvas and given their share of its input (hit test,
// capture, hover and leave). User-interface thread only; other threads use
// PostWindowMessage.
class CWindowBase {
public:
    // Position: screen coordinates for a top-level window, parent-client
    // coordinates for a child.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    WindowHandle handle = 0;  // 0 when the window does not exist
    // The drawing context: the native window this window presents into (its
    // own for a top-level window, its top-level window's for a child). Held
    // from creation to destruction.
    ui::NativeWindow* surface = nullptr;
    CImage32 canvas;                      // surface-backed, exactly width x height once created
    CWindowBase* parent = nullptr;        // child windows only
    Theme* theme = nullptr;               // the shared record
    bool doubleClick = false;             // use the double-click variant of the class
    bool shown = true;                    // visibility last requested through the toolkit
    int dragMode = 0;                     // frames: 0 none, 1-8 resizing by an edge, 9 moving
    int editMark = 0;                     // 1 for CEditBox
    std::string text;                     // caption or content (UTF-8)
    std::string windowTitle = "Lumisto";  // a top-level window's title for the window manager
    // Top-level windows only, read at creation: mouse input passes through
    // to whatever lies below (floating texts).
    bool transparentForInput = false;
    // Top-level windows: interactive moves and resizes run the toolkit's own
    // loop, which sends every proposal as kMsgWindowPosChanging before it
    // applies it (a window manager's move is reported only afterwards, too
    // late to correct). Windows that dock set it.
    bool ownMoveLoop = false;
    // The docking step, run for every kMsgWindowPosChanging that reaches
    // the default handling; may rewrite the proposal.
    std::function<void(WindowPosChange&)> positionChanging;
    // True while the toolkit's own loop moves or sizes this window.
    bool InOwnMoveLoop() const;

    CWindowBase();
    virtual ~CWindowBase();
    CWindowBase(const CWindowBase&) = delete;
    CWindowBase& operator=(const CWindowBase&) = delete;

    // Slot 0. The default handling keeps the stored rectangle and the canvas
    // in step with the platform.
    virtual MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

    // `icon` non-null gives the window a task-bar entry; `owner` makes it
    // stay above that window.
    bool CreatePopup(const CImage32* icon, CWindowBase* owner);
    bool CreateShadowPopup(CWindowBase* owner);
    bool CreateChild(CWindowBase* parentWindow);
    void DestroyPlatformWindow();
    bool Exists() const { return handle != 0; }
    bool IsTopLevel() const { return parent == nullptr; }

    void ResizeCanvas();
    void Present();
    void PresentRect(int px, int py, int pw, int ph);
    // The canvas must have been premultiplied; the whole window is updated.
    void PresentLayered();
    // Marks a top-level window as presenting with per-pixel alpha.
    void SetLayered(bool layered);

    void SetPosition(int px, int py);
    void SetSize(int w, int h);
    void SetRect(int px, int py, int w, int h);
    void SetTopmost(bool topmost);
    // Asks the window for its limits (kMsgGetMinMaxInfo) and hands them to
    // the window system, which keeps interactive resizes inside them.
    void ApplySizeLimits();
    void Show();
    void ShowWithoutActivation();
    void Hide(bool remember);
    bool IsVisible() const;
    void Enable(bool enabled);
    bool IsEnabled() const;
    void Activate();
    bool IsActive() const;

    // Sends a paint to the window now (a child paints into its top-level
    // window's canvas).
    void Repaint();
    // Paints the window and every visible child, as an exposure does.
    void RepaintAll();

    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    // One kMsgMouseLeave when the pointer next leaves this window.
    void TrackMouseLeave();
    void SetCursor(ui::CursorShape shape);

    void Minimize();
    void Maximize();
    void Restore();
    bool IsMaximized() const;
    bool IsMinimized() const;
    // A top-level window over its whole screen; off restores its rectangle.
    void SetFullScreen(bool on);
    bool IsFullScreen() const;
    // Dropped files arrive as kMsgDropFiles, at the innermost window under
    // the point that accepts them (a child makes its top-level window take
    // drops).
    void AcceptFiles(bool accept);
    bool AcceptsFiles() const { return m_acceptsFiles; }
    // Drags over this window, and over its children that have no target of
    // their own, go to `target` (null: no more). Call once the window
    // exists; its top-level window then takes every drag.
    void RegisterDropTarget(CDropTarget* target);
    CDropTarget* DropTarget() const { return m_dropTarget; }

    // The interactive move or resize while the left button is held, started
    // from the toolkit's own hit test (edge: 1-8 as the drag mode). Where the
    // window system cannot run one, the window follows the pointer itself
    // until the button is released.
    void StartInteractiveMove();
    void StartInteractiveResize(int edge);

    // The window's top-left corner in screen coordinates.
    void ScreenOrigin(int& sx, int& sy) const;
    // The top-level window this window belongs to (itself for a top-level).
    CWindowBase* Root();
    const std::vector<CWindowBase*>& Children() const { return m_children; }

    // Dispatches pending messages, then, while the window exists, keeps
    // dispatching and calls OnModalIdle about every 40 ms, after the
    // application's tick when it is due (runTickIfDue).
    void RunModalLoop();
    // Non-blocking: dispatches every queued message.
    static void PumpMessages();

protected:
    // The idle call of RunModalLoop; frames forward it to OnIdle.
    virtual void OnModalIdle() {}
    // A child's rectangle or visibility changed (the native entry follows).
    virtual void OnChildPlacement() {}
    // The platform window has just been destroyed (after kMsgDestroy).
    virtual void OnPlatformWindowDestroyed() {}

private:
    friend class TopLevelRouter;
    bool createTopLevel(ui::TopLevelKind kind, const CImage32* icon, CWindowBase* owner);
    void detachChild(CWindowBase* child);

    std::vector<CWindowBase*> m_children;
    std::unique_ptr<ui::NativeWindow> m_native;
    std::shared_ptr<TopLevelRouter> m_router;
    CDropTarget* m_dropTarget = nullptr;
    bool m_childVisible = false;
    bool m_enabled = true;
    bool m_acceptsFiles = false;
    bool m_layered = false;
};

// The object of a window handle, or null (user-interface thread).
CWindowBase* FindWindowObject(WindowHandle handle);
// Calls the window's WindowProc now; 0 when the window has gone.
MessageResult SendWindowMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam);
// Any thread: queues the message for the user-interface thread, which
// delivers it to the window if it still exists then. False only when no
// window system is installed and nothing can deliver it.
bool PostWindowMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
// Delivers the queued messages (PumpMessages does this too).
void DeliverPostedMessages();
// Every existing top-level window paints itself again (after the colour
// settings changed the theme).
void RepaintAllTopLevelWindows();
// The primary screen and its work area (without panels); empty without a
// window system.
ui::Rect GetScreenRect();
ui::Rect GetWorkArea();
// `r` moved to the nearest place inside the work area (a default place
// beside a window near a screen edge may lie off the screen); unchanged
// without a window system.
ui::Rect MoveIntoWorkArea(ui::Rect r);
// Every screen, the primary one first; empty without a window system.
std::vector<ui::Rect> GetScreenRects();
// The pointer in screen coordinates; (0, 0) without a window system.
ui::Point GetCursorPosition();
// Moves the pointer; false where the window system cannot.
bool SetCursorPosition(ui::Point position);
