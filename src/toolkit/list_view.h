#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/slider.h"

enum class CellAlign { Left, Centre, Right };

// One column of a CListView, in display order. Positions are content
// pixels: the horizontal scroll offset is added to window coordinates to
// reach them.
struct ListColumn {
    std::string title;
    bool visible = true;
    int right = 0;  // one past the column's last pixel; kept by the layout
    int width = 0;
    int minWidth = 0;
    int maxWidth = 0;  // a column whose minimum is not below its maximum keeps its width
    int sort = 0;      // 0 none, 1 ascending, 2 descending
    CellAlign align = CellAlign::Left;
    bool numeric = false;  // sorts by CellNumber, else by CellText

    bool Resizable() const { return minWidth < maxWidth; }
    int Left() const { return right - width; }
    // The pixel column the header's separator is drawn on, where a resize grabs.
    int Edge() const { return right - 1; }
};

// How rows sort by text: ASCII letters without regard to case, runs of
// digits by their value ("track 2" before "track 10"); other bytes as they
// are. Negative, 0 or positive.
int CompareNatural(std::string_view a, std::string_view b);

class CListView;

// A scroll bar of a list: its value is the list's scroll offset in pixels.
class CListScrollBar final : public CSlider {
public:
    CListView* list = nullptr;
    void OnSliderValue() override;
};

// The toolkit's multi-column list: a child window with an optional header
// (the theme's arrow size high), rows of the theme's second metric, sortable
// and resizable columns, single or multiple selection with a rubber band,
// keyboard scrolling, a vertical and a horizontal scroll bar, and drags of
// the selected rows. The derived class gives the rows and their cell texts
// and reorders its data when the list sorts; the list keeps the selection,
// one flag per row. Clicks: Ctrl toggles a row, Shift selects from the
// anchor, a plain click on a selected row selects it alone on release
// (unless a drag of the selection started). User-interface thread only.
class CListView : public CControl {
public:
    static constexpr int kBarThickness = 10;
    static constexpr int kResizeLeft = 4;   // a resize grabs this far left of an edge
    static constexpr int kResizeRight = 3;  // and this far right of it
    static constexpr int kDragDistance = 3;
    static constexpr int kWheelRows = 3;

    std::vector<ListColumn> columns;
    bool showHeader = true;
    bool multipleSelection = true;
    bool dragAllowed = false;
    int anchor = -1;  // where a Shift-click range starts

    CListView();
    ~CListView() override;

    // Creates the list as a shown child of `parentWindow` at (px, py, w, h),
    // with its two scroll bars. Double clicks reach OnCellDoubleClick.
    bool CreateList(CWindowBase* parentWindow, int px, int py, int w, int h);
    // Appends a column; a `minWidth` not below `maxWidth` fixes its width.
    void AddColumn(const std::string& title, int width, int minWidth, int maxWidth, CellAlign align = CellAlign::Left,
                   bool numeric = false, bool visible = true);

    // What the derived class gives.
    virtual int RowCount() const = 0;
    virtual std::string CellText(int row, int column) const = 0;
    // The value a numeric column sorts by.
    virtual std::int64_t CellNumber(int row, int column) const;
    // Draws a cell's content into `target` at (x, y, w, h); the clip is
    // already the cell. The plain cell is its text, aligned as its column.
    virtual void DrawCell(CImage32& target, int row, int column, int cx, int cy, int cw, int ch, bool selected);
    // After a sort: the row that is now at position i was row order[i]
    // before. The derived class reorders its data the same way.
    virtual void ApplyRowOrder(const std::vector<int>& order);

    // Notifications, in this slot order.
    virtual void OnHeaderClick(int column);
    virtual void OnCellClick(int column, int row);
    // A drag of the selected rows may start; true when one ran.
    virtual bool OnBeginDrag();
    virtual void OnCellDoubleClick(int column, int row);
    virtual void OnSelectionChanged();

