#pragma once

#include <string>
#include <vector>

#include "core/clock.h"
#include "library/list_tree.h"

// The index "Manage.lst" of the playlist folder: the tree of stored lists
// and which list is edited and which one plays. User-interface thread.
class ListIndex {
public:
    ListIndex();

    // Reads "Manage.lst"; a missing or unreadable file leaves the root alone.
    // One that exists but does not read is set aside ("Manage.lst.bad-N")
    // before the next save could replace it.
    void load();
    // The same from any index file (or in-memory file of that name); false
    // when it is missing or is no index.
    bool loadFile(const std::string& path);
    // Writes "Manage.lst" atomically. Returns whether it was written.
    bool save() const;

    // The full path of the playing list's file when that file exists.
    std::string playingListPath() const;
    // Creates the empty file of a new playlist, named from the clock (a name
    // already taken waits for the next millisecond); returns the file name,
    // "" when it cannot be written. No entry is made.
    std::string newPlaylistFile(const MillisecondClock& clock) const;

    // The tree operations of list_tree.h on the index's tree. The text of an
    // inserted or renamed entry is limited to 45 characters; the root is
    // never moved, removed or renamed, and an empty text renames nothing.
    int insertEntry(int parent, ListEntry entry, std::vector<int>* mapping = nullptr);
    std::vector<int> moveEntry(int from, int onto);
    ListTree removeEntry(int index, std::vector<int>& mapping);
    bool renameEntry(int index, const std::string& text);
    // The playlist entry with this file name, -1 when there is none.
    int findEntry(const std::string& file) const;

    const ListTree& entries() const { return m_entries; }
    const std::string& editing() const { return m_editing; }
    const std::string& playing() const { return m_playing; }
    void setEditing(const std::string& file) { m_editing = file; }
    void setPlaying(const std::string& file) { m_playing = file; }

private:
    ListTree m_entries;
    std::string m_editing;
    std::string m_playing;
};

// A playlist file name made from the clock: the millisecond count as eight
// upper-case hexadecimal digits, hashed with 32-bit FNV-1 over the UTF-16LE
// bytes of those digits, as eight upper-case hexadecimal digits + ".lpl".
std::string playlistFileNameFor(std::uint32_t milliseconds);
