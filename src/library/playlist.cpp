/*
 * Stores, finds, removes, marks and rearranges playlist items through structures that have to
 * agree: the items by storage slot, the slot shown at each position, the path hash of each slot,
 * and a map from slot back to position that is rebuilt on demand. An append extends them together,
 * a removal repeats its slot move in the path index, and a move or reorder replaces only the order
 * array. Changes of content or order set `modified` and then call changed() with no lock of their
 * own held; marking items does neither. The installed tag reader and progress function are kept
 * here too, shared by all lists.
 */
#include "library/playlist.h"

#include <algorithm>
#include <atomic>

namespace {

// Atomic, so one thread can install a function while another is adding files.
std::atomic<TagReadFunction> g_tagReader{nullptr};
std::atomic<AddProgressFunction> g_addProgress{nullptr};

}  // namespace

void setTagReader(TagReadFunction reader) {
    g_tagReader.store(reader);
}
TagReadFunction tagReader() {
    return g_tagReader.load();
}
void setAddProgress(AddProgressFunction progress) {
    g_addProgress.store(progress);
}
void reportAddProgress() {
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces it in between.
    if (const AddProgressFunction progress = g_addProgress.load()) {
        progress();
    }
}

int Playlist::rowTop(int) const {
    return 0;
}
int Playlist::rowAt(int) const {
    return 0;
}
void Playlist::changed() {}
void Playlist::viewPositionsMoved(int) {}
void Playlist::viewCleared() {}
void Playlist::viewMarkerChanged() {}

// Expects the lock to be held; called after the item was stored at `slot`.
void Playlist::storeSlot(std::size_t slot) {
    // The index numbers its slots by appending, so this must run once per stored item, in storage
    // order.
    m_paths.append(PathIndex::hashOf(m_items[slot].path));
    if (!m_positionsStale) {
        // The new item's order entry must already be pushed, because its position is read off the
        // order's size. A stale map is left alone, as the next rebuild covers the new item too.
        m_positionOfSlot.push_back(static_cast<std::int32_t>(m_order.size() - 1));
    }
}

void Playlist::positionsChanged() {
    m_positionsStale = true;
    m_positionOfSlot.clear();
}

// Inverts the order array: with order {2, 0, 1} the result is {1, 2, 0}. Although const, it may
// write the cache, so a lookup must not run beside another lookup or a change on the same list.
const std::vector<std::int32_t>& Playlist::positionOfSlot() const {
    if (m_positionsStale) {
        m_positionOfSlot.assign(m_items.size(), -1);
        for (std::size_t p = 0; p < m_order.size(); ++p) {
            m_positionOfSlot[static_cast<std::size_t>(m_order[p])] = static_cast<std::int32_t>(p);
        }
        m_positionsStale = false;
    }
    return m_positionOfSlot;
}

void Playlist::append(const MediaItem& item) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.push_back(item);
        m_order.push_back(static_cast<std::int32_t>(m_items.size() - 1));
        storeSlot(m_items.size() - 1);
        modified = true;
    }
    // Outside the braces because the mutex is not recursive: an override that takes lock() would
    // otherwise block on its own thread.
    changed();
}

void Playlist::append(MediaItem&& item) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.push_back(std::move(item));
        m_order.push_back(static_cast<std::int32_t>(m_items.size() - 1));
        // The path is hashed from the stored item, since `item` has been moved from by now.
        storeSlot(m_items.size() - 1);
        modified = true;
    }
    changed();
}

void Playlist::reserve(std::size_t more) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_items.reserve(m_items.size() + more);
    m_order.reserve(m_order.size() + more);
    m_paths.reserve(m_items.size() + more);
    // A stale map is empty and will be sized by its rebuild, so there is nothing to reserve for.
    if (!m_positionsStale) {
        m_positionOfSlot.reserve(m_items.size() + more);
    }
}

