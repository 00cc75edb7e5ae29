// The list manager window's frame: its place and layout, the splitter, the
// buttons and menus, keys, and the commands that reach the ListManager.
// Drags and drops are in list_manager_drops.cpp, the frame's painting in
// list_manager_painting.cpp.
#include "ui/lists/list_manager_window.h"

#include <algorithm>

#include "core/i18n.h"
#include "core/settings.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/frame_geometry.h"
#include "ui/lists/list_icons.h"
#include "ui/lists/list_rows_pane.h"
#include "ui/lists/list_tree_pane.h"

namespace {

constexpr int kTopBand = 20;
constexpr int kBottomBand = ButtonBand::kHeight;
constexpr int kSideBorder = 4;
constexpr int kSplitterWidth = 4;
constexpr int kButtonSize = 15;
constexpr int kButtonStep = 22;

}  // namespace

// Only the pane objects and the menus' items are made here; the windows follow in create.
ListManagerWindow::ListManagerWindow(ListManager& manager)
    : m_manager(manager),
      m_tree(std::make_unique<ListTreePane>(*this, manager)),
      m_rows(std::make_unique<ListRowsPane>(*this, manager)) {
    text = "WIN_LISTMAN";
    m_addMenu.AddItem(tr("Add files"), kCmdAddFiles);
    m_addMenu.AddItem(tr("Add folder"), kCmdAddFolder);
    m_addMenu.AddItem(tr("Add list"), kCmdAddPlaylist);
    // deleteMenu enables these two by position, 0 and 1, so their order has to match it.
    m_deleteMenu.AddItem(tr("Remove selected"), kCmdRemoveSelected);
    m_deleteMenu.AddItem(tr("Remove all"), kCmdRemoveAll);
}

ListManagerWindow::~ListManagerWindow() {
    // The hooks go first, so that nothing torn down below can still call into the rest of the
    // program through them. The menus and panes then go before the frame they belong to.
    m_hooks = ListManagerWindowHooks{};
    m_addMenu.DestroyPlatformWindow();
    m_deleteMenu.DestroyPlatformWindow();
    m_rows->DestroyPlatformWindow();
    m_tree->DestroyPlatformWindow();
    DestroyPlatformWindow();
}

ui::Rect ListManagerWindow::defaultRect(const CWindowBase* playlistWindow) {
    const int px = playlistWindow != nullptr ? playlistWindow->x : 0;
    const int py = playlistWindow != nullptr ? playlistWindow->y : 0;
    return {px, py, kDefaultWidth, kDefaultHeight};
}

int ListManagerWindow::clampSplitter(int value, int w) {
    // The room kept for the rows wins over the minimum: in a narrow window the tree may become
    // smaller than kMinSplitter, though never less than 1.
    return std::min(std::clamp(value, kMinSplitter, kMaxSplitter), std::max(1, w - kSplitterRoom));
}

// Works from its arguments alone. With a width of 600 and a tree of 150, the tree starts at 4, the
// splitter at 154 and the rows at 158 with a width of 600 - 4 - 158 = 438. The panes never get
// smaller than 1 x 1.
ListManagerLayout ListManagerWindow::layoutFor(int w, int h, int splitter) {
    ListManagerLayout l;
    const int treeW = clampSplitter(splitter, w);
    const int paneH = std::max(1, h - kTopBand - kBottomBand);
    l.tree = {kSideBorder, kTopBand, treeW, paneH};
    l.splitter = {kSideBorder + treeW, kTopBand, kSplitterWidth, paneH};
    const int rowsX = l.splitter.left + kSplitterWidth;
    l.rows = {rowsX, kTopBand, std::max(1, w - kSideBorder - rowsX), paneH};
    const int by = h - kBottomBand + (kBottomBand - kButtonSize) / 2;
    l.buttons[kButtonSwitch] = {w - 10 - kButtonSize, by, kButtonSize, kButtonSize};
    l.buttons[kButtonCreate] = {10, by, kButtonSize, kButtonSize};
    l.buttons[kButtonDelete] = {10 + kButtonStep, by, kButtonSize, kButtonSize};
    l.buttons[kButtonRename] = {10 + 2 * kButtonStep, by, kButtonSize, kButtonSize};
    // These two are placed from the rows pane's left edge and so move with the splitter: rows at
    // 158 put them at 164 and 186. The tree's buttons keep to the left edge, the switch button to
    // the right one.
    l.buttons[kButtonAdd] = {rowsX + 6, by, kButtonSize, kButtonSize};
    l.buttons[kButtonRemove] = {rowsX + 6 + kButtonStep, by, kButtonSize, kButtonSize};
    return l;
}

