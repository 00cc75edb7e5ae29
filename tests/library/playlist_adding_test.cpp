/*
 * Checks every way files get into a playlist: single paths, folders, playlist files and drops.
 * Each test builds real files in a temporary folder, adds them and looks at the returned position
 * and the items. The calls return the position of the first item that was added or found again, or
 * a negative number when there is none. Cue sheets split a media file into tracks, whose last end
 * comes from a length probe that the tests replace. The tag reader is shared by the whole program,
 * so the test that sets it also takes it away again.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/folder_entries.h"
#include "library/playlist.h"
#include "library_fixtures.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Gives the stems without their order but with repeats, so a file added twice still shows as a
// difference.
std::multiset<std::string> stems(const Playlist& list) {
    std::multiset<std::string> result;
    for (int p = 0; p < list.count(); ++p) {
        result.insert(list.itemAt(p).file_stem);
    }
    return result;
}

// Counts the calls to fakeTags, as the titles alone would not show a needless read. The test sets
// it to 0 before use.
int g_tagReads = 0;
void fakeTags(MediaItem& item) {
    ++g_tagReads;
    item.title = "tagged " + item.file_stem;
}

}  // namespace

TEST(PlaylistAdding, PlainFiles) {
    TempFolder temp;
    writeBytes(temp.file("a.mp3"), "");
    Playlist list;
    EXPECT_EQ(list.addPath(temp.file("a.mp3")), 0);
    // A file already listed gives its old position instead of an error, so a caller can select it
    // either way.
    EXPECT_EQ(list.addPath(temp.file("a.mp3")), 0);  // the same plain file twice
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.itemAt(0).time_begin, -1);
    EXPECT_EQ(list.itemAt(0).folder_name, temp.path().filename().string());

    // A Linux file name may hold a backslash; only playlist entries are converted.
    writeBytes(temp.file("x\\y.mp3"), "");
    // The returned position is used at once to look the item up; the path must still hold its
    // backslash.
    EXPECT_EQ(list.itemAt(list.addPath(temp.file("x\\y.mp3"))).path, temp.file("x\\y.mp3"));
    EXPECT_EQ(list.addPath(""), -1);
    EXPECT_EQ(list.addPath(temp.file("notes.txt")), -1);  // not a media file
    // A sheet has to be read to know its tracks, so a missing one fails, unlike the missing media
    // file below.
    EXPECT_EQ(list.addPath(temp.file("missing.cue")), -1);
    // A file that does not exist is still listed; opening it fails later.
    EXPECT_EQ(list.addPath(temp.file("later.ogg"), std::string("Given"), 42), 2);
    EXPECT_EQ(list.itemAt(2).title, "Given");
    EXPECT_EQ(list.itemAt(2).time, 42u);
}

TEST(PlaylistAdding, TagsAreReadOnlyWithoutATitle) {
    g_tagReads = 0;
    setTagReader(fakeTags);
    Playlist list;
    list.addPath("/m/one.mp3");
    // An empty title that is passed in still counts as given, so the tags are not read and the
    // title stays empty.
    list.addPath("/m/two.mp3", std::string());
    // The reader is cleared before the next addPath, which shows that adding works without one,
    // and the tests that follow do not get made-up titles.
    setTagReader(nullptr);
    list.addPath("/m/three.mp3");
    EXPECT_EQ(g_tagReads, 1);
    EXPECT_EQ(list.itemAt(0).title, "tagged one");
    EXPECT_EQ(list.itemAt(1).title, "");
    EXPECT_EQ(list.itemAt(2).title, "");
}

TEST(PlaylistAdding, MediaFileWithASheetAddsItsTracks) {
    FixedLengthProbe probe(std::int64_t{300} * 10000000);  // 300 s in 100-ns units
    TempFolder temp;
    writeBytes(temp.file("a.mp3"), "");
    writeBytes(temp.file("a.cue"), cueSheetText("a.mp3", {"00:00:00", "04:10:50"}));
    Playlist list;
    // The sheet in the folder names a.mp3 only, so b.mp3 is added as one plain item.
    EXPECT_EQ(list.addPath(temp.file("b.mp3")), 0);
    EXPECT_EQ(list.addPath(temp.file("a.mp3")), 1);
    ASSERT_EQ(list.count(), 3);
    const MediaItem& first = list.itemAt(1);
    EXPECT_EQ(first.path, temp.file("a.mp3"));
    EXPECT_EQ(first.title, "Song 1");
    EXPECT_EQ(first.artist, "The Band");
    EXPECT_EQ(first.album, "The Album");
    EXPECT_EQ(first.track_number, 1);
    // The first track starts at 0, not -1: a start of -1 would make it the whole file.
    EXPECT_EQ(first.time_begin, 0);
    // A track ends where the next one starts: 04:10:50 gives (4 * 60 + 10) * 100 + 50 = 25050.
    EXPECT_EQ(first.time_end, 25050);
    EXPECT_EQ(first.time, 250u);
    const MediaItem& last = list.itemAt(2);
    EXPECT_EQ(last.time_begin, 25050);
    // The last track has no successor, so its end is the probed length: 300 s are 30000
    // hundredths.
    EXPECT_EQ(last.time_end, 30000);
    // 30000 - 25050 = 4950 hundredths, and the half second is cut off, which leaves 49.
    EXPECT_EQ(last.time, 49u);
    // Only the last track needs the length, so the file is opened for it just once.
    EXPECT_EQ(probe.asked.size(), 1u);

    // Again, through the file or through the sheet: nothing new.
    EXPECT_EQ(list.addPath(temp.file("a.mp3")), 1);
    EXPECT_EQ(list.addPath(temp.file("a.cue")), 1);
    EXPECT_EQ(list.count(), 3);
}

TEST(PlaylistAdding, SheetsAreFoundInEveryDocumentedPlace) {
    // A probe without an answer stands for a file whose length cannot be found.
    FixedLengthProbe probe(std::nullopt);
    struct Case {
        const char* name;
        const char* sheetName;
        const char* fileValue;
        int tracks;
    };
    // A sheet whose name matches is taken whatever file it names, so "unrelated.wav" does no harm
    // there. With another name, its FILE value must match the media file, ignoring case. The last
    // case finds no sheet and gives one plain item.
    const Case cases[] = {
        {"whole name + .cue", "a.ape.cue", "unrelated.wav", 2},
        {"stem + .cue", "a.cue", "unrelated.wav", 2},
        {"stem + .cue in another case", "A.CUE", "unrelated.wav", 2},
        {"any sheet naming the file", "disc.cue", "A.APE", 2},
        {"a sheet naming another file", "disc.cue", "other.ape", 1},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        writeBytes(temp.file("a.ape"), "");
        // This file exists so that the sheet in the last case belongs to a real neighbour; its
        // tracks must not come in with a.ape.
        writeBytes(temp.file("other.ape"), "");
        writeBytes(temp.file(c.sheetName), cueSheetText(c.fileValue, {"00:00:00", "01:00:00"}));
        Playlist list;
        EXPECT_EQ(list.addPath(temp.file("a.ape")), 0) << c.name;
        EXPECT_EQ(list.count(), c.tracks) << c.name;
        // The tracks take the path of the file that was added, even when the sheet names another
        // one.
        EXPECT_EQ(list.itemAt(0).path, temp.file("a.ape")) << c.name;
        // The last track's length stays unknown without a probe answer.
        if (c.tracks == 2) {
            EXPECT_EQ(list.itemAt(1).time_end, 0) << c.name;
            EXPECT_EQ(list.itemAt(1).time, 0u) << c.name;
        }
    }
}

TEST(PlaylistAdding, PlaylistEntriesResolveAgainstThePlaylistFolder) {
    TempFolder temp;
    fs::create_directories(temp.path() / "lists" / "sub");
    writeBytes(temp.file("lists/sub/b.ogg"), "");
    writeBytes(temp.file("lists/x.m3u"), "#EXTM3U\n#EXTINF:12,Bee\nsub\\b.ogg\n#EXTINF:1,Abs\n/abs/c.mp3\n");
    // Entries could also be resolved by changing the working directory, which would affect the
    // whole process; the value is kept to show that this does not happen.
    const std::string before = fs::current_path().string();
    Playlist list;
    EXPECT_EQ(list.openPlaylistFile(temp.file("lists/x.m3u")), 0);
    ASSERT_EQ(list.count(), 2);
    // The backslash of the entry is converted and the folder of the playlist put before it.
    EXPECT_EQ(list.itemAt(0).path, temp.file("lists/sub/b.ogg"));
    EXPECT_EQ(list.itemAt(0).title, "Bee");
    EXPECT_EQ(list.itemAt(0).time, 12u);
    // An absolute entry is kept as it is, and it is listed although the file does not exist.
    EXPECT_EQ(list.itemAt(1).path, "/abs/c.mp3");
    EXPECT_EQ(fs::current_path().string(), before);                 // the working directory is left alone
    EXPECT_EQ(list.openPlaylistFile(temp.file("lists/x.m3u")), 0);  // found again, nothing added
    EXPECT_EQ(list.count(), 2);
}

TEST(PlaylistAdding, UnrecognisedPlaylistsAreReadAsPlainPathLists) {
    TempFolder temp;
    fs::create_directories(temp.path() / "dir" / "deeper");
    writeBytes(temp.file("dir/deeper/d.wav"), "");
    // No "#EXTM3U": every line is a path, a folder line is scanned.
    writeBytes(temp.file("plain.m3u"), "  a.mp3  \r\n\r\n#comment.mp3\ndir\nnotes.txt\n");
    Playlist list;
    EXPECT_EQ(list.openPlaylistFile(temp.file("plain.m3u")), 0);
    // Spaces and the carriage return around "a.mp3" are trimmed, and the blank line is skipped.
    // "#comment.mp3" is a name like any other here, "dir" brings in d.wav from below it, and
    // notes.txt is no media file.
    EXPECT_EQ(stems(list), (std::multiset<std::string>{"a", "#comment", "d"}));
    EXPECT_EQ(list.itemAt(0).path, temp.file("a.mp3"));

    EXPECT_EQ(list.openPlaylistFile(""), -2);
    // A file that cannot be opened gives -2, whereas one that was read but holds no entries gives
    // -1, as below.
    EXPECT_EQ(list.openPlaylistFile(temp.file("missing.pls")), -2);
    writeBytes(temp.file("empty.pls"), "[playlist]\n");
    EXPECT_EQ(list.openPlaylistFile(temp.file("empty.pls")), -1);
}

TEST(PlaylistAdding, FoldersAreScannedRecursivelyOnce) {
    TempFolder temp;
    fs::create_directories(temp.path() / "music" / "cd1" / "inner");
    fs::create_directories(temp.path() / "music" / "cd2");
    writeBytes(temp.file("music/top.mp3"), "");
    writeBytes(temp.file("music/cover.jpg"), "");
    writeBytes(temp.file("music/cd1/one.flac"), "");
    writeBytes(temp.file("music/cd1/inner/two.ogg"), "");
    writeBytes(temp.file("music/cd2/three.wav"), "");
    // A loop back to the top and a second way into cd2.
    fs::create_directory_symlink(temp.path() / "music", temp.path() / "music" / "cd1" / "inner" / "loop");
    fs::create_directory_symlink(temp.path() / "music" / "cd2", temp.path() / "music" / "again");
    Playlist list;
    EXPECT_EQ(list.addFolder(temp.file("music")), 0);
    // Each file shows up once, although cd2 can be reached by two ways and top.mp3 again through
    // the loop; cover.jpg is left out.
    EXPECT_EQ(stems(list), (std::multiset<std::string>{"top", "one", "two", "three"}));
    EXPECT_EQ(list.addFolder(""), -1);
    EXPECT_EQ(list.addFolder(temp.file("nowhere")), -1);
    // The way in that sorts first (music/again) took cd2 in.
    EXPECT_EQ(list.addFolder(temp.file("music/again")), list.findPath(temp.file("music/again/three.wav")));
}

// File systems list a folder in the order of their own; a folder joins the
// list as a file manager shows it, its subfolders where their names fall.
TEST(PlaylistAdding, FoldersJoinInTheOrderAFileManagerShows) {
    TempFolder temp;
    // The names are created out of order on purpose, and mix case, leading zeros and subfolders
    // among the files.
    const std::vector<std::string> created{"track 10.mp3", "B.mp3", "Track 2.mp3", "cd10/x.mp3", "a.mp3",
                                           "track 1.mp3",  "cd2/y.mp3", "A.mp3",   "track 01.mp3"};
    for (const std::string& name : created) {
        fs::create_directories((temp.path() / name).parent_path());
        writeBytes(temp.file(name), "");
    }
    Playlist list;
    list.addFolder(temp.path().string());
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        // Paths relative to the folder keep the subfolder in the name, so its place among the
        // files is checked too.
        names.push_back(fs::relative(list.itemAt(i).path, temp.path()).string());
    }
    // cd2 comes before cd10 by the value of the number, and both stand between the files where
    // their names fall. "track 01" and "track 1" have the same value, so their bytes decide.
    EXPECT_EQ(names, (std::vector<std::string>{"A.mp3", "a.mp3", "B.mp3", "cd2/y.mp3", "cd10/x.mp3", "track 01.mp3",
                                               "track 1.mp3", "Track 2.mp3", "track 10.mp3"}));

    // Equal numbers are decided by bytes only if the rest is equal too: "x01a" comes before "x1b"
    // because of the letter, though after "x1", which is shorter.
    const std::vector<std::string> ordered{"", "0", "00", "01", "1", "2", "9", "10", "x", "x1", "x01a", "x1b", "X2", "y"};
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        // Checking each neighbour both ways shows that the order is strict: no two of these names
        // count as equal.
        EXPECT_TRUE(fileManagerLess(ordered[i], ordered[i + 1])) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_FALSE(fileManagerLess(ordered[i + 1], ordered[i])) << ordered[i + 1] << " !< " << ordered[i];
    }
}

TEST(PlaylistAdding, DeeplyNestedFoldersDoNotExhaustTheStack) {
    TempFolder temp;
    // Ten thousand folders make a path of about 20000 bytes, well over the 4096 that Linux allows.
    // A scan calling itself for each level would also need that many stack frames.
    constexpr int kDepth = 10000;
    // Build the chain relative to open descriptors: its full path is far
    // longer than the system's path limit.
    int fd = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < kDepth; ++i) {
        // The only media file lies three folders down, where its path is still short enough to be
        // opened by name.
        if (i == 3) {
            ::close(::openat(fd, "x.mp3", O_CREAT | O_WRONLY, 0644));
        }
        ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        // Just one descriptor is held at a time; the parent's is closed before moving on, or the
        // chain would run into the limit on open files.
        fd = next;
        ASSERT_GE(fd, 0);
    }
    ::close(fd);
    Playlist list;
    EXPECT_EQ(list.addFolder(temp.path().string()), 0);
    // The file near the top must be found even though the folders below it go on past the path
    // limit.
    EXPECT_EQ(list.count(), 1);

    // Remove the chain one level at a time from the top: the grandchild
    // moves up into the child's place.
    const int top = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    for (;;) {
        const int child = ::openat(top, "d", O_RDONLY | O_DIRECTORY);
        if (child < 0) {
            break;
        }
        ::unlinkat(child, "x.mp3", 0);
        // Moving the grandchild up to "t" leaves the child empty, and only an empty folder can be
        // removed. x.mp3 was deleted just before for the same reason; on levels without it that
        // call simply fails.
        const bool deeper = ::renameat(child, "d", top, "t") == 0;
        ::close(child);
        ASSERT_EQ(::unlinkat(top, "d", AT_REMOVEDIR), 0);
        // The name "d" is free only now that the child is gone. When there was no grandchild, the
        // last folder has been removed and the loop ends.
        if (!deeper || ::renameat(top, "t", top, "d") != 0) {
            break;
        }
    }
    ::close(top);
}

TEST(PlaylistAdding, DroppedFiles) {
    TempFolder temp;
    fs::create_directories(temp.path() / "folder" / "sub");
    writeBytes(temp.file("folder/sub/f.mp3"), "");
    writeBytes(temp.file("loose.wma"), "");
    // loose.wma is named here and also dropped directly below, and must be listed only once.
    writeBytes(temp.file("list.m3u"), "#EXTM3U\n#EXTINF:3,From list\nloose.wma\n#EXTINF:3,Listed\nlisted.mp3\n");
    Playlist list;
    list.addPath("/old/item.mp3");
    // An empty drop must not clear the list, even though false asks for the old items to be
    // replaced.
    EXPECT_EQ(list.addDroppedFiles({}, false), -1);
    EXPECT_EQ(list.count(), 1);
    // With false the dropped files replace the list, so /old/item.mp3 is gone and the first new
    // item is at 0.
    EXPECT_EQ(list.addDroppedFiles({temp.file("folder"), temp.file("list.m3u"), temp.file("loose.wma")}, false), 0);
    EXPECT_EQ(stems(list), (std::multiset<std::string>{"f", "loose", "listed"}));
    EXPECT_EQ(list.findPath(temp.file("list.m3u")), -1);  // read as a playlist, not added
    // With true the list is kept. The file is found at 1, behind f from the folder, and nothing is
    // added.
    EXPECT_EQ(list.addDroppedFiles({temp.file("loose.wma")}, true), 1);
    EXPECT_EQ(list.count(), 3);
}

// Whatever way an entry arrives, a file already in the list is found, not
// added again: the same plain file twice, names that differ only in case
// (two files on Linux), playlists that repeat entries, a sheet's tracks, a
// sheet beside its media file, and the own format's exact identity.
TEST(PlaylistAdding, SamePathResultsThroughEveryWayOfAdding) {
    FixedLengthProbe probe(std::nullopt);
    // One step of a case. The result is the position the call must return, so a repeated step
    // shows whether the existing item was found.
    struct Action {
        char kind;  // 'p' addPath, 'f' addFolder, 'l' openPlaylistFile, 'd' addDroppedFiles
        std::vector<std::string> names;
        int result;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // name, content ("@" = the folder's path)
        std::vector<Action> actions;
        // The start is listed beside the name because the tracks of one sheet all share the same
        // file name.
        std::vector<std::pair<std::string, std::int32_t>> items;  // name, time_begin, in display order
    };
    // The second track starts after one minute, which is 6000 in hundredths of a second.
    const std::string sheet = cueSheetText("a.mp3", {"00:00:00", "01:00:00"});
    // The own format needs absolute paths here, and the folder is known only at run time, so "@"
    // holds its place.
    const std::string lpl =
        "<lumisto_playlist playing=\"-1\">"
        "<track path=\"@/a.mp3\"/><track path=\"@/a.mp3\" time_begin=\"500\"/>"
        "<track path=\"@/b.mp3\"/><track path=\"@/b.mp3\"/></lumisto_playlist>";
    // Reading the same M3U again returns 1, the position of its first entry b.mp3, but reading the
    // same lpl again returns -1. The lpl adds a.mp3 with start 500 beside the plain a.mp3, because
    // there the start is part of the identity. Once a sheet has split a file, adding the media
    // file finds the first track and does not add the whole file as well.
    const Case cases[] = {
        {"a plain file twice", {{"a.mp3", ""}}, {{'p', {"a.mp3"}, 0}, {'p', {"a.mp3"}, 0}}, {{"a.mp3", -1}}},
        {"names that differ in case",
         {{"a.mp3", ""}, {"A.mp3", ""}},
         {{'p', {"a.mp3"}, 0}, {'p', {"A.mp3"}, 1}, {'p', {"A.mp3"}, 1}},
         {{"a.mp3", -1}, {"A.mp3", -1}}},
        {"an M3U repeating entries",
         {{"a.mp3", ""},
          {"b.mp3", ""},
          {"l.m3u", "#EXTM3U\n#EXTINF:1,B\nb.mp3\n#EXTINF:1,A\na.mp3\n#EXTINF:1,B\nb.mp3\n"}},
         {{'p', {"a.mp3"}, 0}, {'l', {"l.m3u"}, 1}, {'l', {"l.m3u"}, 1}},
         {{"a.mp3", -1}, {"b.mp3", -1}}},
        {"a PLS repeating entries",
         {{"b.mp3", ""},
          {"l.pls", "[playlist]\nFile1=b.mp3\nLength1=1\nFile2=c.mp3\nLength2=1\nFile3=b.mp3\nLength3=1\n"}},
         {{'l', {"l.pls"}, 0}, {'p', {"c.mp3"}, 1}},
         {{"b.mp3", -1}, {"c.mp3", -1}}},
        {"a sheet added twice",
         {{"a.mp3", ""}, {"a.cue", sheet}},
         {{'p', {"a.cue"}, 0}, {'p', {"a.cue"}, 0}},
         {{"a.mp3", 0}, {"a.mp3", 6000}}},
        {"a sheet beside its media file",
         {{"b.mp3", ""}, {"a.mp3", ""}, {"a.cue", sheet}},
         {{'p', {"b.mp3"}, 0}, {'p', {"a.mp3"}, 1}, {'p', {"a.cue"}, 1}, {'p', {"a.mp3"}, 1}},
         {{"b.mp3", -1}, {"a.mp3", 0}, {"a.mp3", 6000}}},
        {"a folder holding a file and its sheet",
         {{"a.mp3", ""}, {"a.cue", sheet}},
         {{'f', {""}, 0}, {'f', {""}, 0}, {'p', {"a.mp3"}, 0}},
         {{"a.mp3", 0}, {"a.mp3", 6000}}},
        {"a drop of a file, a list naming it and the file again",
         {{"a.mp3", ""}, {"l.m3u", "#EXTM3U\n#EXTINF:1,A\na.mp3\n"}},
         {{'d', {"a.mp3", "l.m3u", "a.mp3"}, 0}, {'d', {"a.mp3"}, 0}},
         {{"a.mp3", -1}}},
        {"the own format's identity is the path and the start",
         {{"a.mp3", ""}, {"b.mp3", ""}, {"l.lpl", lpl}},
         {{'p', {"a.mp3"}, 0}, {'l', {"l.lpl"}, 1}, {'l', {"l.lpl"}, -1}},
         {{"a.mp3", -1}, {"a.mp3", 500}, {"b.mp3", -1}}},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        const std::string folder = temp.path().string();
        for (const auto& [name, content] : c.files) {
            std::string text = content;
            // The search goes on behind the inserted folder, so an "@" in the folder's own path is
            // not replaced again, which would never end.
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size())) {
                text.replace(at, 1, folder);
            }
            writeBytes(temp.file(name), text);
        }
        Playlist list;
        for (const Action& action : c.actions) {
            std::vector<std::string> paths;
            for (const std::string& name : action.names) {
                // An empty name means the temporary folder itself, as the addFolder steps need it.
                paths.push_back(name.empty() ? folder : temp.file(name));
            }
            // No case expects -3, so an action with an unknown kind fails the check below.
            int result = -3;
            switch (action.kind) {
            case 'p':
                result = list.addPath(paths[0]);
                break;
            case 'f':
                result = list.addFolder(paths[0]);
                break;
            case 'l':
                result = list.openPlaylistFile(paths[0]);
                break;
            case 'd':
                // The list is kept here, so a second drop has to find the items of the first.
                result = list.addDroppedFiles(paths, true);
                break;
            }
            EXPECT_EQ(result, action.result) << c.name << ": " << action.kind << " " << action.names[0];
        }
        std::vector<std::pair<std::string, std::int32_t>> items;
        for (int p = 0; p < list.count(); ++p) {
            items.emplace_back(fs::path(list.itemAt(p).path).filename().string(), list.itemAt(p).time_begin);
        }
        // Comparing the whole list in order catches both an item added twice and one put in the
        // wrong place.
        EXPECT_EQ(items, c.items) << c.name;
    }
}
