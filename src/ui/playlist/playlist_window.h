#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/playlist_view.h"
#include "toolkit/frame_window.h"
#include "toolkit/image.h"
#include "toolkit/popup_menu.h"
#include "toolkit/text.h"
#include "ui/button_band.h"

class PlaylistListArea;
class PlaylistScrollBar;

// What the playlist window asks of the rest of the program; every hook is
// optional and an empty one does nothing (or answers "no").
struct PlaylistWindowHooks {
    // The floating help: (area, item); item 0 hides it.
    std::function<void(int area, int item)> showHelp;
    // 101: the main window's add-media-files dialog (it adds and plays).
    std::function<void()> addMediaFiles;
    // 102 and 103: the folder dialog, and the open dialog for one playlist
    // file; the chosen path, empty when cancelled.
    std::function<std::string(const std::string& title)> chooseFolder;
    std::function<std::string(const std::string& title)> choosePlaylistFile;
    // The switch button: the list manager takes this window's place.
    std::function<void()> switchToListManager;
    // The lookup button: looks the current item up again; disabled while
    // `lookupBusy` says a lookup or a download runs.
    std::function<void(const MediaItem& item)> lookUp;
    std::function<bool()> lookupBusy;
};

// Where the window's parts lie for a window of w x h.
struct PlaylistLayout {
    ImageRect list;       // the list area (the list child)
    ImageRect scrollBar;  // the vertical scroll bar
    // The frame's buttons, in the order they are hit-tested.
    ImageRect buttons[4];
};

// The playlist window ("WIN_PLAYLIST"): the current list in a custom-drawn
// list child with a scroll bar, the current item enlarged with its cover and
// stars, and four buttons on the frame (add, delete, switch, lookup) with the
// add and delete menus. Closing only hides it. The list and its logic are
// the PlaylistView's; this window turns input into the view's calls and
// paints its state. User-interface thread only.
class PlaylistWindow : public CFrameWindow, private ButtonBandOwner {
public:
    static constexpr int kDefaultWidth = 238;
    static constexpr int kDefaultHeight = 347;
    static constexpr int kMinWidth = 238;
    static constexpr int kMinHeight = 105;
    static constexpr int kMaxWidth = 640;
    // Where it stands by default, from the main window's top-left corner.
    static constexpr int kOffsetX = 409;
    static constexpr int kOffsetY = -279;

    // The buttons, by their place in the hit order, and their help items.
    enum Button { kButtonAdd = 0, kButtonDelete, kButtonSwitch, kButtonLookup, kButtonCount };
    static constexpr int kHelpItems[kButtonCount] = {2, 3, 1, 5};
    // The menus and their commands.
    static constexpr std::int16_t kAddMenu = 1;
    static constexpr std::int16_t kDeleteMenu = 2;
    static constexpr int kCmdAddFiles = 101;
    static constexpr int kCmdAddFolder = 102;
    static constexpr int kCmdAddPlaylist = 103;
    static constexpr int kCmdRemoveMarked = 201;
    static constexpr int kCmdRemoveAll = 202;

    explicit PlaylistWindow(PlaylistView& view);
    ~PlaylistWindow() override;

    void setHooks(PlaylistWindowHooks hooks) { m_hooks = std::move(hooks); }
    PlaylistWindowHooks& hooks() { return m_hooks; }
    PlaylistView& view() { return m_view; }

    // Cuts the pieces and creates the window at its default place beside
    // `mainWindow` (or at `rect` when given); shown when `show` is set.
    bool create(CWindowBase* owner, const CWindowBase* mainWindow, bool show, const ui::Rect* rect = nullptr);
    static ui::Rect defaultRect(int mainX, int mainY);
    static PlaylistLayout layoutFor(int w, int h);
    PlaylistLayout layout() const { return layoutFor(width, height); }

    // The animations (smooth scrolling, the cover's zoom, the rectangle's
    // scrolling) and a pending repaint; once per tick.
    void tick();
    bool animating() const;
    // The list shows something new; it is painted on the next chance.
    void invalidate() { m_listDirty = true; }
    // Paints the list now when something changed.
    void flush();

    // The list child, which takes the dropped files (for the busy indicator).
    CWindowBase& listArea();
    // Files dropped on the list, under the busy indicator.
    void dropFiles(const std::vector<std::string>& paths);
    // Runs a menu command (as a choice in the add or delete menu does).
    void runCommand(int command);
    // The button under a point of the window, -1 for none.
    int buttonAt(int px, int py) const;
    bool buttonEnabled(int button) const;
    // Fills the menus' items and their enabling for the list as it is now.
    CPopupMenu& addMenu();
    CPopupMenu& deleteMenu();
    int hoverButton() const { return m_band.hover(); }

    // The list child's painting: rows first_visible .. last_visible.
    void paintList(CImage32& canvas);

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool CanClose() override;
    void PaintBackground() override;

private:
    friend class PlaylistListArea;
    friend class PlaylistScrollBar;
    void placeChildren();
    void syncScrollBar();
    void press(int button);
    void openMenu(int button);
    void addChosen(const std::string& path, bool folder);
    void paintButtons();
    ImageRect bandButtonRect(int button) const override;
    bool bandButtonEnabled(int button) const override;
    void bandButtonHovered(int button) override;
    void bandButtonPressed(int button) override;
    void paintRow(CImage32& canvas, int position, int top);
    void paintCurrentRow(CImage32& canvas, int position, int top);
    void paintCover(CImage32& canvas, int top);
    void paintGroupEdges(CImage32& canvas, int first, int last);
    void paintBand(CImage32& canvas);
    void paintEdgeFades(CImage32& canvas);

    PlaylistView& m_view;
    PlaylistWindowHooks m_hooks;
    std::unique_ptr<PlaylistListArea> m_list;
    std::unique_ptr<PlaylistScrollBar> m_scrollBar;
    CPopupMenu m_addMenu;
    CPopupMenu m_deleteMenu;
    ButtonBand m_band{*this, *this, kButtonCount};
    CImage32 m_starFull;
    CImage32 m_starEmpty;
    CImage32 m_listGlyph;
    CImage32 m_zoomScratch;
    CTextCache m_textCache;  // the rows' texts, drawn again at every scroll step
    bool m_listDirty = true;
    bool m_lookupShownEnabled = false;
};
