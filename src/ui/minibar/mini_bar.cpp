// The mini bar's input, commands and tick. The painting is in
// mini_bar_face.cpp.

#include "ui/minibar/mini_bar.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "lyrics/lyric_display.h"
#include "player/player_controller.h"
#include "playback/playback_graph.h"
#include "toolkit/slider.h"
#include "ui/minibar/mini_bar_display.h"
#include "ui/time_text.h"
#include "ui/transport_strip.h"

// The position bar: a drag holds the controller's slider updates back, the
// release (or a click on the track) seeks, as the main window's slider does.
// The bar composes its whole face in one pass (it is layered), so the
// slider's own repaints ask the bar for one.
class MiniSeekSlider final : public CSlider {
public:
    explicit MiniSeekSlider(MiniBar& bar) : m_bar(bar) {}
    // The controller hears of each visual state change; state 2 counts as a drag, and leaving that
    // state by whatever route lifts the hold again.
    void OnSliderVisual() override { m_bar.m_controller.setSliderDragging(state == 2); }
    void OnSliderCommit() override {
        // The hold ends before the test, so a release on a disabled slider does not leave the
        // controller's slider updates held back.
        m_bar.m_controller.setSliderDragging(false);
        if (m_bar.m_controller.sliderEnabled()) {
            m_bar.m_controller.seekFraction(value, maximum);
        }
    }
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        if (message == kMsgPaint) {
            return 0;  // drawn by the bar's compose
        }
        return CSlider::WindowProc(message, wparam, lparam);
    }
    void Paint() override {
        // The flag separates two kinds of paint. While compose or syncSlider has it set, the base
        // class draws; at other times the slider has changed by itself, and the request becomes a
        // repaint of the whole bar.
        if (m_bar.m_composing) {
            CSlider::Paint();
        } else {
            m_bar.m_dirty = true;
            m_bar.RepaintAll();
        }
    }

private:
    MiniBar& m_bar;
};

// The slider receives a reference to a bar still under construction and just stores it. No window
// exists until create.
MiniBar::MiniBar(PlayerController& controller, PlaybackGraph& graph, LyricModel& lyrics)
    : m_controller(controller), m_graph(graph), m_lyrics(lyrics), m_slider(std::make_unique<MiniSeekSlider>(*this)) {
    text = "WIN_MINIBAR";
    windowTitle = "Lumisto";
}

MiniBar::~MiniBar() {
    // The hooks go first, so messages that arrive while destroy tears the windows down find them
    // empty and call nothing outside the bar. Calling destroy here also means those messages still
    // reach this class's WindowProc.
    m_hooks = MiniBarHooks{};
    destroy();
}

MiniBarLayout MiniBar::layout() const {
    // Computed afresh on each call, so painting and hit testing follow the current width and tag
    // setting at once. The slider and the strip image follow only when layoutChanged runs.
    return miniBarLayout(width, settings().minibarTagWidth);
}

bool MiniBar::create() {
    if (Exists()) {
        return true;
    }
    cutPieces();
    Settings& s = settings();
    // A stored mode out of range, such as 7, becomes 3 and is written back.
    displayMode = mini_display::validMode(s.minibarScope);
    s.minibarScope = displayMode;
    displayCounter = mini_display::kFadeTicks;
    SetRect(s.minibarX, s.minibarY, std::max(s.minibarW, kMiniMinWidth), kMiniBarHeight);
    minTrackWidth = kMiniMinWidth;
    minTrackHeight = kMiniBarHeight;
    maxTrackHeight = kMiniBarHeight;
    SetResizable(true);
    SetResizeEdges(kEdgeBitLeft | kEdgeBitRight);
    // On failure the cut pieces stay for a later attempt, and the lyric model has not been told of
    // a bar yet.
    if (!CreateShadowPopup(nullptr)) {
        return false;
    }
    ResizeCanvas();
    SetLayered(true);
    AcceptFiles(true);
    ApplySizeLimits();
    const MiniBarLayout l = layout();
    const ImageRect& bar = l.target[kMiniPosition];
    // Only the place is set here; the length and the height go to CreateSlider, with at least one
    // pixel of length on a very narrow layout.
    m_slider->SetRect(bar.left, bar.top, 0, 0);
    m_slider->minThumbLength = 8;
    m_slider->CreateSlider(this, std::max(bar.width, 1), true, kMiniPositionHeight);
    m_slider->SetThumbLength(12);
    // Has to follow CreateSlider and precede the first repaint: it creates the strip image,
    // without which paintText draws nothing, and gives it to the lyric model.
    layoutChanged();
    syncSlider();
    m_lyrics.display().miniBarShown = true;
    m_dirty = true;
    SetTopmost(true);
    Show();
    Activate();
    RepaintAll();
    return true;
}

