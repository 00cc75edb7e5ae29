// The list manager's drags and drops: rows moved within the pane or copied
// onto another playlist of the tree, entries moved within the tree, and
// files from other programs added to the open playlist.
#include <string>
#include <vector>

#include "io/uri_list.h"
#include "platform/desktop_services.h"
#include "toolkit/drag_source.h"
#include "ui/lists/list_manager_window.h"
#include "ui/lists/list_rows_pane.h"
#include "ui/lists/list_tree_pane.h"

std::uint32_t ListManagerWindow::runDrag(CDragSource& drag, CWindowBase& from) {
    return m_hooks.runDrag ? m_hooks.runDrag(drag, from) : drag.DoDragDrop(from);
}

// Other programs are offered the rows' files to copy; Lumisto's own
// targets may move or copy the rows themselves.
bool ListManagerWindow::dragRows() {
    settle();
    const std::vector<int> rows = m_rows->SelectedRows();
    if (rows.empty()) {
        return false;
    }
    CDragSource drag;
    drag.source = m_rows->handle;
    drag.rows = rows;
    for (const int row : rows) {
        drag.paths.push_back(m_manager.rowItem(row).path);
    }
    drag.allowed = ui::kDropEffectCopy | ui::kDropEffectMove;
    m_dragged = Dragged{Dragged::kRows, rows, -1};
    runDrag(drag, *m_rows);
    m_dragged = Dragged{};
    return true;
}

// An entry carries no files: other programs get nothing to take.
bool ListManagerWindow::dragEntry(int entry) {
    settle();
    if (entry <= 0 || entry >= static_cast<int>(m_manager.tree().size())) {
        return false;
    }
    CDragSource drag;
    drag.source = m_tree->handle;
    drag.rows = {entry};
    drag.allowed = ui::kDropEffectCopy | ui::kDropEffectMove;
    m_dragged = Dragged{Dragged::kEntry, {}, entry};
    runDrag(drag, *m_tree);
    m_dragged = Dragged{};
    return true;
}

// Drops on an entry always report copy: rows are copied there, and an
// entry that moves is this window's own business (its drag never removes
// anything on any answer).
std::uint32_t ListManagerWindow::treeDropEffect(const DragEvent& event, int entry) const {
    const ListTree& tree = m_manager.tree();
    if (!event.internal || entry < 0 || entry >= static_cast<int>(tree.size())) {
        return ui::kDropEffectNone;
    }
    switch (m_dragged.kind) {
    case Dragged::kRows: {
        const ListEntry& target = tree[static_cast<std::size_t>(entry)];
        return !target.isCategory() && target.file != m_manager.editing() ? ui::kDropEffectCopy : ui::kDropEffectNone;
    }
    case Dragged::kEntry:
        return m_dragged.entry > 0 && !isInSubtree(tree, m_dragged.entry, entry) ? ui::kDropEffectCopy
                                                                                 : ui::kDropEffectNone;
    default:
        return ui::kDropEffectNone;
    }
}

std::uint32_t ListManagerWindow::dropOnTree(const DragEvent& event, int entry) {
    if (treeDropEffect(event, entry) == ui::kDropEffectNone) {
        return ui::kDropEffectNone;
    }
    bool done = false;
    if (m_dragged.kind == Dragged::kRows) {
        done = m_manager.dropRowsOnEntry(m_dragged.rows, entry);
        m_rowsDirty = true;
    } else {
        done = m_manager.moveEntry(m_dragged.entry, entry);
    }
    m_treeDirty = true;
    flush();
    return done ? ui::kDropEffectCopy : ui::kDropEffectNone;
}

// Within the pane the modifier keys choose between the drag's effects;
// files from other programs are always copied, and only into a playlist.
// Another drag of this process (an entry) and another program's rows are
// not rows of this list.
std::uint32_t ListManagerWindow::rowsDropEffect(const DragEvent& event) const {
    if (event.internal) {
        return m_dragged.kind == Dragged::kRows ? DropEffectFor(event.keys, event.allowed) : ui::kDropEffectNone;
    }
    return m_manager.playlistOpen() && !event.uriList.empty() ? ui::kDropEffectCopy : ui::kDropEffectNone;
}

std::uint32_t ListManagerWindow::dropOnRows(const DragEvent& event, int beforeRow) {
    const std::uint32_t effect = rowsDropEffect(event);
    if (effect == ui::kDropEffectNone) {
        return effect;
    }
    if (event.internal) {
        // A copy of rows into their own list would only repeat them: it adds nothing.
        if (effect != ui::kDropEffectMove) {
            return ui::kDropEffectNone;
        }
        const std::vector<int> placed = m_manager.moveRows(m_dragged.rows, beforeRow);
        selectRow(-1);
        for (const int row : placed) {
            m_rows->SetSelected(row, true);
        }
        if (!placed.empty()) {
            m_rows->anchor = placed.front();
            m_rows->OnSelectionChanged();
            m_rows->Paint();
        }
        return effect;
    }
    const std::vector<std::string> paths = parseUriList(event.uriList, machineHostName());
    if (paths.empty()) {
        return ui::kDropEffectNone;
    }
    selectRow(m_manager.dropFiles(paths));
    return ui::kDropEffectCopy;
}
