#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the toolkit's windows need of the window system, without naming it.
// The Qt implementation lives in platform/gui/ (linked only into programs
// that show windows); a process without an installed window system creates
// no windows, and window creation simply fails.
//
// Every call is made on the user-interface thread, except
// WindowSystem::wake, which any thread may call.

class CImage32;

namespace ui {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

// The four top-level platform classes; children are toolkit objects.
enum class TopLevelKind {
    Popup,              // "POPUP_WINDOW_CLASS"
    PopupDoubleClick,   // "POPUP_DBLCLK_CLASS"
    Shadow,             // "POPUP_SHADOW_CLASS"
    ShadowDoubleClick,  // "POPUP_SHADOW_DBLCLK_CLASS"
};

enum class CursorShape {
    Arrow,
    SizeWestEast,
    SizeNorthSouth,
    SizeNorthWestSouthEast,
    SizeNorthEastSouthWest,
    Hand,  // a hand holding what it drags (the lyric panel)
};

// Edge codes shared with the frame's drag mode: 1 left, 2 right, 3 top,
// 4 bottom, 5 top-left, 6 top-right, 7 bottom-left, 8 bottom-right.
enum class Edge { None = 0, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

enum class MouseButton { Left, Right, Middle };

// Drop effects, as sets of these bits.
inline constexpr std::uint32_t kDropEffectNone = 0;
inline constexpr std::uint32_t kDropEffectCopy = 1;
inline constexpr std::uint32_t kDropEffectMove = 2;
inline constexpr std::uint32_t kDropEffectLink = 4;

// A drag over a window, in window coordinates.
struct DragInfo {
    int x = 0;
    int y = 0;
    std::uint32_t keys = 0;     // the toolkit's kMk… flags: buttons, Shift, Ctrl
    std::uint32_t allowed = 0;  // the effects the drag allows
    // The drag was started by this process: what it carries is in the
    // starter's own record, and `allowed` is what Lumisto's targets may do.
    bool internal = false;
    std::string uriList;  // the raw "text/uri-list" bytes; empty when not offered
};

// What a drag started here offers: MIME types with their bytes. The bytes of
// `internalFormat` tell this drag apart from any other (another Lumisto's
// drag of rows is someone else's). Other programs are offered copy only: a
// file manager given "move" would take the user's music out of its folder.
struct DragOffer {
    std::vector<std::pair<std::string, std::string>> formats;
    std::string internalFormat;
    std::uint32_t internalEffects = kDropEffectCopy | kDropEffectMove;
};

// Input and state changes of one native window, reported in window
// coordinates. The receiver is the toolkit's dispatcher of that window.
class NativeWindowEvents {
public:
    virtual void nativeMoved(int x, int y) = 0;
    virtual void nativeResized(int w, int h) = 0;
    // The window needs its content: compose the canvas and return it (null
    // for nothing to show). Presents made while this runs are folded into
    // the paint that follows.
    virtual const CImage32* nativePaint() = 0;
    virtual void nativeCloseRequest() = 0;
    virtual void nativeMouseMove(int x, int y, std::uint32_t keys) = 0;
    virtual void nativeMouseButton(MouseButton button, bool down, bool doubleClick, int x, int y,
                                   std::uint32_t keys) = 0;
    virtual void nativeMouseWheel(int delta, int x, int y, std::uint32_t keys) = 0;
    virtual void nativeMouseLeave() = 0;
    // Virtual-key code (the toolkit's kVk… values), whether it was a press,
    // and the modifiers held (the toolkit's kMkShift and kMkControl).
    virtual void nativeKey(int virtualKey, bool down, std::uint32_t keys) = 0;
    virtual void nativeActivation(bool active) = 0;
    virtual void nativeFilesDropped(const std::vector<std::string>& paths, int x, int y) = 0;
    // A drag over the window: the effect the drop target under the point
    // takes (kDropEffect…), or -1 where no drop target lies (file drops on
    // the window then go as nativeFilesDropped reports them). Leave comes
    // when the drag leaves the window or is cancelled.
    virtual int nativeDragEnter(const DragInfo& drag);
    virtual int nativeDragOver(const DragInfo& drag);
    virtual void nativeDragLeave();
    virtual int nativeDragDrop(const DragInfo& drag);
    // The window manager minimised the window or gave it back.
    virtual void nativeMinimized(bool /*minimized*/) {}
    // The pointer's screen position of the mouse event that follows (the
    // window's own coordinates of an event may be relative to where a moving
    // window stood when the event was made).
    virtual void nativePointerScreen(int /*x*/, int /*y*/) {}

protected:
    ~NativeWindowEvents() = default;
};

struct TopLevelOptions {
    TopLevelKind kind = TopLevelKind::Popup;
    bool withIcon = false;                // a window with a task-bar entry; else a tool window
    const CImage32* icon = nullptr;       // the task-bar icon (straight alpha), may be null
    class NativeWindow* owner = nullptr;  // transient owner, may be null
    Rect rect;
    std::string title = "Lumisto";  // what the window manager and task switchers show
    // Mouse input passes through to whatever lies below (floating texts).
    bool transparentForInput = false;
};

// One frameless top-level window. Move and size never activate it or change
// its stacking order.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual void setGeometry(const Rect& rect) = 0;
    virtual Rect geometry() const = 0;
    virtual void show(bool activate) = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // 0 for a limit means none.
    virtual void setSizeLimits(int minW, int minH, int maxW, int maxH) = 0;
    virtual void setTopmost(bool topmost) = 0;
    virtual void activate() = 0;
    virtual bool isActive() const = 0;
    // Per-pixel alpha: the window then shows premultiplied canvases.
    virtual void setLayered(bool layered) = 0;
    virtual bool isLayered() const = 0;

