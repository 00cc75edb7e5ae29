/*
 * Checks the player's own playlist format by writing lists to a temporary folder, comparing the
 * bytes and loading them back. Loading returns the position of the first added track, -1 when
 * nothing was added and -2 when the file could not be read as a document; the playing marker is
 * handled apart from that result. The later tests cover odd input, names that are not UTF-8, and
 * loadKeptPlaylistFile, which sets a damaged file aside before the player can write over it.
 */
#include "library/own_playlist_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "library/playlist.h"
#include "support/test_support.h"

namespace {

// Without a start the item stands for the whole file. deriveNames fills the stem and folder name
// as loading does, so built and loaded items can be compared.
MediaItem track(const std::string& path, std::int32_t begin = -1) {
    MediaItem item;
    item.path = path;
    item.time_begin = begin;
    deriveNames(item);
    return item;
}

}  // namespace

TEST(OwnPlaylistFile, WritesTheDocumentExactly) {
    TempFolder temp;
    Playlist list;
    MediaItem first = track("/m/a & b.mp3");
    first.album = "Al<bum>";
    first.artist = "\"Art\"";
    first.title = "中文";
    first.time = 4294967295u;
    first.track_number = -3;
    first.order = 2147483648u;
    list.append(first);
    list.append(track(""));  // not written, not counted
    MediaItem cue = track("/m/disc.flac", 0);
    // Starts and ends are in hundredths of a second and time is in whole seconds, so an end of
    // 25050 goes with a time of 250.
    cue.time_end = 25050;
    cue.time = 250;
    list.append(cue);
    list.append(track("/m/disc.flac", 25050));
    // Position 3 in the list becomes playing="2" in the file, because the item without a path at
    // position 1 is not written. Writing the raw position would mark a track that does not exist.
    list.setPlaying(3);  // the third written track
    ASSERT_TRUE(savePlaylistFile(list, temp.file("list.lpl")));
    const std::string text = readBytes(temp.file("list.lpl"));
    // The whole text is compared, so the attribute order, tabs and escapes are all fixed here.
    // Largest unsigned values and a negative track number must be written without a change of
    // sign.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<lumisto_playlist playing=\"2\">\n"
              "\t<track path=\"/m/a &amp; b.mp3\" album=\"Al&lt;bum&gt;\" artist=\"&quot;Art&quot;\" title=\"中文\" "
              "time=\"4294967295\" time_begin=\"-1\" time_end=\"-1\" track_number=\"-3\" order=\"2147483648\"/>\n"
              "\t<track path=\"/m/disc.flac\" album=\"\" artist=\"\" title=\"\" time=\"250\" time_begin=\"0\" "
              "time_end=\"25050\" track_number=\"0\" order=\"0\"/>\n"
              "\t<track path=\"/m/disc.flac\" album=\"\" artist=\"\" title=\"\" time=\"0\" time_begin=\"25050\" "
              "time_end=\"-1\" track_number=\"0\" order=\"0\"/>\n"
              "</lumisto_playlist>\n");

    list.clearPlaying();
    ASSERT_TRUE(savePlaylistFile(list, temp.file("list.lpl")));
    EXPECT_NE(readBytes(temp.file("list.lpl")).find("playing=\"-1\""), std::string::npos);
    // An empty path and a folder that does not exist both report failure; saving does not create
    // folders.
    EXPECT_FALSE(savePlaylistFile(list, ""));
    EXPECT_FALSE(savePlaylistFile(list, temp.file("no/such/folder/x.lpl")));
}

TEST(OwnPlaylistFile, ReadsBackWhatItWrote) {
    TempFolder temp;
    Playlist list;
    MediaItem a = track("/m/a.mp3");
    a.title = "T";
    a.artist = "A";
    a.album = "B";
    // The largest 32-bit values show that neither time nor order passes through a signed number on
    // the way.
    a.time = 4294967295u;
    a.track_number = 7;
    a.order = 4000000000u;
    list.append(a);
    MediaItem b = track("/m/b.flac", 100);
    b.time_end = 200;
    list.append(b);
    list.setPlaying(1);
    ASSERT_TRUE(savePlaylistFile(list, temp.file("x.lpl")));

    Playlist loaded;
    EXPECT_EQ(loadPlaylistFile(loaded, temp.file("x.lpl")), 0);
    ASSERT_EQ(loaded.count(), 2);
    const MediaItem& first = loaded.itemAt(0);
    EXPECT_EQ(first.path, "/m/a.mp3");
    // The stem and the folder name are not in the file; loading derives them from the path again.
    EXPECT_EQ(first.file_stem, "a");
    EXPECT_EQ(first.folder_name, "m");
    EXPECT_EQ(first.title, "T");
    EXPECT_EQ(first.artist, "A");
    EXPECT_EQ(first.album, "B");
    EXPECT_EQ(first.time, 4294967295u);
    EXPECT_EQ(first.track_number, 7);
    EXPECT_EQ(first.order, 4000000000u);
    EXPECT_EQ(loaded.itemAt(1).time_begin, 100);
    EXPECT_EQ(loaded.itemAt(1).time_end, 200);
    EXPECT_EQ(loaded.playingPosition(), 1);
    // Loading twice adds nothing and still sets the marker.
    EXPECT_EQ(loadPlaylistFile(loaded, temp.file("x.lpl")), -1);
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.playingPosition(), 1);
}

