/*
 * Checks a playlist model that keeps its items in a storage array while a separate order list says
 * which storage slot each row shows. Lists are built from short names, changed through the model's
 * own methods, and compared as a string of first letters or against a slower reference. Two
 * randomised tests use fixed seeds, so a failure repeats on the next run. A subclass counts the
 * hooks the model calls, and the move and reorder tests clear the modified flag after filling,
 * because appending sets it.
 */
#include "library/playlist.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The path and begin together form an item's identity, so two items with one path and different
// begin values are separate tracks. deriveNames comes last because it works from the path set
// above.
MediaItem itemNamed(const std::string& name, std::int32_t begin = -1) {
    MediaItem item;
    item.path = "/m/" + name + ".mp3";
    item.time_begin = begin;
    deriveNames(item);
    return item;
}

// Paths stay distinct past 26 items because the number counts full rounds of the alphabet: i = 0
// gives "a0", i = 25 "z0", i = 26 "a1".
void fill(Playlist& list, int n) {
    for (int i = 0; i < n; ++i) {
        list.append(itemNamed(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i / 26)));
    }
}

// The stems in display order, first letters only for short lists.
std::string shown(const Playlist& list) {
    std::string text;
    for (int p = 0; p < list.count(); ++p) {
        text += list.itemAt(p).file_stem[0];
    }
    return text;
}

// Records calls to the model's overridable hooks, so a test can check how often a view would be
// told. moved adds up deltas, so one move by 2 and two moves by 1 look alike.
class CountingList : public Playlist {
public:
    void changed() override { ++changes; }
    int changes = 0;
    int moved = 0;
    int cleared = 0;

protected:
    void viewPositionsMoved(int delta) override { moved += delta; }
    void viewCleared() override { ++cleared; }
};

}  // namespace

TEST(PlaylistModel, AppendFindAndIdentity) {
    CountingList list;
    list.append(itemNamed("a"));
    EXPECT_EQ(list.changes, 1);
    EXPECT_TRUE(list.modified);
    EXPECT_EQ(list.findOrAdd(itemNamed("a")), 0);
    EXPECT_EQ(list.findOrAdd(itemNamed("a", 500)), 1);  // another track of the same file
    EXPECT_EQ(list.findOrAdd(itemNamed("A")), 2);       // identity is case-sensitive
    EXPECT_EQ(list.find("/m/a.mp3", 500), 1);
    EXPECT_EQ(list.find("/m/a.mp3", 501), -1);
    EXPECT_EQ(list.findPath("/m/a.mp3"), 0);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.cleared, 1);
    EXPECT_EQ(list.focus, -1);
}

// The order starts as 0 1 2 3 4. Removing row 1 frees slot 1, the item in slot 4 moves there, and
// the order entry 4 becomes 1, giving 0 2 3 1. Rows keep their sequence, but a storage index held
// across a removal may name another item.
TEST(PlaylistModel, RemoveAtFillsTheHoleWithTheLastStoredItem) {
    Playlist list;
    fill(list, 5);  // a b c d e
    list.removeAt(1);
    EXPECT_EQ(shown(list), "acde");
    ASSERT_EQ(list.items().size(), 4u);
    EXPECT_EQ(list.items()[1].file_stem, "e0");  // storage slot 1 now holds the last item
    EXPECT_EQ(list.order(), (std::vector<std::int32_t>{0, 2, 3, 1}));
    list.removeAt(7);
    list.removeAt(-1);
    EXPECT_EQ(list.count(), 4);
}

TEST(PlaylistModel, FocusAndAnchorFollowRemovals) {
    struct Case {
        int focus;
        int removed;
        int expected;
    };
    // Removing the focused row gives -1, removing a row above shifts the focus by one (3 becomes 2
    // when row 1 goes), and removing a row below leaves it. With no focus, -1 must not be shifted
    // to -2.
    const Case cases[] = {{2, 2, -1}, {3, 1, 2}, {1, 3, 1}, {-1, 0, -1}, {4, 4, -1}};
    for (const Case& c : cases) {
        Playlist list;
        fill(list, 5);
        list.focus = c.focus;
        list.anchor = c.focus;
        list.removeAt(c.removed);
        EXPECT_EQ(list.focus, c.expected) << c.focus << " " << c.removed;
        EXPECT_EQ(list.anchor, c.expected) << c.focus << " " << c.removed;
    }
}

