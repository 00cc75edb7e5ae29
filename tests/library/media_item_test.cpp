/*
 * Checks the plain functions around a media item: telling files apart by extension, deriving names
 * from a path, the texts shown for title, album and duration, and making playlist entries
 * absolute. Most tests run a table of inputs through one function. The last test ties the file
 * dialog filters to the extension lists, so that a format added to one but not the other is
 * noticed.
 */
#include "library/media_item.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "library/file_filters.h"

TEST(MediaItem, ExtensionTest) {
    struct Case {
        const char* path;
        const char* extension;
        bool expected;
    };
    // An extension counts only after a dot, at the very end of the path. So "/m/amp3" fails for
    // want of the dot, and "/m/a.mp3pro" is no mp3 although it contains ".mp3".
    const Case cases[] = {
        {"mp3", "mp3", false},  // the name must be longer than the extension
        {".mp3", "mp3", true},
        {"A.MP3", "mp3", true},
        {"/m/a.Mp3", "MP3", true},
        {"/m/amp3", "mp3", false},
        {"/m/a.mp3.cue", "mp3", false},
        {"/m/a.mp3pro", "mp3", false},
        {"/m/a.mp3pro", "mp3pro", true},
        {"/m/a.FLAC", "flac", true},
        {"/m/a.\xC3\x84PE", "\xC3\xA4pe", false},  // only ASCII letters are folded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasExtension(c.path, c.extension), c.expected) << c.path << " " << c.extension;
    }
}

TEST(MediaItem, Classification) {
    // The sizes are fixed here, so adding or dropping an extension means changing these numbers
    // too.
    EXPECT_EQ(mediaExtensions().size(), 44u);
    EXPECT_EQ(playlistExtensions().size(), 10u);
    for (std::string_view extension : mediaExtensions()) {
        EXPECT_TRUE(isMediaFile("/a/b." + std::string(extension))) << extension;
        // The two kinds must not overlap, or a playlist could be taken for a media file.
        EXPECT_FALSE(isPlaylistFile("/a/b." + std::string(extension))) << extension;
    }
    for (std::string_view extension : playlistExtensions()) {
        EXPECT_TRUE(isPlaylistFile("/a/b." + std::string(extension))) << extension;
    }
    EXPECT_FALSE(isMediaFile("/a/b.cue"));
    EXPECT_FALSE(isMediaFile("/a/b.txt"));
    EXPECT_TRUE(isMediaFile("/a/B.OPUS"));
    EXPECT_TRUE(isPlaylistFile("/a/b.xspf"));

    struct Case {
        const char* path;
        MediaType type;
    };
    // Several extensions may share a type, as mpg and mpeg do, and a media file without a type of
    // its own, such as flac, gives kMediaTypeOther. The bare name "mp3" has no dot and so no
    // extension.
    const Case types[] = {
        {"a.mp3", kMediaTypeMp3}, {"a.MPG", kMediaTypeMpeg},  {"a.mpeg", kMediaTypeMpeg}, {"a.ogg", kMediaTypeOgg},
        {"a.wav", kMediaTypeWav}, {"a.asf", kMediaTypeAsf},   {"a.avi", kMediaTypeAvi},   {"a.wma", kMediaTypeWma},
        {"a.wmv", kMediaTypeWmv}, {"a.swf", kMediaTypeFlash}, {"a.flv", kMediaTypeFlash}, {"a.flac", kMediaTypeOther},
        {"mp3", kMediaTypeOther},
    };
    for (const Case& c : types) {
        EXPECT_EQ(mediaTypeOf(c.path), c.type) << c.path;
    }
}

TEST(MediaItem, NamesAndDisplay) {
    MediaItem item;
    // -1 in both times marks an item that is a whole file and not a part of one.
    EXPECT_EQ(item.time_begin, -1);
    EXPECT_EQ(item.time_end, -1);
    item.path = "/music/Album One/02 Song.name.flac";
    deriveNames(item);
    // Only the last dot ends the stem, so "02 Song.name.flac" keeps its inner dot.
    EXPECT_EQ(item.file_stem, "02 Song.name");
    EXPECT_EQ(item.folder_name, "Album One");
    // With no tags set, the title falls back to the file stem and the album to the folder name;
    // once set, the tags win.
    EXPECT_EQ(displayTitle(item), "02 Song.name");
    EXPECT_EQ(displayAlbum(item), "Album One");
    item.title = "T";
    item.album = "A";
    EXPECT_EQ(displayTitle(item), "T");
    EXPECT_EQ(displayAlbum(item), "A");
    EXPECT_EQ(folderOf(item.path), "/music/Album One/");
    // A file directly below "/" has no folder name.
    EXPECT_EQ(folderNameOf("/a.mp3"), "");
    EXPECT_EQ(fileStemOf("noext"), "noext");

    // Zero gives an empty text, as the length is not known. Hours appear from 3600 on and are not
    // limited to two digits: the largest 32-bit value is 1193046 * 3600 + 28 * 60 + 15.
    const std::pair<std::uint32_t, const char*> durations[] = {
        {0, ""},           {5, "0:05"},       {59, "0:59"},
        {60, "1:00"},      {187, "3:07"},     {3599, "59:59"},
        {3600, "1:00:00"}, {3723, "1:02:03"}, {4294967295u, "1193046:28:15"},
    };
    for (const auto& [seconds, text] : durations) {
        EXPECT_EQ(durationText(seconds), text) << seconds;
    }
}