bool ListManagerWindow::create(CWindowBase* owner, const CWindowBase* playlistWindow, bool show, const ui::Rect* rect) {
    namespace sheet = artwork_layout;
    m_band.pieces[kButtonSwitch] = cutPiece(gearImage, sheet::kListWindow);
    m_band.pieces[kButtonCreate] = makeListIcon(ListIcon::Create);
    m_band.pieces[kButtonDelete] = makeListIcon(ListIcon::Delete);
    m_band.pieces[kButtonRename] = makeListIcon(ListIcon::Rename);
    m_band.pieces[kButtonAdd] = cutPiece(gearImage, sheet::kAdd);
    m_band.pieces[kButtonRemove] = cutPiece(gearImage, sheet::kRemove);
    m_glyph = cutPiece(gearImage, sheet::kListManager);

    // A stored rectangle without a positive width counts as none.
    ui::Rect r = rect != nullptr && rect->w > 0 ? *rect : defaultRect(playlistWindow);
    // The size is raised to the minimum before the move into the work area, so that the place is
    // worked out for the size the window really gets.
    r.w = std::max(r.w, kMinWidth);
    r.h = std::max(r.h, kMinHeight);
    r = MoveIntoWorkArea(r);
    SetRect(r.x, r.y, r.w, r.h);
    minTrackWidth = kMinWidth;
    minTrackHeight = kMinHeight;
    SetResizable(true);
    if (!CreatePopup(nullptr, owner)) {
        return false;
    }
    SetSystemButtons(4);
    ResizeCanvas();
    ApplySizeLimits();
    // Taken only after the canvas and the size limits are settled, so that the panes start in
    // their final places.
    const ListManagerLayout l = layout();
    if (!m_tree->create(this, l.tree) || !m_rows->create(this, l.rows)) {
        DestroyPlatformWindow();
        return false;
    }
    // The panes start out empty of content: the first flush fills them, at once when shown and
    // otherwise when reveal makes the window visible.
    m_treeDirty = true;
    m_rowsDirty = true;
    m_rowsReset = true;
    if (show) {
        ShowWithoutActivation();
        flush();
    } else {
        Hide(true);
    }
    RepaintAll();
    return true;
}

CWindowBase& ListManagerWindow::rowsArea() {
    return *m_rows;
}

void ListManagerWindow::placeChildren() {
    // A size message can arrive before create has made both panes; they get their places there
    // anyway.
    if (!m_tree->Exists() || !m_rows->Exists()) {
        return;
    }
    const ListManagerLayout l = layout();
    m_tree->place(l.tree);
    m_rows->place(l.rows);
}

void ListManagerWindow::setSplitter(int value) {
    const int clamped = clampSplitter(value, width);
    // m_splitter may hold a width that no longer fits after the window shrank. Both values are
    // compared as clamped, so a drag beyond the limit neither moves the panes nor repaints.
    if (clamped == clampSplitter(m_splitter, width)) {
        m_splitter = clamped;
        return;
    }
    m_splitter = clamped;
    placeChildren();
    if (Exists() && IsVisible()) {
        RepaintAll();
    }
}

// ---------------------------------------------------------------- state

void ListManagerWindow::treeChanged() {
    // Changes only raise flags; flush shows them together, however many were reported since the
    // last one.
    m_treeDirty = true;
}

void ListManagerWindow::rowsChanged() {
    m_rowsDirty = true;
}

void ListManagerWindow::refresh() {
    // The lists are not synchronised here but at the next settle, from a tick or from the next
    // command.
    m_syncDue = true;
    m_treeDirty = true;
    m_rowsDirty = true;
}

