// The main window's input, commands and tick: hover and press rules, the
// control commands, the open dialog, dropped files, the wheel and the
// auto-collapse of the information face. The painting is in player_face.cpp.

#include "ui/player/player_window.h"

#include <algorithm>

#include "core/i18n.h"
#include "core/settings.h"
#include "player/now_playing.h"
#include "toolkit/builtin_images.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/slider.h"
#include "toolkit/windows/owner_window.h"
#include "ui/transport_strip.h"

// The seek slider: a drag holds the controller's slider updates back, and
// the release (or a click on the track) seeks.
class SeekSlider final : public CSlider {
public:
    explicit SeekSlider(PlayerWindow& owner) : m_owner(owner) {}
    void OnSliderVisual() override { m_owner.onSliderVisual(state); }
    void OnSliderCommit() override { m_owner.onSliderCommit(value, maximum); }
    // The slider shows the face's pixels under its translucent track; when
    // it repaints alone (the thumb moved), the face under it is composed
    // afresh first, or its previous thumb would show through.
    void Paint() override {
        // paintFace sets m_faceFresh and each slider paint uses it up. In a full repaint the face
        // has just been composed and is not composed twice; when the slider paints alone the flag
        // is false and the face is renewed first.
        if (!m_owner.m_faceFresh && m_owner.Exists()) {
            m_owner.paintFace();
        }
        m_owner.m_faceFresh = false;
        CSlider::Paint();
    }

private:
    // The window owns this slider, so the reference stays valid for the slider's life.
    PlayerWindow& m_owner;
};

namespace {

constexpr int kSliderThickness = 10;
// The information face collapses after the mouse has been outside the
// display area for more than this many ticks.
constexpr int kCollapseTicks = 17;

}  // namespace

PlayerWindow::PlayerWindow(PlayerController& controller, Playlist& playlist, NowPlaying* nowPlaying)
    : m_controller(controller),
      m_playlist(playlist),
      m_nowPlaying(nowPlaying),
      m_extension(std::make_unique<ExtensionPanel>()),
      m_slider(std::make_unique<SeekSlider>(*this)) {
    text = "WIN_PLAYER";
}

PlayerWindow::~PlayerWindow() {
    // No hook may run on a window that is going away.
    m_hooks = PlayerWindowHooks{};
    // The slider and the panel's hooks refer back to this window, so their platform windows go
    // first.
    m_slider->DestroyPlatformWindow();
    m_extension->DestroyPlatformWindow();
    DestroyPlatformWindow();
}

void PlayerWindow::cutPieces() {
    cutPlayerPieces(gearImage, m_pieces);
}

ui::Rect PlayerWindow::DefaultRect() {
    return OwnerWindow::DefaultRect();
}

bool PlayerWindow::create(CWindowBase* owner, const ui::Rect* rect) {
    cutPieces();
    // A missing rectangle, or one without a width, falls back to the default. From a given one
    // only the position and width are used: the width is raised to kMinWidth and the height is
    // fixed.
    const ui::Rect r = rect != nullptr && rect->w > 0 ? *rect : DefaultRect();
    SetRect(r.x, r.y, std::max(r.w, kMinWidth), kHeight);
    minTrackWidth = kMinWidth;
    minTrackHeight = kHeight;
    maxTrackHeight = kHeight;
    // Only the width follows the user.
    SetResizable(true);
    SetResizeEdges(kEdgeBitLeft | kEdgeBitRight);
    // Nothing has been built on the window yet at this point, so a failure can simply return. The
    // slider needs the frame as its parent and therefore comes after it.
    if (!ShowFrame(nullptr, owner, 1 | 4)) {
        return false;
    }
    ApplySizeLimits();
    AcceptFiles(true);

    const PlayerLayout l = layout();
    // Only the position matters here; CreateSlider receives the length, kept at 1 or more because
    // sliderWidth is w - 207 and can fall below that.
    m_slider->SetRect(l.sliderX, l.sliderY, 0, 0);
    m_slider->minThumbLength = 16;
    m_slider->CreateSlider(this, std::max(l.sliderWidth, 1), true, kSliderThickness);
    m_slider->SetThumbLength(16);
    syncSlider();

    ExtensionPanel::Hooks panelHooks;
    // The panel's hooks look up m_hooks and the settings when they are called, so hooks exchanged
    // after creation still take effect. They capture this window, which owns the panel.
    panelHooks.showHelp = [this](int area, int item) {
        if (settings().toolTips && m_hooks.showHelp) {
            m_hooks.showHelp(area, item);
        }
    };
    panelHooks.openUrl = [this](const std::string& url) {
        if (m_hooks.openUrl) {
            m_hooks.openUrl(url);
        }
    };
    panelHooks.openSettings = [this] {
        if (m_hooks.openSettings) {
            m_hooks.openSettings();
        }
    };
    panelHooks.wheel = [this](int delta) { onWheel(delta); };
    m_extension->setHooks(std::move(panelHooks));
    m_extension->create(owner, *this);
    // The setting named shadow holds whether the panel was open; toggleExtension writes it.
    if (settings().shadow) {
        m_extension->open();
    }
    m_dirty = true;
    RepaintAll();
    return true;
}

