// The rows of the list manager's pane and what keeps the managed list, the
// current list and their files in step: edits, drops, the synchronisation
// of the two copies of the playing list, and the saves.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "library/list_manager.h"
#include "library/own_playlist_file.h"

void renumberOrders(Playlist& list) {
    std::vector<std::uint32_t> sorted;
    sorted.reserve(static_cast<std::size_t>(list.count()));
    for (int p = 0; p < list.count(); ++p) {
        if (!list.itemAt(p).path.empty()) {
            sorted.push_back(list.itemAt(p).order);
        }
    }
    std::sort(sorted.begin(), sorted.end());
    for (int p = 0; p < list.count(); ++p) {
        MediaItem& item = list.itemAt(p);
        if (!item.path.empty()) {
            item.order =
                static_cast<std::uint32_t>(std::upper_bound(sorted.begin(), sorted.end(), item.order) - sorted.begin());
        }
    }
}

void ListManager::rebuildRows() {
    m_rows.clear();
    m_rows.reserve(static_cast<std::size_t>(m_managed.count()));
    for (int p = 0; p < m_managed.count(); ++p) {
        if (!m_managed.itemAt(p).path.empty()) {
            m_rows.push_back(p);
        }
    }
}

// The row showing the item at `position`, -1 when it has none (blank).
int ListManager::rowOfPosition(int position) const {
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), position);
    return it != m_rows.end() && *it == position ? static_cast<int>(it - m_rows.begin()) : -1;
}

// The first row at or after `position`: where the first of the items just
// added (or found) is shown.
int ListManager::firstRowFrom(int position) const {
    if (position < 0) {
        return -1;
    }
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), position);
    return it != m_rows.end() ? static_cast<int>(it - m_rows.begin()) : -1;
}

std::string ListManager::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const MediaItem& item = rowItem(row);
    switch (column) {
    case kColumnOrder:
        return item.order != 0 ? std::to_string(item.order) : std::string();
    case kColumnTitle:
        return displayTitle(item);
    case kColumnArtist:
        return item.artist;
    case kColumnAlbum:
        return displayAlbum(item);
    case kColumnTime:
        return durationText(item.time);
    case kColumnTrack:
        return item.track_number != 0 ? std::to_string(item.track_number) : std::string();
    default:
        return {};
    }
}

std::int64_t ListManager::cellNumber(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return 0;
    }
    const MediaItem& item = rowItem(row);
    switch (column) {
    case kColumnOrder:
        return item.order;
    case kColumnTime:
        return item.time;
    case kColumnTrack:
        return item.track_number;
    default:
        return 0;
    }
}

// Every edit of the managed list ends here: new rows, a save due at the next
// tick, and the current list brought in step.
void ListManager::afterRowsEdited() {
    m_inStep = false;
    rebuildRows();
    syncLists();
    notifyRows();
}

int ListManager::addFiles(const std::vector<std::string>& paths) {
    if (!playlistOpen()) {
        return -1;
    }
    int first = -1;
    if (m_hooks.busy) {
        m_hooks.busy(true);
    }
    for (const std::string& path : paths) {
        const int position = m_managed.addPath(path);
        first = first < 0 ? position : first;
    }
    if (m_hooks.busy) {
        m_hooks.busy(false);
    }
    afterRowsEdited();
    return firstRowFrom(first);
}

int ListManager::addFolder(const std::string& folder) {
    return dropFiles({folder});
}

int ListManager::addPlaylistFile(const std::string& path) {
    return dropFiles({path});
}

int ListManager::dropFiles(const std::vector<std::string>& paths) {
    if (!playlistOpen()) {
        return -1;
    }
    if (m_hooks.busy) {
        m_hooks.busy(true);
    }
    const int first = m_managed.addDroppedFiles(paths, true);
    if (m_hooks.busy) {
        m_hooks.busy(false);
    }
    afterRowsEdited();
    return firstRowFrom(first);
}

int ListManager::removeRows(const std::vector<int>& rows) {
    int firstRemoved = -1;
    for (const int row : rows) {
        if (row >= 0 && row < rowCount()) {
            m_managed.resetItem(m_rows[static_cast<std::size_t>(row)]);
            firstRemoved = firstRemoved < 0 ? row : std::min(firstRemoved, row);
        }
    }
    if (firstRemoved < 0) {
        return -1;
    }
    afterRowsEdited();
    return std::min(firstRemoved, rowCount() - 1);
}

void ListManager::removeAllRows() {
    if (m_managed.count() == 0) {
        return;
    }
    m_managed.clear();
    afterRowsEdited();
}

