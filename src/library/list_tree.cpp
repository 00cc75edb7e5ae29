/*
 * Edits a tree held as one flat list, where nesting follows only from the level and position of
 * the entries, so a subtree is a contiguous run found by scanning levels. Inserting and moving put
 * the entry in place, then let sortChildren regroup its siblings, and compose joins the two index
 * mappings into one. Reordering goes through rebuild, which moves the entries into a new list. The
 * scans trust the levels, so an edit sets them before it sorts, and repairLevels restores them in
 * a list of unknown shape.
 */
#include "library/list_tree.h"

#include <algorithm>
#include <numeric>

namespace {

bool valid(const ListTree& tree, int index) {
    return index >= 0 && index < static_cast<int>(tree.size());
}

// Builds the tree in the order `ids` gives (old indexes) and returns, for
// every old index, its new place (-1 when it is not in `ids`).
std::vector<int> rebuild(ListTree& tree, const std::vector<int>& ids) {
    std::vector<int> mapping(tree.size(), -1);
    ListTree rebuilt;
    rebuilt.reserve(ids.size());
    for (const int id : ids) {
        mapping[static_cast<std::size_t>(id)] = static_cast<int>(rebuilt.size());
        // The entry is moved out of the old tree, so an id must be in range and appear once; a
        // second mention would push a moved-from entry.
        rebuilt.push_back(std::move(tree[static_cast<std::size_t>(id)]));
    }
    tree = std::move(rebuilt);
    return mapping;
}

// Later mappings applied after earlier ones.
std::vector<int> compose(const std::vector<int>& first, const std::vector<int>& second) {
    std::vector<int> result(first.size(), -1);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // An entry already gone stays -1: {0, -1, 1} followed by {1, 0} gives {1, -1, 0}.
        if (first[i] >= 0 && first[i] < static_cast<int>(second.size())) {
            result[i] = second[static_cast<std::size_t>(first[i])];
        }
    }
    return result;
}

}  // namespace

int parentOf(const ListTree& tree, int index) {
    if (!valid(tree, index) || index == 0) {
        return -1;
    }
    const int level = tree[static_cast<std::size_t>(index)].level;
    // Scanning backwards, earlier siblings and their descendants have the same or a larger level,
    // so the first smaller one is the parent.
    for (int i = index - 1; i >= 0; --i) {
        if (tree[static_cast<std::size_t>(i)].level < level) {
            return i;
        }
    }
    return 0;
}

int subtreeEnd(const ListTree& tree, int index) {
    if (!valid(tree, index)) {
        // Returning the index itself makes the range from index to end empty for callers.
        return index;
    }
    const int level = tree[static_cast<std::size_t>(index)].level;
    int end = index + 1;
    // With levels 0, 1, 2, 2, 1 the subtree of entry 1 ends at 4, the next entry that is not
    // deeper.
    while (end < static_cast<int>(tree.size()) && tree[static_cast<std::size_t>(end)].level > level) {
        ++end;
    }
    return end;
}

bool isInSubtree(const ListTree& tree, int ancestor, int index) {
    return valid(tree, ancestor) && index >= ancestor && index < subtreeEnd(tree, ancestor);
}

int insertLastChild(ListTree& tree, int parent, ListEntry entry, std::vector<int>* mapping) {
    if (!valid(tree, parent) || !tree[static_cast<std::size_t>(parent)].isCategory()) {
        return -1;
    }
    const int at = subtreeEnd(tree, parent);
    // The level must be set before sortChildren runs, as that finds the children by level.
    entry.level = tree[static_cast<std::size_t>(parent)].level + 1;
    tree.insert(tree.begin() + at, std::move(entry));
    // Where the entries went by the insertion: those from `at` on moved one on.
    std::vector<int> shifted(tree.size() - 1);
    std::iota(shifted.begin(), shifted.end(), 0);
    for (std::size_t i = static_cast<std::size_t>(at); i < shifted.size(); ++i) {
        ++shifted[i];
    }
    const std::vector<int> sorted = sortChildren(tree, parent);
    if (mapping != nullptr) {
        *mapping = compose(shifted, sorted);
    }
    // The new entry sat at `at` before the sort. Adding a category to a root with one playlist
    // puts it at 2, the sort returns {0, 2, 1}, and the result is 1.
    return sorted[static_cast<std::size_t>(at)];
}

