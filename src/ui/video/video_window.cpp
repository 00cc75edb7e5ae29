// The video window's frame, its modes (attached, alone, full screen), its
// input and its tick. Its painting is in video_painting.cpp.
#include "ui/video/video_window.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/settings.h"
#include "lyrics/lyric_display.h"
#include "player/now_playing.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "ui/lyrics/offset_indicator.h"

namespace vl = video_layout;

namespace {

// The right and bottom edges are outside: a rectangle with left 10 and width 5 holds x from 10 to
// 14, and one of zero width or height holds no point.
bool inside(const ImageRect& r, int px, int py) {
    return px >= r.left && py >= r.top && px < r.left + r.width && py < r.top + r.height;
}

bool sameRect(const ui::Rect& a, const ui::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The size moves stop for one tick before the video is placed again.
constexpr std::uint32_t kResizeSettleMs = 40;
// Pixels the pointer moves with the button held before the window moves.
constexpr int kMoveThreshold = 4;

}  // namespace

// No window exists yet and no listener is set; create() does both. The graph, controller, lyrics
// and clock are kept as references, so they must outlive this object.
VideoWindow::VideoWindow(PlaybackGraph& graph, PlayerController& controller, LyricModel& lyrics, NowPlaying* nowPlaying,
                         const MillisecondClock& clock)
    : m_graph(graph), m_controller(controller), m_lyrics(lyrics), m_nowPlaying(nowPlaying), m_clock(clock) {
    text = "WIN_VIDEO";
    doubleClick = true;
}

// The hooks are emptied first, so nothing that runs while the window is being destroyed calls back
// into the rest of the program. The graph and the lyric model live on: one must stop posting here,
// and the other must let go of the canvas, which is a member of this object.
VideoWindow::~VideoWindow() {
    m_hooks = VideoWindowHooks{};
    DestroyPlatformWindow();
    m_graph.setVideoListener(nullptr);
    setPanelSurface(m_lyrics, nullptr, {});
}

ui::Rect VideoWindow::defaultRect(const ui::Rect& mainRect) {
    return vl::attachedRect(mainRect, vl::kDefaultHeight);
}

// Picks and clamps the rectangle, makes the popup, and only then connects the lyric panel and the
// frame listener, since these need the canvas and the window handle. When the popup cannot be made
// it returns false with neither connected.
bool VideoWindow::create(CWindowBase* owner, const ui::Rect& mainRect, const ui::Rect* saved, bool show) {
    namespace sheet = artwork_layout;
    m_digits = cutPiece(gearImage, sheet::kTimeDigits);
    m_controlPiece = cutPiece(gearImage, sheet::kEject);
    m_attachPiece = cutPiece(gearImage, sheet::kJoinHandle);

    // A saved rectangle without a positive width and height counts as none.
    const bool hasSaved = saved != nullptr && saved->w > 0 && saved->h > 0;
    ui::Rect r = hasSaved ? *saved : defaultRect(mainRect);
    // While attached, place and width come from the main window, so only the height of the saved
    // rectangle is used.
    if (attached()) {
        r = vl::attachedRect(mainRect, hasSaved ? saved->h : vl::kDefaultHeight);
    }
    r.w = std::max(r.w, vl::kMinWidth);
    r.h = std::max(r.h, vl::kMinHeight);
    SetRect(r.x, r.y, r.w, r.h);
    m_normal = r;
    minTrackWidth = vl::kMinWidth;
    minTrackHeight = vl::kMinHeight;
    SetResizable(true);
    SetResizeEdges(vl::kResizeEdges);
    if (!CreatePopup(nullptr, owner)) {
        return false;
    }
    SetSystemButtons(4);
    // The canvas must have its image before the lyric panel is pointed at it below; onResized()
    // keeps the same order.
    plainCanvas();
    ApplySizeLimits();
    AcceptFiles(true);
    const ImageRect lyricRect = lyricArea();
    setPanelSurface(m_lyrics, &canvas, {lyricRect.left, lyricRect.top, lyricRect.width, lyricRect.height});
    // The streaming thread only posts; everything else happens here.
    const WindowHandle self = handle;
    // The lambda holds a copy of the handle and not `this`, so the streaming thread reads no
    // member of the window.
    m_graph.setVideoListener([self] { PostWindowMessage(self, kMsgVideoFrame, 0, 0); });
    placeVideo();
    if (show) {
        ShowWithoutActivation();
    } else {
        Hide(true);
    }
    RepaintAll();
    return true;
}

// In full screen x, y, width and height are those of the screen, so the rectangle put aside by
// applyFullScreen() is given instead.
ui::Rect VideoWindow::normalRect() const {
    return m_fullScreen ? m_normal : ui::Rect{x, y, width, height};
}

// Full screen is left first, because leaving it restores m_normal and would otherwise undo the
// default rectangle set here. Without the mainRect hook there is nothing to place against and the
// rectangle stays.
void VideoWindow::resetPosition() {
    if (m_fullScreen) {
        toggleFullScreen();
    }
    if (m_hooks.mainRect) {
        const ui::Rect r = defaultRect(m_hooks.mainRect());
        SetRect(r.x, r.y, r.w, r.h);
    }
}

// The listener posts to a handle that is now gone, so it is removed. The kept frame and a drag in
// progress go with the window too.
void VideoWindow::OnPlatformWindowDestroyed() {
    m_graph.setVideoListener(nullptr);
    m_lastFrame.reset();
    m_drag = LyricPanelDrag{};
}

// ---------------------------------------------------------------- modes

bool VideoWindow::attached() const {
    return settings().videoWindowLocked;
}

// The state lives in the settings, not in this object. Attaching also moves the window onto the
// main window at once, but followMain() refuses in video-only mode and full screen, so callers
// must clear m_videoOnly before they call this.
void VideoWindow::setAttached(bool on) {
    settings().videoWindowLocked = on;
    if (on && m_hooks.mainRect) {
        followMain(m_hooks.mainRect());
    }
    if (m_hooks.repaintMainWindow) {
        m_hooks.repaintMainWindow();
    }
}

void VideoWindow::toggleAttached() {
    if (!m_videoOnly && !m_fullScreen) {
        setAttached(!attached());
    }
}

void VideoWindow::followMain(const ui::Rect& mainRect) {
    // Not while the user moves or sizes this window: the main window then
    // follows it.
    if (!attached() || m_videoOnly || m_fullScreen || dragMode != 0 || !Exists()) {
        return;
    }
    // The window keeps its own height; place and width follow the main window. An unchanged target
    // is skipped, which spares a needless move and the messages it brings.
    const ui::Rect target = vl::attachedRect(mainRect, height);
    if (!sameRect(target, {x, y, width, height})) {
        SetRect(target.x, target.y, target.w, target.h);
    }
}

// Hiding leaves full screen, then notes the attachment before setAttached(false) overwrites it. A
// hidden window is therefore detached, and showing puts the noted state back.
void VideoWindow::toggleShown() {
    if (!Exists()) {
        return;
    }
    if (IsVisible()) {
        if (m_fullScreen) {
            toggleFullScreen();
        }
        m_attachedWhenHidden = attached();
        setAttached(false);
        Hide(true);
        return;
    }
    Show();
    shown = true;
    setAttached(m_attachedWhenHidden);
    RepaintAll();
}

// Switches only when the mode and the main window's visibility agree: it enters while the main
// window shows and leaves while it is hidden. A missing mainVisible hook counts as hidden, so the
// mode cannot be entered without it.
void VideoWindow::toggleVideoOnly() {
    const bool mainShown = m_hooks.mainVisible && m_hooks.mainVisible();
    if (!m_videoOnly && mainShown) {
        if (m_fullScreen) {
            toggleFullScreen();
        }
        // Read before the next line detaches; leaving the mode restores it.
        m_attachedBefore = attached();
        setAttached(false);
        m_videoOnly = true;
        if (m_hooks.showMainWindow) {
            m_hooks.showMainWindow(false);
        }
        if (m_hooks.placeOwner) {
            m_hooks.placeOwner({x, y, width, height});
        }
    } else if (m_videoOnly && !mainShown) {
        // Cleared before setAttached() below, because followMain() does nothing while the flag is
        // set and the window would not rejoin the main window.
        m_videoOnly = false;
        if (m_hooks.showMainWindow) {
            m_hooks.showMainWindow(true);
        }
        setAttached(m_attachedBefore);
        if (m_hooks.placeOwner && m_hooks.mainRect) {
            m_hooks.placeOwner(m_hooks.mainRect());
        }
    }
}

// The graph holds the real state. It is switched first and then asked, so if it does not change,
// applyFullScreen() sees no difference and the window stays as it was. Leaving is allowed even
// when the file has become audio only.
void VideoWindow::toggleFullScreen() {
    if (!Exists()) {
        return;
    }
    if (!m_fullScreen && m_graph.audioOnly()) {
        return;  // only a video fills the screen
    }
    m_graph.toggleFullScreen();
    applyFullScreen(m_graph.isFullScreen());
}

// The window over the whole screen shows the picture alone; leaving it
// brings the rectangle back, which stays the one the positions save.
void VideoWindow::applyFullScreen(bool on) {
    // Both toggleFullScreen() and tick() come here, so a repeated call must not overwrite m_normal
    // with the screen's rectangle.
    if (on == m_fullScreen) {
        return;
    }
    if (on) {
        // Saved before SetFullScreen() changes the frame's own rectangle. The flag is set before
        // the size changes as well, since videoArea(), onResized() and onMoved() all depend on it.
        m_normal = {x, y, width, height};
        m_fullScreen = true;
        SetFullScreen(true);
        Activate();  // Escape comes here
    } else {
        m_fullScreen = false;
        SetFullScreen(false);
        SetRect(m_normal.x, m_normal.y, m_normal.w, m_normal.h);
    }
    // The new size may arrive later from the window system.
    m_placeAtNextSize = true;
    // Places the video for the size known now; onResized() does it again without the usual delay
    // if the new size comes later.
    placeVideo();
    RepaintAll();
}

void VideoWindow::placeVideo() {
    const ImageRect area = videoArea();
    // A very small window can leave the area empty, so each side is raised to at least one pixel.
    m_graph.placeVideo(area.left, area.top, std::max(area.width, 1), std::max(area.height, 1));
    ++m_placements;
    m_placementPending = false;
    // tick() measures the interval between placements during a resize from this time, whoever
    // asked for the placement.
    m_lastPlacementMs = m_clock.nowMs();
}

// ---------------------------------------------------------------- tick

void VideoWindow::checkCoverSet() {
    // m_coverKnown makes the first call go through even if the set's generation equals the initial
    // 0. After that only a changed generation starts a new cover.
    CoverSet& set = coverSet();
    if (m_coverKnown && set.generation() == m_coverGeneration) {
        return;
    }
    m_coverKnown = true;
    const ImageRect area = vl::videoArea(width, height);
    m_cover.showNewSet(set, area.width, area.height, m_clock.nowMs());
    m_coverGeneration = set.generation();
}

// Works in two halves. The first advances all state, hidden or not: signals, cover, placement,
// drag and fade, noting what changed in `whole`, `panel`, `cover` and `indicator`. The second
// paints the smallest area that covers those changes, and is skipped while nothing can be seen.
void VideoWindow::tick() {
    const std::uint32_t now = m_clock.nowMs();
    bool whole = false;
    bool panel = false;
    if (m_nowPlaying != nullptr) {
        panel = m_nowPlaying->pollLyricsReady();
        m_nowPlaying->pollInfoReady();  // a new set is noticed below
    }
    // The call stands on the left of || so that it runs even when `panel` is already true. The
    // drag and cover steps below are written the same way.
    panel = m_lyrics.poll() || panel;
    const std::uint32_t coverBefore = m_coverGeneration;
    checkCoverSet();
    bool cover = coverBefore != m_coverGeneration;

    // A closed file takes its picture with it; the cover comes back.
    if (!m_lastFrame.empty() && (m_graph.audioOnly() || !m_graph.hasGraph())) {
        m_lastFrame.reset();
        whole = true;
    }
    // Full screen may also change in the graph without toggleFullScreen(); the window catches up
    // here.
    if (m_fullScreen != m_graph.isFullScreen() && Exists()) {
        applyFullScreen(m_graph.isFullScreen());
    }
    // With size messages every 10 ms the 40 ms pause never comes, so the video is placed about
    // every 250 ms; once they stop, the first tick at least 40 ms later places it. The unsigned
    // differences stay right when the millisecond counter wraps.
    if (m_placementPending &&
        (now - m_lastResizeMs >= kResizeSettleMs || now - m_lastPlacementMs >= kPlacementIntervalMs)) {
        placeVideo();
    }

    // The position counts from the start of the item, and 10000 units make a millisecond: position
    // 25000000 with itemStart 10000000 gives 1500. Positions before the item's start become 0, as
    // does a missing graph.
    const std::int64_t ms = m_graph.hasGraph() ? (m_graph.currentPosition() - m_controller.itemStart) / 10000 : 0;
    const auto position =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::int32_t>::max()));
    panel = m_drag.tick(m_lyrics, position, m_pointerY) || panel;
    if (m_drag.active()) {
        SetCursor(ui::CursorShape::Hand);
    }
    if (!videoVisible()) {
        cover = m_cover.step(coverSet(), now) || cover;
    }
    // The flag is taken and cleared in one go, hidden or not; the input handlers only set it and
    // leave the drawing to this tick.
    bool indicator = m_indicatorDirty;
    m_indicatorDirty = false;
    // The fade moves one step per tick towards the level that m_hover asks for. Without lyric
    // entries the level still changes but asks for no drawing.
    const int level = stepIndicatorLevel(m_level, m_hover);
    if (level != m_level) {
        m_level = level;
        indicator = indicator || !m_lyrics.entries().empty();
    }

    // Everything above has run by now, so a window shown later continues from the current state.
    // From here on there is only painting.
    if (!Exists() || !IsVisible() || IsMinimized()) {
        return;
    }
    if (whole) {
        Repaint();
        return;
    }
    if (m_fullScreen) {
        return;  // the picture alone, drawn as it arrives
    }
    if (videoVisible()) {
        // While the video shows, neither the cover nor the panel is on screen, so their changes
        // need no drawing.
        if (indicator) {
            composeVideoArea();  // the read-out may lie on the black beside the picture
            present(videoArea());
        }
        return;
    }
    // When the cover has just drawn back out of the lyric area, its last pixels are still there.
    // m_coverWasWide brings one more drawing of the whole area to remove them.
    const bool wide = m_cover.overlapsLyrics() || m_coverWasWide;
    if (wide && (cover || panel || indicator)) {
        composeVideoArea();
        present(videoArea());
        return;
    }
    if (cover) {
        composeCoverBand();
    }
    if (panel || indicator) {
        composeLyricArea();
        present(lyricArea());
    }
}

