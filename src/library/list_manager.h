#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "library/list_index.h"
#include "library/playlist.h"

// What the list manager asks of the player and the windows. Every hook is
// optional; a missing one does nothing (or answers false).
struct ListManagerHooks {
    // Whether the player is heard or about to be.
    std::function<bool()> isPlaying;
    std::function<void()> stop;
    // The item at this position of the current list becomes current and
    // plays (skipping items that cannot be opened).
    std::function<void(int position)> playFrom;
    // The item at this position of the current list becomes current (its
    // cover and rating loaded) without playing; its marker is already set.
    std::function<void(int position)> makeCurrent;
    // The playlist window's "remove all": playback stops, the playing marker
    // is cleared (the old item's rating kept), then the list is cleared.
    std::function<void()> clearCurrentList;
    // The question box titled `title` with OK and Cancel; true for OK.
    std::function<bool(const std::string& title, const std::string& question)> confirm;
    // A long operation starts (true) or ends (false): the playlist window is
    // disabled and the busy indicator shown meanwhile.
    std::function<void(bool busy)> busy;
    // Whether the list manager is the window in use (else the playlist
    // window is).
    std::function<bool()> listManagerInUse;
    // The tree, the rows of the pane, or the current list changed and are
    // shown again.
    std::function<void()> treeChanged;
    std::function<void()> rowsChanged;
    std::function<void()> currentListChanged;
};

// The columns of the list manager's pane.
enum ListColumnId {
    kColumnPlaying = 0,
    kColumnOrder = 1,
    kColumnTitle = 2,
    kColumnArtist = 3,
    kColumnAlbum = 4,
    kColumnTime = 5,
    kColumnLastPlayed = 6,
    kColumnTrack = 7,
    kColumnCount = 15,
};

// The user's library of stored lists: the tree of categories and playlists
// of "Manage.lst", the playlist being edited (the managed list, shown as
// rows in the manager's pane) and the one loaded as the current list of the
// playlist window, kept in step and saved. The current list belongs to the
// caller; the player and the windows are reached through the hooks. The
// pane shows one row per item of the managed list that has a path, in the
// list's own order, so a reorder of the rows is a reorder of the list.
//
// Saves after an edit (adding, removing, dropping) are due at the next
// tick, where several edits write once; opening another entry, playing from
// the manager, deleting and shutdown save at once.
//
// User-interface thread only.
class ListManager {
public:
    ListManager(Playlist& current, const MillisecondClock& clock);

    void setHooks(ListManagerHooks hooks) { m_hooks = std::move(hooks); }
    const ListManagerHooks& hooks() const { return m_hooks; }

    // Start-up: the tree from "Manage.lst", the playing list and the command
    // line (absolute paths of files, folders and playlists) into the current
    // list, the edited list opened, both synchronised.
    void startUp(const std::vector<std::string>& commandLine);
    // Shutdown: the index, the synchronisation and every save, at once.
    void shutDown();
    // The saves that edits left due.
    void tick();

    // The tree.
    const ListTree& tree() const { return m_index.entries(); }
    const ListIndex& index() const { return m_index; }
    int selected() const { return m_selected; }
    // The entry whose file is the playing list, -1 when none.
    int playingEntry() const { return m_index.findEntry(m_index.playing()); }
    const std::string& editing() const { return m_index.editing(); }
    const std::string& playing() const { return m_index.playing(); }
    // Editing and playing name one list: the pane shows the playing marker.
    bool editingIsPlaying() const;
    // A playlist (not a category) is open in the pane: it takes dropped files.
    bool playlistOpen() const { return !m_index.editing().empty(); }

    // Selecting a tree entry opens it in the pane.
    void openEntry(int index);
    // New entries, under the selected category or beside the selected
    // playlist; the new entry is selected and opened. `fromFile` fills the
    // new playlist from a playlist file of any format. An empty name does
    // nothing; names are cut to 45 characters. The new entry's index or -1.
    int createPlaylist(const std::string& name, const std::string& fromFile = {});
    int createCategory(const std::string& name);
    bool renameEntry(int index, const std::string& name);
    // The delete button on an entry: asks first when lists with items would
    // go. True when the entry was deleted.
    bool deleteEntry(int index);
    // Dragging an entry onto another outside its own subtree.
    bool moveEntry(int from, int onto);