// A synchronisation left due runs before anything acts on the lists.
void ListManagerWindow::settle() {
    if (m_syncDue) {
        // Cleared before the work, so that a refresh asked for while syncLists runs stays due and
        // is not lost.
        m_syncDue = false;
        m_manager.syncLists();
        m_treeDirty = true;
        m_rowsDirty = true;
    }
}

void ListManagerWindow::tick() {
    // While a drag of rows or an entry runs, what it carries keeps its
    // indexes; while the delete question is open, the deletion waits half
    // done; a long addition pumps the ticks from inside its loop: the
    // lists wait for each to end.
    if (m_dragged.kind != Dragged::kNone || m_asking || IsBusy()) {
        return;
    }
    // The order lets changes from the synchronisation and from the manager's own tick appear in
    // this same tick.
    settle();
    m_manager.tick();
    flush();
}

bool ListManagerWindow::animating() const {
    // Dirty flags count only while the window is visible. Hidden, flush leaves them set, and they
    // would otherwise report work without end.
    return m_syncDue || m_manager.saveDue() || (Exists() && IsVisible() && (m_treeDirty || m_rowsDirty));
}

void ListManagerWindow::reveal() {
    if (!Exists()) {
        return;
    }
    // Shown before the flush, which does nothing for a hidden window.
    Show();
    shown = true;
    flush();
    RepaintAll();
}

// The rows pane before it shows the rows: the playing marker's column only
// while the edited list plays, and new rows start unselected at the top.
void ListManagerWindow::applyRows() {
    const bool marker = m_manager.editingIsPlaying();
    if (!m_rows->columns.empty()) {
        m_rows->columns[kColumnPlaying].visible = marker;
    }
    if (m_rowsReset) {
        m_rowsReset = false;
        m_rows->ClearSelection();
        m_rows->anchor = -1;
        m_rows->SetVerticalOffset(0);
    }
}

void ListManagerWindow::flush() {
    // The flags stay set on this early return, so nothing is lost: the next flush that gets
    // through shows it.
    if (!Exists() || !IsVisible() || IsBusy()) {
        return;
    }
    if (m_rowsDirty) {
        // Lowered before the pane is updated, so that a change reported during the update waits
        // for the next flush.
        m_rowsDirty = false;
        applyRows();
        m_rows->RowsChanged();
    }
    if (m_treeDirty) {
        m_treeDirty = false;
        m_tree->contentChanged();
        // Which buttons act follows the selected entry.
        m_band.present();
    }
}

// The rows as they are now, with only `row` selected (none for -1) and
// shown.
void ListManagerWindow::selectRow(int row) {
    // This method updates the pane itself, even while the window is hidden, so a later flush need
    // not do it again.
    m_rowsDirty = false;
    applyRows();
    m_rows->ClearSelection();
    m_rows->RowsChanged();
    // A row outside the list, such as -1, leaves nothing selected.
    if (row >= 0 && row < m_rows->RowCount()) {
        m_rows->SelectOnly(row);
        m_rows->EnsureVisible(row);
        m_rows->OnSelectionChanged();
        if (m_rows->Exists() && m_rows->IsVisible()) {
            m_rows->Paint();
        }
    }
}

// ---------------------------------------------------------------- commands

void ListManagerWindow::selectEntry(int index) {
    // The synchronisation can change the tree, so the index is checked against the tree only
    // afterwards.
    settle();
    if (index < 0 || index >= static_cast<int>(m_manager.tree().size())) {
        return;
    }
    // Choosing the entry that is already selected does not open it again, which keeps the rows'
    // selection and scroll position.
    if (index != m_manager.selected()) {
        m_manager.openEntry(index);
        m_rowsReset = true;
        m_rowsDirty = true;
        m_treeDirty = true;
    }
    flush();
    m_tree->ensureVisible(m_manager.selected());
}

void ListManagerWindow::playEntry(int index) {
    settle();
    // Index 0 is the root, and a category has no rows of its own to play; both are ignored.
    if (index <= 0 || index >= static_cast<int>(m_manager.tree().size()) ||
        m_manager.tree()[static_cast<std::size_t>(index)].isCategory()) {
        return;
    }
    m_manager.playEntry(index);
    m_treeDirty = true;
    m_rowsDirty = true;
    flush();
}

