// The list manager's pane of rows: its columns, cells, sorting, drags and
// drops over the toolkit's list view.
#include "ui/lists/list_rows_pane.h"

#include <algorithm>

#include "core/i18n.h"
#include "ui/lists/list_icons.h"
#include "ui/lists/list_manager_window.h"

namespace {

// Width limits in pixels for columns that are not fixed; a fixed column gets its own width as both
// limits instead, so the 22 pixel marker column stays at 22.
constexpr int kUnlimited = 2000;
constexpr int kMinColumn = 20;

struct ColumnLayout {
    const char* title;
    int width;
    bool fixed;
    CellAlign align;
    bool numeric;
    bool visible;
};

// In the pane's column order (ListColumnId).
constexpr ColumnLayout kColumns[kColumnCount] = {
    {"", 22, true, CellAlign::Left, false, true},
    {"", 32, true, CellAlign::Centre, true, true},
    {trNoop("Name"), 125, false, CellAlign::Left, false, true},
    {trNoop("Artist"), 80, false, CellAlign::Left, false, true},
    {trNoop("Album"), 110, false, CellAlign::Left, false, true},
    {trNoop("Time"), 50, false, CellAlign::Right, true, true},
    {trNoop("Last played"), 110, false, CellAlign::Right, false, false},
    {trNoop("Track"), 60, false, CellAlign::Right, true, true},
    {trNoop("Genre"), 80, false, CellAlign::Left, false, false},
    {trNoop("Year"), 60, false, CellAlign::Right, false, false},
    {trNoop("My rating"), 80, false, CellAlign::Left, false, false},
    {trNoop("Mood"), 80, false, CellAlign::Left, false, false},
    {trNoop("Occasion"), 80, false, CellAlign::Left, false, false},
    {trNoop("Volume adjustment"), 80, false, CellAlign::Left, false, false},
    {trNoop("Equaliser"), 80, false, CellAlign::Left, false, false},
};

}  // namespace

ListRowsPane::ListRowsPane(ListManagerWindow& owner, ListManager& manager) : m_owner(owner), m_manager(manager) {
    dragAllowed = true;
    multipleSelection = true;
}

// Clears first, so a second call cannot double the columns. The order of kColumns matters: a
// column's index goes unchanged to the manager's cellText and cellNumber.
void ListRowsPane::addColumns() {
    columns.clear();
    for (const ColumnLayout& column : kColumns) {
        const std::string title = column.title[0] != '\0' ? tr(column.title) : std::string();
        AddColumn(title, column.width, column.fixed ? column.width : kMinColumn,
                  column.fixed ? column.width : kUnlimited, column.align, column.numeric, column.visible);
    }
}

bool ListRowsPane::create(CWindowBase* parentWindow, const ImageRect& rect) {
    m_playingIcon = makeListIcon(ListIcon::Playing);
    addColumns();
    if (!CreateList(parentWindow, rect.left, rect.top, rect.width, rect.height)) {
        return false;
    }
    // Registered only once the list exists; a failed CreateList returns before this.
    RegisterDropTarget(this);
    return true;
}

// The layout follows the size through the size message a child hears.
void ListRowsPane::place(const ImageRect& rect) {
    SetRect(rect.left, rect.top, rect.width, rect.height);
}

int ListRowsPane::RowCount() const {
    return m_manager.rowCount();
}

std::string ListRowsPane::CellText(int row, int column) const {
    return m_manager.cellText(row, column);
}

std::int64_t ListRowsPane::CellNumber(int row, int column) const {
    return m_manager.cellNumber(row, column);
}

// Draws the playing marker's column here and leaves the others to the list view. The icon is
// centred: one 12 pixels wide in a 22 pixel cell starts 5 pixels in.
void ListRowsPane::DrawCell(CImage32& target, int row, int column, int cx, int cy, int cw, int ch, bool selected) {
    if (column != kColumnPlaying) {
        CListView::DrawCell(target, row, column, cx, cy, cw, ch, selected);
        return;
    }
    // The row is checked against the manager's count before rowItem is asked for it.
    if (row < RowCount() && m_manager.rowItem(row).playing && !m_playingIcon.empty()) {
        target.Blit(m_playingIcon, cx + (cw - m_playingIcon.width) / 2, cy + (ch - m_playingIcon.height) / 2, false);
    }
}

// The pane reorders nothing itself; the new order goes through the window.
void ListRowsPane::ApplyRowOrder(const std::vector<int>& order) {
    m_owner.sortRows(order);
}

bool ListRowsPane::OnBeginDrag() {
    return m_owner.dragRows();
}

void ListRowsPane::OnCellDoubleClick(int, int row) {
    m_owner.playRow(row);
}

int ListRowsPane::insertionRow(int py) const {
    // Over the header the answer is the topmost visible row, even a partly scrolled one: an offset
    // of 50 with rows 18 high gives 50 / 18 = 2. The max keeps a zero row height from dividing.
    if (py < HeaderHeight()) {
        return VerticalOffset() / std::max(1, RowHeight());
    }
    const int row = RowAt(py);
    return row >= 0 ? row : RowCount();
}

// The list, then the line dropped rows would go to.
void ListRowsPane::Paint() {
    CListView::Paint();
    if (m_dropBefore < 0 || !Exists() || canvas.empty()) {
        return;
    }
    // The two pixel line straddles the boundary above the row. With a header of 20 and a visible
    // height of 200 it stays within 20 to 218, so a row top of 20 gives 19, raised to 20.
    const int lineY = std::clamp(RowTop(m_dropBefore) - 1, HeaderHeight(), HeaderHeight() + VisibleListHeight() - 2);
    const int w = ListAreaWidth();
    canvas.resetClip();
    // Keeps the low 24 bits of the theme's colour and sets the top byte to 0xE0, whatever the
    // theme had there.
    canvas.SetPen((theme->backLightColor & 0x00FFFFFF) | 0xE0000000);
    canvas.FillRect(0, lineY, w, 2);
    // The line is drawn after the list's own Paint, so its strip is presented separately.
    PresentRect(0, lineY, w, 2);
}

// Drag-over events repeat, so an unchanged row costs no repaint. A change repaints the whole list,
// which also wipes the old line.
void ListRowsPane::setDropBefore(int row) {
    if (row == m_dropBefore) {
        return;
    }
    m_dropBefore = row;
    if (Exists() && IsVisible()) {
        Paint();
    }
}

void ListRowsPane::OnDragEnter(DragEvent& event) {
    OnDragOver(event);
}

void ListRowsPane::OnDragOver(DragEvent& event) {
    event.effect = m_owner.rowsDropEffect(event);
    // Only the window's own row drags show a line; an accepted drag of another kind sets -1.
    setDropBefore(event.effect != ui::kDropEffectNone && m_owner.dragged().kind == ListManagerWindow::Dragged::kRows
                      ? insertionRow(event.y)
                      : -1);
}

void ListRowsPane::OnDragLeave() {
    setDropBefore(-1);
}

void ListRowsPane::OnDrop(DragEvent& event) {
    // The place is worked out and the line removed before the drop, which may change the rows both
    // depend on.
    const int before = insertionRow(event.y);
    setDropBefore(-1);
    event.effect = m_owner.dropOnRows(event, before);
}