// Built anew for each call because the time control's rectangle depends on the digits shown now.
// Hit tests and painting both use it, so a click area matches what is drawn.
PlayerLayout PlayerWindow::layout() const {
    const bool graph = m_controller.sliderEnabled();
    const int timeWidth =
        graph ? timeTextWidth(timeText(m_controller.sliderPosition(), m_controller.sliderMaximum(), m_remaining)) : 0;
    return playerLayout(width, timeWidth);
}

HitState PlayerWindow::hitState() const {
    HitState s;
    // The button offers the opposite of the current state: while playing, pause is shown and can
    // be hit.
    s.playShown = !m_controller.isPlaying();
    s.joinShown = m_hooks.videoWindowAttached && m_hooks.videoWindowAttached();
    return s;
}

int PlayerWindow::shownSecond() const {
    // -1 can't be a second of an open medium at a valid position, so tick notices when the time
    // text appears or goes.
    if (!m_controller.sliderEnabled()) {
        return -1;
    }
    const int position = m_controller.sliderPosition();
    // Five slider units make a second: position 52 gives 10, and with a maximum of 1000 the
    // remaining time gives 948 / 5 = 189.
    return (m_remaining ? m_controller.sliderMaximum() - position : position) / 5;
}

int PlayerWindow::controlUnder(int px, int py) const {
    return controlAt(layout(), hitState(), px, py);
}

PlayerViews PlayerWindow::views(PlayerViews base) {
    // Fills in three callbacks and leaves the rest of `base` as they came. They capture this
    // window, so the views must not be called after it is gone.
    PlayerViews v = std::move(base);
    v.repaintPlayer = [this] { invalidate(); };
    v.slideInformation = [this] { slideInformation(); };
    v.openFiles = [this] { openMediaFiles(false); };
    return v;
}

void PlayerWindow::slideInformation() {
    updateInformationText();
    // The text lines fade in again for the new item.
    m_lineFade = 0;
    m_dirty = true;
}

void PlayerWindow::setTimeShowsRemaining(bool remaining) {
    m_remaining = remaining;
    m_dirty = true;
}

void PlayerWindow::startVolumeHighlight() {
    // tick takes this down to 0, first to 223, and the speaker is drawn as hovered until then.
    m_volumeHighlight = 255;
    m_dirty = true;
}

void PlayerWindow::toggleExtension() {
    if (m_extension->isOpen()) {
        m_extension->close();
    } else {
        // The panel takes up the main window's present place and width before the slide starts.
        m_extension->follow(*this);
        m_extension->open();
    }
    settings().shadow = m_extension->isOpen();
    m_dirty = true;
}

// ---------------------------------------------------------------- mouse

void PlayerWindow::setHover(int id) {
    const int before = m_hover;
    m_hover = id;
    // Id 0 is passed on as well, which tells the help that no control is under the mouse.
    if (settings().toolTips && m_hooks.showHelp) {
        m_hooks.showHelp(kPlayerHelpArea, id);
    }
    // Needed both when the hover enters the join handle and when it leaves, so the video window
    // can match either change.
    if ((before == kCtlJoin || id == kCtlJoin) && m_hooks.repaintVideoWindow) {
        m_hooks.repaintVideoWindow();
    }
    m_dirty = true;
    Repaint();
    // The face has just been painted; leaving the flag set would make the next tick compose it
    // again.
    m_dirty = false;
}

void PlayerWindow::onMouseMove(int px, int py) {
    const bool inDisplay = rectHit(layout().display, px, py);
    m_mouseInDisplay = inDisplay;
    if (inDisplay) {
        m_outsideTicks = 0;
        if (m_collapsed || m_infoFade != 0) {
            // Back in the display area: the controls return at once.
            m_collapsed = false;
            m_infoFade = 0;
            m_dirty = true;
        }
    }
    // The hover stays frozen during a press, and the release works out afresh what lies under the
    // mouse. The display check above still runs, so a drag into the display area brings the
    // controls back.
    if (m_pressed != 0) {
        return;
    }
    const int id = controlUnder(px, py);
    if (id != m_hover) {
        setHover(id);
    } else if (m_dirty) {
        Repaint();
        m_dirty = false;
    }
}

