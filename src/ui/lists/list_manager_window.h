#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/list_manager.h"
#include "toolkit/drop_target.h"
#include "toolkit/frame_window.h"
#include "toolkit/image.h"
#include "toolkit/popup_menu.h"
#include "ui/button_band.h"
#include "ui/lists/list_dialogs.h"

class CDragSource;
class ListTreePane;
class ListRowsPane;

// What the list manager window asks of the rest of the program; every hook
// is optional and an empty one does nothing (or answers "no").
struct ListManagerWindowHooks {
    // The floating help: (area, item); item 0 hides it.
    std::function<void(int area, int item)> showHelp;
    // The switch button: the playlist window takes this window's place.
    std::function<void()> switchToPlaylist;
    // 101, 102, 103: the file dialogs; what was chosen, empty when cancelled.
    std::function<std::vector<std::string>(const std::string& title)> chooseMediaFiles;
    std::function<std::string(const std::string& title)> chooseFolder;
    std::function<std::string(const std::string& title)> choosePlaylistFile;
    // The create and rename dialogs; empty hooks run the window's own
    // modal dialogs.
    std::function<std::optional<NewEntryChoice>()> askNewEntry;
    std::function<std::optional<std::string>(const std::string& current)> askNewName;
    // Runs a drag from `from` to its end and returns the effect a target
    // took; empty: the window system's drag loop (CDragSource::DoDragDrop).
    std::function<std::uint32_t(CDragSource& drag, CWindowBase& from)> runDrag;
};

// Where the window's parts lie for a window of w x h with the tree pane
// `splitter` pixels wide.
struct ListManagerLayout {
    ImageRect tree;
    ImageRect splitter;  // the bar between the panes
    ImageRect rows;
    // The frame's buttons, in the order they are hit-tested.
    ImageRect buttons[6];
};

// The list manager window ("WIN_LISTMAN"): the tree of stored lists on the
// left, the edited playlist's items in a 15-column list on the right, a
// splitter between them, and six buttons on the frame (switch, create,
// delete and rename an entry, the add and the delete menu). Drags move rows
// within the list, copy rows onto another playlist of the tree, move
// entries within the tree, and take files from other programs. Closing only
// hides it. The logic is the ListManager's; this window turns input into
// its calls and shows its state, painting at most once a tick.
// User-interface thread only.
class ListManagerWindow : public CFrameWindow, private ButtonBandOwner {
public:
    static constexpr int kDefaultWidth = 410;
    static constexpr int kDefaultHeight = 347;
    static constexpr int kMinWidth = 238;
    static constexpr int kMinHeight = 280;
    // The tree pane's width: 80 to 320 pixels while dragging, and at most
    // the window's width less 95.
    static constexpr int kMinSplitter = 80;
    static constexpr int kMaxSplitter = 320;
    static constexpr int kSplitterRoom = 95;
    static constexpr int kDefaultSplitter = 130;

    enum Button {
        kButtonSwitch = 0,
        kButtonCreate,
        kButtonDelete,
        kButtonRename,
        kButtonAdd,
        kButtonRemove,
        kButtonCount
    };
    static constexpr int kHelpArea = 4;
    static constexpr int kHelpItems[kButtonCount] = {1, 2, 3, 4, 5, 6};
    static constexpr std::int16_t kAddMenu = 1;
    static constexpr std::int16_t kDeleteMenu = 2;
    static constexpr int kCmdAddFiles = 101;
    static constexpr int kCmdAddFolder = 102;
    static constexpr int kCmdAddPlaylist = 103;
    static constexpr int kCmdRemoveSelected = 201;
    static constexpr int kCmdRemoveAll = 202;

    // What this window drags now (its own drags only: Lumisto's targets
    // take rows and entries from this record, never from the drag's data).
    struct Dragged {
        enum Kind { kNone, kRows, kEntry };
        Kind kind = kNone;
        std::vector<int> rows;
        int entry = -1;
    };

    explicit ListManagerWindow(ListManager& manager);
    ~ListManagerWindow() override;

