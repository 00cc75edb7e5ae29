// The list manager's tree and lifecycle: start-up, opening, creating,
// renaming, moving and deleting entries, playing from the manager, and
// shutdown. The rows of the pane, the synchronisation and the saves are in
// list_manager_rows.cpp.
#include "library/list_manager.h"

#include <filesystem>
#include <system_error>

#include "core/data_folders.h"
#include "core/i18n.h"
#include "library/own_playlist_file.h"

namespace {

// Runs a long operation between the hook's busy and idle calls.
template <typename Work>
auto whileBusy(const ListManagerHooks& hooks, Work work) {
    if (hooks.busy) {
        hooks.busy(true);
    }
    auto result = work();
    if (hooks.busy) {
        hooks.busy(false);
    }
    return result;
}

}  // namespace

ListManager::ListManager(Playlist& current, const MillisecondClock& clock) : m_current(current), m_clock(clock) {}

std::string ListManager::listPath(const std::string& file) {
    return playlistFolder() + file;
}

bool ListManager::editingIsPlaying() const {
    return !m_index.editing().empty() && m_index.editing() == m_index.playing();
}

void ListManager::startUp(const std::vector<std::string>& commandLine) {
    m_index = ListIndex();
    m_index.load();
    m_managed.clear();
    m_managed.modified = false;
    m_managed.marker_changed = false;
    m_inStep = false;
    m_rows.clear();
    m_selected = -1;
    // Nothing is open until the edited list is opened at the end: a list
    // made on the way must not save the current list over a recorded one.
    const std::string recordedEditing = m_index.editing();
    m_index.setEditing({});
    if (!m_index.playingListPath().empty()) {
        m_selected = playingEntry();
        runCommandLine(commandLine);
    } else {
        // Without a playing list the untitled list comes first, and the
        // command line joins it: one list, and `lumisto song.flac` plays on
        // a first run too.
        m_index.setPlaying({});
        createUntitledPlayingList();
        playFirst(addCommandLine(commandLine));
    }
    // A list made for the command line stays open; otherwise the recorded one.
    const std::string toOpen = m_index.editing().empty() ? recordedEditing : m_index.editing();
    const int edited = m_index.findEntry(toOpen);
    if (edited >= 0 && std::filesystem::is_regular_file(listPath(toOpen))) {
        openEntry(edited);
    } else {
        m_index.setEditing({});
    }
    syncLists();
    tick();
    saveIndex();
    notifyTree();
    notifyRows();
}

// Each argument: a playlist is opened, a folder scanned, anything else
// added as a file (a program's own ".exe" is left out). The first position
// one of them gave, or -1.
int ListManager::addCommandLine(const std::vector<std::string>& commandLine) {
    return whileBusy(m_hooks, [&] {
        std::vector<std::string> paths;
        paths.reserve(commandLine.size());
        for (const std::string& path : commandLine) {
            if (!hasExtension(path, "exe")) {
                paths.push_back(path);
            }
        }
        // As one drop: the files of one folder share its listing, so that
        // thousands of arguments do not list their folder once each.
        return m_current.addDroppedFiles(paths, true);
    });
}

// A new untitled list (its name from the catalogue, then kept as stored) beside
// the selected entry, as the playing list.
void ListManager::createUntitledPlayingList() {
    const int created = createPlaylist(tr("Untitled Playlist"));
    if (created >= 0) {
        m_index.setPlaying(tree()[static_cast<std::size_t>(created)].file);
    }
}

void ListManager::playFirst(int position) {
    if (!m_current.isValid(position)) {
        return;
    }
    m_current.setPlaying(position);
    if (m_hooks.playFrom) {
        m_hooks.playFrom(position);
    }
}

// The command line with a playing list: the files join the current list,
// and when one of them is playable a new untitled list holds them and plays
// the first; otherwise the playing list comes back as it was.
void ListManager::runCommandLine(const std::vector<std::string>& commandLine) {
    const int first = addCommandLine(commandLine);
    if (!m_current.isValid(first)) {
        loadPlayingList();
        return;
    }
    createUntitledPlayingList();
    playFirst(first);
}

