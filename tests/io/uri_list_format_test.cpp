#include "io/uri_list_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/uri_list.h"

// What a drag of rows offers, read back as a drop reads it.
TEST(UriListFormat, RoundTripThroughTheDropReaderKeepsEveryByte) {
    const std::vector<std::string> paths = {
        "/music/with space/a.flac",
        "/music/#hash and %percent/100%.mp3",
        "/音乐/周杰伦/晴天.mp3",
        std::string("/music/latin1-\xE9t\xE9.ogg"),  // not UTF-8
        "/music/a+b=c&d;e,f@g!h'(i)~j_k-l.wav",
    };
    const std::string list = formatUriList(paths);
    EXPECT_EQ(parseUriList(list, "this-host"), paths);
    // Only unreserved characters and "/" stand for themselves.
    EXPECT_EQ(formatUriList({"/a b/#%~.x"}), "file:///a%20b/%23%25~.x\r\n");
    EXPECT_EQ(formatUriList({"/\xE9"}), "file:///%E9\r\n");
}

TEST(UriListFormat, EachLocalFileOnce) {
    // Tracks of one CUE sheet carry their audio file's path each.
    const std::vector<std::string> paths = {"/m/album.flac", "/m/album.flac", "", "C:\\m\\x.mp3", "http://h/x.mp3",
                                            "/m/other.flac", "/m/album.flac"};
    EXPECT_EQ(formatUriList(paths), "file:///m/album.flac\r\nfile:///m/other.flac\r\n");
    EXPECT_EQ(formatPathList(paths), "/m/album.flac\n/m/other.flac\n");
    EXPECT_EQ(formatUriList({}), "");
}