    void setHooks(ListManagerWindowHooks hooks) { m_hooks = std::move(hooks); }
    ListManagerWindowHooks& hooks() { return m_hooks; }
    ListManager& manager() { return m_manager; }

    // Creates the window at `rect` or, without one, at its default place:
    // the playlist window's top-left corner; shown when `show` is set.
    bool create(CWindowBase* owner, const CWindowBase* playlistWindow, bool show, const ui::Rect* rect = nullptr);
    static ui::Rect defaultRect(const CWindowBase* playlistWindow);
    static ListManagerLayout layoutFor(int w, int h, int splitter);
    ListManagerLayout layout() const { return layoutFor(width, height, m_splitter); }
    // The tree pane's width within its limits for a window `w` wide.
    static int clampSplitter(int value, int w);
    int splitter() const { return m_splitter; }
    void setSplitter(int value);

    // The manager's notices: the tree or the rows changed.
    void treeChanged();
    void rowsChanged();
    // "Refresh the list manager": the current list changed (an edit in the
    // playlist window, playback moved on, a length was measured). The two
    // lists are brought in step at the next tick, which also paints.
    void refresh();
    // The synchronisation a refresh left due, the saves edits left due,
    // and one repaint of what changed; once per tick.
    void tick();
    bool animating() const;
    // Shows the window and everything that changed while it was hidden.
    void reveal();
    // Paints what changed now (not while the busy indicator runs).
    void flush();

    ListTreePane& treePane() { return *m_tree; }
    ListRowsPane& rowsPane() { return *m_rows; }
    // The list of rows, which the busy indicator covers.
    CWindowBase& rowsArea();

    // The frame's buttons and menus.
    int buttonAt(int px, int py) const;
    bool buttonEnabled(int button) const;
    int hoverButton() const { return m_band.hover(); }
    CPopupMenu& addMenu();
    CPopupMenu& deleteMenu();
    void press(int button);
    void runCommand(int command);

    // The commands behind them, and what the panes ask for.
    void createEntry();
    void deleteEntry();
    void renameEntry();
    void selectEntry(int index);
    void playEntry(int index);
    void playRow(int row);
    void removeSelectedRows();
    void selectAllRows();
    void sortRows(const std::vector<int>& order);

    // Drags from the panes; true when one ran.
    bool dragRows();
    bool dragEntry(int entry);
    const Dragged& dragged() const { return m_dragged; }
    // What a drop onto a tree entry or before a row would do (the effect)
    // and doing it. `entry` -1 and `beforeRow` -1 are no place.
    std::uint32_t treeDropEffect(const DragEvent& event, int entry) const;
    std::uint32_t dropOnTree(const DragEvent& event, int entry);
    std::uint32_t rowsDropEffect(const DragEvent& event) const;
    std::uint32_t dropOnRows(const DragEvent& event, int beforeRow);

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool CanClose() override;
    void PaintBackground() override;

private:
    void placeChildren();
    void settle();
    void applyRows();
    void showHelp(int item);
    void openMenu(int button);
    ImageRect bandButtonRect(int button) const override;
    bool bandButtonEnabled(int button) const override;
    void bandButtonHovered(int button) override;
    void bandButtonPressed(int button) override;
    void selectRow(int row);
    bool onSplitterMessage(std::uint32_t message, int px, int py);
    std::uint32_t runDrag(CDragSource& drag, CWindowBase& from);

    ListManager& m_manager;
    ListManagerWindowHooks m_hooks;
    std::unique_ptr<ListTreePane> m_tree;
    std::unique_ptr<ListRowsPane> m_rows;
    CPopupMenu m_addMenu;
    CPopupMenu m_deleteMenu;
    ButtonBand m_band{*this, *this, kButtonCount};
    CImage32 m_glyph;
    Dragged m_dragged;
    int m_splitter = kDefaultSplitter;
    int m_splitterGrab = -1;  // the pointer's offset into the splitter while it is dragged
    bool m_syncDue = false;
    bool m_asking = false;  // the delete question is open (its loop runs the ticks)
    bool m_treeDirty = true;
    bool m_rowsDirty = true;
    bool m_rowsReset = false;  // new rows: no selection, back at the top
};
