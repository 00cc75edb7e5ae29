/*
 * Checks which lines of a dropped URI list become local paths. Each line is judged on its own: one
 * that names a file of this machine gives a path with its escapes turned into raw bytes, and the
 * others are left out without spoiling their neighbours. The paths keep the order of the lines.
 */
#include "io/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(UriList, LocalFilesOfThisMachineOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases = {
        {"empty host", "file:///music/a.flac\r\n", {"/music/a.flac"}},
        {"no authority", "file:/music/a.flac", {"/music/a.flac"}},
        {"localhost", "file://localhost/music/a.flac", {"/music/a.flac"}},
        {"this host in any case", "file://Studio/music/a.flac", {"/music/a.flac"}},
        {"scheme in capitals", "FILE:///a", {"/a"}},
        {"spaces and CJK escaped", "file:///m/b%20c/%E6%99%B4%E5%A4%A9.flac", {"/m/b c/晴天.flac"}},
        {"GBK bytes stay bytes", "file:///m/%C4%E3.mp3", {"/m/\xC4\xE3.mp3"}},
        {"lower-case escapes", "file:///m/%c4%e3", {"/m/\xC4\xE3"}},
        {"an escaped slash is a byte", "file:///a%2Fb", {"/a/b"}},
        {"LF alone, comments and blank lines",
         "# dragged from a file manager\nfile:///a\n\nfile:///b\r\n#file:///c\n",
         {"/a", "/b"}},
        {"no line end at the end", "file:///a\r\nfile:///b", {"/a", "/b"}},
        {"query and fragment end the path", "file:///a.mp3?x=1\nfile:///b.mp3#t", {"/a.mp3", "/b.mp3"}},
        {"other host", "file://server/music/a.flac", {}},
        {"user and port are another host", "file://me@localhost/a\nfile://localhost:80/a", {}},
        {"other schemes", "http://localhost/a.mp3\nsmb://nas/a.mp3\nfiles:///a", {}},
        {"relative", "music/a.mp3\nfile:music/a.mp3\nfile://localhost", {}},
        {"escaped NUL", "file:///a%00b", {}},
        {"raw NUL", std::string("file:///a\0b", 11), {}},
        {"bad escapes", "file:///a%G1\nfile:///a%4\nfile:///a%", {}},
        {"scheme alone", "file:", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is given in lower case, so the "Studio" sample matches only if case is ignored.
        EXPECT_EQ(parseUriList(c.text, "studio"), c.paths);
    }
    // Without a known host name only the local forms count.
    EXPECT_EQ(parseUriList("file://studio/a\nfile:///b", ""), std::vector<std::string>{"/b"});
}