// The playing list's file as the current list, its marked item (or its
// first) current without playing.
void ListManager::loadPlayingList() {
    m_current.clear();
    m_inStep = false;
    const int first = whileBusy(m_hooks, [&] { return m_current.openPlaylistFile(listPath(m_index.playing())); });
    int position = m_current.playingPosition();
    if (!m_current.isValid(position)) {
        position = first;
    }
    if (m_current.isValid(position)) {
        m_current.setPlaying(position);
        if (m_hooks.makeCurrent) {
            m_hooks.makeCurrent(position);
        }
    }
    m_current.modified = false;
    m_current.marker_changed = false;
    if (m_hooks.currentListChanged) {
        m_hooks.currentListChanged();
    }
}

void ListManager::shutDown() {
    saveIndex();
    syncLists();
    m_saveDue = false;
    if (editingIsPlaying()) {
        saveShared(true);
    } else {
        saveCurrent();
        saveManaged();
    }
}

void ListManager::openEntry(int index) {
    if (index < 0 || index >= static_cast<int>(tree().size())) {
        return;
    }
    saveEdited();
    m_selected = index;
    const ListEntry& entry = tree()[static_cast<std::size_t>(index)];
    m_index.setEditing(entry.file);
    m_managed.clear();
    m_inStep = false;
    if (editingIsPlaying()) {
        m_managed.assignFrom(m_current);
        m_inStep = true;
    } else if (!entry.isCategory()) {
        whileBusy(m_hooks, [&] { return m_managed.openPlaylistFile(listPath(entry.file)); });
    }
    // As loaded, the list matches its file.
    m_managed.modified = false;
    m_managed.marker_changed = false;
    rebuildRows();
    syncLists();
    notifyTree();
    notifyRows();
}

int ListManager::insertEntry(const ListEntry& entry) {
    int parent = 0;
    if (m_selected > 0 && m_selected < static_cast<int>(tree().size())) {
        const ListEntry& selected = tree()[static_cast<std::size_t>(m_selected)];
        parent = selected.isCategory() ? m_selected : parentOf(tree(), m_selected);
    }
    std::vector<int> mapping;
    const int at = m_index.insertEntry(parent, entry, &mapping);
    remapSelection(mapping);
    if (at >= 0) {
        m_selected = at;
        saveIndex();
    }
    return at;
}

int ListManager::createPlaylist(const std::string& name, const std::string& fromFile) {
    const std::string text = limitEntryText(name);
    if (text.empty()) {
        return -1;
    }
    const std::string file = m_index.newPlaylistFile(m_clock);
    if (file.empty()) {
        return -1;
    }
    if (!fromFile.empty()) {
        whileBusy(m_hooks, [&] {
            Playlist list;
            list.openPlaylistFile(fromFile);
            return savePlaylistFile(list, listPath(file));
        });
    }
    const int at = insertEntry({text, file, 0});
    openEntry(at);
    return at;
}

int ListManager::createCategory(const std::string& name) {
    const std::string text = limitEntryText(name);
    if (text.empty()) {
        return -1;
    }
    const int at = insertEntry({text, {}, 0});
    openEntry(at);
    return at;
}

bool ListManager::renameEntry(int index, const std::string& name) {
    if (!m_index.renameEntry(index, name)) {
        return false;
    }
    saveIndex();
    notifyTree();
    return true;
}

bool ListManager::moveEntry(int from, int onto) {
    const std::vector<int> mapping = m_index.moveEntry(from, onto);
    if (mapping.empty()) {
        return false;
    }
    remapSelection(mapping);
    saveIndex();
    notifyTree();
    return true;
}

void ListManager::remapSelection(const std::vector<int>& mapping) {
    if (m_selected >= 0 && m_selected < static_cast<int>(mapping.size())) {
        m_selected = mapping[static_cast<std::size_t>(m_selected)];
    }
}

