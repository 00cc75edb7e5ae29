#pragma once

#include <string>
#include <vector>

// One entry of the tree of stored lists: a category when `file` is empty,
// else a playlist whose own-format file (eight hexadecimal digits and
// ".lpl") lies in the playlist folder. The root ("Media Library" in the
// user's language, level 0) is entry 0
// and is never saved.
struct ListEntry {
    std::string text;
    std::string file;
    int level = 0;

    bool isCategory() const { return file.empty(); }
};

// The tree is a flat list in pre-order: an entry's descendants follow it
// directly and have larger levels; entry 0 is the root. Only categories have
// children. The operations below keep that shape; each that moves entries
// returns where every old index went (-1 for an entry that is gone), so the
// caller's selection follows its entry.
using ListTree = std::vector<ListEntry>;

// The nearest earlier entry of a smaller level; -1 for the root and for
// indexes outside the tree.
int parentOf(const ListTree& tree, int index);
// One past the entry's last descendant.
int subtreeEnd(const ListTree& tree, int index);
// Whether `index` is `ancestor` or lies below it.
bool isInSubtree(const ListTree& tree, int ancestor, int index);

// Inserts `entry` as the last child of the category `parent` (its level is
// set here), then puts the parent's child categories ahead of its child
// playlists. Returns the new entry's index, -1 (nothing changed) when
// `parent` is no category of the tree; `mapping`, when given, receives where
// the entries that were there before went.
int insertLastChild(ListTree& tree, int parent, ListEntry entry, std::vector<int>* mapping = nullptr);

// Among the children of `parent`, the categories (each with its subtree) go
// ahead of the playlists; each group keeps its order.
std::vector<int> sortChildren(ListTree& tree, int parent);

// Moves the entry `from` with its subtree: onto a category it becomes that
// category's last child, onto a playlist it follows that playlist at its
// level; the new parent's children are then sorted. Empty (nothing moves)
// for the root, an index outside the tree, or a target inside the subtree
// being moved.
std::vector<int> moveSubtree(ListTree& tree, int from, int onto);

// Takes the entry and its descendants out of the tree and returns them, in
// tree order. Nothing for the root or an index outside the tree.
ListTree removeSubtree(ListTree& tree, int index, std::vector<int>& mapping);

// Makes a tree read from outside well formed: entry 0 is the root at level
// 0 and every later level lies between 1 and the level a child of the
// entry before may have (one deeper under a category, the same beside a
// playlist).
void repairLevels(ListTree& tree);

// Display texts are at most 45 characters (code points, not bytes): longer
// text is cut there, without splitting a character.
std::string limitEntryText(const std::string& text);
inline constexpr int kMaxEntryTextCharacters = 45;