// The smallest position among the items with this path that `matches`
// accepts, -1 when there is none. Several items can share a path (the tracks
// of one CUE sheet, or items appended directly); the first in display order
// is the answer, as a walk from the top would give.
template <typename Matches>
int Playlist::firstPositionOf(std::string_view path, Matches&& matches) const {
    int first = -1;
    m_paths.forEachSlot(PathIndex::hashOf(path), [&](std::size_t slot) {
        const MediaItem& item = m_items[slot];
        // Different paths can share a hash, so the path itself decides. The position map is
        // fetched only after a match, which spares a lookup that finds nothing the cost of a
        // rebuild.
        if (item.path == path && matches(item)) {
            const int position = positionOfSlot()[slot];
            if (first < 0 || position < first) {
                first = position;
            }
        }
        // Keeps visiting after a match, because slots come in no useful order: matches in slots 0
        // and 2 at positions 3 and 1 must give 1.
        return true;
    });
    return first;
}

int Playlist::find(std::string_view path, std::int32_t timeBegin) const {
    return firstPositionOf(path, [timeBegin](const MediaItem& item) { return item.time_begin == timeBegin; });
}

int Playlist::findPath(std::string_view path) const {
    return firstPositionOf(path, [](const MediaItem&) { return true; });
}

int Playlist::findOrAdd(const MediaItem& item) {
    const int found = find(item.path, item.time_begin);
    if (found >= 0) {
        return found;
    }
    append(item);
    // An append goes to the end of the display order as well, so the last position is the new
    // item's.
    return count() - 1;
}

void Playlist::clear() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.clear();
        m_order.clear();
        m_paths.clear();
        m_positionOfSlot.clear();
        // An empty map is the correct inverse of an empty order, so later appends can extend it
        // without a rebuild.
        m_positionsStale = false;
        focus = -1;
        anchor = -1;
        modified = true;
    }
    viewCleared();
    changed();
}

void Playlist::resetItem(int position) {
    if (!isValid(position)) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::size_t slot = static_cast<std::size_t>(m_order[static_cast<std::size_t>(position)]);
        m_items[slot] = MediaItem{};
        // The slot and its order entry stay; only the hash changes. Without this the index would
        // still list the slot under its old path and miss it under the empty one.
        m_paths.rehash(slot, PathIndex::hashOf(m_items[slot].path));
        modified = true;
    }
    changed();
}

// Removes the item at `position`: focus and anchor follow, the last stored
// item moves into the freed slot and the order entry that named it is
// redirected. `positionOfSlot`, when given, maps storage slots to positions
// and is kept current; the removed order entry is then left in place for the
// caller to compact (positions below it stay valid that way).
void Playlist::removeLocked(int position, std::vector<std::int32_t>* positionOfSlot) {
    if (focus == position) {
        focus = -1;
    } else if (focus > position) {
        --focus;
    }
    if (anchor == position) {
        anchor = -1;
    } else if (anchor > position) {
        --anchor;
    }
    const std::int32_t slot = m_order[position];
    // The index fills the hole with its last slot exactly as the item storage does below. Both
    // must happen, or hashes and items would no longer share slot numbers. Removing slot 1 of 5
    // turns slot 4 into slot 1 in both.
    m_paths.remove(static_cast<std::size_t>(slot));
    positionsChanged();
    const std::int32_t last = static_cast<std::int32_t>(m_items.size() - 1);
    if (slot != last) {
        m_items[slot] = std::move(m_items[last]);
        if (positionOfSlot != nullptr) {
            const std::int32_t moved = (*positionOfSlot)[last];
            m_order[moved] = slot;
            (*positionOfSlot)[slot] = moved;
        } else {
            // The search succeeds because the last slot belongs to another item that is still
            // listed. It makes a single removal linear in the list's length.
            const auto it = std::find(m_order.begin(), m_order.end(), last);
            *it = slot;
        }
    }
    m_items.pop_back();
    if (positionOfSlot == nullptr) {
        // Erased by position, not by value: after the redirection above, two entries can hold the
        // same slot number.
        m_order.erase(m_order.begin() + position);
    }
}

void Playlist::removeAt(int position) {
    if (!isValid(position)) {
        return;
    }
    removeLocked(position, nullptr);
    modified = true;
    changed();
}