void MiniBar::destroy() {
    // The lyric model holds a pointer to m_strip, so it must be withdrawn before the image goes. A
    // surface that someone else has set since is left alone. The destructor calls destroy too, so
    // this must stand being run twice.
    if (m_lyrics.display().stripSurface == &m_strip) {
        setStripSurface(m_lyrics, nullptr, {});
    }
    m_lyrics.display().miniBarShown = false;
    m_slider->DestroyPlatformWindow();
    DestroyPlatformWindow();
    m_strip.Destroy();
    m_display.Destroy();
    m_spectrum.Destroy();
    m_wave.Destroy();
    // Cleared so that a later create does not start with a target lit or held. The cut pieces are
    // kept, and cutPieces finds them again.
    m_hover = 0;
    m_pressed = 0;
}

void MiniBar::layoutChanged() {
    const MiniBarLayout l = layout();
    // The image is replaced only when its size differs. A zero width or height in the layout still
    // gives a one-pixel image.
    if (m_strip.width != l.text.width || m_strip.height != l.text.height) {
        m_strip.CreateImage(std::max(l.text.width, 1), std::max(l.text.height, 1), true);
    }
    setStripSurface(m_lyrics, &m_strip, {0, 0, m_strip.width, m_strip.height});
    const ImageRect& bar = l.target[kMiniPosition];
    // Size messages can arrive during create, before the slider has a window, hence the Exists
    // test. Only left and width are compared, so a change of top alone would not move the slider.
    if (m_slider->Exists() && (m_slider->x != bar.left || m_slider->width != bar.width)) {
        m_slider->SetRect(bar.left, bar.top, std::max(bar.width, 1), kMiniPositionHeight);
    }
    m_dirty = true;
}

bool MiniBar::playShown() const {
    // Painting and hit testing both ask this, so a click runs the command of the button that is
    // drawn.
    return !m_controller.isPlaying();
}

void MiniBar::syncSlider() {
    m_composing = true;  // the tick repaints once for everything it changed
    syncSeekSlider(*m_slider, m_controller);
    m_composing = false;
}

// ---------------------------------------------------------------- mouse

void MiniBar::setHover(int target) {
    // Without this exit each mouse move within a target would repaint the whole bar.
    if (target == m_hover) {
        return;
    }
    m_hover = target;
    if (m_hooks.showHelp) {
        m_hooks.showHelp(kHelpArea, target);
    }
    // While a target is hovered the bar keeps the pointer, so leaving it
    // (even fast, past the bar's edge) is seen.
    if (target != 0) {
        SetCapture();
    } else if (m_pressed == 0) {
        ReleaseCapture();
    }
    m_dirty = true;
    RepaintAll();
}

void MiniBar::onMouseMove(int px, int py) {
    // The hover stays frozen during a press; onLeftButtonUp works it out again from the release
    // point.
    if (m_pressed != 0) {
        return;
    }
    // With the capture held, coordinates may be negative or past the far edge.
    const bool inside = px >= 0 && py >= 0 && px < width && py < height;
    const int target = inside ? miniTargetAt(layout(), playShown(), px, py) : 0;
    // The position bar is a child window with its own mouse handling. Counting it as hovered would
    // make the bar take the capture away from it.
    setHover(target == kMiniPosition ? 0 : target);
    // Tests the raw target rather than the hover, so the position bar does not get the resize
    // cursor.
    if (inside && target == 0 && miniOnEdge(width, px)) {
        SetCursor(ui::CursorShape::SizeWestEast);
    }
}

void MiniBar::onLeftButtonDown(int, int) {
    // WindowProc calls this only with a target hovered, so m_pressed becomes nonzero here.
    m_pressed = m_hover;
    SetCapture();
    m_dirty = true;
    RepaintAll();
}