std::vector<int> ListManager::moveRows(const std::vector<int>& rows, int beforeRow) {
    const int n = rowCount();
    std::vector<char> moving(static_cast<std::size_t>(n), 0);
    std::vector<int> moved;
    for (const int row : rows) {
        if (row >= 0 && row < n && moving[static_cast<std::size_t>(row)] == 0) {
            moving[static_cast<std::size_t>(row)] = 1;
            moved.push_back(row);
        }
    }
    if (moved.empty()) {
        return {};
    }
    std::sort(moved.begin(), moved.end());
    beforeRow = std::clamp(beforeRow, 0, n);
    // The rows in their new order: those that stay up to the drop point,
    // the moved rows, the rest.
    std::vector<int> newRows;
    newRows.reserve(static_cast<std::size_t>(n));
    for (int row = 0; row < beforeRow; ++row) {
        if (moving[static_cast<std::size_t>(row)] == 0) {
            newRows.push_back(row);
        }
    }
    const int insertAt = static_cast<int>(newRows.size());
    newRows.insert(newRows.end(), moved.begin(), moved.end());
    for (int row = beforeRow; row < n; ++row) {
        if (moving[static_cast<std::size_t>(row)] == 0) {
            newRows.push_back(row);
        }
    }
    reorderBoth(newRows);
    std::vector<int> placed(moved.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        placed[i] = insertAt + static_cast<int>(i);
    }
    return placed;
}

void ListManager::reorderRows(const std::vector<int>& order) {
    // Only a whole permutation of the rows is an order.
    std::vector<char> seen(static_cast<std::size_t>(rowCount()), 0);
    for (const int row : order) {
        if (row < 0 || row >= rowCount() || seen[static_cast<std::size_t>(row)] != 0) {
            return;
        }
        seen[static_cast<std::size_t>(row)] = 1;
    }
    if (static_cast<int>(order.size()) == rowCount()) {
        reorderBoth(order);
    }
}

// Puts the rows in a new order (newRows[i] = the row that goes to i, a
// whole permutation). The managed list's rows come first then, blanks
// after. A current list that mirrors the rows (the one list, in step, with
// the list manager in use) is reordered the same way, which gives what a
// copy would give without copying every item.
void ListManager::reorderBoth(const std::vector<int>& newRows) {
    std::vector<int> positions(newRows.size());
    for (std::size_t i = 0; i < newRows.size(); ++i) {
        positions[i] = m_rows[static_cast<std::size_t>(newRows[i])];
    }
    const bool mirrored =
        m_inStep && editingIsPlaying() && listManagerInUse() && !m_current.modified && m_current.count() == rowCount();
    if (!m_managed.reorder(positions)) {
        return;
    }
    if (!mirrored) {
        afterRowsEdited();
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i] = static_cast<int>(i);
    }
    m_current.reorder(newRows);
    // The managed list's save writes the file both show.
    m_current.modified = false;
    m_saveDue = true;
    if (m_hooks.currentListChanged) {
        m_hooks.currentListChanged();
    }
    notifyRows();
}

bool ListManager::dropRowsOnEntry(const std::vector<int>& rows, int entry) {
    if (entry <= 0 || entry >= static_cast<int>(tree().size())) {
        return false;
    }
    const std::string file = tree()[static_cast<std::size_t>(entry)].file;
    if (file.empty() || file == m_index.editing()) {
        return false;
    }
    std::vector<MediaItem> items;
    for (const int row : rows) {
        if (row >= 0 && row < rowCount()) {
            items.push_back(rowItem(row));
            items.back().playing = false;
        }
    }
    if (items.empty()) {
        return false;
    }
    if (file == m_index.playing()) {
        std::uint32_t next = m_current.maxOrder();
        for (MediaItem& item : items) {
            if (m_current.find(item.path, item.time_begin) >= 0) {
                continue;
            }
            item.marked = true;
            item.order = ++next;
            m_current.append(item);
        }
        m_saveDue = m_current.modified;
        if (m_hooks.currentListChanged) {
            m_hooks.currentListChanged();
        }
        return true;
    }
    // A list whose file exists but does not load is damaged, not empty:
    // writing the drop would replace it.
    const std::string path = listPath(file);
    Playlist target;
    std::error_code ec;
    const bool hasContent = std::filesystem::file_size(path, ec) > 0 && !ec;
    if (hasContent && loadPlaylistFile(target, path) == -2) {
        return false;
    }
    for (MediaItem& item : items) {
        item.marked = false;
        item.order = 0;
        target.findOrAdd(item);
    }
    return savePlaylistFile(target, path);
}

void ListManager::copyManagedToCurrent() {
    m_current.assignFrom(m_managed);
    m_inStep = true;
    // The managed list's save writes this list's file.
    m_current.modified = false;
    m_current.marker_changed = false;
    if (m_hooks.currentListChanged) {
        m_hooks.currentListChanged();
    }
}

