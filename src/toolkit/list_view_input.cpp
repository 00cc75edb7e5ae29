// CListView's input: keys, the wheel, presses on the header (resizing,
// sorting) and on the rows (selection, the drag arm), the rubber band and
// the hover row.
#include <algorithm>
#include <cstdlib>

#include "toolkit/list_view.h"

// Turns keys, the wheel and mouse messages into scrolling, sorting, column resizing and selection
// changes. A press can begin one of three gestures that capture the mouse: a column resize, an
// armed drag of selected rows or a rubber band. Its state lives in m_resizeColumn, m_dragArmed and
// m_banding, which onMouseMove tests in that order before it treats a move as plain hovering, and
// onButtonUp ends whichever is active. Resizing and the band work in content coordinates, that is,
// window positions plus the scroll offsets.
bool CListView::HandleKey(int virtualKey) {
    if (virtualKey == kVkEscape && multipleSelection) {
        ClearSelection();
        OnSelectionChanged();
        if (Exists() && IsVisible()) {
            Paint();
        }
        return true;
    }
    // Escape is handled above this test, so it clears the selection even when there is nothing to
    // scroll.
    if (!m_vBarShown || RowHeight() <= 0) {
        return false;
    }
    const int r = RowHeight();
    // A page is one row less than the whole rows that fit, so one row stays in view as context:
    // 100 pixels of 16 pixel rows give (6 - 1) * 16 = 80.
    const int page = (VisibleListHeight() / r - 1) * r;
    int target = m_vBar.value;
    switch (virtualKey) {
    case kVkPrior:
        target -= page;
        break;
    case kVkNext:
        target += page;
        break;
    case kVkEnd:
        target = m_vBar.maximum;
        break;
    case kVkHome:
        target = 0;
        break;
    case kVkUp:
        target -= r;
        break;
    case kVkDown:
        target += r;
        break;
    default:
        return false;
    }
    // The key moves the bar, whose callback then scrolls the list through onBarValue, and
    // SetVerticalOffset clamps the value it receives.
    m_vBar.SetValue(target, true);
    return true;
}

MessageResult CListView::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgPaint:
        Paint();
        return 0;
    case kMsgSize: {
        const MessageResult result = CWindowBase::WindowProc(message, wparam, lparam);
        // Runs after the base class has handled the message, because layout works from the
        // window's width and height.
        layout();
        return result;
    }
    case kMsgLButtonDown:
        onButtonDown(PointX(lparam), PointY(lparam), static_cast<std::uint32_t>(wparam));
        return 0;
    case kMsgLButtonDblClk: {
        const int row = RowAt(PointY(lparam));
        const int column = ColumnAt(PointX(lparam));
        if (state != 3 && row >= 0 && column >= 0 && PointY(lparam) >= HeaderHeight()) {
            OnCellDoubleClick(column, row);
        } else {
            // The second press of a quick pair arrives as this message instead of a button-down.
            // Away from the cells it counts as an ordinary press, so fast clicks on a header each
            // sort.
            onButtonDown(PointX(lparam), PointY(lparam), static_cast<std::uint32_t>(wparam));
        }
        return 0;
    }
    case kMsgLButtonUp:
        onButtonUp();
        return 0;
    case kMsgMouseMove:
        onMouseMove(PointX(lparam), PointY(lparam), static_cast<std::uint32_t>(wparam));
        return 0;
    case kMsgMouseWheel: {
        // The high word is signed: 0xFF88 is -120, one notch towards the user, and scrolls 3 rows
        // down. Multiplying before dividing lets a delta of 40 still move one row.
        const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
        if (state != 3) {
            ScrollRows(-delta * kWheelRows / 120);
        }
        return 0;
    }
    case kMsgMouseLeave:
        setHover(-1);
        return 0;
    case kMsgKeyDown:
        HandleKey(static_cast<int>(wparam));
        return 0;
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