// The same result as calling removeAt for every marked position from the last
// to the first, in linear time: the order array is compacted once at the end
// instead of being shifted for every item.
void Playlist::removeMarked() {
    bool removed = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int n = count();
        // A map of its own, because removeLocked discards the cached one on each call.
        std::vector<std::int32_t> positionOfSlot(m_items.size());
        for (int p = 0; p < n; ++p) {
            positionOfSlot[m_order[p]] = p;
        }
        std::vector<bool> gone(n, false);
        // Going downwards keeps the positions still to be visited valid and lets focus and anchor
        // follow step by step. With rows 1 and 3 of 5 marked and the focus on 4, the focus goes to
        // 3, then 2, which is where that item ends up after compaction.
        for (int p = n - 1; p >= 0; --p) {
            if (m_items[m_order[p]].marked) {
                removeLocked(p, &positionOfSlot);
                gone[p] = true;
                removed = true;
            }
        }
        if (removed) {
            std::size_t kept = 0;
            for (int p = 0; p < n; ++p) {
                if (!gone[p]) {
                    m_order[kept++] = m_order[p];
                }
            }
            m_order.resize(kept);
            modified = true;
        }
    }
    if (removed) {
        changed();
    }
}

// Clears the flag on all items first, so at most one is playing afterwards; an invalid position
// leaves none. It reports through viewMarkerChanged() and `marker_changed`, not through changed()
// and `modified`.
void Playlist::setPlaying(int position) {
    for (MediaItem& item : m_items) {
        item.playing = false;
    }
    if (isValid(position)) {
        itemAt(position).playing = true;
    }
    marker_changed = true;
    viewMarkerChanged();
}

void Playlist::clearPlaying() {
    setPlaying(-1);
}

int Playlist::playingPosition() const {
    // Searched from the end, so if several items carry the flag the last one in display order is
    // returned.
    for (int p = count() - 1; p >= 0; --p) {
        if (itemAt(p).playing) {
            return p;
        }
    }
    return -1;
}

void Playlist::unmarkAll() {
    for (MediaItem& item : m_items) {
        item.marked = false;
    }
}

void Playlist::markOnly(int position) {
    unmarkAll();
    // An invalid position still unmarks everything but leaves focus and anchor where they were.
    if (isValid(position)) {
        itemAt(position).marked = true;
        anchor = position;
        focus = position;
    }
}

// Takes the ends in either order and leaves the anchor alone, so a further range can start from
// the same row.
void Playlist::markRange(int from, int to) {
    unmarkAll();
    // With no items the upper bound below would be -1, and std::clamp requires its bounds in
    // order.
    if (count() == 0) {
        return;
    }
    const int low = std::clamp(std::min(from, to), 0, count() - 1);
    const int high = std::clamp(std::max(from, to), 0, count() - 1);
    // Clamping pulls a range that lies wholly outside onto an end row: 7 to 9 in a list of 5
    // becomes 4 to 4. This test keeps that row from being marked.
    if (std::max(from, to) < 0 || std::min(from, to) >= count()) {
        return;
    }
    for (int p = low; p <= high; ++p) {
        itemAt(p).marked = true;
    }
}

void Playlist::toggleMark(int position) {
    if (!isValid(position)) {
        return;
    }
    MediaItem& item = itemAt(position);
    item.marked = !item.marked;
    // Only marking moves the anchor; unmarking a row leaves it, and the focus does not change
    // either way.
    if (item.marked) {
        anchor = position;
    }
}

void Playlist::markAll() {
    for (MediaItem& item : m_items) {
        item.marked = true;
    }
}

int Playlist::firstMarked() const {
    for (int p = 0; p < count(); ++p) {
        if (itemAt(p).marked) {
            return p;
        }
    }
    return -1;
}

int Playlist::lastMarked() const {
    for (int p = count() - 1; p >= 0; --p) {
        if (itemAt(p).marked) {
            return p;
        }
    }
    return -1;
}

bool Playlist::anyMarked() const {
    return firstMarked() >= 0;
}

