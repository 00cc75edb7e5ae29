#include "io/uri_list_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain reader of what formatUriList writes, for the round trip: "file://"
// lines ended by CR LF, "%XX" escapes decoded.
std::vector<std::string> decodeUriList(const std::string& list) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF";
            break;
        }
        const std::string line = list.substr(start, end - start);
        start = end + 2;
        if (line.rfind("file://", 0) != 0) {
            ADD_FAILURE() << "not a file URI: " << line;
            continue;
        }
        std::string path;
        for (std::size_t i = 7; i < line.size(); ++i) {
            if (line[i] == '%' && i + 2 < line.size()) {
                path += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                path += line[i];
            }
        }
        paths.push_back(path);
    }
    return paths;
}

}  // namespace

TEST(UriListFormat, RoundTripKeepsEveryByte) {
    const std::vector<std::string> paths = {
        "/music/with space/a.flac",
        "/music/#hash and %percent/100%.mp3",
        "/音乐/周杰伦/晴天.mp3",
        std::string("/music/latin1-\xE9t\xE9.ogg"),  // not UTF-8
        "/music/a+b=c&d;e,f@g!h'(i)~j_k-l.wav",
    };
    const std::string list = formatUriList(paths);
    EXPECT_EQ(decodeUriList(list), paths);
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
