/*
 * Checks the edits on a tree kept as a flat list in display order, where each entry's level tells
 * how deep it sits. Cases are written as short text: treeOf parses it, an edit runs, and textOf
 * prints the result for comparison. indexOf turns entry texts into indexes and returns the first
 * match, so texts within a case must be unique. Insert, move and remove are also judged by the
 * mapping they give from old indexes to new ones.
 */
#include "library/list_tree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A tree below the root in a short form: "1C:a 2P:b" is category a at
// level 1 holding playlist b (whose file is "b.lpl").
ListTree treeOf(const std::string& text) {
    // The root takes index 0 at level 0, so the first word of the text lands at index 1.
    ListTree tree{{"root", "", 0}};
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        ListEntry entry;
        // A level is a single digit here, so deeper or negative levels have to be set on the entry
        // afterwards.
        entry.level = word[0] - '0';
        entry.text = word.substr(3);
        if (word[1] == 'P') {
            entry.file = entry.text + ".lpl";
        }
        tree.push_back(entry);
    }
    return tree;
}

std::string textOf(const ListTree& tree) {
    std::string text;
    // Starts at 1 because the short form leaves the root out, which keeps the output comparable
    // with the input of treeOf.
    for (std::size_t i = 1; i < tree.size(); ++i) {
        text += (text.empty() ? "" : " ") + std::to_string(tree[i].level) + (tree[i].isCategory() ? "C:" : "P:") +
                tree[i].text;
    }
    return text;
}

int indexOf(const ListTree& tree, const std::string& text) {
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].text == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

TEST(ListTree, InsertAsLastChildWithCategoriesFirst) {
    struct Case {
        const char* name;
        const char* before;
        const char* parent;
        ListEntry entry;
        const char* after;
    };
    const Case cases[] = {
        {"a playlist goes last", "1C:a 2P:x 1P:p", "a", {"n", "n.lpl", 0}, "1C:a 2P:x 2P:n 1P:p"},
        {"a category goes ahead of the playlists",
         "1C:a 2P:x 2C:y 3P:z 1P:p",
         "a",
         {"n", "", 0},
         "1C:a 2C:y 3P:z 2C:n 2P:x 1P:p"},
        {"under the root", "1P:p 1C:a", "root", {"n", "", 0}, "1C:a 1C:n 1P:p"},
    };
    for (const Case& c : cases) {
        ListTree tree = treeOf(c.before);
        // The case under the root has no "x", so this is -1 there and the mapping check is
        // skipped.
        const int kept = indexOf(tree, "x");
        std::vector<int> mapping;
        // The entry comes in with level 0 and takes its level from the parent: under "a" at level
        // 1 it ends up at level 2.
        const int at = insertLastChild(tree, indexOf(tree, c.parent), c.entry, &mapping);
        EXPECT_EQ(textOf(tree), c.after) << c.name;
        EXPECT_EQ(at, indexOf(tree, "n")) << c.name;
        if (kept >= 0) {
            // In the second case "x" starts at index 2; y, z and n go ahead of it, so mapping[2]
            // must be 5.
            EXPECT_EQ(mapping[static_cast<std::size_t>(kept)], indexOf(tree, "x")) << c.name;
        }
    }
    ListTree tree = treeOf("1P:p");
    EXPECT_EQ(insertLastChild(tree, 1, {"n", "", 0}), -1);  // a playlist holds no entries
    EXPECT_EQ(textOf(tree), "1P:p");
}

TEST(ListTree, MovesOnlyOutsideTheirSubtree) {
    struct Case {
        const char* name;
        const char* from;
        const char* onto;
        const char* after;  // "" when nothing moves
    };
    // a holds b (holding playlist c) and playlist d; e is a category, f a playlist.
    const char* start = "1C:a 2C:b 3P:c 2P:d 1C:e 1P:f";
    const Case cases[] = {
        {"onto a category: its last child", "b", "e", "1C:a 2P:d 1C:e 2C:b 3P:c 1P:f"},
        {"onto a playlist: after it at its level", "f", "c", "1C:a 2C:b 3P:c 3P:f 2P:d 1C:e"},
        {"a playlist onto its own parent goes last there", "d", "a", "1C:a 2C:b 3P:c 2P:d 1C:e 1P:f"},
        {"a category goes ahead of playlists where it lands", "e", "d", "1C:a 2C:b 3P:c 2C:e 2P:d 1P:f"},
        {"not into itself", "a", "a", ""},
        {"not into its own subtree", "a", "c", ""},
        {"never the root", "root", "e", ""},
    };
    for (const Case& c : cases) {
        ListTree tree = treeOf(start);
        const int from = indexOf(tree, c.from);
        const std::vector<int> mapping = moveSubtree(tree, from, indexOf(tree, c.onto));
        // A refused move returns an empty mapping and leaves the tree alone. That differs from
        // moving "d" onto "a", where the order stays the same but a full mapping comes back.
        if (std::string(c.after).empty()) {
            EXPECT_TRUE(mapping.empty()) << c.name;
            EXPECT_EQ(textOf(tree), start) << c.name;
            continue;
        }
        EXPECT_EQ(textOf(tree), c.after) << c.name;
        ASSERT_EQ(mapping.size(), tree.size()) << c.name;
        // Moving "b" onto "e" takes it from index 2 to 4, behind a, d and e, and its child "c"
        // follows at 5.
        EXPECT_EQ(mapping[static_cast<std::size_t>(from)], indexOf(tree, c.from)) << c.name;
    }
}

TEST(ListTree, RemoveTakesTheDescendants) {
    ListTree tree = treeOf("1C:a 2C:b 3P:c 2P:d 1P:f");
    std::vector<int> mapping;
    const ListTree removed = removeSubtree(tree, indexOf(tree, "b"), mapping);
    EXPECT_EQ(textOf(tree), "1C:a 2P:d 1P:f");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[1].file, "c.lpl");
    // Indexed by the old positions: b and c are gone and give -1, while d moves from 4 to 2 and f
    // from 5 to 3.
    EXPECT_EQ(mapping, (std::vector<int>{0, 1, -1, -1, 2, 3}));
    // The root cannot be removed; the result is empty and all four entries stay.
    EXPECT_TRUE(removeSubtree(tree, 0, mapping).empty());
    EXPECT_EQ(tree.size(), 4u);
}

TEST(ListTree, RepairedLevelsAndLimitedTexts) {
    ListTree tree = treeOf("1C:a 5P:b 0C:c 2C:d 3P:e 4P:f 9C:g");
    // Index 3 is "c". The short form has no room for a minus sign, so the negative level is set by
    // hand.
    tree[3].level = -7;
    repairLevels(tree);
    // Never deeper than one below a category, never below a playlist, never above 1.
    EXPECT_EQ(textOf(tree), "1C:a 2P:b 1C:c 2C:d 3P:e 3P:f 3C:g");

    std::string fifty;
    for (int i = 0; i < 50; ++i) {
        fifty += "歌";
    }
    // The character takes three bytes in UTF-8, so the 45 characters kept out of 50 make 135
    // bytes.
    EXPECT_EQ(limitEntryText(fifty).size(), 45u * 3);  // characters, not bytes
    EXPECT_EQ(limitEntryText("short"), "short");
}