// The single pass must leave the same storage layout as repeated removeAt calls, not only the same
// rows, so order() and the stored paths are compared slot by slot.
TEST(PlaylistModel, RemoveMarkedMatchesRemovingOneByOneFromTheEnd) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        // At least 2 items, so one is left after the removal below and random() % n cannot divide
        // by zero.
        const int filled = 2 + static_cast<int>(random() % 60);
        Playlist once;
        Playlist oneByOne;
        fill(once, filled);
        fill(oneByOne, filled);
        // Storage order and display order differ in real lists.
        once.removeAt(0);
        oneByOne.removeAt(0);
        const int n = once.count();
        for (int p = 0; p < n; ++p) {
            if (random() % 3 == 0) {
                once.toggleMark(p);
                oneByOne.toggleMark(p);
            }
        }
        const int focus = static_cast<int>(random() % n);
        once.focus = oneByOne.focus = focus;
        once.anchor = oneByOne.anchor = n - 1 - focus;
        once.removeMarked();
        // Going from the last row up keeps the rows still to be visited at their positions; going
        // down would skip the row that slides into a removed one's place.
        for (int p = n - 1; p >= 0; --p) {
            if (oneByOne.itemAt(p).marked) {
                oneByOne.removeAt(p);
            }
        }
        ASSERT_EQ(once.order(), oneByOne.order()) << "round " << round;
        ASSERT_EQ(once.items().size(), oneByOne.items().size());
        for (std::size_t i = 0; i < once.items().size(); ++i) {
            EXPECT_EQ(once.items()[i].path, oneByOne.items()[i].path);
        }
        EXPECT_EQ(once.focus, oneByOne.focus);
        EXPECT_EQ(once.anchor, oneByOne.anchor);
        EXPECT_FALSE(once.anyMarked());
        // The path index forgets exactly the removed items.
        for (int i = 0; i < filled; ++i) {
            const std::string path =
                "/m/" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i / 26) + ".mp3";
            const bool stored = std::any_of(once.items().begin(), once.items().end(),
                                            [&](const MediaItem& item) { return item.path == path; });
            EXPECT_EQ(once.findPath(path) >= 0, stored) << path;
        }
    }
}

// The same-path and same-track lookups answer what a walk from the top of the
// list would, through every change of content and order: items appended
// directly with one identity twice, tracks of one file, paths that differ in
// case only, removals (which move the last stored item), moves and clears.
TEST(PlaylistModel, LookupsMatchAWalkFromTheTop) {
    // Returns the first matching row, so when one path is stored twice the lookup has to give the
    // topmost in display order, even after moves.
    const auto walkPath = [](const Playlist& list, const std::string& path) {
        for (int p = 0; p < list.count(); ++p) {
            if (list.itemAt(p).path == path) {
                return p;
            }
        }
        return -1;
    };
    const auto walk = [](const Playlist& list, const std::string& path, std::int32_t begin) {
        for (int p = 0; p < list.count(); ++p) {
            if (list.itemAt(p).path == path && list.itemAt(p).time_begin == begin) {
                return p;
            }
        }
        return -1;
    };
    const std::vector<std::string> names = {"a", "A", "b", "b ", "c", "long/folder/d", "e", "f"};
    const std::vector<std::int32_t> begins = {-1, 0, 1500};
    std::mt19937 random(11);
    Playlist list;
    for (int step = 0; step < 3000; ++step) {
        // Of the 20 values, 0 to 10 append, 11 to 15 remove one row, 16 removes the marked rows,
        // 17 moves them, and 18 clears the list about once in 50 tries. 19 changes nothing and
        // just repeats the lookups.
        const unsigned what = random() % 20;
        if (what < 11) {
            // Several hundred distinct paths as well, so that probe runs get long.
            const std::string name =
                random() % 2 == 0 ? names[random() % names.size()] : "n" + std::to_string(random() % 400);
            list.append(itemNamed(name, begins[random() % begins.size()]));
        } else if (what < 16) {
            // The + 1 lets the pick equal count(), which is out of range, and keeps the modulus
            // above zero when the list is empty.
            list.removeAt(static_cast<int>(random() % (list.count() + 1)));
        } else if (what < 18) {
            for (int p = 0; p < list.count(); ++p) {
                if (random() % 4 == 0) {
                    list.toggleMark(p);
                }
            }
            if (what == 16) {
                list.removeMarked();
            } else {
                list.moveMarked(static_cast<int>(random() % 7) - 3);
                list.unmarkAll();
            }
        } else if (what == 18 && random() % 50 == 0) {
            list.clear();
        }
        std::vector<std::string> probes = names;
        probes.push_back("n" + std::to_string(random() % 400));
        for (const std::string& name : probes) {
            const std::string path = "/m/" + name + ".mp3";
            ASSERT_EQ(list.findPath(path), walkPath(list, path)) << "step " << step << " " << path;
            for (const std::int32_t begin : begins) {
                ASSERT_EQ(list.find(path, begin), walk(list, path, begin)) << "step " << step << " " << path;
            }
        }
    }
}