void PlayerWindow::onMouseLeave() {
    m_mouseInDisplay = false;
    // During a press the hover is kept, as in onMouseMove; onLeftButtonUp settles it.
    if (m_pressed == 0 && m_hover != 0) {
        setHover(0);
    }
}

void PlayerWindow::onLeftButtonDown(int, int) {
    Activate();
    // The press goes to the hovered control, not to the point passed in, so the hover must be
    // current. The capture lets a release outside the window still arrive here.
    m_pressed = m_hover;
    if (m_pressed != 0) {
        SetCapture();
    }
    m_dirty = true;
    Repaint();
    m_dirty = false;
}

void PlayerWindow::onLeftButtonUp(int px, int py) {
    ReleaseCapture();
    const int pressed = m_pressed;
    // Cleared before the command runs, so whatever the command repaints no longer shows the
    // pressed look.
    m_pressed = 0;
    const int under = controlUnder(px, py);
    m_hover = under;
    // Dragging off before the release cancels the click. So does a change between play and pause
    // during the press, because the same spot then carries the other id.
    if (pressed != 0 && pressed == under) {
        runCommand(pressed);
    }
    m_dirty = true;
    // The command may have closed the window through a hook.
    if (Exists()) {
        Repaint();
        m_dirty = false;
    }
}

void PlayerWindow::onWheel(int delta) {
    // Whole notches only, and remainders are not carried over: 180 gives 1 step, -240 gives -2,
    // and 60 gives 0 and is dropped.
    const int steps = delta / 120;
    if (steps == 0) {
        return;
    }
    m_controller.volumeStep(steps);
    if (m_hooks.openVolumePopUp) {
        m_hooks.openVolumePopUp();
    }
    m_dirty = true;
}

// ---------------------------------------------------------------- commands

void PlayerWindow::playFromButton() {
    m_controller.play(true);
    if (m_hooks.listsChanged) {
        m_hooks.listsChanged();
    }
}

void PlayerWindow::runCommand(int id) {
    // Hooks are optional; one that is not set makes its control do nothing.
    auto call = [](const std::function<void()>& hook) {
        if (hook) {
            hook();
        }
    };
    switch (id) {
    case kCtlJoin:
        call(m_hooks.toggleVideoJoin);
        break;
    case kCtlStop:
        m_controller.stop();
        break;
    case kCtlPrevious:
        m_controller.previous();
        break;
    case kCtlPlay:
        playFromButton();
        break;
    case kCtlPause:
        m_controller.pause();
        break;
    case kCtlNext:
        m_controller.next();
        break;
    case kCtlOpen:
        openMediaFiles(false);
        break;
    case kCtlExtension:
        toggleExtension();
        break;
    case kCtlInformation:
        call(m_hooks.toggleInformationWindow);
        break;
    case kCtlList:
        call(m_hooks.toggleListWindow);
        break;
    case kCtlVolume:
        // An open pop-up is left as it is. Without a volumePopUpOpen hook it counts as closed.
        if (!(m_hooks.volumePopUpOpen && m_hooks.volumePopUpOpen())) {
            call(m_hooks.openVolumePopUp);
        }
        break;
    case kCtlEqualiser:
        call(m_hooks.toggleEqualiser);
        break;
    case kCtlRandom:
        m_controller.random = !m_controller.random;
        // The tooltip names the order in force, so the help is refreshed after the change, here
        // and for repeat.
        call(m_hooks.refreshHelp);
        break;
    case kCtlRepeat:
        m_controller.repeat = nextRepeat(m_controller.repeat);
        call(m_hooks.refreshHelp);
        break;
    case kCtlTime:
        m_remaining = !m_remaining;
        break;
    case kCtlMiniMode:
        call(m_hooks.miniMode);
        break;
    default:
        break;
    }
    m_dirty = true;
}

void PlayerWindow::mediaCommand(int command) {
    switch (command) {
    case kMediaNext:
        m_controller.next();
        break;
    case kMediaPrevious:
        m_controller.previous();
        break;
    case kMediaStop:
        m_controller.stop();
        break;
    case kMediaPlayPause:
        m_controller.playPause();
        break;
    default:
        // An unknown command leaves the face alone, so it skips the dirty flag below.
        return;
    }
    m_dirty = true;
}