    // The derived class's rows changed in number or content: the selection
    // keeps its flags for the rows that remain, the layout and scroll range
    // follow, and the list repaints.
    void RowsChanged();

    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    void SelectOnly(int row);
    void SelectRange(int from, int to);
    void SelectAll();
    void ClearSelection();
    std::vector<int> SelectedRows() const;
    int SelectedCount() const;

    // Geometry, window coordinates.
    int HeaderHeight() const;
    int RowHeight() const;
    // The height the rows are shown in: below the header, above the
    // horizontal bar when it is shown.
    int VisibleListHeight() const;
    // The width the rows are shown in: left of the vertical bar when shown.
    int ListAreaWidth() const;
    int ContentWidth() const;
    int ContentHeight() const;
    // The row under a window y (below the header), -1 when there is none.
    int RowAt(int py) const;
    // The visible column whose cell holds a window x, -1 for none.
    int ColumnAt(int px) const;
    // The window y of a row's top.
    int RowTop(int row) const;

    int VerticalOffset() const { return m_vOffset; }
    int HorizontalOffset() const { return m_hOffset; }
    int MaxVerticalOffset() const;
    int MaxHorizontalOffset() const;
    void SetVerticalOffset(int offset);
    void SetHorizontalOffset(int offset);
    void ScrollRows(int rows);
    // Scrolls the least that shows the whole row.
    void EnsureVisible(int row);
    bool VerticalBarShown() const { return m_vBarShown; }
    bool HorizontalBarShown() const { return m_hBarShown; }
    const CListScrollBar& VerticalBar() const { return m_vBar; }

    // Sorts the rows by a column (state 1 ascending, 2 descending; stable)
    // and makes it the sort column.
    void SortBy(int column, int sortState);
    int SortColumn() const { return m_sortColumn; }

    // A key press the parent window hands on (kVk… codes); true when the
    // list used it. The scroll keys act only while the vertical bar shows.
    bool HandleKey(int virtualKey);

    int HoverRow() const { return m_hoverRow; }
    int ResizingColumn() const { return m_resizeColumn; }
    bool DragArmed() const { return m_dragArmed; }
    bool Banding() const { return m_banding; }

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    // Composes the whole list and presents it, then its scroll bars.
    void Paint() override;

protected:
    // Composes the rows whose window y range meets [top, bottom) (list area only).
    void composeRows(int top, int bottom);
    void composeHeader();
    void compose();
    // Presents the rows between two window ys without touching the bars.
    void presentRows(int top, int bottom);

private:
    friend class CListScrollBar;
    void layout();
    void placeBars();
    void onBarValue(const CListScrollBar& bar);
    void scrollContentBy(int dy);
    void onButtonDown(int px, int py, std::uint32_t keys);
    void onHeaderDown(int px);
    void onCellDown(int column, int row, std::uint32_t keys);
    void onMouseMove(int px, int py, std::uint32_t keys);
    void onButtonUp();
    void updateBand(int px, int py);
    void setHover(int row);
    void repaintRow(int row);
    void composeBand();

    std::vector<std::uint8_t> m_selected;
    CListScrollBar m_vBar;
    CListScrollBar m_hBar;
    bool m_vBarShown = false;
    bool m_hBarShown = false;
    int m_vOffset = 0;
    int m_hOffset = 0;
    int m_hoverRow = -1;
    int m_sortColumn = -1;
    int m_resizeColumn = -1;
    int m_grabOffset = 0;
    bool m_dragArmed = false;
    int m_armColumn = -1;
    int m_armRow = -1;
    std::uint32_t m_armKeys = 0;
    int m_armX = 0;
    int m_armY = 0;
    bool m_banding = false;
    int m_bandX = 0;  // content coordinates of the band's start
    int m_bandY = 0;
    int m_bandToX = 0;
    int m_bandToY = 0;
    bool m_updatingBars = false;
};