void ListManagerWindow::playRow(int row) {
    settle();
    m_manager.playRow(row);
    // Both panes show what is playing, so both are redrawn.
    m_treeDirty = true;
    m_rowsDirty = true;
    flush();
}

void ListManagerWindow::createEntry() {
    settle();
    // Item 0 takes down the help of the button that was pressed before the dialog covers the
    // window.
    showHelp(0);
    std::optional<NewEntryChoice> choice;
    // A hook replaces the built-in dialog completely, its file question included.
    if (m_hooks.askNewEntry) {
        choice = m_hooks.askNewEntry();
    } else {
        choice = askNewEntry(this, [this] {
            return m_hooks.choosePlaylistFile ? m_hooks.choosePlaylistFile(tr("Add playlist")) : std::string();
        });
    }
    // The dialog runs a nested loop in which this window can be destroyed, so its existence is
    // checked again before the answer is used.
    if (!choice || !Exists()) {
        return;
    }
    int created = -1;
    switch (choice->kind) {
    case NewEntryChoice::kEmptyCategory:
        created = m_manager.createCategory(choice->name);
        break;
    case NewEntryChoice::kFromFile:
        created = m_manager.createPlaylist(choice->name, choice->file);
        break;
    default:
        created = m_manager.createPlaylist(choice->name);
        break;
    }
    // A negative index means that nothing was created; the rows then keep their selection and
    // scroll position.
    if (created >= 0) {
        m_rowsReset = true;
        m_rowsDirty = true;
        m_treeDirty = true;
    }
    flush();
    m_tree->ensureVisible(m_manager.selected());
}

void ListManagerWindow::deleteEntry() {
    settle();
    const int index = m_manager.selected();
    // Neither the root at 0 nor a missing selection can be deleted.
    if (index <= 0) {
        return;
    }
    showHelp(0);
    // Copied before the deletion, to tell afterwards whether another list is open. Only then do
    // the rows start again at the top; deleting some other entry leaves them where they were.
    const std::string edited = m_manager.editing();
    // The question pumps ticks from inside deleteEntry. The flag makes tick return at once, so no
    // synchronisation changes the tree under a half-done deletion.
    m_asking = true;
    const bool deleted = m_manager.deleteEntry(index);
    m_asking = false;
    if (deleted) {
        m_rowsReset = m_manager.editing() != edited;
        m_rowsDirty = true;
        m_treeDirty = true;
    }
    flush();
}

void ListManagerWindow::renameEntry() {
    settle();
    const int index = m_manager.selected();
    if (index <= 0) {
        return;
    }
    showHelp(0);
    const std::string current = m_manager.tree()[static_cast<std::size_t>(index)].text;
    const std::optional<std::string> name =
        m_hooks.askNewName ? m_hooks.askNewName(current) : askNewName(this, current);
    // No name means the user cancelled. The rows do not depend on the entry's text, so only the
    // tree is marked.
    if (name && Exists() && m_manager.renameEntry(index, *name)) {
        m_treeDirty = true;
    }
    flush();
}

void ListManagerWindow::removeSelectedRows() {
    settle();
    const std::vector<int> rows = m_rows->SelectedRows();
    if (rows.empty()) {
        return;
    }
    // The manager answers with the row to select next, and selectRow shows the shortened list
    // together with it.
    selectRow(m_manager.removeRows(rows));
}

void ListManagerWindow::selectAllRows() {
    m_rows->SelectAll();
    m_rows->OnSelectionChanged();
    if (m_rows->Exists() && m_rows->IsVisible()) {
        m_rows->Paint();
    }
}

void ListManagerWindow::sortRows(const std::vector<int>& order) {
    settle();
    m_manager.reorderRows(order);
    // Only marked here; the next flush shows the new order.
    m_rowsDirty = true;
}