std::vector<int> sortChildren(ListTree& tree, int parent) {
    std::vector<int> ids(tree.size());
    std::iota(ids.begin(), ids.end(), 0);
    if (!valid(tree, parent)) {
        return ids;
    }
    const int end = subtreeEnd(tree, parent);
    std::vector<int> categories;
    std::vector<int> playlists;
    for (int child = parent + 1; child < end;) {
        const int childEnd = subtreeEnd(tree, child);
        std::vector<int>& group = tree[static_cast<std::size_t>(child)].isCategory() ? categories : playlists;
        for (int i = child; i < childEnd; ++i) {
            group.push_back(i);
        }
        // Stepping by whole subtrees keeps descendants with their child and leaves their own order
        // alone.
        child = childEnd;
    }
    // The two groups together fill exactly the places from parent + 1 to end, so `ids` still names
    // every entry once.
    std::copy(categories.begin(), categories.end(), ids.begin() + parent + 1);
    std::copy(playlists.begin(), playlists.end(), ids.begin() + parent + 1 + static_cast<int>(categories.size()));
    return rebuild(tree, ids);
}

std::vector<int> moveSubtree(ListTree& tree, int from, int onto) {
    if (from <= 0 || !valid(tree, from) || !valid(tree, onto) || isInSubtree(tree, from, onto)) {
        return {};
    }
    const int end = subtreeEnd(tree, from);
    const ListEntry& target = tree[static_cast<std::size_t>(onto)];
    // Where the block goes in the old numbering, and its new level.
    const int at = target.isCategory() ? subtreeEnd(tree, onto) : onto + 1;
    const int level = target.isCategory() ? target.level + 1 : target.level;
    const int shift = level - tree[static_cast<std::size_t>(from)].level;
    // The whole block shifts by the same amount, which keeps its inner nesting, and it must happen
    // while the old indexes still hold.
    for (int i = from; i < end; ++i) {
        tree[static_cast<std::size_t>(i)].level += shift;
    }
    std::vector<int> ids;
    ids.reserve(tree.size());
    // The loop runs one past the last entry because the block may go to the very end: moving entry
    // 1 of 4 to place 4 gives 0, 2, 3, 1.
    for (int i = 0; i <= static_cast<int>(tree.size()); ++i) {
        if (i == at) {
            for (int moved = from; moved < end; ++moved) {
                ids.push_back(moved);
            }
        }
        if (i < static_cast<int>(tree.size()) && (i < from || i >= end)) {
            ids.push_back(i);
        }
    }
    const std::vector<int> placed = rebuild(tree, ids);
    // The parent is looked up after the rebuild, since its old index may no longer be right.
    const int parent = parentOf(tree, placed[static_cast<std::size_t>(from)]);
    return compose(placed, sortChildren(tree, parent));
}

ListTree removeSubtree(ListTree& tree, int index, std::vector<int>& mapping) {
    // Filled with the identity first, so a refused removal still reports every entry in its place.
    mapping.resize(tree.size());
    std::iota(mapping.begin(), mapping.end(), 0);
    if (index <= 0 || !valid(tree, index)) {
        return {};
    }
    const int end = subtreeEnd(tree, index);
    ListTree removed(std::make_move_iterator(tree.begin() + index), std::make_move_iterator(tree.begin() + end));
    tree.erase(tree.begin() + index, tree.begin() + end);
    for (std::size_t i = 0; i < mapping.size(); ++i) {
        const int old = static_cast<int>(i);
        // Removing entries 1 and 2 of five gives {0, -1, -1, 1, 2}.
        mapping[i] = old < index ? old : (old < end ? -1 : old - (end - index));
    }
    return removed;
}

void repairLevels(ListTree& tree) {
    if (tree.empty()) {
        return;
    }
    tree[0].level = 0;
    for (std::size_t i = 1; i < tree.size(); ++i) {
        const ListEntry& before = tree[i - 1];
        const int deepest = before.isCategory() ? before.level + 1 : before.level;
        // Three categories with levels 0, 3, 3 become 0, 1, 2, as each limit uses the level
        // already repaired before it. The inner max keeps the upper bound from falling below 1,
        // which std::clamp does not allow.
        tree[i].level = std::clamp(tree[i].level, 1, std::max(1, deepest));
    }
}

std::string limitEntryText(const std::string& text) {
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size() && characters < static_cast<std::size_t>(kMaxEntryTextCharacters)) {
        // A character is a lead byte with the continuation bytes after it.
        ++i;
        // UTF-8 continuation bytes have the top bits 10, so the cut falls after a complete
        // sequence.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
        }
        ++characters;
    }
    return text.substr(0, i);
}
