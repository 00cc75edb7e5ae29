// The playlist window's frame, its buttons and menus, and the list child
// that hands mouse, wheel and dropped files to the view. The painting is in
// playlist_painting.cpp.

#include "ui/playlist/playlist_window.h"

#include <algorithm>

#include "core/i18n.h"
#include "core/settings.h"
#include "player/now_playing.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/slider.h"
#include "toolkit/text.h"

namespace {

// Sizes in pixels from which layoutFor derives the whole layout. Nothing else in the file repeats
// them, so a change here moves the list, the scroll bar and the buttons together.
constexpr int kTopBand = 20;
constexpr int kBottomBand = ButtonBand::kHeight;
constexpr int kSideBorder = 4;
constexpr int kScrollBarThickness = 10;
constexpr int kButtonSize = 15;
constexpr int kHelpArea = 3;  // the playlist window's floating-help area

}  // namespace

// The list child: its own canvas, which the window paints, and the input
// the view turns into selections, drags and scrolling. It takes dropped
// files and double clicks.
class PlaylistListArea final : public CWindowBase {
public:
    explicit PlaylistListArea(PlaylistWindow& owner) : m_owner(owner) { doubleClick = true; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        PlaylistView& view = m_owner.m_view;
        const int px = PointX(lparam);
        const int py = PointY(lparam);
        switch (message) {
        case kMsgPaint:
            // A canvas that no longer matches the child's size is rebuilt before painting. If it
            // is still empty afterwards, nothing is painted and m_listDirty keeps its value.
            if (canvas.empty() || canvas.width != width || canvas.height != height) {
                ResizeCanvas();
            }
            if (!canvas.empty()) {
                m_owner.paintList(canvas);
                // A paint message can come without flush having asked for it. Clearing the flag
                // here spares the next flush from painting the same state again.
                m_owner.m_listDirty = false;
                Present();
            }
            return 0;
        case kMsgMouseMove:
            TrackMouseLeave();
            view.mouseMove(px, py, static_cast<std::uint32_t>(wparam));
            break;
        case kMsgLButtonDown:
            // The capture keeps moves and the release coming to this child while the button is
            // held, even outside its borders, so that a drag gets its mouseRelease.
            SetCapture();
            view.mousePress(px, py, static_cast<std::uint32_t>(wparam));
            break;
        case kMsgLButtonDblClk:
            view.doubleClick(px, py);
            break;
        case kMsgLButtonUp:
            ReleaseCapture();
            view.mouseRelease(px, py);
            break;
        case kMsgMouseLeave:
            view.mouseLeave();
            break;
        case kMsgMouseWheel:
            // The wheel distance is the high word of wparam and is signed; without the cast to 16
            // bits a backward turn would become a large forward one. A high word of 0xFF88 gives
            // -120.
            view.wheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
            break;
        case kMsgDropFiles:
            if (wparam != 0) {
                // wparam is read as the address of a vector of paths, so that vector must stay
                // alive until dropFiles returns. dropFiles flushes by itself, which is why this
                // case returns directly.
                m_owner.dropFiles(*reinterpret_cast<const std::vector<std::string>*>(wparam));
            }
            return 0;
        default:
            return CWindowBase::WindowProc(message, wparam, lparam);
        }
        // The mouse cases that break out of the switch end here. The view reports a change through
        // its repaint hook, which only sets m_listDirty; this flush turns it into a paint, and
        // costs just a test when nothing changed.
        m_owner.flush();
        return 0;
    }

private:
    PlaylistWindow& m_owner;
};

// The scroll bar: dragging the thumb or clicking the track scrolls the
// list at once.
class PlaylistScrollBar final : public CSlider {
public:
    explicit PlaylistScrollBar(PlaylistWindow& owner) : m_owner(owner) {}
    void OnSliderValue() override {
        m_owner.m_view.scrollTo(value);
        // flush also calls syncScrollBar, which leaves the thumb alone while the user holds it, so
        // this does not loop back into the drag.
        m_owner.flush();
    }

private:
    PlaylistWindow& m_owner;
};