TEST(OwnPlaylistFile, LenientReading) {
    TempFolder temp;
    struct Case {
        const char* name;
        const char* document;
        int result;
        int count;
        int playing;
    };
    // Bad pieces are dropped one by one, but a document that is not well formed adds nothing, not
    // even the track read before the break. A marker beyond the last kept track, as playing="1"
    // with one track, leaves nothing playing, while playing="x" reads as 0. A missing time_begin
    // equals -1, so the second "/c.mp3" is a duplicate and the one starting at 5 is not.
    const Case cases[] = {
        {"only a path", "<lumisto_playlist playing=\"0\"><track path=\"/a.mp3\"/></lumisto_playlist>", 0, 1, 0},
        {"elements without a path are skipped",
         "<lumisto_playlist playing=\"1\"><track/><track path=\"\"/><track path=\"/b.mp3\"/></lumisto_playlist>", 0, 1,
         -1},
        {"duplicates inside one file",
         "<lumisto_playlist><track path=\"/c.mp3\"/><track path=\"/c.mp3\" time_begin=\"-1\"/>"
         "<track path=\"/c.mp3\" time_begin=\"5\"/></lumisto_playlist>",
         0, 2, -1},
        {"another root", "<other><track path=\"/d.mp3\"/></other>", -1, 0, -1},
        {"not numbers",
         "<lumisto_playlist playing=\"x\"><track path=\"/e.mp3\" time=\"abc\" order=\"-1\"/>"
         "</lumisto_playlist>",
         0, 1, 0},
        {"not well formed", "<lumisto_playlist><track path=\"/f.mp3\">", -2, 0, -1},
    };
    for (const Case& c : cases) {
        writeBytes(temp.file("c.lpl"), c.document);
        Playlist list;
        EXPECT_EQ(loadPlaylistFile(list, temp.file("c.lpl")), c.result) << c.name;
        EXPECT_EQ(list.count(), c.count) << c.name;
        EXPECT_EQ(list.playingPosition(), c.playing) << c.name;
        // Each case with one track leaves out the start and the end and has no usable time, so
        // these are the defaults of an entry that gives only a path.
        if (c.count == 1) {
            EXPECT_EQ(list.itemAt(0).time_begin, -1) << c.name;
            EXPECT_EQ(list.itemAt(0).time_end, -1) << c.name;
            EXPECT_EQ(list.itemAt(0).time, 0u) << c.name;
        }
    }
    Playlist list;
    // A missing file and an empty path give the same result as a broken document.
    EXPECT_EQ(loadPlaylistFile(list, temp.file("missing.lpl")), -2);
    EXPECT_EQ(loadPlaylistFile(list, ""), -2);
    writeBytes(temp.file("n.lpl"), "<lumisto_playlist><track path=\"/n.mp3\" order=\"-1\"/></lumisto_playlist>");
    loadPlaylistFile(list, temp.file("n.lpl"));
    // order is unsigned with 32 bits, so "-1" wraps around to 4294967295.
    EXPECT_EQ(list.itemAt(0).order, 4294967295u);
}

TEST(OwnPlaylistFile, LoadingIntoAFilledListReplacesTheMarker) {
    TempFolder temp;
    writeBytes(temp.file("p.lpl"),
               "<lumisto_playlist playing=\"1\"><track path=\"/new1.mp3\"/><track path=\"/new2.mp3\"/>"
               "</lumisto_playlist>");
    Playlist list;
    MediaItem old = track("/old.mp3");
    list.append(old);
    list.append(track("/old2.mp3"));
    list.setPlaying(0);
    // The two old items keep positions 0 and 1, so the first new one is at 2.
    EXPECT_EQ(loadPlaylistFile(list, temp.file("p.lpl")), 2);
    // Index 1 counts positions of the whole list: the second old item.
    EXPECT_EQ(list.playingPosition(), 1);
    EXPECT_EQ(list.count(), 4);
}

