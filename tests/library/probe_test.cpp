/*
 * Runs the `probe` command inside the test process and compares the JSON it prints with literal
 * expectations, for playlists, CUE sheets and tagged audio files. The playlist and CUE tests first
 * write their inputs into a temporary folder, while the tags test reads fixtures from the source
 * tree. One helper captures the output and returns it parsed together with the exit status. A
 * nonzero status comes with a null JSON value, so fields mean something only after a status of 0.
 * Later runs within a test assign to the same two variables through std::tie.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/probe.h"
#include "library_fixtures.h"
#include "support/test_support.h"

namespace {

// Runs `lumisto probe ARGS...` in-process; the exit status and the JSON printed.
std::pair<int, nlohmann::json> probe(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runProbe(args);
    const std::string out = testing::internal::GetCapturedStdout();
    // The text is dropped, but the call is needed: it ends the capture, and googletest allows only
    // one capture of a stream at a time, so the next run could not start its own.
    testing::internal::GetCapturedStderr();
    // Output is parsed only on success, because parse() throws on text that is not JSON, such as
    // an empty string.
    return {status, status == 0 ? nlohmann::json::parse(out) : nlohmann::json()};
}

}  // namespace

TEST(LibraryProbes, Playlist) {
    TempFolder temp;
    std::filesystem::create_directories(temp.path() / "sub");
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value, so a reader going through a
    // signed int would show up here. The first track leaves out its artist, album, track number
    // and time range, which brings out the defaults: empty strings, 0, and -1 for both ends of the
    // range.
    writeBytes(temp.file("x.lpl"),
               "<lumisto_playlist playing=\"1\"><track path=\"/m/a.mp3\" title=\"A\" time=\"4294967295\" order=\"3\"/>"
               "<track path=\"/m/b.flac\" time_begin=\"100\" time_end=\"200\" track_number=\"2\"/></lumisto_playlist>");
    auto [status, json] = probe({"playlist", temp.file("x.lpl")});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(json["result"], 0);
    EXPECT_EQ(json["playing"], 1);
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][0], nlohmann::json({{"path", "/m/a.mp3"},
                                                {"title", "A"},
                                                {"artist", ""},
                                                {"album", ""},
                                                {"time", 4294967295u},
                                                {"track_number", 0},
                                                {"time_begin", -1},
                                                {"time_end", -1},
                                                {"order", 3}}));
    EXPECT_EQ(json["items"][1]["time_begin"], 100);

    // The entry is relative and uses a backslash. It has to come back joined to the playlist's
    // folder with a forward slash, although no c.ogg was created there.
    writeBytes(temp.file("y.m3u"), "#EXTM3U\n#EXTINF:5,Five\nsub\\c.ogg\n");
    std::tie(status, json) = probe({"playlist", temp.file("y.m3u")});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(json["items"][0]["path"], temp.file("sub/c.ogg"));
    EXPECT_EQ(json["items"][0]["time"], 5);
    EXPECT_EQ(json["playing"], -1);

    EXPECT_EQ(probe({"playlist", temp.file("missing.m3u")}).first, 2);

    // A CUE sheet gives the tracks adding it gives.
    writeBytes(temp.file("album.flac"), "");
    writeBytes(temp.file("album.cue"), cueSheetText("album.flac", {"00:00:00", "03:25:40"}));
    std::tie(status, json) = probe({"playlist", temp.file("album.cue")});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(json["result"], 0);
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][1]["path"], temp.file("album.flac"));
    EXPECT_EQ(json["items"][1]["title"], "Song 2");
    // The start given as 03:25:40 comes out as (3 * 60 + 25) * 100 + 40 = 20540.
    EXPECT_EQ(json["items"][1]["time_begin"], 20540);
}

TEST(LibraryProbes, Cue) {
    TempFolder temp;
    writeBytes(temp.file("album.flac"), "");
    // The sheet names album.wav, but only album.flac is in the folder. "file" therefore keeps the
    // name as written, while "audio" gives the file found under the same stem.
    writeBytes(temp.file("album.cue"), cueSheetText("album.wav", {"00:00:00", "03:25:40"}));
    auto [status, json] = probe({"cue", temp.file("album.cue")});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(json["title"], "The Album");
    EXPECT_EQ(json["performer"], "The Band");
    EXPECT_EQ(json["file"], "album.wav");
    EXPECT_EQ(json["audio"], temp.file("album.flac"));
    ASSERT_EQ(json["tracks"].size(), 2u);
    // The last track has no following track to end it, which is reported as an end of 0.
    EXPECT_EQ(
        json["tracks"][1],
        nlohmann::json({{"number", 2}, {"title", "Song 2"}, {"performer", "The Band"}, {"start", 20540}, {"end", 0}}));
    std::filesystem::remove(temp.file("album.flac"));
    std::tie(status, json) = probe({"cue", temp.file("album.cue")});
    EXPECT_TRUE(json["audio"].is_null());
    EXPECT_EQ(probe({"cue", temp.file("missing.cue")}).first, 2);
}

// What `probe tags` printed for the earlier fixtures before the newer tag
// formats were read: every field it had keeps its value, only new fields
// ("source", and "lyrics" where a lyric is) are added. The one intended
// change: a FLAC file's title now comes from its Vorbis comments.
TEST(LibraryProbes, TagsOfTheEarlierFixturesKeepTheirValues) {
    const std::string cover =
        R"([{"description":"Front","mime_type":"image/jpeg","picture_type":3,)"
        R"("sha256":"89221cae367a53719ef1159e9dd465bab49a38fba84e18af840baeb49100ba69","size":207}])";
    // `before` is a std::string because some entries are joined with `cover` at run time; the
    // other two fields point at literals.
    const struct {
        const char* file;
        std::string before;
        const char* source;
    } cases[] = {
        {"v23_latin1.mp3",
         R"({"album":"Fixture Songs","artist":"The Testers","media_type":1,"pictures":)" + cover +
             R"(,"title":"Morning Light"})",
         "id3v2.3"},
        {"v23_utf16.mp3", R"({"album":"夹具之歌","artist":"测试乐队","media_type":1,"pictures":[],"title":"晨光"})",
         "id3v2.3"},
        {"v24.mp3",
         R"({"album":"Four Album","artist":"Four Artist","media_type":1,"pictures":[],"title":"Four Title"})",
         "id3v2.4"},
        {"tagged.ogg",
         R"({"album":"Vorbis Album","artist":"Vorbis Artist","media_type":3,"pictures":[],"title":"Vorbis 标题"})",
         "vorbis"},
        {"tagged.wma",
         R"({"album":"Windows Album","artist":"Windows Artist","media_type":7,"pictures":)" + cover +
             R"(,"title":"Windows Title"})",
         "asf"},
        {"titled.flac", R"({"album":"","artist":"","media_type":0,"pictures":[],"title":"Flac Title"})", "flac"},
    };
    for (const auto& c : cases) {
        auto [status, json] = probe({"tags", sourcePath(std::string("tests/fixtures/tags/") + c.file)});
        ASSERT_EQ(status, 0) << c.file;
        EXPECT_EQ(json["source"], c.source) << c.file;
        // "source" is checked first and then removed, so that the rest can be compared as a whole
        // object. Any further field, or a missing one, then fails the test, while the order of the
        // keys does not matter.
        json.erase("source");
        EXPECT_EQ(json, nlohmann::json::parse(c.before)) << c.file;
    }
}