// The last test works out the next fade step without storing it; a difference from m_level means
// the fade has not reached its end.
bool VideoWindow::animating() const {
    return m_cover.animating() || m_drag.active() || m_placementPending || m_lyrics.loading() ||
           stepIndicatorLevel(m_level, m_hover) != m_level;
}

// A held frame alone is not enough: between a file's closing and the next tick it is still there,
// and the graph is asked so that it is not shown.
bool VideoWindow::videoVisible() const {
    return !m_lastFrame.empty() && m_graph.hasGraph() && !m_graph.audioOnly();
}

// A frame waits: it is taken at once (only one message is ever queued for
// it), drawn into the video area and presented there alone. Hidden, it is
// only kept for when the window shows again.
void VideoWindow::takeFrame() {
    const bool show = Exists() && IsVisible() && !IsMinimized();
    HeldVideoFrame frame;
    if (!m_graph.takeVideoFrame(frame, show)) {
        return;
    }
    // Both comparisons look at the old frame, so they must come before it is replaced.
    const bool wasVisible = videoVisible();
    const bool sameSize = !m_lastFrame.empty() && m_lastFrame.frame().width == frame.frame().width &&
                          m_lastFrame.frame().height == frame.frame().height;
    m_lastFrame = std::move(frame);
    if (!show) {
        return;
    }
    if (!wasVisible) {
        Repaint();  // the cover and the panel give way
        return;
    }
    if (!sameSize) {
        composeVideoArea();  // the black around the picture changes too
        present(videoArea());
    } else if (m_fullScreen) {
        present(drawFrame());  // the black around it stays
    } else {
        // The new picture covers the read-out wherever they overlap, so the read-out is drawn
        // again on top before the area is presented.
        drawFrame();
        drawIndicator();
        present(videoArea());
    }
}