bool Playlist::moveMarked(int delta) {
    if (delta == 0) {
        return false;
    }
    std::int64_t shift = delta;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int n = count();
        if (n < 2) {
            return false;
        }
        if (shift < 0) {
            const int first = firstMarked();
            // Covers both no marked item (-1) and a marked item already at the top, where the
            // group cannot move up.
            if (first <= 0) {
                return false;
            }
            shift = std::max<std::int64_t>(shift, -first);
        } else {
            const int last = lastMarked();
            if (last < 0 || last == n - 1) {
                return false;
            }
            shift = std::min<std::int64_t>(shift, n - 1 - last);
        }
        // Slots are never negative, so -1 means a free place. Marked items claim theirs first and
        // the others fill the gaps in their old order. With rows 1 and 3 of 5 marked and a shift
        // of 1, the new order shows old rows 0, 2, 1, 4, 3.
        std::vector<std::int32_t> newOrder(n, -1);
        std::vector<std::int32_t> newPosition(n);
        for (int p = 0; p < n; ++p) {
            if (itemAt(p).marked) {
                newPosition[p] = static_cast<std::int32_t>(p + shift);
                newOrder[newPosition[p]] = m_order[p];
            }
        }
        int free = 0;
        for (int p = 0; p < n; ++p) {
            if (!itemAt(p).marked) {
                while (newOrder[free] != -1) {
                    ++free;
                }
                newOrder[free] = m_order[p];
                newPosition[p] = free;
            }
        }
        if (isValid(focus)) {
            focus = newPosition[focus];
        }
        anchor = -1;
        m_order = std::move(newOrder);
        positionsChanged();
        modified = true;
    }
    // Passes the shift after limiting, not the requested delta, so the view's positions move as
    // far as the items did.
    viewPositionsMoved(static_cast<int>(shift));
    changed();
    return true;
}

std::uint32_t Playlist::maxOrder() const {
    std::uint32_t largest = 0;
    for (const MediaItem& item : m_items) {
        largest = std::max(largest, item.order);
    }
    return largest;
}

bool Playlist::reorder(const std::vector<int>& positions) {
    bool moved = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const int n = count();
        // Also records which rows are placed: -1 means not yet. For 4 rows and positions {2, 0, 2,
        // 9}, the repeat and the invalid 9 are skipped, rows 1 and 3 follow, and the old rows end
        // up as 2, 0, 1, 3.
        std::vector<std::int32_t> newPosition(static_cast<std::size_t>(n), -1);
        std::vector<std::int32_t> newOrder;
        newOrder.reserve(static_cast<std::size_t>(n));
        const auto place = [&](int p) {
            newPosition[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(newOrder.size());
            newOrder.push_back(m_order[static_cast<std::size_t>(p)]);
        };
        for (const int p : positions) {
            if (isValid(p) && newPosition[static_cast<std::size_t>(p)] < 0) {
                place(p);
            }
        }
        for (int p = 0; p < n; ++p) {
            if (newPosition[static_cast<std::size_t>(p)] < 0) {
                place(p);
            }
        }
        // An order that comes out the same changes nothing: focus, anchor and `modified` stay and
        // no notice is sent.
        moved = newOrder != m_order;
        if (moved) {
            if (isValid(focus)) {
                focus = newPosition[static_cast<std::size_t>(focus)];
            }
            anchor = -1;
            m_order = std::move(newOrder);
            positionsChanged();
            modified = true;
        }
    }
    if (moved) {
        changed();
    }
    return moved;
}

void Playlist::assignFrom(const Playlist& source) {
    // Without this test the lock below would be given the same mutex twice.
    if (&source == this) {
        return;
    }
    {
        // Takes both mutexes without risk of deadlock when another thread copies in the opposite
        // direction.
        std::scoped_lock guard(m_lock, source.m_lock);
        std::size_t n = 0;
        for (const std::int32_t slot : source.m_order) {
            // Counted beforehand so that resize keeps existing items to be assigned over, instead
            // of destroying and rebuilding them.
            n += source.m_items[static_cast<std::size_t>(slot)].path.empty() ? 0 : 1;
        }
        m_items.resize(n);
        m_order.resize(n);
        m_paths.clear();
        m_paths.reserve(n);
        std::size_t k = 0;
        for (const std::int32_t slot : source.m_order) {
            const MediaItem& item = source.m_items[static_cast<std::size_t>(slot)];
            if (item.path.empty()) {
                continue;
            }
            m_items[k] = item;
            // Reuses the source's stored hash rather than hashing the path again. Appending in
            // step with `k` gives the index the same slot numbers as the items.
            m_paths.append(source.m_paths.hashOfSlot(static_cast<std::size_t>(slot)));
            m_order[k] = static_cast<std::int32_t>(k);
            ++k;
        }
        // Storage and display order are one now.
        positionsChanged();
        focus = -1;
        anchor = -1;
        modified = true;
        marker_changed = true;
    }
    viewCleared();
    changed();
}
