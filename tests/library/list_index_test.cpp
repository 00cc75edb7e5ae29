/*
 * Checks how the tree of playlists is kept in Manage.lst and read back. Most tests change or
 * damage the index, then load it into a ListIndex and look at the entries, so what they see comes
 * from the disk and not from memory. Entry 0 is the root, which exists without being stored, and
 * stored entries follow it. The fixture points the data folders at a temporary folder before each
 * test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include "core/data_folders.h"
#include "library/list_index.h"
#include "support/test_support.h"

namespace {

// Time stands still, so file names made from the clock can be written down as constants and name
// clashes can be forced.
struct StillClock : MillisecondClock {
    std::uint32_t ms = 0x12345678;
    std::uint32_t nowMs() const override { return ms; }
};

// Each test has a data folder of its own: the tests of one program may run
// at the same time.
struct ListIndexTest : ::testing::Test {
    TempFolder folder;
    void SetUp() override {
        // The closing slash is needed because the folder names are formed by plain concatenation.
        const std::string base = folder.path().string() + "/";
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
    }
    void TearDown() override { initDataFolders(); }
};

TEST(ListFileName, HashesTheUtf16DigitsOfTheClock) {
    // FNV-1 over the UTF-16LE bytes of "12345678".
    EXPECT_EQ(playlistFileNameFor(0x12345678), "CB29FD5D.lpl");
}

TEST_F(ListIndexTest, ASavedTreeAndItsPlayingListSurviveAReload) {
    StillClock clock;
    ListIndex index;
    index.load();
    EXPECT_EQ(index.playingListPath(), "");
    const std::string name = index.newPlaylistFile(clock);
    EXPECT_EQ(name, "CB29FD5D.lpl");
    EXPECT_TRUE(std::filesystem::is_regular_file(playlistFolder() + name));
    // A second list made at the same millisecond does not take the name.
    EXPECT_NE(index.newPlaylistFile(clock), name);
    // The level of 0 given here is not kept: the entry takes its level from its parent and reads
    // back as 1 below the root.
    index.insertEntry(0, {"未命名播放列表", name, 0});
    index.setPlaying(name);
    ASSERT_TRUE(index.save());

    ListIndex again;
    again.load();
    EXPECT_EQ(again.playingListPath(), playlistFolder() + name);
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[1].text, "未命名播放列表");
    EXPECT_EQ(again.entries()[1].level, 1);
}

// The root, which is never stored, follows the language.
TEST_F(ListIndexTest, TheRootSpeaksTheLanguageOfTheMoment) {
    {
        // English lasts only to the end of this block. The reload below runs in the earlier
        // language, so the root changes its text while the stored name stays as it was.
        ScopedLanguage english("en");
        ListIndex index;
        index.load();
        EXPECT_EQ(index.entries()[0].text, "Media Library");
        index.insertEntry(0, {"Untitled Playlist", "", 0});
        index.save();
    }
    ListIndex again;
    again.load();
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[0].text, "媒体库");
    EXPECT_EQ(again.entries()[1].text, "Untitled Playlist");
}

TEST_F(ListIndexTest, NamesOutsideThePlaylistFolderAreNotTaken) {
    // Two names lead out of the folder, one as the playing list and one as an entry. The first is
    // read as no playing list and the second drops its whole entry; the entry without a path stays
    // as a category.
    writeBytes(playlistFolder() + "Manage.lst",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto_list_manage editing=\"\" "
               "playing=\"../../LUMISTO.CFG\">\n\t<list text=\"x\" path=\"/etc/passwd\" level=\"1\"/>\n"
               "\t<list text=\"分类\" level=\"1\"/>\n</lumisto_list_manage>\n");
    ListIndex index;
    index.load();
    EXPECT_EQ(index.playing(), "");
    ASSERT_EQ(index.entries().size(), 2u);
    EXPECT_EQ(index.entries()[1].text, "分类");
    EXPECT_EQ(index.entries()[1].file, "");
}

TEST_F(ListIndexTest, AnIndexThatDoesNotReadIsSetAsideBeforeTheNextSave) {
    const std::string index = playlistFolder() + "Manage.lst";
    const std::string damaged = "<?xml version=\"1.0\"?>\n<lumisto_list_manage playing=\"CB29FD5D.lpl\">\n\t<li";
    writeBytes(index, damaged);
    ListIndex lists;
    lists.load();
    // The damaged text is already set aside by load. It is compared again after the save, which
    // must write a new index without touching that copy.
    EXPECT_EQ(readBytes(index + ".bad-1"), damaged);
    lists.save();
    EXPECT_EQ(readBytes(index + ".bad-1"), damaged);
    EXPECT_TRUE(std::filesystem::exists(index));
}

TEST_F(ListIndexTest, DamagedIndexEntriesAreRepairedOrSkipped) {
    // Levels: missing, 0, negative, huge, two deeper, and a child of a
    // playlist. Names: a path, "..", the index itself, and a name given twice.
    writeBytes(playlistFolder() + "Manage.lst",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<lumisto_list_manage editing=\"Manage.lst\" playing=\"AAAAAAAA.lpl\">\n"
               "\t<list text=\"a\"/>\n"
               "\t<list text=\"b\" level=\"0\"/>\n"
               "\t<list text=\"c\" level=\"-4\" path=\"AAAAAAAA.lpl\"/>\n"
               "\t<list text=\"d\" level=\"99999999999999999999\"/>\n"
               "\t<list text=\"e\" level=\"4\" path=\"BBBBBBBB.lpl\"/>\n"
               "\t<list text=\"f\" level=\"3\" path=\"CCCCCCCC.lpl\"/>\n"
               "\t<list text=\"x1\" level=\"1\" path=\"sub/DDDDDDDD.lpl\"/>\n"
               "\t<list text=\"x2\" level=\"1\" path=\"..\"/>\n"
               "\t<list text=\"x3\" level=\"1\" path=\"Manage.lst\"/>\n"
               "\t<list text=\"x4\" level=\"1\" path=\"AAAAAAAA.lpl\"/>\n"
               "</lumisto_list_manage>\n");
    ListIndex index;
    index.load();
    EXPECT_EQ(index.editing(), "");
    EXPECT_EQ(index.playing(), "AAAAAAAA.lpl");
    std::string shape;
    for (const ListEntry& entry : index.entries()) {
        shape += entry.text + std::to_string(entry.level) + " ";
    }
    // Levels below 1 become 1. Entry d is a category at level 1, so e can go no deeper than 2
    // although it asks for 4. As e is a playlist and cannot have children, f stays beside it at 2.
    // The four x entries are gone.
    EXPECT_EQ(shape, "媒体库0 a1 b1 c1 d1 e2 f2 ");
    // The root counts as 0, which puts c at 3 after a and b. The later x4 with the same file name
    // did not displace it.
    EXPECT_EQ(index.findEntry("AAAAAAAA.lpl"), 3);
}

TEST_F(ListIndexTest, TreeOperationsKeepTheRootAndLimitTexts) {
    // Nothing is loaded first; the root is there as a parent from construction.
    ListIndex index;
    const int category = index.insertEntry(0, {"分类", "", 0});
    const int list = index.insertEntry(category, {std::string(60, 'n'), "AAAAAAAA.lpl", 0});
    EXPECT_EQ(index.entries()[static_cast<std::size_t>(list)].text.size(), 45u);
    EXPECT_FALSE(index.renameEntry(0, "x"));
    EXPECT_FALSE(index.renameEntry(list, ""));
    EXPECT_TRUE(index.renameEntry(list, "新名字"));
    // An empty answer means the request was refused. Moving or removing the root would take the
    // whole tree with it.
    EXPECT_TRUE(index.moveEntry(0, category).empty());
    std::vector<int> mapping;
    EXPECT_TRUE(index.removeEntry(0, mapping).empty());
    ASSERT_TRUE(index.save());
    ListIndex again;
    again.load();
    ASSERT_EQ(again.entries().size(), 3u);
    EXPECT_EQ(again.entries()[2].text, "新名字");
    EXPECT_EQ(again.entries()[2].level, 2);
}

}  // namespace
