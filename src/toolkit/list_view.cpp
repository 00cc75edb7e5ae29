// CListView: geometry, layout, selection, sorting and scrolling. Input is in
// list_view_input.cpp, drawing in list_view_painting.cpp.
#include "toolkit/list_view.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

// Keeps a list's columns, scroll offsets, scroll bars and per-row selection flags consistent with
// the rows that the derived class supplies. Changes to columns, rows or window size go through
// layout, which derives the column edges, decides which bars show, clamps the offsets and hands
// the result to the bars. Scrolling runs both ways: a moved bar reports through onBarValue to the
// offset setters, and these write the offset back to the bar, with m_updatingBars stopping the
// echo. Sorting computes a row order, moves the selection along with it and leaves the data itself
// to ApplyRowOrder.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds only A to Z, so the result doesn't depend on the locale and bytes above 127 pass
// unchanged.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int CompareNatural(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Two runs of digits: leading zeros aside, the longer run is the
            // larger number, and runs of one length compare digit by digit.
            while (i < a.size() && a[i] == '0') {
                ++i;
            }
            while (j < b.size() && b[j] == '0') {
                ++j;
            }
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            // "2" against "10" is decided here, by run lengths 1 and 2. A run of zeros alone has
            // length 0 and so sorts below any other number.
            if (endA - i != endB - j) {
                return endA - i < endB - j ? -1 : 1;
            }
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j]) {
                    return a[i] < b[j] ? -1 : 1;
                }
            }
            // Equal numbers leave both indexes just past their runs, which may differ in length:
            // "a007b" and "a7b" go on to compare their "b" and end up equal.
            continue;
        }
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[j]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // When one text is used up first, the one with something left sorts later: "ab" before "abc".
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

void CListScrollBar::OnSliderValue() {
    // The destructor clears `list`, so a bar that reports after that is ignored.
    if (list != nullptr) {
        list->onBarValue(*this);
    }
}

CListView::CListView() {
    doubleClick = true;
    m_vBar.list = this;
    m_hBar.list = this;
}

CListView::~CListView() {
    // The bars go first: they are members, and a bar outliving its window
    // would tell a list that is half destroyed.
    m_vBar.list = nullptr;
    m_hBar.list = nullptr;
    // Done here while the bars and this class's overrides still exist; a base class destructor
    // runs only after both are gone.
    DestroyPlatformWindow();
}

// Creates the window first and then the bars as its children. If either bar fails, the window is
// destroyed again and the result is false.
bool CListView::CreateList(CWindowBase* parentWindow, int px, int py, int w, int h) {
    SetRect(px, py, w, h);
    if (!CreateChild(parentWindow)) {
        return false;
    }
    ResizeCanvas();
    m_vBar.x = std::max(0, w - kBarThickness);
    m_vBar.y = HeaderHeight();
    m_hBar.x = 0;
    m_hBar.y = std::max(0, h - kBarThickness);
    // A bar that reports a value while it is being created must not scroll a list that has no
    // layout yet.
    m_updatingBars = true;
    const bool bars = m_vBar.CreateSlider(this, std::max(1, h - HeaderHeight()), false, kBarThickness) &&
                      m_hBar.CreateSlider(this, std::max(1, w), true, kBarThickness);
    m_updatingBars = false;
    if (!bars) {
        DestroyPlatformWindow();
        return false;
    }
    // Both bars start hidden, and layout then shows the ones the content needs.
    m_vBar.Hide(true);
    m_hBar.Hide(true);
    layout();
    Show();
    return true;
}

void CListView::AddColumn(const std::string& title, int w, int minWidth, int maxWidth, CellAlign align, bool numeric,
                          bool visible) {
    ListColumn column;
    column.title = title;
    column.width = w;
    column.minWidth = minWidth;
    column.maxWidth = maxWidth;
    column.align = align;
    column.numeric = numeric;
    column.visible = visible;
    columns.push_back(std::move(column));
    // The column's `right` edge is derived, so it is valid only after this. Columns may be added
    // before the window exists, since placeBars then does nothing.
    layout();
}