// Routes a press to the header, a cell or the empty space. The row height test matters beyond this
// method, since RowAt and updateBand divide by it.
void CListView::onButtonDown(int px, int py, std::uint32_t keys) {
    if (state == 3 || RowHeight() <= 0) {
        return;
    }
    if (py < HeaderHeight()) {
        onHeaderDown(px);
        Paint();
        return;
    }
    const int row = RowAt(py);
    const int column = ColumnAt(px);
    if (row >= 0 && column >= 0) {
        m_armX = px;
        m_armY = py;
        onCellDown(column, row, keys);
    } else if (multipleSelection && RowCount() > 0 && (keys & (kMkControl | kMkShift)) == 0) {
        // Empty space, below the last row too: a rubber band.
        SetCapture();
        m_banding = true;
        // The start is kept in content coordinates, so it stays with the rows if the list scrolls
        // during the band. The selection itself changes only when a move reaches updateBand.
        m_bandX = m_bandToX = px + m_hOffset;
        m_bandY = m_bandToY = py - HeaderHeight() + m_vOffset;
    }
    Paint();
}

void CListView::onHeaderDown(int px) {
    const int cx = px + m_hOffset;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ListColumn& column = columns[i];
        if (!column.visible) {
            continue;
        }
        // Tested before the sort, and in column order: an edge at 99 grabs from 95 to 102, which
        // includes the next column's first three pixels.
        if (column.Resizable() && cx >= column.Edge() - kResizeLeft && cx <= column.Edge() + kResizeRight) {
            m_resizeColumn = static_cast<int>(i);
            // The distance from pointer to edge, kept so that the column doesn't jump on the first
            // move: edge 99 pressed at 97 gives 2.
            m_grabOffset = column.Edge() - cx;
            SetCapture();
            SetCursor(ui::CursorShape::SizeWestEast);
            return;
        }
        if (cx >= column.Left() && cx < column.right) {
            const int index = static_cast<int>(i);
            if (index == m_sortColumn && (column.sort == 1 || column.sort == 2)) {
                // 3 - sort swaps 1 and 2, so a repeated click reverses the direction; another
                // column starts ascending.
                SortBy(index, 3 - column.sort);
            } else {
                SortBy(index, 1);
            }
            OnHeaderClick(index);
            return;
        }
    }
}

// A press on a cell: a selected row may be dragged (its click then acts on
// release); anything else acts at once.
void CListView::onCellDown(int column, int row, std::uint32_t keys) {
    SetCapture();
    const bool shift = multipleSelection && (keys & kMkShift) != 0;
    // A Ctrl press on a selected row is armed as well; the keys are stored so that the release can
    // still tell a toggle from a plain click.
    if (dragAllowed && IsSelected(row) && !shift) {
        m_dragArmed = true;
        m_armColumn = column;
        m_armRow = row;
        m_armKeys = keys;
        return;
    }
    const bool ctrl = multipleSelection && (keys & kMkControl) != 0;
    // Shift wins over Ctrl. Without a usable anchor it falls through to the cases below, and these
    // set one.
    if (shift && anchor >= 0 && anchor < RowCount()) {
        SelectRange(anchor, row);
    } else if (ctrl) {
        SetSelected(row, !IsSelected(row));
        anchor = row;
    } else {
        SelectOnly(row);
    }
    OnSelectionChanged();
    OnCellClick(column, row);
}

void CListView::onButtonUp() {
    ReleaseCapture();
    if (m_resizeColumn >= 0) {
        m_resizeColumn = -1;
        SetCursor(ui::CursorShape::Arrow);
    }
    if (m_banding) {
        m_banding = false;
        Paint();
    }
    // Still armed means that the pointer never moved far enough to drag, so the click put off by
    // onCellDown happens now.
    if (m_dragArmed) {
        m_dragArmed = false;
        const bool ctrl = multipleSelection && (m_armKeys & kMkControl) != 0;
        if (ctrl) {
            // Only a selected row gets armed, so toggling it means clearing it.
            SetSelected(m_armRow, false);
            anchor = m_armRow;
        } else {
            SelectOnly(m_armRow);
        }
        OnSelectionChanged();
        OnCellClick(m_armColumn, m_armRow);
        Paint();
    }
}