void MiniBar::onLeftButtonUp(int px, int py) {
    // Kept aside because m_pressed must be 0 before the repaint, where lookOf reads it.
    const int pressed = m_pressed;
    m_pressed = 0;
    ReleaseCapture();
    const bool inside = px >= 0 && py >= 0 && px < width && py < height;
    const int under = inside ? miniTargetAt(layout(), playShown(), px, py) : 0;
    m_hover = under == kMiniPosition ? 0 : under;
    if (m_hover != 0) {
        SetCapture();
    }
    m_dirty = true;
    // A command needs press and release on the same target: pressing Stop and letting go over Next
    // runs nothing.
    if (pressed != 0 && pressed == under) {
        runCommand(pressed);
    }
    // The leave or exit hook may have destroyed the window during the command. The bar object
    // itself must outlive the call, since its members are read here.
    if (Exists()) {
        RepaintAll();
    }
}

// ---------------------------------------------------------------- commands

void MiniBar::runCommand(int command) {
    switch (command) {
    case kMiniStop:
    case kMiniPrevious:
    case kMiniPlay:
    case kMiniPause:
    case kMiniNext:
    case kMiniList:
        if (m_hooks.command) {
            m_hooks.command(miniPlayerControl(command));
        }
        break;
    case kMiniLeave:
        if (m_hooks.leave) {
            m_hooks.leave();
        }
        // Returns without marking the face dirty, as the hook may have closed the bar.
        return;
    case kMiniExit:
        if (m_hooks.exit) {
            m_hooks.exit();
        }
        return;
    case kMiniDisplay:
        displayMode = mini_display::nextMode(displayMode);
        settings().minibarScope = displayMode;
        displayCounter = mini_display::kFadeTicks;
        // Drops the old trail. The size test in updateDisplay then makes a new black image, and
        // until that happens paintDisplay skips the empty one.
        m_spectrum.Destroy();
        break;
    case kMiniTime:
        if (m_hooks.setTimeShowsRemaining) {
            // Without a getter the current setting counts as elapsed, so the click asks for
            // remaining.
            const bool remaining = m_hooks.timeShowsRemaining && m_hooks.timeShowsRemaining();
            m_hooks.setTimeShowsRemaining(!remaining);
        }
        break;
    default:
        return;
    }
    m_dirty = true;
}

// ---------------------------------------------------------------- tick

bool MiniBar::updateDisplay() {
    bool changed = false;
    // Each step changes the opacity, so the face must be repainted even in modes 0 and 1, which
    // have no moving picture.
    if (displayCounter > 0) {
        --displayCounter;
        changed = true;
    }
    if (displayMode != 2 && displayMode != 3) {
        return changed;
    }
    const int fade = m_controller.fadeState;
    // A fade towards hold, stop, previous or next already counts as silence, though the graph
    // still runs. The zeroed snapshot then gives a flat waveform, and the spectrum gets no bars.
    const bool live = m_graph.isRunning() && fade != PlayerController::kFadeToHold &&
                      fade != PlayerController::kFadeToStop && fade != PlayerController::kFadeToPrevious &&
                      fade != PlayerController::kFadeToNext;
    ScopeSnapshot snapshot{};
    if (live) {
        m_graph.scopeSnapshot(snapshot);
    }
    CImage32& image = displayMode == 3 ? m_spectrum : m_wave;
    const int w = displayMode == 3 ? mini_display::kWidth : mini_display::kWaveWidth;
    const int h = displayMode == 3 ? mini_display::kHeight : mini_display::kWaveHeight;
    if (image.width != w || image.height != h) {
        image.CreateImage(w, h, true);
        image.Fill(0xFF000000);
        changed = true;
    }
    // Copies the picture as one block, so the rows must lie without gaps: 48 x 17 makes 816
    // pixels, and 64 x 20 makes 1280.
    const std::vector<std::uint32_t> before(image.Row(0), image.Row(0) + static_cast<std::size_t>(w) * h);
    if (displayMode == 3) {
        if (live) {
            // Has to run before spectrumBands, which reads the same snapshot.
            computeSpectrum(snapshot);
            const SpectrumBars bars = spectrumBands(snapshot);
            mini_display::drawSpectrum(image, &bars, theme->backLightColor);
        } else {
            // Drawn without a signal too, so that the trail goes on darkening until it settles.
            mini_display::drawSpectrum(image, nullptr, theme->backLightColor);
        }
    } else {
        mini_display::drawWaveform(image, snapshot, theme->backLightColor);
    }
    // A paused or silent display settles; it is not painted again then.
    return changed || std::memcmp(before.data(), image.Row(0), before.size() * 4) != 0;
}