    // Shows `rect` of `canvas` (window coordinates) as the window's content;
    // the canvas is read in place and must stay alive and unchanged in size
    // until the next present.
    virtual void present(const CImage32& canvas, const Rect& rect) = 0;
    // Shows the whole premultiplied canvas with per-pixel alpha.
    virtual void presentLayered(const CImage32& canvas) = 0;

    virtual void captureMouse(bool capture) = 0;
    virtual void trackMouseLeave() = 0;
    virtual void setCursor(CursorShape shape) = 0;
    // Interactive move or resize while the left button is held; false when
    // the window system cannot start one (the caller then keeps the window
    // following the pointer itself).
    virtual bool startSystemMove() = 0;
    virtual bool startSystemResize(Edge edge) = 0;

    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    // The window covers its whole screen, above the desktop's panels; off
    // brings back the rectangle it had before.
    virtual void setFullScreen(bool on) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void acceptFileDrops(bool accept) = 0;
    // Drop targets inside the window want every drag (not only file drops).
    virtual void acceptDrags(bool accept);
    // Runs a drag from the window until it is dropped or cancelled (Escape,
    // or released where nothing takes it); the tick goes on meanwhile. The
    // effect a target took: what a Lumisto target chose, or what another
    // program reported (copy at most); none when nothing took it.
    virtual std::uint32_t startDrag(const DragOffer& offer);
    // What the window manager, the task bar and task switchers show.
    virtual void setTitle(const std::string& /*title*/) {}
};

class EditControlEvents {
public:
    // Enter, Escape and Tab never reach the control as characters; these
    // report the key presses of Enter and Escape.
    virtual void editEnter() = 0;
    virtual void editEscape() = 0;

protected:
    ~EditControlEvents() = default;
};

// The platform's single-line text entry, a native child of a top-level window.
class EditControl {
public:
    virtual ~EditControl() = default;
    virtual void setGeometry(const Rect& rect) = 0;                                  // in the top-level window
    virtual void setColors(std::uint32_t textRgb, std::uint32_t backgroundRgb) = 0;  // 0xRRGGBB
    virtual void setFont(const std::string& family, int pixelHeight, int weight) = 0;
    virtual void setText(const std::string& utf8) = 0;
    virtual std::string text() const = 0;
    virtual void setSelection(int from, int to) = 0;  // -1 as `to` selects to the end
    virtual void setLimit(int characters) = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual void focus() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// The icon in the desktop's notification area. It shows while the object
// lives; a host that starts later (or restarts) gets it too.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    // Whether a notification area shows the icon now.
    virtual bool hostAvailable() const = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual std::unique_ptr<NativeWindow> createTopLevel(const TopLevelOptions& options,
                                                         NativeWindowEvents& events) = 0;
    virtual std::unique_ptr<EditControl> createEdit(NativeWindow& parent, const Rect& rect,
                                                    EditControlEvents& events) = 0;
    virtual Rect screenRect() const = 0;
    // Every screen in root coordinates, the primary one first.
    virtual std::vector<Rect> screenRects() const { return {screenRect()}; }
    virtual Rect workArea() const = 0;
    // The pointer's position in screen coordinates.
    virtual Point cursorPosition() const = 0;
    // Moves the pointer; false where the window system refuses to (an X
    // server under Wayland moves no real pointer).
    virtual bool setCursorPosition(Point position) = 0;
    // Handles every pending event without waiting.
    virtual void processPendingEvents() = 0;
    // Runs a nested event loop until `done` returns true; `idle` runs every
    // 40 ms while it lasts, and every other timer keeps going.
    virtual void runModalLoop(const std::function<bool()>& done, const std::function<void()>& idle) = 0;
    // Makes the running loops re-check their `done` conditions.
    virtual void wakeModalLoops() = 0;
    // Thread-safe: asks the user-interface thread to run `work` soon.
    virtual void wake(std::function<void()> work) = 0;
    // The application's icon in the notification area with its tip; `clicked`
    // hears of the left button (the desktop's activation) and the right one
    // (its context request). Null when the window system has none.
    virtual std::unique_ptr<TrayIcon> createTrayIcon(const CImage32* /*icon*/, const std::string& /*tip*/,
                                                     std::function<void(MouseButton)> /*clicked*/) {
        return nullptr;
    }
};

// The installed window system, or null. Installed once at start-up, before
// any window is created, on the user-interface thread.
WindowSystem* windowSystem();
void setWindowSystem(WindowSystem* system);

}  // namespace ui