// ---------------------------------------------------------------- input

int VideoWindow::buttonAt(int px, int py) const {
    if (m_fullScreen) {
        return 0;
    }
    if (inside(vl::controlButton(width, height), px, py)) {
        return kCmdVideoOnly;
    }
    if (inside(vl::attachHandle(width, height), px, py)) {
        return kCmdAttach;
    }
    return 0;
}

bool VideoWindow::overIndicator(int px, int py) const {
    return !m_fullScreen && overOffsetIndicator(m_lyrics, px, py, contentRight());
}

// Draws and presents the bottom 30 rows at once instead of waiting for the tick, and only when the
// button changes.
void VideoWindow::setHover(int button) {
    if (button == m_hoverButton) {
        return;
    }
    m_hoverButton = button;
    if (Exists() && IsVisible()) {
        drawButtons();
        PresentRect(0, height - 30, width, 30);
    }
}

// The pair is remembered even when tool tips are off, and the hook is called only when it changes,
// not on each mouse move.
void VideoWindow::updateHelp(int px, int py) {
    const vl::HelpPair pair = m_fullScreen ? vl::HelpPair{} : vl::helpPairAt(width, height, px, py, m_overIndicator);
    if (pair == m_help) {
        return;
    }
    m_help = pair;
    if (settings().toolTips && m_hooks.showHelp) {
        m_hooks.showHelp(pair.area, pair.item);
    }
}