std::int64_t CListView::CellNumber(int, int) const {
    // With every key equal, the stable sort leaves the rows in their order, so a numeric column
    // needs an override to sort.
    return 0;
}
// A derived class whose list can sort must override this: SortBy has already moved the selection
// flags and relies on the data following.
void CListView::ApplyRowOrder(const std::vector<int>&) {}
void CListView::OnHeaderClick(int) {}
void CListView::OnCellClick(int, int) {}
bool CListView::OnBeginDrag() {
    return false;
}
void CListView::OnCellDoubleClick(int, int) {}
void CListView::OnSelectionChanged() {}

int CListView::HeaderHeight() const {
    return showHeader ? theme->arrowSize : 0;
}

int CListView::RowHeight() const {
    return theme->metric2;
}

int CListView::VisibleListHeight() const {
    return std::max(0, height - HeaderHeight() - (m_hBarShown ? kBarThickness : 0));
}

int CListView::ListAreaWidth() const {
    return std::max(0, width - (m_vBarShown ? kBarThickness : 0));
}

int CListView::ContentWidth() const {
    int right = 0;
    for (const ListColumn& column : columns) {
        right += column.visible ? column.width : 0;
    }
    return right;
}

int CListView::ContentHeight() const {
    return std::max(0, RowCount()) * std::max(0, RowHeight());
}

int CListView::RowAt(int py) const {
    const int r = RowHeight();
    const int below = py - HeaderHeight();
    if (r <= 0 || below < 0) {
        return -1;
    }
    // With a 20 pixel header, 16 pixel rows and an offset of 40, y = 50 gives (30 + 40) / 16 = row
    // 4.
    const int row = (below + m_vOffset) / r;
    return row < RowCount() ? row : -1;
}