TEST(PlaylistModel, MoveMarked) {
    struct Case {
        const char* name;
        int count;
        std::vector<int> marked;
        int delta;
        bool moves;
        const char* expected;
    };
    // The delta is limited once for the whole group by the marked row closest to the edge, so gaps
    // between marked rows stay. In the first case rows 0 and 2 can go down just 2: a lands on 2, c
    // on 4, and b, d, e fill the other rows in their old order. If the limit is zero, nothing
    // moves.
    const Case cases[] = {
        {"down past the end stops at the last row", 5, {0, 2}, 10, true, "bdaec"},
        {"up past the top stops at the first row", 5, {1, 3}, -10, true, "badce"},
        {"one step down", 5, {1}, 1, true, "acbde"},
        {"last row cannot go down", 5, {1, 4}, 1, false, "abcde"},
        {"first row cannot go up", 5, {0, 3}, -2, false, "abcde"},
        {"nothing marked", 5, {}, 1, false, "abcde"},
        {"zero delta", 5, {2}, 0, false, "abcde"},
        {"a single item", 1, {0}, 1, false, "a"},
    };
    for (const Case& c : cases) {
        CountingList list;
        fill(list, c.count);
        for (int p : c.marked) {
            list.toggleMark(p);
        }
        // fill() has set the flag through append, so it is cleared here to see whether the move
        // itself sets it.
        list.modified = false;
        EXPECT_EQ(list.moveMarked(c.delta), c.moves) << c.name;
        EXPECT_EQ(shown(list), c.expected) << c.name;
        EXPECT_EQ(list.modified, c.moves) << c.name;
    }

    CountingList list;
    fill(list, 5);
    list.toggleMark(0);
    list.toggleMark(2);
    list.focus = 1;  // "b", unmarked, ends at position 0
    list.anchor = 3;
    EXPECT_TRUE(list.moveMarked(10));
    EXPECT_EQ(list.focus, 0);
    EXPECT_EQ(list.anchor, -1);
    EXPECT_EQ(list.moved, 2);  // the view's positions shift by the limited delta
    EXPECT_EQ(list.firstMarked(), 2);
    EXPECT_EQ(list.lastMarked(), 4);

    // Long lists move too: the scratch follows the list's size.
    Playlist longList;
    fill(longList, 100001);
    longList.toggleMark(0);
    longList.toggleMark(99999);
    const std::string second = longList.itemAt(1).path;
    EXPECT_TRUE(longList.moveMarked(5));
    EXPECT_EQ(longList.firstMarked(), 1);  // limited by the lower one at the end
    EXPECT_EQ(longList.lastMarked(), 100000);
    EXPECT_EQ(longList.itemAt(0).path, second);
}

TEST(PlaylistModel, PlayingMarker) {
    Playlist list;
    fill(list, 4);
    list.setPlaying(2);
    EXPECT_TRUE(list.marker_changed);
    EXPECT_EQ(list.playingPosition(), 2);
    list.setPlaying(9);
    EXPECT_EQ(list.playingPosition(), -1);
    list.setPlaying(1);
    list.removeAt(1);
    EXPECT_EQ(list.playingPosition(), -1);
    list.setPlaying(0);
    list.clearPlaying();
    EXPECT_EQ(list.playingPosition(), -1);
}

