#pragma once

#include <string>
#include <vector>

// Qt's own list, for measuring CListView against it: a QTreeView with
// uniform row heights over a QStandardItemModel holding the same texts,
// shown at w x h in the toolkit's main font. Needs the QApplication that
// WindowApplication makes.
class QtTreePeer {
public:
    QtTreePeer(int w, int h, const std::vector<std::string>& headers,
               const std::vector<std::vector<std::string>>& rows);
    ~QtTreePeer();
    QtTreePeer(const QtTreePeer&) = delete;
    QtTreePeer& operator=(const QtTreePeer&) = delete;

    // One step of the vertical scroll bar down (back to the top at the end),
    // then Qt paints what came into view and flushes it to the window.
    void scrollStep();
    // QTreeView::sortByColumn, and Qt's layout of the new order.
    void sortByColumn(int column, bool ascending);
    std::string cell(int row, int column) const;

private:
    struct Impl;
    Impl* m_impl;
};