// An empty own list is about 100 bytes; anything above 128 holds a track.
bool ListManager::listHasItems(const std::string& file) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(listPath(file), ec);
    return !ec && size > 128;
}

bool ListManager::categoryHasItems(int index) const {
    const int end = subtreeEnd(tree(), index);
    for (int i = index + 1; i < end; ++i) {
        const ListEntry& entry = tree()[static_cast<std::size_t>(i)];
        if (!entry.isCategory() && listHasItems(entry.file)) {
            return true;
        }
    }
    return false;
}

bool ListManager::deleteEntry(int index) {
    if (index <= 0 || index >= static_cast<int>(tree().size())) {
        return false;
    }
    saveEdited();
    const ListEntry& entry = tree()[static_cast<std::size_t>(index)];
    const bool ask = entry.isCategory() ? categoryHasItems(index) : listHasItems(entry.file);
    if (ask) {
        const std::string question =
            entry.isCategory()
                ? trArgs("Are you sure you want to delete every playlist of the category \"%1\"?", {entry.text})
                : trArgs("Are you sure you want to delete the playlist \"%1\"?", {entry.text});
        // Without a question box nothing with tracks is deleted.
        if (!m_hooks.confirm || !m_hooks.confirm(tr("Attention"), question)) {
            return false;
        }
    }
    std::vector<int> mapping;
    const ListTree removed = m_index.removeEntry(index, mapping);
    bool editingGone = false;
    bool playingGone = false;
    for (const ListEntry& gone : removed) {
        if (gone.isCategory()) {
            continue;
        }
        std::error_code ec;
        std::filesystem::remove(listPath(gone.file), ec);
        editingGone = editingGone || gone.file == m_index.editing();
        playingGone = playingGone || gone.file == m_index.playing();
    }
    remapSelection(mapping);
    if (editingGone || playingGone) {
        m_inStep = false;
    }
    if (editingGone) {
        m_index.setEditing({});
        m_managed.clear();
        m_managed.modified = false;
        m_managed.marker_changed = false;
        rebuildRows();
    }
    if (playingGone) {
        m_index.setPlaying({});
        if (m_hooks.clearCurrentList) {
            m_hooks.clearCurrentList();
        } else {
            m_current.clear();
        }
    }
    saveIndex();
    notifyTree();
    notifyRows();
    return true;
}

void ListManager::playEntry(int index) {
    if (index <= 0 || index >= static_cast<int>(tree().size()) ||
        tree()[static_cast<std::size_t>(index)].isCategory()) {
        return;
    }
    if (tree()[static_cast<std::size_t>(index)].file != m_index.editing()) {
        openEntry(index);
    }
    const int marked = m_managed.playingPosition();
    const int row = m_managed.isValid(marked) && !m_managed.itemAt(marked).path.empty() ? rowOfPosition(marked) : 0;
    playRow(row);
}

void ListManager::playRow(int row) {
    if (row < 0 || row >= rowCount() || m_index.editing().empty()) {
        return;
    }
    m_managed.setPlaying(m_rows[static_cast<std::size_t>(row)]);
    if (m_hooks.stop) {
        m_hooks.stop();
    }
    // The list that played until now keeps its state; when it is the edited
    // one, saving the managed list below writes that file.
    if (!editingIsPlaying()) {
        saveCurrent();
    }
    m_index.setPlaying(m_index.editing());
    copyManagedToCurrent();
    // The current list holds the rows in their order, so a row is a position.
    if (m_hooks.playFrom) {
        m_hooks.playFrom(row);
    } else {
        m_current.setPlaying(row);
    }
    m_saveDue = false;
    saveShared(true);
    saveIndex();
    notifyTree();
    notifyRows();
}

void ListManager::saveIndex() {
    m_index.save();
}

void ListManager::notifyTree() {
    if (m_hooks.treeChanged) {
        m_hooks.treeChanged();
    }
}

void ListManager::notifyRows() {
    if (m_hooks.rowsChanged) {
        m_hooks.rowsChanged();
    }
}