// The two children only store the reference to this window here, while it is still under
// construction. Their platform windows are made later, in create.
PlaylistWindow::PlaylistWindow(PlaylistView& view)
    : m_view(view),
      m_list(std::make_unique<PlaylistListArea>(*this)),
      m_scrollBar(std::make_unique<PlaylistScrollBar>(*this)) {
    text = "WIN_PLAYLIST";
    doubleClick = true;
    m_addMenu.AddItem(tr("Add files"), kCmdAddFiles);
    m_addMenu.AddItem(tr("Add folder"), kCmdAddFolder);
    m_addMenu.AddItem(tr("Add list"), kCmdAddPlaylist);
    m_deleteMenu.AddItem(tr("Remove selected"), kCmdRemoveMarked);
    m_deleteMenu.AddItem(tr("Remove all"), kCmdRemoveAll);
}

PlaylistWindow::~PlaylistWindow() {
    // Emptied first, so that whatever still runs during the teardown finds no hook to call into
    // the rest of the program.
    m_hooks = PlaylistWindowHooks{};
    // The view outlives the window: nothing of it may reach back here.
    PlaylistViewHooks& viewHooks = m_view.hooks();
    viewHooks.repaint = nullptr;
    viewHooks.textWidth = nullptr;
    viewHooks.warpPointer = nullptr;
    // The menus and children go before the frame, and all of them while the members are still
    // alive, because their message handling reaches m_view and m_list through this object.
    m_addMenu.DestroyPlatformWindow();
    m_deleteMenu.DestroyPlatformWindow();
    m_scrollBar->DestroyPlatformWindow();
    m_list->DestroyPlatformWindow();
    DestroyPlatformWindow();
}

ui::Rect PlaylistWindow::defaultRect(int mainX, int mainY) {
    // With the main window at (100, 400) this gives (509, 121), 238 x 347. The vertical offset is
    // negative, so the result can lie above the screen; create moves it into the work area.
    return {mainX + kOffsetX, mainY + kOffsetY, kDefaultWidth, kDefaultHeight};
}

PlaylistLayout PlaylistWindow::layoutFor(int w, int h) {
    PlaylistLayout l;
    // At the default width of 238 the list is 238 - 8 - 10 - 2 = 218 wide. It starts at 4, and the
    // scroll bar at 4 + 218 + 1 = 223, which leaves one pixel and the side border to its right.
    // The lower bound of 1 keeps the sizes positive for a tiny window.
    const int listW = std::max(1, w - 2 * kSideBorder - kScrollBarThickness - 2);
    const int listH = std::max(1, h - kTopBand - kBottomBand);
    l.list = {kSideBorder, kTopBand, listW, listH};
    l.scrollBar = {kSideBorder + listW + 1, kTopBand, kScrollBarThickness, listH};
    // The buttons are centred vertically in the bottom band. Three keep a fixed distance from the
    // left edge, while the switch button follows the right one: at a width of 238 it starts at
    // 213.
    const int by = h - kBottomBand + (kBottomBand - kButtonSize) / 2;
    l.buttons[kButtonAdd] = {10, by, kButtonSize, kButtonSize};
    l.buttons[kButtonDelete] = {32, by, kButtonSize, kButtonSize};
    l.buttons[kButtonSwitch] = {w - 10 - kButtonSize, by, kButtonSize, kButtonSize};
    l.buttons[kButtonLookup] = {54, by, kButtonSize, kButtonSize};
    return l;
}