TEST(MediaItem, MakingPathsAbsolute) {
    struct Case {
        const char* path;
        const char* base;
        const char* fromFile;  // the path as a playlist entry
        const char* absolute;  // that entry made absolute against base
    };
    // Backslashes turn into slashes in relative entries, and a leading one is dropped, so
    // "\music\a.mp3" lands below the base. Drive paths and web addresses stay as they are. A file
    // URL is decoded only for an empty host or localhost, and an incomplete escape such as "%2."
    // is left in place. ".." is not resolved.
    const Case cases[] = {
        {"sub\\b.ogg", "/lists/", "sub/b.ogg", "/lists/sub/b.ogg"},
        {"sub/b.ogg", "/lists", "sub/b.ogg", "/lists/sub/b.ogg"},
        {"\\music\\a.mp3", "/lists/", "music/a.mp3", "/lists/music/a.mp3"},
        {"/abs/a.mp3", "/lists/", "/abs/a.mp3", "/abs/a.mp3"},
        {"C:\\Music\\a.mp3", "/lists/", "C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        {"http://host/a\\b.mp3", "/lists/", "http://host/a\\b.mp3", "http://host/a\\b.mp3"},
        {"..\\up.mp3", "/lists/x/", "../up.mp3", "/lists/x/../up.mp3"},
        {"file:///home/u/A%20b%e4%b8%ad.mp3", "/lists/", "/home/u/A b中.mp3", "/home/u/A b中.mp3"},
        {"FILE://localhost/m/a%2.mp3", "/lists/", "/m/a%2.mp3", "/m/a%2.mp3"},
        {"file://server/share/a.mp3", "/lists/", "file://server/share/a.mp3", "file://server/share/a.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathFromPlaylistFile(c.path), c.fromFile) << c.path;
        // Conversion comes first, because makeAbsolutePath itself leaves backslashes alone.
        EXPECT_EQ(makeAbsolutePath(pathFromPlaylistFile(c.path), c.base), c.absolute) << c.path;
    }
    // Linux paths keep their backslashes; an empty base is the working directory.
    EXPECT_EQ(makeAbsolutePath("/m/a\\b.mp3", "/x/"), "/m/a\\b.mp3");
    const std::string relative = makeAbsolutePath("a.mp3", "");
    EXPECT_EQ(relative.front(), '/');
    EXPECT_TRUE(relative.ends_with("/a.mp3"));
}

TEST(MediaItem, DialogFiltersCoverTheExtensions) {
    ASSERT_EQ(mediaFileFilters().size(), 23u);
    ASSERT_EQ(playlistFileFilters().size(), 8u);
    EXPECT_EQ(mediaFileFilters()[0].label, "所有音频视频文件");
    EXPECT_EQ(mediaFileFilters()[3].label, "常见音乐");
    EXPECT_EQ(mediaFileFilters()[4].label, "AIFF 音频文件 (*.aif; *.aifc; *.aiff)");
    // The first row offers exactly the media extensions.
    std::set<std::string> offered;
    std::string patterns(mediaFileFilters()[0].patterns);
    std::size_t start = 0;
    // Splits the patterns at each ';'. For the last one end is npos, so the length is huge and
    // substr stops at the end of the text.
    while (start < patterns.size()) {
        std::size_t end = patterns.find(';', start);
        std::string pattern = patterns.substr(start, end - start);
        // For a piece of nothing but spaces the search gives npos, which erases the whole piece;
        // hence the check for empty.
        pattern.erase(0, pattern.find_first_not_of(' '));
        if (!pattern.empty()) {
            // Drops the leading "*." so that bare extensions are compared.
            offered.insert(pattern.substr(2));
        }
        start = end == std::string::npos ? patterns.size() : end + 1;
    }
    EXPECT_EQ(offered, std::set<std::string>(mediaExtensions().begin(), mediaExtensions().end()));
    EXPECT_EQ(playlistFileFilters()[0].patterns,
              "*.lpl; *.fpl; *.m3u; *.m3u8; *.pls; *.ttbl; *.ttpl; *.asx; *.wpl; *.xspf");
}
