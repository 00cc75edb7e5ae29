#include "library/playlist.h"

#include <algorithm>
#include <atomic>

namespace {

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

// Expects the lock to be held. Makes the counting table big enough for
// `items` items, recounting what is stored when it grows.
void Playlist::growHashTable(std::size_t items) {
    if (m_pathCounts.size() >= kCellsPerItem * items) {
        return;
    }
    std::size_t cells = 256;
    while (cells < 2 * kCellsPerItem * items) {
        cells *= 2;
    }
    m_pathCounts.assign(cells, 0);
    for (const std::size_t stored : m_slotHashes) {
        countHash(stored, 1);
    }
}

// Expects the lock to be held; called before the item is stored.
void Playlist::storeHash(const std::string& path) {
    const std::size_t hash = std::hash<std::string_view>()(path);
    growHashTable(m_slotHashes.size() + 1);
    m_slotHashes.push_back(hash);
    countHash(hash, 1);
}

// A cell that reached its limit stays there: it then always answers "maybe".
void Playlist::countHash(std::size_t hash, int change) {
    std::uint16_t& cell = m_pathCounts[hash & (m_pathCounts.size() - 1)];
    if (cell != 0xFFFF) {
        cell = static_cast<std::uint16_t>(cell + change);
    }
}

bool Playlist::mayHoldPath(std::string_view path) const {
    return !m_pathCounts.empty() && m_pathCounts[std::hash<std::string_view>()(path) & (m_pathCounts.size() - 1)] != 0;
}

void Playlist::append(const MediaItem& item) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        storeHash(item.path);
        m_items.push_back(item);
        m_order.push_back(static_cast<std::int32_t>(m_items.size() - 1));
        modified = true;
    }
    changed();
}

void Playlist::append(MediaItem&& item) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        storeHash(item.path);
        m_items.push_back(std::move(item));
        m_order.push_back(static_cast<std::int32_t>(m_items.size() - 1));
        modified = true;
    }
    changed();
}

void Playlist::reserve(std::size_t more) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_items.reserve(m_items.size() + more);
    m_order.reserve(m_order.size() + more);
    m_slotHashes.reserve(m_slotHashes.size() + more);
    growHashTable(m_slotHashes.size() + more);
}

int Playlist::find(std::string_view path, std::int32_t timeBegin) const {
    if (!mayHoldPath(path)) {
        return -1;
    }
    for (int p = 0; p < count(); ++p) {
        const MediaItem& item = itemAt(p);
        if (item.time_begin == timeBegin && item.path == path) {
            return p;
        }
    }
    return -1;
}

int Playlist::findPath(std::string_view path) const {
    if (!mayHoldPath(path)) {
        return -1;
    }
    for (int p = 0; p < count(); ++p) {
        if (itemAt(p).path == path) {
            return p;
        }
    }
    return -1;
}

int Playlist::findOrAdd(const MediaItem& item) {
    const int found = find(item.path, item.time_begin);
    if (found >= 0) {
        return found;
    }
    append(item);
    return count() - 1;
}

void Playlist::clear() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.clear();
        m_order.clear();
        m_slotHashes.clear();
        m_pathCounts.clear();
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
        countHash(m_slotHashes[slot], -1);
        m_items[slot] = MediaItem{};
        m_slotHashes[slot] = std::hash<std::string_view>()(m_items[slot].path);
        countHash(m_slotHashes[slot], 1);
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
    countHash(m_slotHashes[slot], -1);
    const std::int32_t last = static_cast<std::int32_t>(m_items.size() - 1);
    if (slot != last) {
        m_items[slot] = std::move(m_items[last]);
        m_slotHashes[slot] = m_slotHashes[last];
        if (positionOfSlot != nullptr) {
            const std::int32_t moved = (*positionOfSlot)[last];
            m_order[moved] = slot;
            (*positionOfSlot)[slot] = moved;
        } else {
            const auto it = std::find(m_order.begin(), m_order.end(), last);
            *it = slot;
        }
    }
    m_items.pop_back();
    m_slotHashes.pop_back();
    if (positionOfSlot == nullptr) {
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
        std::vector<std::int32_t> positionOfSlot(m_items.size());
        for (int p = 0; p < n; ++p) {
            positionOfSlot[m_order[p]] = p;
        }
        std::vector<bool> gone(n, false);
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
    if (isValid(position)) {
        itemAt(position).marked = true;
        anchor = position;
        focus = position;
    }
}

void Playlist::markRange(int from, int to) {
    unmarkAll();
    if (count() == 0) {
        return;
    }
    const int low = std::clamp(std::min(from, to), 0, count() - 1);
    const int high = std::clamp(std::max(from, to), 0, count() - 1);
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
        modified = true;
    }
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
        moved = newOrder != m_order;
        if (moved) {
            if (isValid(focus)) {
                focus = newPosition[static_cast<std::size_t>(focus)];
            }
            anchor = -1;
            m_order = std::move(newOrder);
            modified = true;
        }
    }
    if (moved) {
        changed();
    }
    return moved;
}

void Playlist::assignFrom(const Playlist& source) {
    if (&source == this) {
        return;
    }
    {
        std::scoped_lock guard(m_lock, source.m_lock);
        std::size_t n = 0;
        for (const std::int32_t slot : source.m_order) {
            n += source.m_items[static_cast<std::size_t>(slot)].path.empty() ? 0 : 1;
        }
        m_items.resize(n);
        m_slotHashes.resize(n);
        m_order.resize(n);
        std::size_t k = 0;
        for (const std::int32_t slot : source.m_order) {
            const MediaItem& item = source.m_items[static_cast<std::size_t>(slot)];
            if (item.path.empty()) {
                continue;
            }
            m_items[k] = item;
            m_slotHashes[k] = source.m_slotHashes[static_cast<std::size_t>(slot)];
            m_order[k] = static_cast<std::int32_t>(k);
            ++k;
        }
        // The source's table counts every item it stores, blanks too: for
        // this list it answers "maybe" a little more often, never "no"
        // wrongly.
        m_pathCounts = source.m_pathCounts;
        growHashTable(n);
        focus = -1;
        anchor = -1;
        modified = true;
        marker_changed = true;
    }
    viewCleared();
    changed();
}