// Returns false when the frame or the list child cannot be created. The view's hooks are installed
// only after both exist, since warpPointer needs the list's place on the screen.
bool PlaylistWindow::create(CWindowBase* owner, const CWindowBase* mainWindow, bool show, const ui::Rect* rect) {
    namespace sheet = artwork_layout;
    m_band.pieces[kButtonAdd] = cutPiece(gearImage, sheet::kAdd);
    m_band.pieces[kButtonDelete] = cutPiece(gearImage, sheet::kRemove);
    m_band.pieces[kButtonSwitch] = cutPiece(gearImage, sheet::kListManager);
    m_band.pieces[kButtonLookup] = cutPiece(gearImage, sheet::kLookup);
    m_starFull = cutPiece(gearImage, sheet::kStarFull);
    m_starEmpty = cutPiece(gearImage, sheet::kStarEmpty);
    m_listGlyph = cutPiece(gearImage, sheet::kListWindow);

    // A rectangle without a width counts as not given. Without a main window the default place is
    // reckoned from (0, 0).
    ui::Rect r = rect != nullptr && rect->w > 0 ? *rect
                                                : defaultRect(mainWindow != nullptr ? mainWindow->x : 0,
                                                              mainWindow != nullptr ? mainWindow->y : 0);
    // The size is limited before the move into the work area, so that the move works with the
    // final size: a width of 800 becomes 640 first. The height has only a lower limit here.
    r.w = std::clamp(r.w, kMinWidth, kMaxWidth);
    r.h = std::max(r.h, kMinHeight);
    r = MoveIntoWorkArea(r);
    SetRect(r.x, r.y, r.w, r.h);
    minTrackWidth = kMinWidth;
    minTrackHeight = kMinHeight;
    maxTrackWidth = kMaxWidth;
    maxTrackHeight = 0x7FFF;  // no limit but the screen's
    SetResizable(true);
    if (!CreatePopup(nullptr, owner)) {
        return false;
    }
    SetSystemButtons(4);
    ResizeCanvas();
    ApplySizeLimits();

    const PlaylistLayout l = layout();
    m_list->SetRect(l.list.left, l.list.top, l.list.width, l.list.height);
    if (!m_list->CreateChild(this)) {
        return false;
    }
    m_list->ResizeCanvas();
    m_list->Show();
    m_list->AcceptFiles(true);
    // Only the place matters here, as CreateSlider receives the length and the thickness itself.
    // placeChildren sets the full rectangle on later size changes.
    m_scrollBar->SetRect(l.scrollBar.left, l.scrollBar.top, 0, 0);
    m_scrollBar->minThumbLength = 16;
    m_scrollBar->CreateSlider(this, l.scrollBar.height, false, kScrollBarThickness);
    // The view must know the list's size before syncScrollBar, further down, asks it for maxScroll
    // and listHeight.
    m_view.setListSize(l.list.width, l.list.height);

    PlaylistViewHooks& hooks = m_view.hooks();
    // Only marks the list as changed. Several changes in a row thus end in one paint, at the next
    // flush or tick.
    hooks.repaint = [this] { invalidate(); };
    hooks.textWidth = [](std::string_view t) {
        const CFont* font = ::theme().mainFont;
        return font != nullptr ? MeasureText(*font, t).width : 0;
    };
    // Takes a height within the list and leaves the pointer's horizontal place as it is. With the
    // list's top at 300 on the screen, a listY of 40 puts the pointer at 340.
    hooks.warpPointer = [this](int listY) {
        int sx = 0;
        int sy = 0;
        m_list->ScreenOrigin(sx, sy);
        return SetCursorPosition({GetCursorPosition().x, sy + listY});
    };
    syncScrollBar();
    if (show) {
        // The main window keeps the focus it is given at start-up.
        ShowWithoutActivation();
    } else {
        Hide(true);
    }
    RepaintAll();
    return true;
}

CWindowBase& PlaylistWindow::listArea() {
    return *m_list;
}

void PlaylistWindow::placeChildren() {
    // A size message that comes before create has made the list child finds nothing to place.
    if (!m_list->Exists()) {
        return;
    }
    const PlaylistLayout l = layout();
    m_list->SetRect(l.list.left, l.list.top, l.list.width, l.list.height);
    m_list->ResizeCanvas();
    m_scrollBar->SetRect(l.scrollBar.left, l.scrollBar.top, kScrollBarThickness, l.scrollBar.height);
    // The new size goes to the view before the scroll bar is matched to it, because the scroll
    // limit is read back from the view.
    m_view.setListSize(l.list.width, l.list.height);
    syncScrollBar();
    m_listDirty = true;
}

