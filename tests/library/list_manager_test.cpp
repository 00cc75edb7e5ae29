/*
 * Drives a ListManager the way the program does, from startUp through edits to tick and shutDown,
 * with hooks that record its requests to the player and the windows. Two lists matter throughout:
 * `current`, which the player uses, and the managed list shown as rows. When the edited list is
 * also the playing one, both must keep the same order and content. Tests prepare .lpl files and
 * Manage.lst in a temporary folder, call startUp, and compare the two lists, the recorded calls
 * and the files on disk. Edits of rows reach the disk at tick or shutDown, while changes of the
 * tree are stored at once.
 */
#include "library/list_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_folders.h"
#include "library/own_playlist_file.h"
#include "support/test_support.h"

namespace {

// All lists made in one test get the same millisecond, which forces the manager to find different
// file names by itself.
struct StillClock : MillisecondClock {
    std::uint32_t ms = 0x00ABCDEF;
    std::uint32_t nowMs() const override { return ms; }
};

// The path need not exist on disk. The names are derived after it is set, since they are taken
// from it.
MediaItem song(const std::string& stem, std::uint32_t order = 0) {
    MediaItem item;
    item.path = "/music/" + stem + ".flac";
    item.order = order;
    deriveNames(item);
    return item;
}

// Meant for lists without blank items: a blank one has no stem and would show up only as an extra
// space.
std::string stems(const Playlist& list) {
    std::string text;
    for (int p = 0; p < list.count(); ++p) {
        text += (text.empty() ? "" : " ") + list.itemAt(p).file_stem;
    }
    return text;
}

// The words of a text in sorted order.
std::string sorted(const std::string& words) {
    std::vector<std::string> list;
    std::string word;
    // The added space closes the last word, which would otherwise be left out.
    for (const char c : words + " ") {
        if (c == ' ') {
            if (!word.empty()) {
                list.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    std::sort(list.begin(), list.end());
    std::string text;
    for (const std::string& w : list) {
        text += (text.empty() ? "" : " ") + w;
    }
    return text;
}

// A data folder of its own, a still clock, the current list, and hooks that
// write down what the manager asked of the player and the windows.
struct ListManagerTest : ::testing::Test {
    TempFolder folder;
    StillClock clock;
    Playlist current;
    // The manager works on `current` and `clock` directly, so both must be declared before it:
    // members are built in the order of declaration.
    ListManager manager{current, clock};
    // These flags are read through the hooks at the moment the manager asks, so a test may change
    // them at any point after SetUp.
    bool listManagerInUse = false;
    bool playing = false;
    bool answer = true;
    std::vector<std::string> calls;

    // The manager is already built when this runs. Its startUp must wait until the folders and the
    // hooks below are set.
    void SetUp() override {
        const std::string base = folder.path().string() + "/";
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
        ListManagerHooks hooks;
        hooks.isPlaying = [this] { return playing; };
        hooks.stop = [this] {
            calls.push_back("stop");
            playing = false;
        };
        // Like the real player, it moves the playing mark of the current list; later expectations
        // about the playing position depend on that.
        hooks.playFrom = [this](int p) {
            calls.push_back("play " + std::to_string(p));
            current.setPlaying(p);
            playing = true;
        };
        hooks.makeCurrent = [this](int p) { calls.push_back("current " + std::to_string(p)); };
        // Emptying the list also ends playback, so the manager needs no separate stop before it.
        hooks.clearCurrentList = [this] {
            calls.push_back("clear");
            playing = false;
            current.clearPlaying();
            current.clear();
        };
        // Title and question are recorded as one string, so a test can compare the exact wording
        // and see that nothing was asked when no string is there.
        hooks.confirm = [this](const std::string& title, const std::string& question) {
            calls.push_back(title + ": " + question);
            return answer;
        };
        hooks.listManagerInUse = [this] { return listManagerInUse; };
        manager.setHooks(std::move(hooks));
    }
    void TearDown() override { initDataFolders(); }

    // A stored list of these items; `playingAt` marks one.
    std::string writeList(const std::string& file, const std::vector<MediaItem>& items, int playingAt = -1) {
        Playlist list;
        for (const MediaItem& item : items) {
            list.append(item);
        }
        // The mark is set after the items are in, as it refers to a position among them. The
        // default of -1 marks none.
        list.setPlaying(playingAt);
        EXPECT_TRUE(savePlaylistFile(list, playlistFolder() + file));
        return file;
    }
    // Reads the stored file into a list of its own, which shows what was saved and not what the
    // manager holds in memory.
    std::string readList(const std::string& file) {
        Playlist list;
        loadPlaylistFile(list, playlistFolder() + file);
        return stems(list);
    }
    // "Manage.lst" from `<list .../>` lines.
    void writeIndex(const std::string& editing, const std::string& playingFile, const std::string& lists) {
        writeBytes(playlistFolder() + "Manage.lst",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<lumisto_list_manage editing=\"" +
                       editing + "\" playing=\"" + playingFile + "\">\n" + lists + "</lumisto_list_manage>\n");
    }
    // One playing and edited list "旧列表" of a, b, c, with b current.
    void startWithPlayingList(const std::vector<std::string>& commandLine = {}) {
        writeList("11111111.lpl", {song("a", 1), song("b", 2), song("c", 3)}, 1);
        writeIndex("11111111.lpl", "11111111.lpl", "\t<list text=\"旧列表\" path=\"11111111.lpl\" level=\"1\"/>\n");
        manager.startUp(commandLine);
    }
    int entryNamed(const std::string& text) const {
        for (std::size_t i = 0; i < manager.tree().size(); ++i) {
            if (manager.tree()[i].text == text) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::string treeShape() const {
        std::string shape;
        // The root is left out because its text depends on the language. Each other entry appears
        // as its level and text, such as "1分类 2甲".
        for (std::size_t i = 1; i < manager.tree().size(); ++i) {
            shape += (shape.empty() ? "" : " ") + std::to_string(manager.tree()[i].level) + manager.tree()[i].text;
        }
        return shape;
    }
};

TEST_F(ListManagerTest, FirstStartMakesAnUntitledPlayingList) {
    manager.startUp({});
    ASSERT_EQ(manager.tree().size(), 2u);
    EXPECT_EQ(manager.tree()[0].text, "媒体库");
    EXPECT_EQ(manager.tree()[1].text, "未命名播放列表");
    EXPECT_EQ(manager.playing(), manager.tree()[1].file);
    EXPECT_EQ(manager.editing(), manager.playing());
    EXPECT_TRUE(std::filesystem::is_regular_file(playlistFolder() + manager.playing()));
    // Without a command line the new list is made quietly: nothing is played and no question is
    // asked.
    EXPECT_TRUE(calls.empty());

    // A second index reads the file while the manager is still running, which shows that the list
    // was stored without waiting for shutDown.
    ListIndex saved;
    saved.load();
    EXPECT_EQ(saved.playing(), manager.playing());
}

// A new list is named in the language of the moment and keeps that name as
// stored.
TEST_F(ListManagerTest, TheUntitledListKeepsTheNameItWasGiven) {
    {
        // The list gets its name inside this block; the reload happens after the language has
        // changed back.
        ScopedLanguage english("en");
        manager.startUp({});
    }
    ListIndex again;
    again.load();
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[1].text, "Untitled Playlist");
}

TEST_F(ListManagerTest, CommandLineAtStartUp) {
    // This folder lies beside the playlist folder and not in it, because each case below deletes
    // the playlist folder.
    const std::string music = folder.file("music");
    std::filesystem::create_directories(music + "/inner");
    writeBytes(music + "/x.flac", "");
    writeBytes(music + "/inner/y.mp3", "");
    struct Case {
        const char* name;
        bool withPlayingList;
        bool inListManager;
        std::vector<std::string> commandLine;
        std::string tree;
        std::string current;
        std::vector<std::string> calls;
    };
    // Files from the command line go into an untitled list and start at position 0, leaving the
    // old playing list as stored. They are accepted by extension, as /m/p.flac does not exist. If
    // none qualifies, no new list appears, and the old one returns with its marked item made
    // current but not played.
    const Case cases[] = {
        {"files with a playing list: a new untitled list plays the first",
         true,
         false,
         {"/m/p.flac", "/m/q.mp3"},
         "1旧列表 1未命名播放列表",
         "p q",
         {"play 0"}},
        {"a folder joins with its files", true, false, {music}, "1旧列表 1未命名播放列表", "x y", {"play 0"}},
        {"a first run puts them into its one untitled list",
         false,
         false,
         {"/m/p.flac"},
         "1未命名播放列表",
         "p",
         {"play 0"}},
        {"the same with the list manager in use", false, true, {"/m/p.flac"}, "1未命名播放列表", "p", {"play 0"}},
        {"files with a playing list, the list manager in use",
         true,
         true,
         {"/m/p.flac", "/m/q.mp3"},
         "1旧列表 1未命名播放列表",
         "p q",
         {"play 0"}},
        {"nothing playable brings the playing list back",
         true,
         false,
         {"/m/readme.txt", "/m/setup.exe"},
         "1旧列表",
         "a b c",
         {"current 1"}},
    };
    for (const Case& c : cases) {
        // The same manager serves all cases, so its folder, the current list and the records are
        // emptied before each new start.
        std::filesystem::remove_all(playlistFolder());
        std::filesystem::create_directories(playlistFolder());
        current.clear();
        calls.clear();
        listManagerInUse = c.inListManager;
        if (c.withPlayingList) {
            startWithPlayingList(c.commandLine);
        } else {
            manager.startUp(c.commandLine);
        }
        EXPECT_EQ(treeShape(), c.tree) << c.name;
        // (A folder's files come in the order the file system lists them.)
        EXPECT_EQ(sorted(stems(current)), c.current) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(manager.editing(), manager.playing()) << c.name;
        // shutDown writes the playing list out, which is why the file is compared only after it.
        manager.shutDown();
        EXPECT_EQ(sorted(readList(manager.playing())), c.current) << c.name;
        if (c.withPlayingList) {
            EXPECT_EQ(readList("11111111.lpl"), "a b c") << c.name;
        }
    }
}

// The untitled list from startUp was made at this millisecond too, so three lists compete for one
// name.
TEST_F(ListManagerTest, TwoListsMadeInOneMillisecondDiffer) {
    manager.startUp({});
    const int first = manager.createPlaylist("一");
    const int second = manager.createPlaylist("二");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const std::string a = manager.tree()[static_cast<std::size_t>(entryNamed("一"))].file;
    const std::string b = manager.tree()[static_cast<std::size_t>(entryNamed("二"))].file;
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::is_regular_file(playlistFolder() + b));
    EXPECT_EQ(manager.createPlaylist(""), -1);
}

TEST_F(ListManagerTest, NewEntriesFindTheirParentAndCategoriesComeFirst) {
    manager.startUp({});  // the untitled list, selected
    // A category goes ahead of the playlists on its level and becomes the selected entry, which
    // makes it the parent of the next list.
    manager.createCategory("分类");
    EXPECT_EQ(treeShape(), "1分类 1未命名播放列表");
    manager.createPlaylist("甲");  // in the selected category
    manager.createPlaylist("乙");  // beside the selected playlist
    // The selected entry is now the playlist 乙, so the new category becomes its neighbour inside
    // 分类, and then moves ahead of both playlists there.
    manager.createCategory("丙");
    EXPECT_EQ(treeShape(), "1分类 2丙 2甲 2乙 1未命名播放列表");
    EXPECT_EQ(manager.selected(), entryNamed("丙"));
    EXPECT_EQ(manager.editing(), "");  // a category shows nothing
    EXPECT_TRUE(manager.renameEntry(entryNamed("甲"), "甲二"));
    EXPECT_FALSE(manager.renameEntry(0, "根"));

    ListIndex saved;
    saved.load();
    // The root and five entries. 甲二 is at 3, after the root, 分类 and 丙, and its new name is already
    // stored.
    ASSERT_EQ(saved.entries().size(), 6u);
    EXPECT_EQ(saved.entries()[3].text, "甲二");
}

TEST_F(ListManagerTest, DeletingAsksOnlyWhenListsWithTracksWouldGo) {
    struct Case {
        const char* name;
        const char* entry;
        bool answer;
        std::string question;  // "" when nothing is asked
        bool deleted;
    };
    // What counts is whether tracks would be lost, not whether the entry is a list or a category.
    // An empty list and a category of empty lists go without a question; the other two kinds are
    // asked about in different words.
    const Case cases[] = {
        {"an empty list", "空", true, "", true},
        {"a list with tracks", "满", true, "注意: 您确定要删除播放列表 \"满\" 吗 ?", true},
        {"declined", "满", false, "注意: 您确定要删除播放列表 \"满\" 吗 ?", false},
        {"a category of empty lists", "空分类", true, "", true},
        {"a category holding tracks", "分类", true, "注意: 您确定要删除分类 \"分类\" 下的全部播放列表吗 ?", true},
    };
    for (const Case& c : cases) {
        // Each case starts from the complete tree again, since the one before may have deleted
        // part of it.
        std::filesystem::remove_all(playlistFolder());
        std::filesystem::create_directories(playlistFolder());
        writeList("11111111.lpl", {song("a")});
        writeList("22222222.lpl", {});
        writeList("33333333.lpl", {song("b")});
        writeIndex("", "11111111.lpl",
                   "\t<list text=\"播放中\" path=\"11111111.lpl\" level=\"1\"/>\n"
                   "\t<list text=\"空分类\" level=\"1\"/>\n"
                   "\t<list text=\"空\" path=\"22222222.lpl\" level=\"2\"/>\n"
                   "\t<list text=\"分类\" level=\"1\"/>\n"
                   "\t<list text=\"满\" path=\"33333333.lpl\" level=\"2\"/>\n");
        manager.startUp({});
        // Drops whatever startUp recorded, so that only the calls of deleteEntry are compared.
        calls.clear();
        answer = c.answer;
        const int index = entryNamed(c.entry);
        EXPECT_EQ(manager.deleteEntry(index), c.deleted) << c.name;
        // The whole record is compared: deleting a list that is not playing must not stop or clear
        // anything.
        EXPECT_EQ(calls, c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question})
            << c.name;
        EXPECT_EQ(entryNamed(c.entry) >= 0, !c.deleted) << c.name;
    }
    // The category took its list's file with it.
    EXPECT_FALSE(std::filesystem::exists(playlistFolder() + "33333333.lpl"));
    // The list of the other category is untouched by the last case.
    EXPECT_TRUE(std::filesystem::exists(playlistFolder() + "22222222.lpl"));
    EXPECT_FALSE(manager.deleteEntry(0));
}

TEST_F(ListManagerTest, DeletingThePlayingListEmptiesTheCurrentListAndStops) {
    startWithPlayingList();
    playing = true;
    calls.clear();
    ASSERT_TRUE(manager.deleteEntry(entryNamed("旧列表")));
    // The question comes first and the current list is cleared only after the answer. No "stop" is
    // expected, as the clear hook ends playback.
    EXPECT_EQ(calls, (std::vector<std::string>{"注意: 您确定要删除播放列表 \"旧列表\" 吗 ?", "clear"}));
    EXPECT_FALSE(playing);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(manager.playing(), "");
    EXPECT_EQ(manager.editing(), "");
    EXPECT_EQ(manager.rowCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(playlistFolder() + "11111111.lpl"));
    manager.shutDown();  // writes no list anywhere
    EXPECT_FALSE(std::filesystem::exists(playlistFolder() + "11111111.lpl"));
}

TEST_F(ListManagerTest, RowsReorderedInTheListManagerKeepTheirOrderInThePlaylistWindow) {
    startWithPlayingList();
    listManagerInUse = true;
    // Taking row 2 to the front turns a b c into c a b. The answer holds the new positions of the
    // moved rows, and the playing mark stays with b rather than with its old position.
    EXPECT_EQ(manager.moveRows({2}, 0), std::vector<int>{0});
    EXPECT_EQ(stems(current), "c a b");
    EXPECT_EQ(stems(manager.managed()), "c a b");
    EXPECT_EQ(current.itemAt(current.playingPosition()).file_stem, "b");
    listManagerInUse = false;  // the switch to the playlist window
    manager.syncLists();
    manager.tick();
    EXPECT_EQ(stems(current), "c a b");
    EXPECT_EQ(readList("11111111.lpl"), "c a b");
    // Dropping rows where they are changes nothing.
    EXPECT_EQ(manager.moveRows({0, 1}, 2), (std::vector<int>{0, 1}));
    EXPECT_FALSE(manager.managed().modified);

    // With a blank item among them, and after the player changed the
    // current list: the rows and the current list keep one order.
    listManagerInUse = true;
    manager.removeRows({0});  // c
    EXPECT_EQ(manager.moveRows({1}, 0), std::vector<int>{0});
    EXPECT_EQ(stems(current), "b a");
    // The new files go to the end, which makes the rows b a d e.
    manager.dropFiles({"/m/d.flac", "/m/e.flac"});
    // Stands in for the player storing a measured length. The flag tells the manager that the
    // current list holds a change it has yet to take over.
    current.itemAt(0).time = 99;
    current.modified = true;
    // Rows 0 and 3 are b and e. Both go before row 2, which is d, and keep their order in the list
    // and not the order given here: a b e d.
    manager.moveRows({3, 0}, 2);
    EXPECT_EQ(stems(current), "a b e d");
    std::string rows;
    for (int row = 0; row < manager.rowCount(); ++row) {
        // Rows are read through the manager because the managed list still contains the blank item
        // left by c.
        rows += (rows.empty() ? "" : " ") + manager.rowItem(row).file_stem;
    }
    EXPECT_EQ(rows, "a b e d");
    manager.tick();
    EXPECT_EQ(readList("11111111.lpl"), "a b e d");
}

TEST_F(ListManagerTest, ALengthMeasuredInThePlaylistWindowIsSavedAndCopied) {
    startWithPlayingList();
    current.itemAt(0).time = 321;
    current.modified = true;
    // The length was set in the current list only; syncLists carries it to the rows.
    manager.syncLists();
    // 321 seconds are 5 * 60 + 21.
    EXPECT_EQ(manager.cellText(0, kColumnTime), "5:21");
    manager.tick();
    Playlist saved;
    loadPlaylistFile(saved, playlistFolder() + "11111111.lpl");
    ASSERT_EQ(saved.count(), 3);
    EXPECT_EQ(saved.itemAt(0).time, 321u);
}

TEST_F(ListManagerTest, RemovingThePlayingRowRestartsPlaybackAtItsPlace) {
    startWithPlayingList();
    listManagerInUse = true;
    playing = true;
    calls.clear();
    EXPECT_EQ(manager.removeRows({1}), 1);
    EXPECT_EQ(stems(current), "a c");
    // Playback stops before the playing item b goes. Its position 1 then belongs to c, and
    // playback starts again there.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "play 1"}));
    // The mark must have moved in the managed list as well, where positions can differ because of
    // the blank item.
    EXPECT_EQ(manager.managed().itemAt(manager.managed().playingPosition()).file_stem, "c");
}

TEST_F(ListManagerTest, RemovedRowsStayBlankUntilTheNextSave) {
    writeList("11111111.lpl", {song("x")}, 0);
    writeList("22222222.lpl", {song("a"), song("b"), song("c")});
    writeIndex("22222222.lpl", "11111111.lpl",
               "\t<list text=\"播放中\" path=\"11111111.lpl\" level=\"1\"/>\n"
               "\t<list text=\"编辑中\" path=\"22222222.lpl\" level=\"1\"/>\n");
    manager.startUp({});
    ASSERT_EQ(manager.rowCount(), 3);
    // Only row 0 is left, so the answer of 0 is a row that can still be selected.
    EXPECT_EQ(manager.removeRows({2, 1}), 0);  // the first removed row, limited to the last
    EXPECT_EQ(manager.rowCount(), 1);
    EXPECT_EQ(manager.managed().count(), 3);  // two blank items
    // Removing changes only the memory; the file follows at the next tick.
    EXPECT_EQ(readList("22222222.lpl"), "a b c");
    manager.tick();
    EXPECT_EQ(readList("22222222.lpl"), "a");
    // Saving leaves blank items out of the file but does not take them out of the list, so
    // positions held elsewhere stay valid.
    EXPECT_EQ(manager.managed().count(), 3);
    // Row 7 does not exist, so nothing is removed and -1 comes back. The current list below is a
    // different list and kept its item throughout.
    EXPECT_EQ(manager.removeRows({7}), -1);
    EXPECT_EQ(stems(current), "x");
}

TEST_F(ListManagerTest, RowsDroppedOnOtherLists) {
    writeList("11111111.lpl", {song("x", 3), song("y", 7)}, 0);
    writeList("22222222.lpl", {song("a", 1), song("b", 2), song("c", 3)});
    writeList("33333333.lpl", {song("t", 5)});
    // The text breaks off inside a tag, so this list cannot be read.
    writeBytes(playlistFolder() + "44444444.lpl", "<lumisto_playlist><track path=");
    writeIndex("22222222.lpl", "11111111.lpl",
               "\t<list text=\"播放中\" path=\"11111111.lpl\" level=\"1\"/>\n"
               "\t<list text=\"编辑中\" path=\"22222222.lpl\" level=\"1\"/>\n"
               "\t<list text=\"另一个\" path=\"33333333.lpl\" level=\"1\"/>\n"
               "\t<list text=\"坏的\" path=\"44444444.lpl\" level=\"1\"/>\n"
               "\t<list text=\"分类\" level=\"1\"/>\n");
    manager.startUp({});

    // On the playing list: after its largest number, marked, not playing.
    ASSERT_TRUE(manager.dropRowsOnEntry({2, 0}, entryNamed("播放中")));
    // Rows arrive in the order given, 2 and then 0, which is c before a. Their own numbers 3 and 1
    // are replaced by 8 and 9, counting on from the 7 of y.
    EXPECT_EQ(stems(current), "x y c a");
    EXPECT_EQ(current.itemAt(2).order, 8u);
    EXPECT_EQ(current.itemAt(3).order, 9u);
    EXPECT_TRUE(current.itemAt(3).marked);
    EXPECT_EQ(current.playingPosition(), 0);
    manager.tick();
    EXPECT_EQ(readList("11111111.lpl"), "x y c a");

    // On another list: with number 0, the list written back.
    ASSERT_TRUE(manager.dropRowsOnEntry({1}, entryNamed("另一个")));
    Playlist other;
    // Read without a tick in between: a list that is neither playing nor edited is written by the
    // drop itself.
    loadPlaylistFile(other, playlistFolder() + "33333333.lpl");
    ASSERT_EQ(stems(other), "t b");
    EXPECT_EQ(other.itemAt(1).order, 0u);

    // A damaged list, a category and the edited list take nothing.
    EXPECT_FALSE(manager.dropRowsOnEntry({1}, entryNamed("坏的")));
    // The unreadable file must keep its bytes. Writing it back after a failed load would replace
    // its content with just the dropped row.
    EXPECT_EQ(readBytes(playlistFolder() + "44444444.lpl"), "<lumisto_playlist><track path=");
    EXPECT_FALSE(manager.dropRowsOnEntry({1}, entryNamed("分类")));
    EXPECT_FALSE(manager.dropRowsOnEntry({1}, entryNamed("编辑中")));
    // Dropping copies the rows, so the edited list still has all three.
    EXPECT_EQ(readList("22222222.lpl"), "a b c");
}

TEST_F(ListManagerTest, PlayingFromTheManager) {
    writeList("11111111.lpl", {song("x")}, 0);
    writeList("22222222.lpl", {song("a"), song("b"), song("c")}, 2);
    writeIndex("", "11111111.lpl",
               "\t<list text=\"播放中\" path=\"11111111.lpl\" level=\"1\"/>\n"
               "\t<list text=\"另一个\" path=\"22222222.lpl\" level=\"1\"/>\n");
    manager.startUp({});
    calls.clear();
    // A double click on the entry plays its marked item.
    manager.playEntry(entryNamed("另一个"));
    // The stop is requested although nothing was playing. Position 2 comes from the mark stored in
    // the list file.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "play 2"}));
    EXPECT_EQ(manager.playing(), "22222222.lpl");
    EXPECT_EQ(manager.playingEntry(), entryNamed("另一个"));
    EXPECT_EQ(stems(current), "a b c");
    calls.clear();
    // The rows now belong to the list that was just started, so row 0 is its first item.
    manager.playRow(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "play 0"}));
    // Writes the index with the new playing list, and the list itself with its mark moved from 2
    // to 0.
    manager.shutDown();
    ListIndex saved;
    saved.load();
    EXPECT_EQ(saved.playing(), "22222222.lpl");
    Playlist list;
    loadPlaylistFile(list, playlistFolder() + "22222222.lpl");
    EXPECT_EQ(list.playingPosition(), 0);
}

TEST_F(ListManagerTest, OrdersAreRenumberedWhenSaved) {
    Playlist list;
    // The numbers include ties, gaps and zeros, and the largest one belongs to the item that is
    // blanked next.
    for (const std::uint32_t order : {7u, 0u, 3u, 7u, 0u, 10u}) {
        list.append(song("s" + std::to_string(order), order));
    }
    list.resetItem(5);  // a blank item counts for nothing
    renumberOrders(list);
    std::vector<std::uint32_t> orders;
    for (int p = 0; p < list.count(); ++p) {
        orders.push_back(list.itemAt(p).order);
    }
    // Each item gets the count of items whose number is not above its own. The two zeros become 2,
    // the 3 becomes 3 and both sevens become 5, so ties stay ties. The blank item keeps 0; had it
    // been counted, each of these would be one higher.
    EXPECT_EQ(orders, (std::vector<std::uint32_t>{5, 2, 3, 5, 2, 0}));
}

}  // namespace
