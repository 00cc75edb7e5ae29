#pragma once

#include <string>
#include <vector>

#include "core/clock.h"

// One entry of the tree of stored lists: a category when `file` is empty,
// else a playlist whose own-format file (eight hexadecimal digits and
// ".lpl") lies in the playlist folder. The root ("Media Library" in the
// user's language, level 0) is entry 0 and is never saved.
struct ListEntry {
    std::string text;
    std::string file;
    int level = 0;
};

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
    // Makes sure a playing list exists: when the recorded one has no file, a
    // new empty playlist named "Untitled Playlist" in the user's language is
    // created under the root and becomes the playing list; the name is stored
    // as it was given. Returns its full path.
    std::string ensurePlayingList(const MillisecondClock& clock);
    // Creates the empty file of a new playlist and its entry as the last
    // child of the root; returns the entry's file name ("" on failure).
    std::string createPlaylist(const std::string& text, const MillisecondClock& clock);

    const std::vector<ListEntry>& entries() const { return m_entries; }
    const std::string& editing() const { return m_editing; }
    const std::string& playing() const { return m_playing; }

private:
    std::vector<ListEntry> m_entries;
    std::string m_editing;
    std::string m_playing;
};

// A playlist file name made from the clock: the millisecond count as eight
// upper-case hexadecimal digits, hashed with 32-bit FNV-1 over the UTF-16LE
// bytes of those digits, as eight upper-case hexadecimal digits + ".lpl".
std::string playlistFileNameFor(std::uint32_t milliseconds);