void CListView::onMouseMove(int px, int py, std::uint32_t) {
    if (state == 3 || RowHeight() <= 0) {
        return;
    }
    const int cx = px + m_hOffset;
    if (m_resizeColumn >= 0) {
        SetCursor(ui::CursorShape::SizeWestEast);
        ListColumn& column = columns[static_cast<std::size_t>(m_resizeColumn)];
        // The edge is the column's last pixel, hence the + 1: with left 0 and a grab offset of 2,
        // moving to 107 gives a width of 110. The clamp needs its minimum below its maximum, which
        // Resizable ensured at the press.
        const int w = std::clamp(cx + m_grabOffset - column.Left() + 1, column.minWidth, column.maxWidth);
        if (w != column.width) {
            column.width = w;
            layout();
            Paint();
        }
        return;
    }
    if (m_dragArmed) {
        // Up to 3 pixels on either axis still counts as a click; the fourth starts the drag.
        if (std::abs(px - m_armX) <= kDragDistance && std::abs(py - m_armY) <= kDragDistance) {
            return;
        }
        // Disarmed and released before the drag runs, so that a button release handled meanwhile
        // isn't taken for the delayed click. If no drag runs, the move carries on as an ordinary
        // one.
        m_dragArmed = false;
        ReleaseCapture();
        // Copied beforehand, because this object may be destroyed during the drag and its members
        // must not be read until the lookup has found it again.
        const WindowHandle own = handle;
        if (OnBeginDrag()) {
            // The drag ran its own loop: the window may have gone meanwhile.
            if (FindWindowObject(own) == this) {
                Paint();
            }
            return;
        }
    }
    if (m_banding) {
        updateBand(px, py);
        return;
    }
    if (py < HeaderHeight()) {
        bool nearEdge = false;
        for (const ListColumn& column : columns) {
            nearEdge = nearEdge || (column.visible && column.Resizable() && cx >= column.Edge() - kResizeLeft &&
                                    cx <= column.Edge() + kResizeRight);
        }
        SetCursor(nearEdge ? ui::CursorShape::SizeWestEast : ui::CursorShape::Arrow);
        setHover(-1);
        return;
    }
    setHover(ColumnAt(px) >= 0 ? RowAt(py) : -1);
}

void CListView::updateBand(int px, int py) {
    m_bandToX = px + m_hOffset;
    m_bandToY = py - HeaderHeight() + m_vOffset;
    const int r = RowHeight();
    const int top = std::min(m_bandY, m_bandToY);
    const int bottom = std::max(m_bandY, m_bandToY);
    const int n = RowCount();
    // The band replaces the selection on each move instead of adding to it, so rows it no longer
    // covers are dropped. The anchor stays.
    std::vector<std::uint8_t> selected(static_cast<std::size_t>(std::max(0, n)), 0);
    if (bottom >= 0 && n > 0) {
        // With 16 pixel rows, a band from y 20 to 50 selects rows 1 to 3. One lying wholly below
        // the last row gives first > last and selects nothing.
        const int first = std::max(0, top) / r;
        const int last = std::min(n - 1, bottom / r);
        for (int row = first; row <= last; ++row) {
            selected[static_cast<std::size_t>(row)] = 1;
        }
    }
    // Compared before the move below empties `selected`. Listeners hear only of real changes,
    // while the repaint always runs because the band's outline has moved.
    const bool changed = selected != m_selected;
    m_selected = std::move(selected);
    if (changed) {
        OnSelectionChanged();
    }
    Paint();
}

void CListView::setHover(int row) {
    if (row == m_hoverRow) {
        return;
    }
    const int old = m_hoverRow;
    // Stored before the repaints, so that both the row left and the row entered are composed with
    // the new hover row.
    m_hoverRow = row;
    if (row >= 0) {
        TrackMouseLeave();
    }
    repaintRow(old);
    repaintRow(row);
}

void CListView::repaintRow(int row) {
    // Also filters the -1 that stands for no hover row, and an old row that has since been
    // removed.
    if (row < 0 || row >= RowCount() || !Exists() || !IsVisible() || canvas.empty()) {
        return;
    }
    const int top = RowTop(row);
    composeRows(top, top + RowHeight());
    presentRows(top, top + RowHeight());
}
