#pragma once

#include <memory>
#include <set>

#include "platform/window_system.h"
#include "toolkit/window_messages.h"

class CWindowBase;

// Turns the events of one native top-level window into toolkit messages and
// shares its input among the window and its toolkit children: the capture
// holder gets every mouse message, otherwise the topmost visible, enabled
// child under the pointer; windows that asked for it get one kMsgMouseLeave
// when the pointer is no longer over them; dropped files go to the
// innermost window under the point that accepts them. While the busy
// indicator runs, input is dropped: the long operation pumps events, and a
// click or a key then would act on a list that is still being filled. Also
// runs the fallback move and resize when the window system has no
// interactive one.
class TopLevelRouter final : public ui::NativeWindowEvents, public std::enable_shared_from_this<TopLevelRouter> {
public:
    explicit TopLevelRouter(CWindowBase& root) : m_root(&root) {}

    void nativeMoved(int x, int y) override;
    void nativeResized(int w, int h) override;
    const CImage32* nativePaint() override;
    void nativeCloseRequest() override;
    void nativeMouseMove(int x, int y, std::uint32_t keys) override;
    void nativeMouseButton(ui::MouseButton button, bool down, bool doubleClick, int x, int y,
                           std::uint32_t keys) override;
    void nativeMouseWheel(int delta, int x, int y, std::uint32_t keys) override;
    void nativeMouseLeave() override;
    void nativeKey(int virtualKey, bool down, std::uint32_t keys) override;
    void nativeActivation(bool active) override;
    void nativeFilesDropped(const std::vector<std::string>& paths, int x, int y) override;
    int nativeDragEnter(const ui::DragInfo& drag) override;
    int nativeDragOver(const ui::DragInfo& drag) override;
    void nativeDragLeave() override;
    int nativeDragDrop(const ui::DragInfo& drag) override;
    void nativeMinimized(bool minimized) override;
    void nativePointerScreen(int x, int y) override;

    // Composes the window and its visible children; presents made meanwhile
    // are folded into one present of the whole canvas at the end (unless
    // the native window is painting, which shows the canvas itself).
    void paintTree(bool presentAtEnd);
    bool folding() const { return m_folding > 0; }

    void setCapture(CWindowBase* window);
    void releaseCapture(CWindowBase* window);
    CWindowBase* capture() const { return m_capture; }
    void trackLeave(CWindowBase* window) { m_leaveTracked.insert(window); }
    void applyCursor(ui::CursorShape shape);
    void forget(CWindowBase* window);
    void detach() { m_root = nullptr; }

    // The toolkit's own move (edge 0) or resize (1-8) while the left button
    // is held: it follows the pointer's screen position and sends each
    // proposal to the window as kMsgWindowPosChanging before applying it.
    void beginFallbackDrag(int edge);
    bool dragging() const { return m_dragging; }

private:
    CWindowBase* windowAt(CWindowBase* window, int x, int y, int& localX, int& localY);
    void deliverMouse(std::uint32_t message, std::uintptr_t wparam, int x, int y);
    void sendLeaves(CWindowBase* under);
    void followFallbackDrag();
    CWindowBase* dropTargetAt(int x, int y, int& localX, int& localY);
    int dragAt(const ui::DragInfo& drag, bool drop);
    void leaveDragTarget();

    CWindowBase* m_root;
    CWindowBase* m_capture = nullptr;
    CWindowBase* m_dragTarget = nullptr;  // the drop target the drag is over
    std::set<CWindowBase*> m_leaveTracked;
    int m_folding = 0;
    bool m_nativePainting = false;
    bool m_cursorSet = false;
    bool m_leftDown = false;  // as last delivered
    ui::CursorShape m_cursor = ui::CursorShape::Arrow;
    // Fallback drag: the edge (0 move), the pointer and rectangle at its start.
    bool m_dragging = false;
    int m_dragEdge = 0;
    int m_dragStartX = 0, m_dragStartY = 0;
    int m_startX = 0, m_startY = 0, m_startW = 0, m_startH = 0;
    int m_pointerX = 0, m_pointerY = 0;  // last pointer position in the window
    bool m_screenKnown = false;          // the window system reports screen positions
    ui::Point m_screen;                  // the last one reported
    ui::Point pointerOnScreen() const;

public:
    bool nativePainting() const { return m_nativePainting; }
};