void MiniBar::tick() {
    if (!Exists()) {
        return;
    }
    syncSlider();
    bool changed = m_dirty;
    if (m_graph.hasGraph()) {
        // Clamped in 64 bits before narrowing: a position ahead of itemStart gives 0, and an
        // offset of 10000000 gives 5000.
        const std::int64_t offset = m_graph.currentPosition() - m_controller.itemStart;
        if (updateStrip(m_lyrics, static_cast<std::int32_t>(std::clamp<std::int64_t>(offset / 2000, 0, INT32_MAX)))) {
            changed = true;
        }
    }
    if (m_lyrics.entries().empty()) {
        std::string now = currentText();
        if (now != m_text) {
            m_text = std::move(now);
            changed = true;
        }
    }
    // Called on its own rather than joined to the other tests, since the fade counter must run
    // down even when a repaint is already due.
    if (updateDisplay()) {
        changed = true;
    }
    const bool remaining = m_hooks.timeShowsRemaining && m_hooks.timeShowsRemaining();
    const int position = m_controller.sliderPosition();
    // Must match the sum in compose. At position 23 of 100 it gives 4 for elapsed and 77 / 5 = 15
    // for remaining; -1 stands for no time shown.
    const int second =
        m_controller.sliderEnabled() ? (remaining ? m_controller.sliderMaximum() - position : position) / 5 : -1;
    if (second != m_shownSecond || m_controller.isPlaying() != m_shownPlaying || position != m_shownPosition) {
        changed = true;
    }
    if (changed && IsVisible()) {
        // Cleared before the repaint, so a change marked while painting survives to the next tick.
        // A hidden bar keeps the mark.
        m_dirty = false;
        RepaintAll();
    }
}

bool MiniBar::animating() const {
    return Exists() &&
           (m_dirty || displayCounter > 0 || ((displayMode == 2 || displayMode == 3) && m_graph.isRunning()));
}

// ---------------------------------------------------------------- messages

MessageResult MiniBar::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgMouseMove:
        onMouseMove(PointX(lparam), PointY(lparam));
        // Stops here over a target or during a press; otherwise the frame handles the move, which
        // its edges and dragging need.
        if (m_hover != 0 || m_pressed != 0) {
            return 0;
        }
        break;
    case kMsgLButtonDown:
    // The second press of a double click counts as a press of its own, so quick clicks on a button
    // each run the command.
    case kMsgLButtonDblClk:
        if (m_hover != 0) {
            onLeftButtonDown(PointX(lparam), PointY(lparam));
            return 0;
        }
        break;
    case kMsgLButtonUp:
        if (m_pressed != 0) {
            onLeftButtonUp(PointX(lparam), PointY(lparam));
            return 0;
        }
        break;
    case kMsgMouseLeave:
        if (m_pressed == 0) {
            setHover(0);
        }
        break;
    case kMsgMouseWheel:
        return 0;  // the bar ignores the wheel
    case kMsgDropFiles:
        if (wparam != 0 && m_hooks.dropFiles) {
            // The message carries the address of a string vector, which is passed on by reference
            // and not freed here.
            m_hooks.dropFiles(*reinterpret_cast<const std::vector<std::string>*>(wparam));
        }
        return 0;
    case kMsgClose:
        // A close request means leaving mini mode; the base class does not see it, and without the
        // hook nothing happens.
        if (m_hooks.leave) {
            m_hooks.leave();
        }
        return 0;
    default:
        break;
    }
    // The frame goes first, so that x, y and width are up to date when they are stored below.
    const MessageResult result = CFrameWindow::WindowProc(message, wparam, lparam);
    if ((message == kMsgMove || message == kMsgSize) && Exists()) {
        Settings& s = settings();
        s.minibarX = x;
        s.minibarY = y;
        s.minibarW = width;
        s.minibarH = kMiniBarHeight;
        if (message == kMsgSize) {
            layoutChanged();
        }
    }
    return result;
}