int CListView::ColumnAt(int px) const {
    if (px < 0 || px >= ListAreaWidth()) {
        return -1;
    }
    // Column edges are content positions, so the scroll offset is added before comparing.
    const int cx = px + m_hOffset;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ListColumn& column = columns[i];
        if (column.visible && column.width > 0 && cx >= column.Left() && cx < column.right) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CListView::RowTop(int row) const {
    return HeaderHeight() + row * RowHeight() - m_vOffset;
}

int CListView::MaxVerticalOffset() const {
    return std::max(0, ContentHeight() - VisibleListHeight());
}

int CListView::MaxHorizontalOffset() const {
    return std::max(0, ContentWidth() - ListAreaWidth());
}

// Column edges from the widths; which bars show (each takes room the other
// may then need); the offsets kept in range; the bars placed.
void CListView::layout() {
    int right = 0;
    for (ListColumn& column : columns) {
        // A hidden column adds no width and takes the edge of the one before it: widths 50, 30
        // (hidden) and 40 give edges 50, 50 and 90.
        right += column.visible ? column.width : 0;
        column.right = right;
    }
    const int contentH = ContentHeight();
    const int contentW = ContentWidth();
    bool vertical = false;
    bool horizontal = false;
    // The second pass catches a bar needed only because the other took room. With no header, 205
    // by 95 content in a 200 by 100 window first needs just the horizontal bar; that leaves 90
    // pixels of height, so the vertical one follows.
    for (int pass = 0; pass < 2; ++pass) {
        vertical = contentH > height - HeaderHeight() - (horizontal ? kBarThickness : 0);
        horizontal = contentW > width - (vertical ? kBarThickness : 0);
    }
    m_vBarShown = vertical;
    m_hBarShown = horizontal;
    // Must come after the two flags, because the maximum offsets depend on the room the shown bars
    // leave.
    m_vOffset = std::clamp(m_vOffset, 0, MaxVerticalOffset());
    m_hOffset = std::clamp(m_hOffset, 0, MaxHorizontalOffset());
    placeBars();
}

void CListView::placeBars() {
    if (!Exists()) {
        return;
    }
    // Setting range and value may make a bar report back; the flag keeps that from moving the
    // offsets while they are being applied.
    m_updatingBars = true;
    const int v = std::max(1, VisibleListHeight());
    const int w = std::max(1, ListAreaWidth());
    m_vBar.SetRect(width - kBarThickness, HeaderHeight(), kBarThickness, v);
    m_vBar.SetRange(0, MaxVerticalOffset());
    m_vBar.SetPageProportion(std::max(1, ContentHeight()), v);
    m_vBar.SetValue(m_vOffset, false);
    m_hBar.SetRect(0, height - kBarThickness, w, kBarThickness);
    m_hBar.SetRange(0, MaxHorizontalOffset());
    m_hBar.SetPageProportion(std::max(1, ContentWidth()), w);
    m_hBar.SetValue(m_hOffset, false);
    m_updatingBars = false;
    // A bar's `shown` flag records what was asked of it last.
    if (m_vBarShown != m_vBar.shown) {
        m_vBarShown ? m_vBar.Show() : m_vBar.Hide(true);
    }
    if (m_hBarShown != m_hBar.shown) {
        m_hBarShown ? m_hBar.Show() : m_hBar.Hide(true);
    }
}

void CListView::onBarValue(const CListScrollBar& bar) {
    if (m_updatingBars) {
        return;
    }
    // The bars are told apart by address, as both share one class and one callback.
    if (&bar == &m_vBar) {
        SetVerticalOffset(bar.value);
    } else {
        SetHorizontalOffset(bar.value);
    }
}

// To be called once RowCount gives the new number. Flags stay with row positions, added rows start
// unselected, and an anchor or hover row past the end is dropped.
void CListView::RowsChanged() {
    const int n = std::max(0, RowCount());
    m_selected.resize(static_cast<std::size_t>(n), 0);
    if (anchor >= n) {
        anchor = -1;
    }
    if (m_hoverRow >= n) {
        m_hoverRow = -1;
    }
    layout();
    if (Exists() && IsVisible()) {
        Paint();
    }
}

bool CListView::IsSelected(int row) const {
    // Checked against the flags rather than RowCount, so a row added before RowsChanged has run
    // reads as unselected.
    return row >= 0 && row < static_cast<int>(m_selected.size()) && m_selected[static_cast<std::size_t>(row)] != 0;
}

void CListView::SetSelected(int row, bool selected) {
    if (row >= 0 && row < RowCount()) {
        // The row number may have grown without RowsChanged, and the flag vector must cover the
        // row before it is written.
        m_selected.resize(static_cast<std::size_t>(RowCount()), 0);
        m_selected[static_cast<std::size_t>(row)] = selected ? 1 : 0;
    }
}

// A row out of range just clears the selection and leaves the anchor. Like the other selection
// methods here, this neither repaints nor notifies; the caller does both.
void CListView::SelectOnly(int row) {
    ClearSelection();
    SetSelected(row, true);
    if (row >= 0 && row < RowCount()) {
        anchor = row;
    }
}

// Takes its ends in either order, so (5, 2) selects rows 2 to 5. The anchor is not touched, which
// lets successive Shift clicks pivot on the same row.
void CListView::SelectRange(int from, int to) {
    ClearSelection();
    const int n = RowCount();
    const int low = std::max(0, std::min(from, to));
    const int high = std::min(n - 1, std::max(from, to));
    for (int row = low; row <= high; ++row) {
        m_selected[static_cast<std::size_t>(row)] = 1;
    }
}

void CListView::SelectAll() {
    m_selected.assign(static_cast<std::size_t>(std::max(0, RowCount())), 1);
}

void CListView::ClearSelection() {
    m_selected.assign(static_cast<std::size_t>(std::max(0, RowCount())), 0);
}

std::vector<int> CListView::SelectedRows() const {
    std::vector<int> rows;
    for (std::size_t i = 0; i < m_selected.size(); ++i) {
        if (m_selected[i] != 0) {
            rows.push_back(static_cast<int>(i));
        }
    }
    return rows;
}

int CListView::SelectedCount() const {
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), std::uint8_t{1}));
}