// A pending move is settled first, then hover, read-out and help are brought up to date.
void VideoWindow::onMouseMove(int px, int py, std::uint32_t keys) {
    // Kept in screen coordinates, because tick() moves the dragged panel by it between mouse
    // messages.
    m_pointerY = y + py;
    if (m_movePending) {
        // The button is already up, so its release never came here; the pending move is dropped
        // instead of starting without a held button.
        if ((keys & kMkLButton) == 0) {
            m_movePending = false;
            ReleaseCapture();
        } else if (std::abs(px - m_pressX) + std::abs(py - m_pressY) >= kMoveThreshold) {
            m_movePending = false;
            // Set before the move starts, so that followMain() holds still and onMoved() carries
            // an attached main window along. The distance is the sum of both axes: 2 right and 2
            // down reaches the threshold of 4, 3 right alone does not.
            dragMode = 9;
            StartInteractiveMove();
            return;
        }
    }
    // The leave notice is asked for once per entry; onMouseLeave() clears m_hover so that the next
    // move asks again.
    if (!m_hover) {
        m_hover = true;
        TrackMouseLeave();
    }
    const bool over = overIndicator(px, py);
    if (over != m_overIndicator) {
        m_overIndicator = over;
        m_indicatorDirty = true;
    }
    // While a button is pressed or the panel is dragged the hover stays as it was.
    if (m_pressedButton == 0 && !m_drag.active()) {
        setHover(buttonAt(px, py));
    }
    updateHelp(px, py);
}