// Linux names are bytes: a name from another system, or one a tag reader
// could not decode, must neither make the file unreadable nor change.
TEST(OwnPlaylistFile, NamesThatAreNotUtf8SurviveTenRoundsByteForByte) {
    TempFolder temp;
    const std::string path = temp.file("list.lpl");
    Playlist list;
    list.append(track("/m/good.mp3"));
    // The byte 0xFF never occurs in UTF-8, so it cannot be written to the document as it is
    // without making it invalid.
    MediaItem bad = track("/m/bad\xFF.mp3");
    bad.title = "\xB8\xE8\xC7\xFA";  // GBK, read without its code page
    // XML 1.0 does not allow the character 0x01, not even as a character reference, so it needs
    // the same care as a stray byte.
    bad.artist = std::string("ctl\x01", 4);
    list.append(bad);
    list.append(track("/m/\xEE\xBF\xBF-real-private-use.mp3"));
    list.setPlaying(1);
    ASSERT_TRUE(savePlaylistFile(list, path));
    // One round could hide a slow change, such as an escape that is escaped again at each save.
    // Every round is compared with the first list, not with the round before.
    for (int round = 0; round < 10; ++round) {
        // Each round reads what the last one wrote and writes it again.
        Playlist loaded;
        ASSERT_EQ(loadPlaylistFile(loaded, path), 0) << round;
        ASSERT_EQ(loaded.count(), 3) << round;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(loaded.itemAt(i).path, list.itemAt(i).path) << round;
            EXPECT_EQ(loaded.itemAt(i).title, list.itemAt(i).title) << round;
            EXPECT_EQ(loaded.itemAt(i).artist, list.itemAt(i).artist) << round;
        }
        EXPECT_EQ(loaded.playingPosition(), 1);
        ASSERT_TRUE(savePlaylistFile(loaded, path)) << round;
    }
}

TEST(OwnPlaylistFile, AKeptListThatDoesNotLoadIsSetAsideNotEmptied) {
    TempFolder temp;
    // Only a file that has content and fails to load is set aside. The empty one also gives -2,
    // but there is nothing in it to keep.
    const struct {
        const char* name;
        std::string bytes;
        int result;
        int count;
        bool setAside;
    } cases[] = {
        // What an earlier version wrote for a name with a stray byte: the
        // raw byte in the attribute. It reads, with the byte kept.
        {"a raw byte in a name",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto_playlist playing=\"0\">\n\t<track path=\"/a.mp3\"/>\n"
         "\t<track path=\"/bad\xFF.mp3\"/>\n</lumisto_playlist>\n",
         0, 2, false},
        {"cut short", "<?xml version=\"1.0\"?>\n<lumisto_playlist playing=\"0\">\n\t<track path=\"/a.mp3\"/>\n\t<tr",
         -2, 0, true},
        {"a new empty list", "", -2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, so the ".bad-1" of one case cannot be taken for that of
        // another.
        const std::string path = temp.file(std::string(c.name) + ".lpl");
        writeBytes(path, c.bytes);
        Playlist list;
        EXPECT_EQ(loadKeptPlaylistFile(list, path), c.result);
        EXPECT_EQ(list.count(), c.count);
        EXPECT_EQ(std::filesystem::exists(path + ".bad-1"), c.setAside);
        if (c.setAside) {
            // The copy set aside must hold the damaged bytes unchanged, so that tracks can still
            // be recovered from it.
            EXPECT_EQ(readBytes(path + ".bad-1"), c.bytes);
            // What the player writes next goes beside it, not over it.
            ASSERT_TRUE(savePlaylistFile(list, path));
            EXPECT_EQ(readBytes(path + ".bad-1"), c.bytes);
        }
    }
    Playlist raw;
    writeBytes(temp.file("raw.lpl"), cases[0].bytes);
    ASSERT_EQ(loadKeptPlaylistFile(raw, temp.file("raw.lpl")), 0);
    // The stray byte must be in the path as it was, or the file on disk would no longer be found
    // by that name.
    EXPECT_EQ(raw.itemAt(1).path, "/bad\xFF.mp3");
}
