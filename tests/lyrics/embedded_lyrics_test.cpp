// Lyrics inside a media file's tags: what they become for the lyric model,
// and where they stand in its lookup (after the stored text, before the LRC
// files beside the media, timed lines before untimed ones).
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "lyrics/embedded_lyrics.h"
#include "lyrics/lyric_model.h"
#include "platform/ansi_codec.h"

namespace {

class FakeStore : public LyricStore {
public:
    std::optional<std::string> loadLyricText(const std::string& path, int time_begin) override {
        const auto it = texts.find({path, time_begin});
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::int32_t> loadLyricOffset(const std::string&, int) override { return offset; }
    void saveLyricOffset(const std::string&, int, std::int32_t) override {}
    std::map<std::pair<std::string, int>, std::string> texts;
    std::optional<std::int32_t> offset;
};

std::string synchsafe(std::uint32_t v) {
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
            static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

// An MP3 whose ID3v2.4 tag holds one UTF-8 USLT frame.
std::string mp3WithLyric(const std::string& text) {
    const std::string body = std::string(
                                 "\x03"
                                 "eng",
                                 4) +
                             std::string(1, '\0') + text;
    const std::string frame = "USLT" + synchsafe(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
    return std::string("ID3\x04\x00\x00", 6) + synchsafe(static_cast<std::uint32_t>(frame.size())) + frame +
           std::string(300, '\xAA');
}

std::vector<std::string> shownLines(const LyricModel& model) {
    std::vector<std::string> lines;
    for (const LyricEntry& entry : model.entries()) {
        lines.push_back(model.lines()[static_cast<std::size_t>(entry.line)]);
    }
    return model.untimed() ? model.lines() : lines;
}

}  // namespace

TEST(EmbeddedLyrics, TimedOrUntimed) {
    using K = EmbeddedLyric::Kind;
    struct Case {
        const char* name;
        EmbeddedLyric lyric;
        bool timed;
        std::vector<std::string> lines;
        std::vector<std::int32_t> times;
    };
    const Case cases[] = {
        {"LRC text in USLT",
         {K::Uslt, "[ti:x]\r\n[00:02.00]two\r\n[00:01.00]one\r\n", {}},
         true,
         {"two", "one"},
         {1000, 2000}},
        {"plain text: its lines, blank lines around it dropped",
         {K::Vorbis, "\n\nfirst\n\nsecond\r\n\n", {}},
         false,
         {"first", "", "second"},
         {}},
        {"SYLT entries, sorted by time", {K::Sylt, "", {{900, "b"}, {100, "a"}}}, true, {"b", "a"}, {100, 900}},
        {"an empty SYLT is nothing timed", {K::Sylt, "", {}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        const EmbeddedLyricText text = embeddedLyricText(c.lyric);
        EXPECT_EQ(text.timed, c.timed) << c.name;
        EXPECT_EQ(text.document.lines, c.lines) << c.name;
        std::vector<std::int32_t> times;
        for (const LyricEntry& entry : text.document.entries) {
            times.push_back(entry.time);
        }
        EXPECT_EQ(times, c.times) << c.name;
    }
}

TEST(EmbeddedLyrics, TheLookupOrder) {
    setAnsiCodePage("auto");
    const std::string timed = mp3WithLyric("[00:01.00]embedded");
    const std::string untimed = mp3WithLyric("plain embedded\nsecond line");
    const std::string beside = "[00:01.00]beside\n";
    FakeStore store;
    LyricModel model(&store);
    const auto load = [&model](const std::string& path, int timeBegin = -1) {
        model.loadForItem(LyricTrack{path, timeBegin, "", ""});
        return shownLines(model);
    };

    // The stored text beats the tags, which beat the file beside.
    {
        ScopedMemoryFile media(timed.data(), timed.size(), "/m/song.mp3");
        ScopedMemoryFile file(beside.data(), beside.size(), "/m/song.LRC");
        store.texts[{"/m/song.mp3", -1}] = "[00:01.00]database\n";
        EXPECT_EQ(load("/m/song.mp3"), std::vector<std::string>{"database"});
        store.texts.clear();
        EXPECT_EQ(load("/m/song.mp3"), std::vector<std::string>{"embedded"});
        EXPECT_FALSE(model.untimed());
        // The track's stored offset applies to lyrics from the tags too.
        store.offset = -300;
        load("/m/song.mp3");
        EXPECT_EQ(model.offset(), -300);
        store.offset.reset();
        // A CUE track never reads the tags of its file.
        EXPECT_EQ(load("/m/song.mp3", 500), std::vector<std::string>{"beside"});
    }
    // Timed lines of the file beside beat untimed text in the tags; without
    // them the untimed text is shown, and no line is ever current.
    {
        ScopedMemoryFile media(untimed.data(), untimed.size(), "/m/plain.mp3");
        ScopedMemoryFile file(beside.data(), beside.size(), "/m/plain.LRC");
        EXPECT_EQ(load("/m/plain.mp3"), std::vector<std::string>{"beside"});
    }
    {
        ScopedMemoryFile media(untimed.data(), untimed.size(), "/m/plain.mp3");
        EXPECT_EQ(load("/m/plain.mp3"), (std::vector<std::string>{"plain embedded", "second line"}));
        EXPECT_TRUE(model.untimed());
        EXPECT_TRUE(model.entries().empty());
        EXPECT_EQ(model.currentAt(1000), -1);
        // The next track starts timed again.
        ScopedMemoryFile other(timed.data(), timed.size(), "/m/other.mp3");
        load("/m/other.mp3");
        EXPECT_FALSE(model.untimed());
    }
    // Stored text without time tags (a plain lyric from the lookup) comes
    // after every timed lyric and before the untimed text of the tags.
    {
        ScopedMemoryFile media(untimed.data(), untimed.size(), "/m/plain.mp3");
        store.texts[{"/m/plain.mp3", -1}] = "\r\nplain stored\r\n\r\n";
        EXPECT_EQ(load("/m/plain.mp3"), std::vector<std::string>{"plain stored"});
        EXPECT_TRUE(model.untimed());
        ScopedMemoryFile file(beside.data(), beside.size(), "/m/plain.LRC");
        EXPECT_EQ(load("/m/plain.mp3"), std::vector<std::string>{"beside"});
        EXPECT_FALSE(model.untimed());
        ScopedMemoryFile timedMedia(timed.data(), timed.size(), "/m/timed.mp3");
        store.texts[{"/m/timed.mp3", -1}] = "plain stored\n";
        EXPECT_EQ(load("/m/timed.mp3"), std::vector<std::string>{"embedded"});
        store.texts.clear();
    }
}