// Tries the buttons, then the lyric panel, then the area that moves the window. True means the
// press was used here; false lets the base frame have it.
bool VideoWindow::onLeftButtonDown(int px, int py) {
    m_pointerY = y + py;
    Activate();
    if (m_fullScreen) {
        return true;
    }
    const int button = buttonAt(px, py);
    if (button != 0) {
        m_pressedButton = button;
        m_hoverButton = button;
        SetCapture();
        drawButtons();
        PresentRect(0, height - 30, width, 30);
        return true;
    }
    // press() comes last in the condition because it starts the drag. If it refuses, the point is
    // still tried as a place to move the window from.
    if (!videoVisible() && inside(lyricArea(), px, py) && m_drag.press(m_lyrics, px, videoArea().left, m_pointerY)) {
        SetCapture();
        SetCursor(ui::CursorShape::Hand);
        return true;
    }
    if (vl::inDoubleClickArea(width, height, px, py)) {
        // The window moves only once the pointer does: the window manager
        // that runs a move keeps the clicks, and a second click here is the
        // double click of full screen.
        m_movePending = true;
        m_pressX = px;
        m_pressY = py;
        SetCapture();
        return true;
    }
    return false;
}

// Ends whichever of the three began with the press: a pending move, a panel drag or a button.
bool VideoWindow::onLeftButtonUp(int px, int py) {
    m_pointerY = y + py;
    if (m_movePending) {
        m_movePending = false;
        ReleaseCapture();
        return true;
    }
    if (m_drag.active()) {
        ReleaseCapture();
        SetCursor(ui::CursorShape::Arrow);
        const std::int64_t target = m_drag.release(m_lyrics, m_pointerY, m_controller.itemStart);
        // A negative target means that the drag chose no position, so playback goes on
        // undisturbed.
        if (target >= 0) {
            m_controller.seekAbsolute(target);
        }
        m_indicatorDirty = true;  // the panel goes back to the playing line
        return true;
    }
    if (m_pressedButton != 0) {
        ReleaseCapture();
        const int pressed = m_pressedButton;
        m_pressedButton = 0;
        const int under = buttonAt(px, py);
        // No button has the number -1, so setHover() is sure to redraw. Without this a button
        // released under the pointer would keep its pressed look, since the hover would seem
        // unchanged.
        m_hoverButton = -1;
        setHover(under);
        // Sliding off the button before letting go cancels the command.
        if (under == pressed) {
            runCommand(pressed);
        }
        return true;
    }
    // In full screen the press was swallowed, so its release is too.
    return m_fullScreen;
}

