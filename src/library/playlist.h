#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/media_item.h"
#include "library/path_index.h"

class FolderEntries;

// Reads the tags of a freshly built item into it (title, artist, album,
// track number, duration, media type). The tag readers install theirs at
// start-up; while none is installed, adding a file reads no tags.
using TagReadFunction = void (*)(MediaItem& item);
void setTagReader(TagReadFunction reader);
TagReadFunction tagReader();

// Called once for every file an addition looks at (adding a folder, a drop,
// the entries of a playlist file), so that a long addition can keep the
// windows alive and show that it is busy. None is installed by default.
using AddProgressFunction = void (*)();
void setAddProgress(AddProgressFunction progress);
// The additions' call of the installed function.
void reportAddProgress();

// An ordered list of media items. Items stay where they were stored (appends
// go to the end, a removal fills its hole with the last stored item); the
// display and play order is the `order` array, one storage index per
// position. Positions are 0-based; a position is valid when 0 <= p < count().
//
// Threads: append, clear, removeMarked and moveMarked hold `lock()` for their
// whole run (a plain, non-recursive mutex); everything else belongs to the
// user-interface thread, and a thread that reads positions while another adds
// takes the lock itself. `changed` is called after the lock is released.
//
// Results of the operations that add: the position of the first item added or
// found, -1 when nothing was added, -2 when a playlist file could not be read
// at all.
class Playlist {
public:
    Playlist() = default;
    virtual ~Playlist() = default;
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    // The view's hooks, in this order: the y offset of a row, the position
    // shown at a y offset, and the notice after every change of content or
    // order. The plain list has no rows and ignores the notice.
    virtual int rowTop(int position) const;
    virtual int rowAt(int y) const;
    virtual void changed();

    int count() const { return static_cast<int>(m_order.size()); }
    bool isValid(int position) const { return position >= 0 && position < count(); }
    // The item shown at a valid position.
    const MediaItem& itemAt(int position) const { return m_items[m_order[position]]; }
    // For the controller (measured length, open_failed, last_played). A
    // caller must not change `path` or `time_begin` this way.
    MediaItem& itemAt(int position) { return m_items[m_order[position]]; }
    const std::vector<MediaItem>& items() const { return m_items; }
    // Position -> index into items().
    const std::vector<std::int32_t>& order() const { return m_order; }
    std::mutex& lock() { return m_lock; }

    void append(const MediaItem& item);
    void append(MediaItem&& item);
    // Makes room for `more` items, so that appending them moves no stored item.
    void reserve(std::size_t more);
    // The position of the item with the same identity, else appends it.
    int findOrAdd(const MediaItem& item);
    // The position of the item with this identity, -1 when there is none.
    int find(std::string_view path, std::int32_t timeBegin) const;
    // The position of the first item with this path (any start), -1 if none.
    int findPath(std::string_view path) const;

    // Adds one media file, or the tracks of a CUE sheet (a ".cue" path, or a
    // media file that has a sheet beside it). A relative path is taken
    // against `baseFolder` (empty: the current directory). With a title
    // (even an empty one) no tags are read; `duration` is in seconds.
    int addPath(std::string_view path, const std::optional<std::string>& title = std::nullopt,
                std::uint32_t duration = 0, std::string_view baseFolder = {});
    // Every media file below the folder, depth first in the order the file
    // system lists the entries. Each real directory is visited once, so
    // symbolic-link loops end.
    int addFolder(std::string_view folder);
    // Unless `keep`, the list is cleared first. Playlist files are opened,
    // folders scanned, anything else added as a file.
    int addDroppedFiles(const std::vector<std::string>& paths, bool keep);
    // Reads a playlist file of any supported format; entries resolve against
    // the playlist file's folder. A file no reader recognises is read as a
    // plain list of paths, one a line.
    int openPlaylistFile(std::string_view path);

    void clear();
    // Makes the item at `position` a fresh, empty item (no path) in place:
    // positions stay, and the file writers leave it out. Holds the lock.
    void resetItem(int position);
    // Removes one item; does not take the lock (removeMarked holds it).
    void removeAt(int position);
    void removeMarked();

    void setPlaying(int position);
    void clearPlaying();
    int playingPosition() const;

    void unmarkAll();
    void markOnly(int position);
    void markRange(int from, int to);
    void toggleMark(int position);
    void markAll();
    int firstMarked() const;
    int lastMarked() const;
    bool anyMarked() const;

    // Moves the marked items together by `delta` positions (negative = up),
    // limited to the list's ends; a list of fewer than 2 items does not
    // move. True when something moved.
    bool moveMarked(int delta);
    std::uint32_t maxOrder() const;

    // Puts the items at `positions` first, in that order, and every other
    // item after them in its old order (the blank items a list manager's
    // rows leave out go last that way). Repeated and invalid positions are
    // ignored, so no order can lose or double an item. The focus follows its
    // item; the anchor is dropped. Holds the lock; true when the order
    // changed (and `modified` was set).
    bool reorder(const std::vector<int>& positions);
    // Replaces the whole content with copies of `source`'s items that have a
    // path, in its display order, as `clear` and `append` would (focus and
    // anchor -1, both flags set). Holds both lists' locks; the stored items'
    // buffers are reused, so copying a list of the same size allocates
    // little.
    void assignFrom(const Playlist& source);

    // Set by every change of content or order; the owner clears it after saving.
    bool modified = false;
    // Set whenever the playing markers change; cleared with `modified` on saving.
    bool marker_changed = false;
    int focus = -1;   // position of the last single-clicked row
    int anchor = -1;  // where a Shift-click range starts

    // For the readers and the CUE code: addPath with the folder's listing at hand.
    int addPathInFolder(std::string_view absolutePath, const std::optional<std::string>& title, std::uint32_t duration,
                        const FolderEntries* folder);

protected:
    // The view's own positions (pressed row, drag start) follow a move.
    virtual void viewPositionsMoved(int delta);
    // The view resets its scroll offsets when the list is cleared.
    virtual void viewCleared();
    // The playing marker was set or cleared (setPlaying, clearPlaying).
    virtual void viewMarkerChanged();

private:
    void removeLocked(int position, std::vector<std::int32_t>* positionOfSlot);

    void storeSlot(std::size_t slot);
    void positionsChanged();
    const std::vector<std::int32_t>& positionOfSlot() const;
    template <typename Matches>
    int firstPositionOf(std::string_view path, Matches&& matches) const;

    std::vector<MediaItem> m_items;
    std::vector<std::int32_t> m_order;
    // Every stored item's path, so that the same-path and same-track tests
    // of adding cost O(1) expected instead of a walk over the list.
    PathIndex m_paths;
    // Storage slot -> position, the inverse of m_order. Appends keep it;
    // removals and moves only mark it stale, and the next lookup that finds
    // something rebuilds it once (mutable: a lookup is a read).
    mutable std::vector<std::int32_t> m_positionOfSlot;
    mutable bool m_positionsStale = false;
    mutable std::mutex m_lock;
};