void PlayerWindow::openMediaFiles(bool add) {
    if (!m_hooks.chooseMediaFiles) {
        return;
    }
    const std::vector<std::string> files =
        m_hooks.chooseMediaFiles(add ? tr("Add Media Files") : tr("Open Media Files"));
    // A cancelled dialog must leave the list untouched, so this comes before the clearing and
    // before the list mode is switched.
    if (files.empty()) {
        return;
    }
    // The files go to the current list, whatever list the list manager
    // shows; its mode comes back afterwards.
    const bool listManagerMode = settings().listman;
    // Code added between here and the restore below must not return early, or the list manager
    // mode would stay off.
    settings().listman = false;
    if (!add) {
        if (m_hooks.clearCurrentList) {
            m_hooks.clearCurrentList();
        } else {
            m_playlist.clear();
        }
    }
    int first = -1;
    for (const std::string& file : files) {
        const int position = m_playlist.addPath(file);
        // Keeps the first position that was accepted: results of -1, 4 and 5 give 4. If every file
        // is refused it stays -1 and nothing is played.
        if (first < 0 && position >= 0) {
            first = position;
        }
    }
    m_dirty = true;
    if (!m_controller.wasRunning && first >= 0) {
        // The old marker goes before the new one is set; the information face takes its item from
        // the playing position.
        m_playlist.clearPlaying();
        m_playlist.setPlaying(first);
        m_controller.playItem(first);
    }
    // Runs while listman is still false, so the hook sees the current list's mode, not the list
    // manager's.
    if (m_hooks.listsChanged) {
        m_hooks.listsChanged();
    }
    settings().listman = listManagerMode;
    if (Exists()) {
        Repaint();
    }
}

void PlayerWindow::dropFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    CWindowBase* target = m_hooks.listWindow ? m_hooks.listWindow() : nullptr;
    // The busy indicator covers the list window where there is one. EndBusy must follow on every
    // path, so nothing returns in between.
    if (target != nullptr) {
        BeginBusy(target, 0, 0, target->width, target->height);
    } else {
        BeginBusy(nullptr, 0, 0, 0, 0);
    }
    const int first = m_playlist.addDroppedFiles(paths, true);
    // Unlike openMediaFiles, a drop starts its first accepted file even when something was already
    // running.
    if (first >= 0) {
        m_controller.playItem(first);
    }
    if (m_hooks.listsChanged) {
        m_hooks.listsChanged();
    }
    EndBusy();
    m_dirty = true;
    if (Exists()) {
        Repaint();
    }
}

// ---------------------------------------------------------------- slider

void PlayerWindow::syncSlider() {
    syncSeekSlider(*m_slider, m_controller);
}

void PlayerWindow::onSliderVisual(int sliderState) {
    // State 2 counts as a drag; a change to another state lets the controller move the slider
    // again.
    m_controller.setSliderDragging(sliderState == 2);
}

void PlayerWindow::onSliderCommit(int value, int maximum) {
    // The hold is lifted even if no seek follows, or the slider would stop following playback.
    m_controller.setSliderDragging(false);
    if (m_controller.sliderEnabled()) {
        m_controller.seekFraction(value, maximum);
    }
}

// ---------------------------------------------------------------- tick

void PlayerWindow::tick() {
    if (!Exists()) {
        return;
    }
    syncSlider();
    const bool listShown = m_hooks.listWindowVisible && m_hooks.listWindowVisible();
    if (!listShown && !m_mouseInDisplay && m_pressed == 0) {
        // The 18th tick in a row collapses the face. A visible list window, a press or the mouse
        // in the display area restarts the count but does not undo a collapse; onMouseMove does
        // that.
        if (++m_outsideTicks > kCollapseTicks && !m_collapsed) {
            m_collapsed = true;
            updateInformationText();
            m_lineFade = 0;
        }
    } else {
        m_outsideTicks = 0;
    }
    const int fade = fadeToward(m_infoFade, m_collapsed);
    // At 0 or 255 fadeToward returns the value it was given, so a face at rest causes no repaint.
    if (fade != m_infoFade) {
        m_infoFade = fade;
        m_dirty = true;
    }
    if (m_collapsed && m_lineFade < 255) {
        m_lineFade = fadeToward(m_lineFade, true);
        m_dirty = true;
    }
    if (m_volumeHighlight > 0) {
        m_volumeHighlight = fadeToward(m_volumeHighlight, false);
        m_dirty = true;
    }

    // What the face shows that the controller changes.
    const bool graph = m_controller.sliderEnabled();
    const int second = shownSecond();
    const bool playing = m_controller.isPlaying();
    // Play and pause share one place: the hover follows the one shown.
    if (m_hover == (playing ? kCtlPlay : kCtlPause)) {
        m_hover = playing ? kCtlPause : kCtlPlay;
        m_dirty = true;
    }
    // paintFace records the values it drew, so these tests compare the controller with what is on
    // screen and catch changes from any source.
    if (second != m_shownSecond || graph != m_shownGraph || playing != m_shownPlaying ||
        m_controller.volume != m_shownVolume || m_controller.mute != m_shownMute) {
        m_dirty = true;
    }
    // While the window is hidden the flag stays set, so the first tick after it shows again paints
    // the pending changes.
    if (m_dirty && IsVisible()) {
        RepaintAll();
        m_dirty = false;
    }
}