void VideoWindow::onWheel(int delta, int px, int py) {
    // Division drops part notches: 240 gives 2, while 60 and -60 both give 0.
    const int notches = delta / 120;
    if (overIndicator(px, py)) {
        // When the panel shows, a changed offset moves its lines, so it is drawn right away;
        // otherwise the read-out waits for the next tick.
        if (wheelOffset(m_lyrics, notches) && Exists() && IsVisible() && !videoVisible()) {
            composeLyricArea();
            present(lyricArea());
        } else {
            m_indicatorDirty = true;
        }
        return;
    }
    if (m_hooks.wheel) {
        m_hooks.wheel(notches);
    }
}

void VideoWindow::onMouseLeave() {
    m_hover = false;
    if (m_overIndicator) {
        m_overIndicator = false;
        m_indicatorDirty = true;
    }
    if (m_pressedButton == 0) {
        setHover(0);
    }
    if (m_help.item != 0) {
        m_help = {};
        if (settings().toolTips && m_hooks.showHelp) {
            m_hooks.showHelp(5, 0);
        }
    }
}

void VideoWindow::runCommand(int command) {
    if (command == kCmdVideoOnly) {
        toggleVideoOnly();
    } else if (command == kCmdAttach) {
        toggleAttached();
    }
}

// In video-only mode the owner follows this window. When attached, only a move by the user
// (dragMode not 0) is passed to the main window; a move made by followMain() must not be sent back
// to where it came from.
void VideoWindow::onMoved() {
    if (m_fullScreen) {
        return;
    }
    if (m_videoOnly) {
        if (m_hooks.placeOwner) {
            m_hooks.placeOwner({x, y, width, height});
        }
    } else if (attached() && dragMode != 0 && m_hooks.placeMainWindow && m_hooks.mainRect) {
        // The user moves or sizes the attached window: the main window
        // stays joined below it.
        const ui::Rect main = m_hooks.mainRect();
        // The two windows share one row: at y 100 with height 280 this window ends on row 379, and
        // the main window starts there. It takes this width and keeps its own height.
        m_hooks.placeMainWindow({x, y + height - 1, width, main.h});
    }
}

// The canvas keeps its top row first, so presenting a frame is one copy of
// its rows to the screen and no turning upright.
void VideoWindow::plainCanvas() {
    canvas.SetSurfaceBacked(false);
    canvas.CreateImage(width, height, false);
}