void PlaylistWindow::syncScrollBar() {
    if (!m_scrollBar->Exists()) {
        return;
    }
    const int limit = m_view.maxScroll();
    // The whole list fits, so there is nothing to scroll: the bar is disabled and its range
    // collapses to 0.
    if (limit <= 0) {
        m_scrollBar->Disable();
        m_scrollBar->SetRange(0, 0);
        return;
    }
    m_scrollBar->EnableControl();
    // Range, page size and value stay untouched during a drag; setting them would pull the thumb
    // away from the pointer. A later sync, after the release, catches up.
    if (m_scrollBar->state == 2) {
        return;  // the user holds the thumb
    }
    if (m_scrollBar->maximum != limit || m_scrollBar->minimum != 0) {
        m_scrollBar->SetRange(0, limit);
    }
    m_scrollBar->SetPageProportion(m_view.contentHeight(), m_view.listHeight());
    m_scrollBar->SetValue(m_view.scroll_current, false);
}

void PlaylistWindow::flush() {
    // While the window is busy or not yet created, the flag stays set and a later flush does the
    // work.
    if (!m_listDirty || !Exists() || IsBusy()) {
        return;
    }
    // Cleared before the test for visibility, so a change on a hidden window is not kept pending.
    m_listDirty = false;
    if (IsVisible()) {
        m_list->Repaint();
        syncScrollBar();
    }
}

void PlaylistWindow::tick() {
    if (!Exists()) {
        return;
    }
    // The view moves its animations on first, so that the flush at the end paints the new step
    // within the same tick.
    m_view.tick();
    // The lookup button follows the lookup, which runs by itself.
    const bool lookupEnabled = buttonEnabled(kButtonLookup);
    // m_lookupShownEnabled holds the state the band was last presented with, so the band is drawn
    // again only on a change. A hidden window leaves the difference standing, and the first
    // visible tick picks it up.
    if (lookupEnabled != m_lookupShownEnabled && IsVisible()) {
        m_lookupShownEnabled = lookupEnabled;
        m_band.present();
    }
    flush();
}

bool PlaylistWindow::animating() const {
    // An unpainted change counts as animation too, so a list that flush had to skip while busy
    // still reports that it needs a tick.
    return Exists() && IsVisible() && (m_view.animating() || m_listDirty);
}

// ---------------------------------------------------------------- buttons

int PlaylistWindow::buttonAt(int px, int py) const {
    return m_band.buttonAt(px, py);
}

ImageRect PlaylistWindow::bandButtonRect(int button) const {
    // The band asks for the rectangles through this callback, and they are computed from the
    // present size, so a resize leaves no stored rectangles to update.
    return layout().buttons[button];
}

bool PlaylistWindow::bandButtonEnabled(int button) const {
    return buttonEnabled(button);
}

void PlaylistWindow::bandButtonPressed(int button) {
    press(button);
}

bool PlaylistWindow::buttonEnabled(int button) const {
    switch (button) {
    case kButtonSwitch:
        return static_cast<bool>(m_hooks.switchToListManager);
    case kButtonLookup:
        // Needs the hook, a valid current position and no lookup under way; without a lookupBusy
        // hook, none is assumed to run. press relies on this test before it calls itemAt.
        return m_hooks.lookUp && m_view.isValid(m_view.currentPosition()) &&
               !(m_hooks.lookupBusy && m_hooks.lookupBusy());
    default:
        return button >= 0 && button < kButtonCount;
    }
}

void PlaylistWindow::bandButtonHovered(int button) {
    if (settings().toolTips && m_hooks.showHelp) {
        // A negative button means that none is hovered and sends item 0, for which there is no
        // text, so the help goes away. The switch button, index 2, sends kHelpItems[2] = 1.
        m_hooks.showHelp(kHelpArea, button >= 0 ? kHelpItems[button] : 0);
    }
}

CPopupMenu& PlaylistWindow::addMenu() {
    return m_addMenu;
}

CPopupMenu& PlaylistWindow::deleteMenu() {
    // The items are addressed by index, in the order of the constructor's AddItem calls. Their
    // state is refreshed at each call, so the menu must be fetched through here before it opens.
    m_deleteMenu.EnableItem(0, m_view.anyMarked());
    m_deleteMenu.EnableItem(1, m_view.count() > 0);
    return m_deleteMenu;
}

