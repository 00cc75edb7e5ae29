// XSPF lists written by "save as" and opened again, as a user moves a list
// between Lumisto and another player.
#include <gtest/gtest.h>

#include <string>

#include "library/playlist.h"
#include "library/xspf_writer.h"
#include "platform/xml_document.h"
#include "support/test_support.h"

namespace {

void untagged(MediaItem& item) {
    item.title = "tags of " + item.file_stem;
}

}  // namespace

TEST(XspfPlaylist, SaveAsAndOpenAgain) {
    TempFolder temp;
    for (const char* name : {"a & b.flac", "中文 #1.opus", "album.flac", "untitled.ogg"}) {
        writeBytes(temp.file(name), "");
    }
    writeBytes(temp.file("album.cue"),
               "FILE \"album.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
               "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n"
               "    INDEX 01 01:00:00\n");
    Playlist list;
    list.addPath(temp.file("a & b.flac"), std::string("Song <1>"), 61);
    list.itemAt(0).artist = "Singer";
    list.itemAt(0).album = "Record";
    list.addPath(temp.file("中文 #1.opus"), std::string("晨光"), 0);
    list.addPath(temp.file("album.cue"));
    list.addPath(temp.file("untitled.ogg"), std::string(), 0);
    ASSERT_EQ(list.count(), 5);

    const std::string saved = temp.file("list.XSPF");
    ASSERT_TRUE(savePlaylistAs(list, saved));
    XmlDocument document;
    ASSERT_TRUE(document.load(saved));
    const std::vector<XmlElement> tracks = document.selectNodes("playlist/trackList/track");
    ASSERT_EQ(tracks.size(), 4u);  // the sheet's file once
    EXPECT_EQ(tracks[1].firstChild("location").text(),
              "file://" + temp.path().string() + "/%E4%B8%AD%E6%96%87%20%231.opus");
    EXPECT_EQ(tracks[0].firstChild("duration").text(), "61000");
    EXPECT_FALSE(tracks[1].firstChild("duration"));

    setTagReader(untagged);
    Playlist opened;
    EXPECT_EQ(opened.openPlaylistFile(saved), 0);
    setTagReader(nullptr);
    ASSERT_EQ(opened.count(), 5);
    const MediaItem& first = opened.itemAt(0);
    EXPECT_EQ(first.path, temp.file("a & b.flac"));
    EXPECT_EQ(first.title, "Song <1>");
    EXPECT_EQ(first.artist, "Singer");
    EXPECT_EQ(first.album, "Record");
    EXPECT_EQ(first.time, 61u);
    EXPECT_EQ(opened.itemAt(1).path, temp.file("中文 #1.opus"));
    EXPECT_EQ(opened.itemAt(1).title, "晨光");
    EXPECT_EQ(opened.itemAt(2).time_begin, 0);  // the sheet's tracks again
    EXPECT_EQ(opened.itemAt(3).title, "Two");
    // A track the list gives no title for reads its tags.
    EXPECT_EQ(opened.itemAt(4).title, "tags of untitled");

    // Any other name is saved in Lumisto's own format.
    ASSERT_TRUE(savePlaylistAs(list, temp.file("list.lpl")));
    EXPECT_TRUE(document.load(temp.file("list.lpl")));
    EXPECT_TRUE(document.selectSingleNode("lumisto_playlist"));
}
