#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/list_manager.h"
#include "toolkit/drop_target.h"
#include "toolkit/list_view.h"

class ListManagerWindow;

// The edited playlist's items, one row per item with a path, in the
// list's own order: the fifteen columns of the list manager (the playing
// marker, the number, title, artist, album and length, the track number,
// and eight that stay hidden). Sorting by a column and dragging rows
// reorder the list itself; rows drop before the row under the pointer (at
// the end below the last), and the line they would go to is drawn while a
// drag is over the list. Files dragged from other programs join it while a
// playlist is open. User-interface thread only.
class ListRowsPane final : public CListView, public CDropTarget {
public:
    ListRowsPane(ListManagerWindow& owner, ListManager& manager);

    bool create(CWindowBase* parentWindow, const ImageRect& rect);
    void place(const ImageRect& rect);
    // The place rows dropped at this y would go to: the row under it, or
    // the row count below the last.
    int insertionRow(int py) const;
    // Where a drag over the list would put rows now, -1 when none is over it.
    int dropBefore() const { return m_dropBefore; }

    int RowCount() const override;
    std::string CellText(int row, int column) const override;
    std::int64_t CellNumber(int row, int column) const override;
    void DrawCell(CImage32& target, int row, int column, int cx, int cy, int cw, int ch, bool selected) override;
    void ApplyRowOrder(const std::vector<int>& order) override;
    bool OnBeginDrag() override;
    void OnCellDoubleClick(int column, int row) override;
    void Paint() override;

    void OnDragEnter(DragEvent& event) override;
    void OnDragOver(DragEvent& event) override;
    void OnDragLeave() override;
    void OnDrop(DragEvent& event) override;

private:
    void addColumns();
    void setDropBefore(int row);

    ListManagerWindow& m_owner;
    ListManager& m_manager;
    CImage32 m_playingIcon;
    int m_dropBefore = -1;
};