TEST(PlaylistModel, Marking) {
    Playlist list;
    fill(list, 6);
    list.markOnly(3);
    EXPECT_EQ(list.anchor, 3);
    EXPECT_EQ(list.focus, 3);
    EXPECT_EQ(list.firstMarked(), 3);
    // The ends may come in either order, so 4 to 1 marks rows 1 to 4. Ends outside the list, as in
    // -5 to 99 below, are cut to its first and last rows.
    list.markRange(4, 1);
    EXPECT_EQ(list.firstMarked(), 1);
    EXPECT_EQ(list.lastMarked(), 4);
    EXPECT_FALSE(list.itemAt(0).marked);
    list.markRange(-5, 99);
    EXPECT_EQ(list.firstMarked(), 0);
    EXPECT_EQ(list.lastMarked(), 5);
    list.unmarkAll();
    EXPECT_FALSE(list.anyMarked());
    list.toggleMark(2);
    EXPECT_EQ(list.anchor, 2);
    list.anchor = 0;
    list.toggleMark(2);  // unmarking leaves the anchor alone
    EXPECT_EQ(list.anchor, 0);
    list.markAll();
    EXPECT_EQ(list.firstMarked(), 0);
    EXPECT_EQ(list.lastMarked(), 5);
}

TEST(PlaylistModel, MaxOrderIsUnsigned) {
    Playlist list;
    EXPECT_EQ(list.maxOrder(), 0u);
    MediaItem a = itemNamed("a");
    a.order = 7;
    MediaItem b = itemNamed("b");
    // As a signed 32-bit number this value would be negative and 7 would win, so the comparison
    // has to be unsigned.
    b.order = 0x80000001u;
    list.append(a);
    list.append(b);
    EXPECT_EQ(list.maxOrder(), 0x80000001u);
}

// Each position names an old row, listed in the new sequence: {3, 1} puts d and b first, then a,
// c, e follow. Focus stays with its item, so "c" goes from row 2 to row 3, while the anchor is
// dropped. A request that changes nothing must leave the flag, the anchor and the change count
// alone.
TEST(PlaylistModel, ReorderByPermutation) {
    struct Case {
        const char* name;
        std::vector<int> positions;
        std::string expected;
        int focusAfter;  // focus starts on "c" (position 2)
    };
    const Case cases[] = {
        {"a full permutation", {4, 3, 2, 1, 0}, "edcba", 2},
        {"the rest keeps its order after the named ones", {3, 1}, "dbace", 3},
        {"repeated and invalid positions are ignored", {1, 1, -1, 9, 0}, "bacde", 2},
        {"nothing named changes nothing", {}, "abcde", 2},
    };
    for (const Case& c : cases) {
        CountingList list;
        fill(list, 5);
        list.focus = 2;
        list.anchor = 1;
        list.modified = false;
        list.changes = 0;
        const bool moved = list.reorder(c.positions);
        EXPECT_EQ(shown(list), c.expected) << c.name;
        EXPECT_EQ(list.focus, c.focusAfter) << c.name;
        EXPECT_EQ(moved, c.expected != "abcde") << c.name;
        EXPECT_EQ(list.modified, moved) << c.name;
        EXPECT_EQ(list.anchor, moved ? -1 : 1) << c.name;
        EXPECT_EQ(list.changes, moved ? 1 : 0) << c.name;
    }
}

// Blanking row 1 keeps the row but empties its path, so the copy skips it: a0, c0 and d0 take rows
// 0 to 2, and the playing row goes from 3 to 2 with its item.
TEST(PlaylistModel, AssignFromCopiesTheItemsWithAPathAndResetItemBlanksInPlace) {
    Playlist source;
    fill(source, 4);
    source.resetItem(1);
    EXPECT_EQ(source.count(), 4);
    EXPECT_TRUE(source.itemAt(1).path.empty());
    EXPECT_EQ(source.findPath("/m/b0.mp3"), -1);
    source.setPlaying(3);

    CountingList copy;
    fill(copy, 9);  // more stored items than the copy needs
    copy.focus = 5;
    copy.assignFrom(source);
    EXPECT_EQ(shown(copy), "acd");
    EXPECT_EQ(copy.playingPosition(), 2);
    EXPECT_EQ(copy.focus, -1);
    EXPECT_EQ(copy.cleared, 1);
    EXPECT_TRUE(copy.modified);
    EXPECT_EQ(copy.findPath("/m/d0.mp3"), 2);
    EXPECT_EQ(copy.findPath("/m/e0.mp3"), -1);  // the old content is gone from the path filter too
    EXPECT_EQ(copy.findOrAdd(itemNamed("a0")), 0);
}