// The new canvas comes first, then the panel's rectangle in it. The video itself normally waits
// for tick(), as placing it for each step of a resize would be too often.
void VideoWindow::onResized() {
    plainCanvas();
    const ImageRect lyricRect = lyricArea();
    setPanelSurface(m_lyrics, &canvas, {lyricRect.left, lyricRect.top, lyricRect.width, lyricRect.height});
    m_lastResizeMs = m_clock.nowMs();
    if (m_placeAtNextSize) {
        m_placeAtNextSize = false;
        placeVideo();
    } else {
        m_placementPending = true;
    }
    // A new height moves the bottom edge that an attached main window hangs from, so a resize
    // counts as a move too.
    onMoved();
}

// Messages used up here return 0; the rest go to the base frame. Size and move are handled after
// the base class has had them, because onResized() and onMoved() work from the frame's rectangle.
MessageResult VideoWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    const int px = PointX(lparam);
    const int py = PointY(lparam);
    switch (message) {
    case kMsgVideoFrame:
        takeFrame();
        return 0;
    case kMsgPaint:
        if (m_fullScreen) {
            paintFullScreen();
            return 0;
        }
        break;
    case kMsgMouseMove:
        onMouseMove(px, py, static_cast<std::uint32_t>(wparam));
        // The base frame does not see moves while the pointer is in use here or an interactive
        // move has just begun.
        if (m_fullScreen || m_drag.active() || m_pressedButton != 0 || m_movePending || dragMode == 9) {
            return 0;
        }
        break;
    case kMsgLButtonDown:
        if (onLeftButtonDown(px, py)) {
            return 0;
        }
        break;
    case kMsgLButtonDblClk:
        if (vl::inDoubleClickArea(width, height, px, py, m_fullScreen)) {
            toggleFullScreen();
            return 0;
        }
        // Outside the double-click area the second press counts as an ordinary one, so two quick
        // clicks on a button run its command twice.
        if (onLeftButtonDown(px, py)) {
            return 0;
        }
        break;
    case kMsgLButtonUp:
        if (onLeftButtonUp(px, py)) {
            return 0;
        }
        break;
    case kMsgMouseWheel:
        // The high word is signed: 0xFF88 becomes -120, one notch the other way.
        onWheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF), px, py);
        return 0;
    case kMsgMouseLeave:
        onMouseLeave();
        break;
    case kMsgKeyDown:
        if (static_cast<int>(wparam) == kVkEscape && m_fullScreen) {
            toggleFullScreen();
            return 0;
        }
        break;
    case kMsgActivate:
        if (Exists() && IsVisible()) {
            Repaint();
        }
        break;
    case kMsgDropFiles:
        // wparam holds the address of the path list, which is only read here and not freed.
        if (wparam != 0 && m_hooks.dropFiles) {
            m_hooks.dropFiles(*reinterpret_cast<const std::vector<std::string>*>(wparam));
        }
        return 0;
    case kMsgClose:
        CanClose();
        return 0;
    default:
        break;
    }
    const MessageResult result = CFrameWindow::WindowProc(message, wparam, lparam);
    if (message == kMsgSize) {
        onResized();
    } else if (message == kMsgMove) {
        onMoved();
    }
    return result;
}

// Returning false keeps this window from being minimised by itself.
bool VideoWindow::CanMinimize() {
    if (m_hooks.minimizeApplication) {
        m_hooks.minimizeApplication();
    }
    return false;
}

// Never destroyed by its own close button: alone it gives the main window
// back, attached it closes the player, otherwise it only hides.
bool VideoWindow::CanClose() {
    if (m_videoOnly) {
        toggleVideoOnly();
        return false;
    }
    if (attached()) {
        // Saved first, because closing the player ends the program.
        if (m_hooks.savePositions) {
            m_hooks.savePositions();
        }
        if (m_hooks.closePlayer) {
            m_hooks.closePlayer();
        }
        return false;
    }
    // Full screen is left before hiding, so the window comes back at its ordinary size.
    if (m_fullScreen) {
        toggleFullScreen();
    }
    if (m_hooks.closing) {
        m_hooks.closing();
    }
    Hide(true);
    return false;
}