    // Double-clicks: a row plays the edited list from that row; a playlist
    // entry plays from its marked item or its first.
    void playRow(int row);
    void playEntry(int index);

    // The rows of the pane: row -> position in the managed list.
    const Playlist& managed() const { return m_managed; }
    const std::vector<int>& rows() const { return m_rows; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const MediaItem& rowItem(int row) const { return m_managed.itemAt(m_rows[static_cast<std::size_t>(row)]); }
    // A cell's text; `numeric` columns also give a value to sort by.
    std::string cellText(int row, int column) const;
    std::int64_t cellNumber(int row, int column) const;

    // The menus and keys of the pane. Each returns the row to select (-1
    // for none).
    int addFiles(const std::vector<std::string>& paths);
    int addFolder(const std::string& folder);
    int addPlaylistFile(const std::string& path);
    int dropFiles(const std::vector<std::string>& paths);
    // Removed rows leave blank items in the managed list until it is saved.
    int removeRows(const std::vector<int>& rows);
    void removeAllRows();

    // Rows moved within the pane to go before `beforeRow` (at the end for
    // rowCount() or more); the moved rows' new indexes, in order.
    std::vector<int> moveRows(const std::vector<int>& rows, int beforeRow);
    // A sort of the pane: order[newRow] = oldRow.
    void reorderRows(const std::vector<int>& order);
    // Rows dropped on a playlist entry other than the edited one are copied
    // there. False when nothing was written (a category, the edited list, a
    // file that exists and does not load).
    bool dropRowsOnEntry(const std::vector<int>& rows, int entry);

    // Keeps the managed and the current list in step (when they are one
    // list) and reconciles the playing marker.
    void syncLists();
    // Empties the current list (playback stops, its current item forgotten)
    // and brings the managed list in step with it.
    void clearCurrentList();
    // Whether edits wait for the next tick to be written.
    bool saveDue() const { return m_saveDue; }

    // The full path of a list file of the playlist folder.
    static std::string listPath(const std::string& file);

private:
    void loadPlayingList();
    void runCommandLine(const std::vector<std::string>& commandLine);
    int addCommandLine(const std::vector<std::string>& commandLine);
    void createUntitledPlayingList();
    void playFirst(int position);
    int insertEntry(const ListEntry& entry);
    void remapSelection(const std::vector<int>& mapping);
    void rebuildRows();
    int firstRowFrom(int position) const;
    int rowOfPosition(int position) const;
    void afterRowsEdited();
    void reorderBoth(const std::vector<int>& newRows);
    void copyManagedToCurrent();
    void copyCurrentToManaged();
    void reconcileMarker(int rememberedPosition);
    void saveManaged();
    void saveCurrent();
    void saveShared(bool withMarker);
    void saveEdited();
    void saveIndex();
    bool listHasItems(const std::string& file) const;
    bool categoryHasItems(int index) const;
    void notifyTree();
    void notifyRows();
    bool listManagerInUse() const { return m_hooks.listManagerInUse && m_hooks.listManagerInUse(); }

    Playlist& m_current;
    const MillisecondClock& m_clock;
    ListManagerHooks m_hooks;
    ListIndex m_index;
    Playlist m_managed;
    std::vector<int> m_rows;
    int m_selected = -1;
    bool m_saveDue = false;
    // The current list holds the managed list's rows, in their order (set
    // by every copy between the two, cleared by every other edit of the
    // managed list; an edit of the current list shows in its flag).
    bool m_inStep = false;
};

// The one renumbering of a list's items before it is saved: every item with
// a path gets the count of such items whose `order` is less than or equal
// to its own, so numbers stay in their relative order without gaps (items
// that were never numbered share 0's rank).
void renumberOrders(Playlist& list);