bool PlayerWindow::animating() const {
    const bool listShown = m_hooks.listWindowVisible && m_hooks.listWindowVisible();
    // Waiting to collapse counts as animation too, since only further ticks can complete the
    // count.
    const bool counting = !listShown && !m_mouseInDisplay && m_pressed == 0 && !m_collapsed;
    // These terms mirror what tick moves, so a new fade there needs one here. A new second or
    // volume in the controller is not covered; tick finds those by comparison.
    return m_dirty || counting || m_infoFade != (m_collapsed ? 255 : 0) || (m_collapsed && m_lineFade < 255) ||
           m_volumeHighlight > 0 || m_extension->animating();
}

void PlayerWindow::extensionTick() {
    m_extension->follow(*this);
    const bool wasOpen = m_extension->isOpen();
    m_extension->tick();
    // The extension arrow points by isOpen, so the face is drawn again if the step changed it.
    if (wasOpen != m_extension->isOpen()) {
        m_dirty = true;
    }
}

void PlayerWindow::followMove() {
    m_extension->follow(*this);
    if (m_hooks.moved) {
        m_hooks.moved(x, y, width, height);
    }
}

// ---------------------------------------------------------------- messages

MessageResult PlayerWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgMouseMove:
        onMouseMove(PointX(lparam), PointY(lparam));
        break;
    case kMsgLButtonDown:
        // A press on a control ends here, so the frame does not also treat it as a press on its
        // own area; elsewhere the frame gets it.
        if (m_hover != 0) {
            onLeftButtonDown(PointX(lparam), PointY(lparam));
            return 0;
        }
        Activate();
        break;
    case kMsgLButtonDblClk:
        if (m_hover != 0) {
            // A double click on a control is a second click.
            onLeftButtonDown(PointX(lparam), PointY(lparam));
            return 0;
        }
        // Away from the controls and the frame's own buttons, a double click switches to the mini
        // bar. Without the hook the frame handles it.
        if (!PanelContains(Buttons(), PointX(lparam), PointY(lparam)) && m_hooks.miniMode) {
            m_hooks.miniMode();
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
        onMouseLeave();
        break;
    case kMsgMouseWheel:
        if (m_hooks.routeWheel) {
            // The delta is the upper half of wparam read as signed: 0xFF88 becomes -120. Without
            // the cast, turning back would look like a large positive step.
            m_hooks.routeWheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
        } else {
            onWheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
        }
        if (Exists()) {
            Repaint();
            m_dirty = false;
        }
        return 0;
    case kMsgDropFiles:
        // wparam carries a pointer to the sender's list of paths, which is only read during this
        // call and not freed.
        if (wparam != 0) {
            dropFiles(*reinterpret_cast<const std::vector<std::string>*>(wparam));
        }
        return 0;
    case kMsgClose:
        if (CanClose()) {
            DestroyPlatformWindow();
        }
        return 0;
    default:
        break;
    }
    // The frame handles the message first, because the code below reads the window's place and
    // size.
    const MessageResult result = CFrameWindow::WindowProc(message, wparam, lparam);
    if (message == kMsgMove || message == kMsgSize) {
        // Size messages can arrive while create is still showing the frame, before the slider
        // exists.
        if (message == kMsgSize && m_slider->Exists()) {
            const PlayerLayout l = layout();
            m_slider->SetRect(l.sliderX, l.sliderY, std::max(l.sliderWidth, 1), kSliderThickness);
            syncSlider();
        }
        followMove();
        // A move shows nothing new: only a new size is composed again.
        if (message == kMsgSize) {
            m_dirty = true;
        }
    }
    return result;
}

bool PlayerWindow::CanMinimize() {
    if (!m_hooks.minimizeOwner) {
        return true;
    }
    // The owner is minimised in this window's place, and false keeps the frame from minimising
    // this one as well.
    m_hooks.minimizeOwner();
    return false;
}

bool PlayerWindow::CanClose() {
    // More than a question: asking saves the positions and then destroys the panel, so call it
    // only when the window is about to close.
    if (m_hooks.savePositions) {
        m_hooks.savePositions();
    }
    m_extension->DestroyPlatformWindow();
    return true;
}