void PlaylistWindow::openMenu(int button) {
    CPopupMenu& menu = button == kButtonAdd ? addMenu() : deleteMenu();
    const ImageRect r = layout().buttons[button];
    // The menu opens with its top left corner at the button's bottom left corner, in screen
    // coordinates. The choice comes back as kMsgMenuSelection and ends in runCommand.
    menu.SetPosition(x + r.left, y + r.top + r.height);
    menu.Popup(this, handle, button == kButtonAdd ? kAddMenu : kDeleteMenu);
}

// A button acts when the mouse is released over the one it was pressed on.
void PlaylistWindow::press(int button) {
    // The cases below call their hooks without testing them, and calling an empty std::function
    // throws. This check is what rules that out.
    if (!buttonEnabled(button)) {
        return;
    }
    switch (button) {
    case kButtonAdd:
    case kButtonDelete:
        openMenu(button);
        break;
    case kButtonSwitch:
        m_hooks.switchToListManager();
        break;
    case kButtonLookup: {
        m_hooks.lookUp(m_view.itemAt(m_view.currentPosition()));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- commands

void PlaylistWindow::dropFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    BeginBusy(m_list.get(), 0, 0, m_list->width, m_list->height);
    m_view.dropFiles(paths);
    // Must come before flush, which returns at once while IsBusy() holds.
    EndBusy();
    m_listDirty = true;
    flush();
}

// A folder or a playlist file the user chose, added under the busy
// indicator; while nothing plays, the first added item plays.
void PlaylistWindow::addChosen(const std::string& path, bool folder) {
    // An empty path means the dialog was cancelled.
    if (path.empty()) {
        return;
    }
    BeginBusy(m_list.get(), 0, 0, m_list->width, m_list->height);
    const int first = folder ? m_view.addFolder(path) : m_view.openPlaylistFile(path);
    EndBusy();
    // Playback starts only after the busy indicator has ended. Marking the list and painting it
    // are left to runCommand.
    m_view.playFirstAdded(first);
}

void PlaylistWindow::runCommand(int command) {
    switch (command) {
    case kCmdAddFiles:
        if (m_hooks.addMediaFiles) {
            m_hooks.addMediaFiles();
        }
        break;
    case kCmdAddFolder:
        if (m_hooks.chooseFolder) {
            // The dialog runs while the argument is evaluated, so the busy indicator in addChosen
            // begins only after the user has chosen.
            addChosen(m_hooks.chooseFolder(tr("Add everything in a folder (with all its subfolders)")), true);
        }
        break;
    case kCmdAddPlaylist:
        if (m_hooks.choosePlaylistFile) {
            addChosen(m_hooks.choosePlaylistFile(tr("Add playlist")), false);
        }
        break;
    case kCmdRemoveMarked:
        m_view.removeMarkedItems();
        break;
    case kCmdRemoveAll:
        m_view.removeAll();
        break;
    default:
        // An unknown command leaves without marking the list as changed.
        return;
    }
    m_listDirty = true;
    flush();
}

// ---------------------------------------------------------------- messages

MessageResult PlaylistWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgMouseMove:
    case kMsgMouseLeave:
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
    case kMsgLButtonUp:
        // A message the band does not take goes on to the frame window below.
        if (m_band.handleMouse(message, PointX(lparam), PointY(lparam))) {
            return 0;
        }
        break;
    case kMsgMouseWheel:
        // The wheel over the frame scrolls the list just as it does over the list child.
        m_view.wheel(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF));
        flush();
        return 0;
    case kMsgKeyDown:
        if (m_view.key(static_cast<int>(wparam), static_cast<std::uint32_t>(lparam))) {
            flush();
            return 0;
        }
        break;
    case kMsgMenuSelection:
        if (wparam == kMenuSelectionWord) {
            // The command is the low word of lparam: 202 there removes the whole list.
            runCommand(static_cast<int>(lparam & 0xFFFF));
        }
        return 0;
    case kMsgClose:
        CanClose();  // it only hides the window
        return 0;
    default:
        break;
    }
    const MessageResult result = CFrameWindow::WindowProc(message, wparam, lparam);
    if (message == kMsgSize) {
        // Runs after the base class has handled the message, so that layout() works from the width
        // and height it leaves behind.
        placeChildren();
    }
    return result;
}

// Closing only hides the window; it lives until shutdown.
bool PlaylistWindow::CanClose() {
    Hide(true);
    return false;
}