void ListManagerWindow::runCommand(int command) {
    settle();
    switch (command) {
    case kCmdAddFiles:
        // A command whose hook is not set does nothing, and neither does an empty answer from a
        // dialog.
        if (m_hooks.chooseMediaFiles) {
            const std::vector<std::string> files = m_hooks.chooseMediaFiles(tr("Add Media Files"));
            if (!files.empty()) {
                selectRow(m_manager.addFiles(files));
            }
        }
        break;
    case kCmdAddFolder:
        if (m_hooks.chooseFolder) {
            const std::string folder = m_hooks.chooseFolder(tr("Add everything in a folder (with all its subfolders)"));
            if (!folder.empty()) {
                selectRow(m_manager.addFolder(folder));
            }
        }
        break;
    case kCmdAddPlaylist:
        if (m_hooks.choosePlaylistFile) {
            const std::string file = m_hooks.choosePlaylistFile(tr("Add playlist"));
            if (!file.empty()) {
                selectRow(m_manager.addPlaylistFile(file));
            }
        }
        break;
    case kCmdRemoveSelected:
        removeSelectedRows();
        break;
    case kCmdRemoveAll:
        m_manager.removeAllRows();
        // Shows the emptied list with nothing selected.
        selectRow(-1);
        break;
    default:
        return;
    }
    // selectRow has already shown the rows; this brings the tree up to date if it was marked as
    // well.
    flush();
}

// ---------------------------------------------------------------- buttons

int ListManagerWindow::buttonAt(int px, int py) const {
    return m_band.buttonAt(px, py);
}

ImageRect ListManagerWindow::bandButtonRect(int button) const {
    return layout().buttons[button];
}

bool ListManagerWindow::bandButtonEnabled(int button) const {
    return buttonEnabled(button);
}

void ListManagerWindow::bandButtonHovered(int button) {
    // A negative button means the pointer is over none of them, and item 0 clears the help.
    showHelp(button >= 0 ? kHelpItems[button] : 0);
}

void ListManagerWindow::bandButtonPressed(int button) {
    press(button);
}

// The add and delete menus need a selected entry; the root is neither
// deleted nor renamed.
bool ListManagerWindow::buttonEnabled(int button) const {
    const int selected = m_manager.selected();
    switch (button) {
    case kButtonSwitch:
        // Without its hook the button is disabled, which is why press can call the hook without
        // testing it again.
        return static_cast<bool>(m_hooks.switchToPlaylist);
    case kButtonCreate:
        return true;
    case kButtonDelete:
    case kButtonRename:
        return selected > 0;
    case kButtonAdd:
    case kButtonRemove:
        return selected >= 0;
    default:
        return false;
    }
}

void ListManagerWindow::showHelp(int item) {
    // The help follows the tool tip setting: switched off, no item reaches the hook.
    if (settings().toolTips && m_hooks.showHelp) {
        m_hooks.showHelp(kHelpArea, item);
    }
}

// Adding needs an open playlist; a category shows no rows to add to.
CPopupMenu& ListManagerWindow::addMenu() {
    // Set at each request, because another entry may have been opened since the menu was last
    // shown.
    for (int i = 0; i < m_addMenu.ItemCount(); ++i) {
        m_addMenu.EnableItem(i, m_manager.playlistOpen());
    }
    return m_addMenu;
}

CPopupMenu& ListManagerWindow::deleteMenu() {
    m_deleteMenu.EnableItem(0, m_rows->SelectedCount() > 0);
    m_deleteMenu.EnableItem(1, m_manager.rowCount() > 0);
    return m_deleteMenu;
}

void ListManagerWindow::openMenu(int button) {
    CPopupMenu& menu = button == kButtonAdd ? addMenu() : deleteMenu();
    const ImageRect r = layout().buttons[button];
    // The menu takes screen coordinates, so the button's place in the window is added to the
    // window's own: left edges aligned, the menu starting just below the button. The choice comes
    // back later as a menu message to this window and ends in runCommand.
    menu.SetPosition(x + r.left, y + r.top + r.height);
    menu.Popup(this, handle, button == kButtonAdd ? kAddMenu : kDeleteMenu);
}