// Does nothing for an unknown column or a state other than 1 or 2. It doesn't repaint; that is
// left to the caller.
void CListView::SortBy(int column, int sortState) {
    if (column < 0 || column >= static_cast<int>(columns.size()) || (sortState != 1 && sortState != 2)) {
        return;
    }
    for (ListColumn& c : columns) {
        c.sort = 0;
    }
    columns[static_cast<std::size_t>(column)].sort = sortState;
    m_sortColumn = column;
    const int n = std::max(0, RowCount());
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const bool descending = sortState == 2;
    // Keys are taken once; a stable sort keeps equal rows in their order in
    // both directions.
    if (columns[static_cast<std::size_t>(column)].numeric) {
        std::vector<std::int64_t> keys(static_cast<std::size_t>(n));
        for (int row = 0; row < n; ++row) {
            keys[static_cast<std::size_t>(row)] = CellNumber(row, column);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const std::int64_t first = keys[static_cast<std::size_t>(a)];
            const std::int64_t second = keys[static_cast<std::size_t>(b)];
            // Descending swaps the operands instead of reversing the result, so keys 5, 9, 5 give
            // the order 1, 0, 2 with the two fives still in sequence.
            return descending ? second < first : first < second;
        });
    } else {
        std::vector<std::string> keys(static_cast<std::size_t>(n));
        for (int row = 0; row < n; ++row) {
            keys[static_cast<std::size_t>(row)] = CellText(row, column);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = CompareNatural(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
            return descending ? c > 0 : c < 0;
        });
    }
    // The selection and the anchor stay on their rows.
    std::vector<std::uint8_t> selected(static_cast<std::size_t>(n), 0);
    int newAnchor = -1;
    for (int i = 0; i < n; ++i) {
        const int old = order[static_cast<std::size_t>(i)];
        // IsSelected reads the old flags, so m_selected may be replaced only after the loop. With
        // order {2, 0, 1}, an anchor on row 0 moves to 1.
        selected[static_cast<std::size_t>(i)] = IsSelected(old) ? 1 : 0;
        if (old == anchor) {
            newAnchor = i;
        }
    }
    m_selected = std::move(selected);
    anchor = newAnchor;
    // The row under the pointer now holds other data, so the hover is dropped until the mouse
    // moves again.
    m_hoverRow = -1;
    // Comes last: the keys were read from the data in its old order, and an override already finds
    // the selection and anchor in the new one.
    ApplyRowOrder(order);
}

void CListView::SetVerticalOffset(int offset) {
    offset = std::clamp(offset, 0, MaxVerticalOffset());
    if (offset == m_vOffset) {
        return;
    }
    // Positive when the view moves down the content. The offset is stored before scrollContentBy
    // runs, so row positions computed there are the new ones.
    const int dy = offset - m_vOffset;
    m_vOffset = offset;
    m_updatingBars = true;
    m_vBar.SetValue(offset, false);
    m_updatingBars = false;
    if (Exists() && IsVisible() && !canvas.empty()) {
        scrollContentBy(dy);
    }
}

void CListView::SetHorizontalOffset(int offset) {
    offset = std::clamp(offset, 0, MaxHorizontalOffset());
    if (offset == m_hOffset) {
        return;
    }
    m_hOffset = offset;
    m_updatingBars = true;
    m_hBar.SetValue(offset, false);
    m_updatingBars = false;
    if (Exists() && IsVisible()) {
        Paint();
    }
}

void CListView::ScrollRows(int rows) {
    // Positive counts scroll down; SetVerticalOffset clamps the result at both ends.
    SetVerticalOffset(m_vOffset + rows * RowHeight());
}

void CListView::EnsureVisible(int row) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    const int top = row * RowHeight();
    if (top < m_vOffset) {
        SetVerticalOffset(top);
    } else if (top + RowHeight() > m_vOffset + VisibleListHeight()) {
        SetVerticalOffset(top + RowHeight() - VisibleListHeight());
    }
}