void ListManager::copyCurrentToManaged() {
    m_managed.assignFrom(m_current);
    m_inStep = true;
    // The current list's save writes this list's file.
    m_managed.modified = false;
    m_managed.marker_changed = false;
    rebuildRows();
    notifyRows();
}

void ListManager::syncLists() {
    if (editingIsPlaying()) {
        const int remembered = m_current.playingPosition();
        if (listManagerInUse()) {
            if (m_managed.modified || m_current.count() == 0) {
                copyManagedToCurrent();
            } else if (m_current.modified) {
                // What the player changed in the current list (a measured
                // length) is not lost to the next copy the other way.
                copyCurrentToManaged();
            }
        } else if (m_current.modified || m_managed.count() == 0) {
            copyCurrentToManaged();
        }
        reconcileMarker(remembered);
    }
    if (m_managed.modified || m_current.modified) {
        m_saveDue = true;
    }
}

void ListManager::clearCurrentList() {
    if (m_hooks.clearCurrentList) {
        m_hooks.clearCurrentList();
    } else {
        m_current.clear();
    }
    syncLists();
}

// The managed list's marker follows the current item; a current list that
// lost its current item gets the one at the remembered position, and a
// player that was playing starts again there.
void ListManager::reconcileMarker(int rememberedPosition) {
    int current = m_current.playingPosition();
    if (current < 0 && m_current.count() > 0) {
        current = std::clamp(rememberedPosition, 0, m_current.count() - 1);
        m_current.setPlaying(current);
        if (m_hooks.isPlaying && m_hooks.isPlaying()) {
            if (m_hooks.stop) {
                m_hooks.stop();
            }
            if (m_hooks.playFrom) {
                m_hooks.playFrom(current);
            }
        } else if (m_hooks.makeCurrent) {
            m_hooks.makeCurrent(current);
        }
    }
    if (current < 0) {
        return;
    }
    const MediaItem& item = m_current.itemAt(current);
    const int same = m_managed.find(item.path, item.time_begin);
    if (same != m_managed.playingPosition()) {
        m_managed.setPlaying(same);
        notifyRows();
    }
}

void ListManager::saveManaged() {
    if ((!m_managed.modified && !m_managed.marker_changed) || m_index.editing().empty()) {
        return;
    }
    renumberOrders(m_managed);
    if (editingIsPlaying()) {
        // The current list holds the same items in the same order: it shows
        // the same numbers.
        renumberOrders(m_current);
    }
    savePlaylistFile(m_managed, listPath(m_index.editing()));
    m_managed.modified = false;
    m_managed.marker_changed = false;
    notifyRows();
}

void ListManager::saveCurrent() {
    if (m_index.playing().empty() || (!m_current.modified && !m_current.marker_changed)) {
        return;
    }
    savePlaylistFile(m_current, listPath(m_index.playing()));
    m_current.modified = false;
    m_current.marker_changed = false;
}

// Writes the file that the managed and the current list share when they are
// one list. After a synchronisation both hold the same items, so one write
// serves both: from the managed list while the list manager is in use (its
// numbers renumbered), from the current list while the playlist window is.
// `withMarker`: a moved playing marker alone is reason enough to write.
void ListManager::saveShared(bool withMarker) {
    const bool content = m_managed.modified || m_current.modified;
    const bool marker = m_managed.marker_changed || m_current.marker_changed;
    if (!content && !(withMarker && marker)) {
        return;
    }
    // One write serves both only when both hold every edit: the copy that
    // lacks the other's takes it first (at start-up the command line goes
    // into the current list while the managed list is still the file's).
    if (m_current.modified && !m_managed.modified) {
        copyCurrentToManaged();
    } else if (m_managed.modified && !m_current.modified && !m_inStep) {
        copyManagedToCurrent();
    }
    if (listManagerInUse()) {
        m_managed.modified = true;
        saveManaged();
    } else {
        m_current.modified = true;
        saveCurrent();
    }
    m_managed.modified = false;
    m_managed.marker_changed = false;
    m_current.modified = false;
    m_current.marker_changed = false;
}

void ListManager::saveEdited() {
    if (editingIsPlaying()) {
        saveShared(true);
    } else {
        saveManaged();
    }
}

void ListManager::tick() {
    if (!m_saveDue) {
        return;
    }
    m_saveDue = false;
    // A play press only moves the marker: a list is written when its
    // content changed (a long list takes a noticeable moment to write); the
    // marker is kept at shutdown.
    if (editingIsPlaying()) {
        saveShared(false);
        return;
    }
    saveManaged();
    if (m_current.modified) {
        saveCurrent();
    }
}