void ListManagerWindow::press(int button) {
    // Tested here as well as by the band, so that a direct call cannot get past a disabled button.
    if (!buttonEnabled(button)) {
        return;
    }
    switch (button) {
    case kButtonSwitch:
        showHelp(0);
        m_hooks.switchToPlaylist();
        break;
    case kButtonCreate:
        createEntry();
        break;
    case kButtonDelete:
        deleteEntry();
        break;
    case kButtonRename:
        renameEntry();
        break;
    case kButtonAdd:
    case kButtonRemove:
        openMenu(button);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- messages

// The bar between the panes: the sizing cursor over it, and a press drags
// the tree's width. True when the message was the splitter's.
bool ListManagerWindow::onSplitterMessage(std::uint32_t message, int px, int py) {
    const ImageRect bar = layout().splitter;
    const bool over = px >= bar.left && px < bar.left + bar.width && py >= bar.top && py < bar.top + bar.height;
    switch (message) {
    case kMsgLButtonDown:
        if (!over) {
            return false;
        }
        // Where in the bar it was grabbed, 0 to 3; a negative value means that no drag is running.
        m_splitterGrab = px - bar.left;
        // Keeps the moves and the release coming when the pointer leaves the window during the
        // drag.
        SetCapture();
        SetCursor(ui::CursorShape::SizeWestEast);
        return true;
    case kMsgMouseMove:
        if (m_splitterGrab >= 0) {
            // Turns the pointer's place back into a tree width. With the bar at 154, a press at
            // 156 stores 2; moving to 176 gives 176 - 2 - 4 = 170, which puts the bar at 174,
            // still 2 pixels left of the pointer.
            setSplitter(px - m_splitterGrab - kSideBorder);
            SetCursor(ui::CursorShape::SizeWestEast);
            return true;
        }
        if (over) {
            SetCursor(ui::CursorShape::SizeWestEast);
            TrackMouseLeave();
            return true;
        }
        // Away from the bar the arrow returns, except at the frame's edges, where it would replace
        // the cursor for resizing. The false return lets the frame see the move too.
        if (HitTestEdge(px, py, width, height, edgeMask) == 0) {
            SetCursor(ui::CursorShape::Arrow);
        }
        return false;
    case kMsgLButtonUp:
        if (m_splitterGrab < 0) {
            return false;
        }
        // Reset before the capture is released, so that a message caused by the release no longer
        // finds a drag running.
        m_splitterGrab = -1;
        ReleaseCapture();
        return true;
    default:
        return false;
    }
}

MessageResult ListManagerWindow::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    const int px = PointX(lparam);
    const int py = PointY(lparam);
    switch (message) {
    case kMsgMouseMove:
    case kMsgMouseLeave:
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
    case kMsgLButtonUp:
        // The splitter, once grabbed, keeps the mouse until released.
        if (m_splitterGrab < 0 && m_band.handleMouse(message, px, py)) {
            return 0;
        }
        // The second press of a double click counts as an ordinary one, so the bar can be grabbed
        // with it. A leave message is kept from the splitter, as it has no position to act on.
        if (message != kMsgMouseLeave &&
            onSplitterMessage(message == kMsgLButtonDblClk ? kMsgLButtonDown : message, px, py)) {
            return 0;
        }
        break;
    case kMsgKeyDown: {
        const int key = static_cast<int>(wparam);
        // The key message carries the modifier keys in its lparam, so Ctrl is read as it was for
        // this key.
        const bool ctrl = (static_cast<std::uint32_t>(lparam) & kMkControl) != 0;
        if (key == kVkDelete) {
            removeSelectedRows();
        } else if (key == 'A' && ctrl) {
            selectAllRows();
        } else {
            // Keys that reach the frame itself still steer the rows.
            m_rows->HandleKey(key);
        }
        // Shows the key's effect now instead of at the next tick.
        flush();
        return 0;
    }
    case kMsgMenuSelection:
        if (wparam == kMenuSelectionWord) {
            // The low 16 bits hold the command; the rest of the value is cut off.
            runCommand(static_cast<int>(lparam & 0xFFFF));
        }
        return 0;
    case kMsgClose:
        CanClose();  // it only hides the window
        return 0;
    default:
        break;
    }
    // The frame handles a size message first, so that the panes are then laid out for the new
    // width and height.
    const MessageResult result = CFrameWindow::WindowProc(message, wparam, lparam);
    if (message == kMsgSize) {
        placeChildren();
    }
    return result;
}

// Closing only hides the window; it lives until shutdown.
bool ListManagerWindow::CanClose() {
    // The panes, their content and the flags all survive hiding, and reveal brings the window back
    // with what changed meanwhile.
    Hide(true);
    return false;
}
