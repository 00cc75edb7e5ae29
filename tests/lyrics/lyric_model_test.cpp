// The lyric model over a fake store: loading order, the time model, offsets
// and their storage; and the LRC file lookup on disk.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "lyrics/lyric_model.h"
#include "platform/ansi_codec.h"
#include "support/test_support.h"

namespace {

class FakeStore : public LyricStore {
public:
    std::optional<std::string> loadLyricText(const std::string& path, int time_begin) override {
        const auto it = texts.find({path, time_begin});
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::int32_t> loadLyricOffset(const std::string& path, int time_begin) override {
        const auto it = offsets.find({path, time_begin});
        return it == offsets.end() ? std::nullopt : std::optional<std::int32_t>(it->second);
    }
    void saveLyricOffset(const std::string& path, int time_begin, std::int32_t offset) override {
        offsets[{path, time_begin}] = offset;
        ++saves;
    }
    std::map<std::pair<std::string, int>, std::string> texts;
    std::map<std::pair<std::string, int>, std::int32_t> offsets;
    int saves = 0;
};

// Ten pixels per byte.
class FakeMeasurer : public LyricTextMeasurer {
public:
    std::int32_t measureText(std::string_view utf8) override { return static_cast<std::int32_t>(utf8.size()) * 10; }
};

LyricTrack track(const std::string& path, int timeBegin = -1) {
    return {path, timeBegin, "", ""};
}

TEST(LyricModel, InitialStateAndParse) {
    FakeMeasurer measurer;
    LyricModel model(nullptr, &measurer);
    EXPECT_EQ(model.trackStart(), -1);
    EXPECT_EQ(model.offset(), 0);
    EXPECT_EQ(model.display().currentEntry, -1);
    EXPECT_EQ(model.display().lineHeight, 20);
    EXPECT_FALSE(model.parse("/no/such/file.lrc"));
    EXPECT_TRUE(model.entries().empty());

    const std::string text = "[ar:A][ti:T]\n[00:02]two\n[00:01]one\n";
    ScopedMemoryFile file(text.data(), text.size(), "M.LRC");
    ASSERT_TRUE(model.parse("M.LRC"));
    ASSERT_EQ(model.entries().size(), 2u);
    EXPECT_EQ(model.entries()[0].time, 1000);
    EXPECT_EQ(model.entries()[0].width, 30 + 16);
    EXPECT_EQ(model.entries()[1].width, 30 + 16);
    EXPECT_EQ(model.artist(), "A");

    // ID tags survive later sources without them; entries do not.
    const std::string plain = "no tags at all\n";
    ScopedMemoryFile second(plain.data(), plain.size(), "P.LRC");
    EXPECT_TRUE(model.parse("P.LRC"));
    EXPECT_TRUE(model.entries().empty());
    EXPECT_TRUE(model.lines().empty());
    EXPECT_EQ(model.artist(), "A");
    EXPECT_EQ(model.title(), "T");
}

TEST(LyricModel, TimeModel) {
    LyricModel model;
    const std::string text = "[00:01]a\n[00:05]b\n[00:05]c\n[00:09]d\n";
    ScopedMemoryFile file(text.data(), text.size(), "TM.LRC");
    ASSERT_TRUE(model.parse("TM.LRC"));
    model.setTrackLength(12000);
    EXPECT_EQ(model.lineEnd(0), 5000);
    EXPECT_EQ(model.lineEnd(3), 12000);
    EXPECT_EQ(model.lineEnd(-1), 12000);
    EXPECT_EQ(model.lineEnd(4), 12000);

    const std::pair<int, int> cases[] = {
        {0, -1},   {999, -1}, {1000, 0},  {4999, 0},   {5000, 2},  // entry 1 has an empty interval
        {8999, 2}, {9000, 3}, {11999, 3}, {12000, -1},
    };
    for (const auto& [position, expected] : cases) {
        EXPECT_EQ(model.currentAt(position), expected) << position;
    }

    // With offset 1000 every line starts a second earlier, and the last one
    // ends at trackLength - offset.
    model.adjustOffset(4);
    EXPECT_EQ(model.offset(), 1000);
    EXPECT_TRUE(model.offsetDirty());
    EXPECT_EQ(model.currentAt(3999), 0);
    EXPECT_EQ(model.currentAt(4000), 2);
    EXPECT_EQ(model.currentAt(10999), 3);
    EXPECT_EQ(model.currentAt(11000), -1);
    model.adjustOffset(-6);
    EXPECT_EQ(model.offset(), -500);

    LyricModel empty;
    EXPECT_EQ(empty.currentAt(0), -1);
}

TEST(LyricModel, StoredTextFirstThenFiles) {
    TempFolder folder;
    const std::string media = folder.file("song.mp3");
    writeBytes(media, "audio");
    writeBytes(folder.file("song.LRC"), "[00:03]from file\n");
    FakeStore store;
    LyricModel model(&store);
    std::vector<int> panelUpdates;
    model.setPanelUpdate([&](std::int32_t position) { panelUpdates.push_back(position); });

    // A stored row with time tags wins.
    store.texts[{media, -1}] = "[00:01]from database\n";
    model.loadForItem(track(media));
    ASSERT_EQ(model.lines().size(), 1u);
    EXPECT_EQ(model.lines()[0], "from database");
    EXPECT_EQ(model.trackPath(), media);
    EXPECT_TRUE(panelUpdates.empty());
    EXPECT_FALSE(findMemoryFile("LRCFILE").has_value());

    // A stored row without time tags falls back to the files.
    store.texts[{media, -1}] = "[ti:only an ID tag]\nplain words\n";
    model.loadForItem(track(media));
    ASSERT_EQ(model.lines().size(), 1u);
    EXPECT_EQ(model.lines()[0], "from file");
    EXPECT_EQ(panelUpdates, std::vector<int>{0});

    // The row belongs to (path, time_begin): another track of the file has none.
    store.texts.clear();
    store.texts[{media, 6000}] = "[00:07]track two\n";
    model.loadForItem(track(media, 6000));
    EXPECT_EQ(model.trackStart(), 6000);
    ASSERT_EQ(model.lines().size(), 1u);
    EXPECT_EQ(model.lines()[0], "track two");

    // Nothing anywhere: an empty model.
    model.loadForItem(track(folder.file("other.mp3")));
    EXPECT_TRUE(model.entries().empty());
}

TEST(LyricModel, ChangedOffsetIsStoredAndOverridesTheFile) {
    TempFolder folder;
    const std::string media = folder.file("a.mp3");
    writeBytes(media, "audio");
    writeBytes(folder.file("a.LRC"), "[offset:300]\n[00:05]x\n");
    FakeStore store;
    {
        LyricModel model(&store);
        model.loadForItem(track(media));
        EXPECT_EQ(model.offset(), 300);
        model.reset();  // unchanged: nothing stored
        EXPECT_EQ(store.saves, 0);

        model.loadForItem(track(media));
        model.adjustOffset(2);
        EXPECT_EQ(model.offset(), 800);
        model.loadForItem(track(media));  // the reload's reset stores it
        EXPECT_EQ(store.saves, 1);
        EXPECT_EQ((store.offsets[{media, -1}]), 800);
        EXPECT_EQ(model.offset(), 800);  // read back over the file's [offset:]
        EXPECT_FALSE(model.offsetDirty());

        model.adjustOffset(-1);
    }
    // Destruction stores the last change.
    EXPECT_EQ(store.saves, 2);
    EXPECT_EQ((store.offsets[{media, -1}]), 550);

    // A model that never had a track stores nothing.
    {
        LyricModel model(&store);
        model.adjustOffset(1);
    }
    EXPECT_EQ(store.saves, 2);
}

TEST(LyricFileLookup, Candidates) {
    TempFolder folder;
    const std::string base = folder.path().string() + "/";
    std::filesystem::create_directories(base + "a.b");
    std::filesystem::create_directories(base + "LRC");
    const std::string media = base + "a.b/song";  // no extension: the last "." is the folder's
    writeBytes(media, "audio");
    const LyricTrack item{media, -1, "Art", "Tit"};

    EXPECT_EQ(findLyricFile(item, ""), std::nullopt);
    writeBytes(base + "LRC/a.LRC", "second");
    EXPECT_EQ(findLyricFile(item, ""), base + "LRC/a.LRC");
    writeBytes(base + "a.LRC", "first");
    EXPECT_EQ(findLyricFile(item, ""), base + "a.LRC");

    // Extensions in another case, and an "lrc" folder.
    const std::string other = base + "other.mp3";
    writeBytes(other, "audio");
    std::filesystem::create_directories(base + "lrc");
    writeBytes(base + "lrc/other.lrc", "x");
    EXPECT_EQ(findLyricFile({other, -1, "", ""}, ""), base + "lrc/other.lrc");
    writeBytes(base + "other.Lrc", "x");
    EXPECT_EQ(findLyricFile({other, -1, "", ""}, ""), base + "other.Lrc");

    // TTPlayer's folder: ARTIST - TITLE.LRC, used only when it is known.
    const std::string tt = base + "tt/";
    std::filesystem::create_directories(tt);
    const std::string third = base + "third.mp3";
    writeBytes(third, "audio");
    writeBytes(tt + "Art - Tit.lrc", "x");
    EXPECT_EQ(findLyricFile({third, -1, "Art", "Tit"}, ""), std::nullopt);
    EXPECT_EQ(findLyricFile({third, -1, "Art", "Tit"}, tt), tt + "Art - Tit.lrc");
    // Tag text never leaves the folder.
    writeBytes(base + "x - y.LRC", "outside");
    EXPECT_EQ(findLyricFile({third, -1, "../x", "y"}, tt), std::nullopt);

    // No lyrics for a media file that cannot be opened.
    EXPECT_EQ(findLyricFile({base + "missing.mp3", -1, "Art", "Tit"}, tt), std::nullopt);

    // Memory files count as files.
    ScopedMemoryFile memoryMedia("x", 1, "mem.mp3");
    ScopedMemoryFile memoryLyric("[00:01]m", 8, "mem.LRC");
    EXPECT_EQ(findLyricFile({"mem.mp3", -1, "", ""}, ""), "mem.LRC");
}

TEST(LyricFileLookup, TtplayerFolder) {
    TempFolder folder;
    const std::string base = folder.path().string() + "/";
    EXPECT_EQ(readTtplayerLyricFolder(""), "");
    EXPECT_EQ(readTtplayerLyricFolder(base), "");  // no TTPlayer.xml

    struct Case {
        const char* xml;
        std::string expected;
    };
    const std::string prefix = base + "prefix/";
    const std::string program = prefix + "drive_c/TTPlayer/";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(prefix + "dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix + "dosdevices/c:");
    const Case cases[] = {
        {"<ttplayer><Lyric DownLoadFolder=\"/music/lyrics\"/></ttplayer>", "/music/lyrics/"},
        {"<ttplayer><Lyric DownLoadFolder=\"/music/lyrics/\"/></ttplayer>", "/music/lyrics/"},
        {"<ttplayer><Lyric DownLoadFolder=\"Lyrics\\\"/></ttplayer>", program + "Lyrics/"},
        {"<ttplayer><Lyric DownLoadFolder=\"C:\\Lyrics\"/></ttplayer>", prefix + "dosdevices/c:/Lyrics/"},
        {"<ttplayer><Lyric DownLoadFolder=\"Q:\\Lyrics\"/></ttplayer>", "Q:/Lyrics/"},
        {"<ttplayer><Lyric DownLoadFolder=\"\"/></ttplayer>", ""},
        {"<ttplayer><Lyric/></ttplayer>", ""},
        {"<ttplayer><Other DownLoadFolder=\"/x\"/></ttplayer>", ""},
        {"<ttplayer><Lyric DownLoadFolder=\"/x\"></ttplayer>", ""},  // not well-formed
    };
    for (const Case& c : cases) {
        writeBytes(program + "TTPlayer.xml", c.xml);
        EXPECT_EQ(readTtplayerLyricFolder(program), c.expected) << c.xml;
        EXPECT_EQ(readTtplayerLyricFolder(program.substr(0, program.size() - 1)), c.expected) << c.xml;
    }
    // TTPlayer's own files are GBK.
    setAnsiCodePage("auto");
    writeBytes(program + "TTPlayer.xml",
               "<?xml version=\"1.0\" encoding=\"GBK\"?><ttplayer><Lyric DownLoadFolder=\"/\xB8\xE8\"/></ttplayer>");
    EXPECT_EQ(readTtplayerLyricFolder(program), "/歌/");
}

}  // namespace

// A large lyric, stored or in a file, is parsed off the calling thread: the
// model is empty until poll takes it in, in the same order a parse gives.
TEST(LyricModel, LargeLyricsAreParsedInTheBackground) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "[" + std::to_string(i % 13) + ":0" + std::to_string(i % 7) + "]l" + std::to_string(i % 97) + "\n";
    }
    FakeStore store;
    FakeMeasurer measurer;
    store.texts[{"/stored.mp3", -1}] = text;
    writeBytes(folder.file("file.mp3"), "x");
    writeBytes(folder.file("file.LRC"), text);

    LyricModel reference(nullptr, &measurer);
    ScopedMemoryFile memory(text.data(), text.size(), "BIG.LRC");
    ASSERT_TRUE(reference.parse("BIG.LRC"));
    ASSERT_FALSE(reference.entries().empty());

    for (const std::string& path : {std::string("/stored.mp3"), folder.file("file.mp3")}) {
        SCOPED_TRACE(path);
        LyricModel model(&store, &measurer);
        int panelUpdates = 0;
        model.setPanelUpdate([&](std::int32_t) { ++panelUpdates; });
        model.loadForItem(track(path));
        EXPECT_TRUE(model.loading());
        EXPECT_TRUE(model.entries().empty());
        model.finishLoading();
        EXPECT_FALSE(model.loading());
        ASSERT_EQ(model.entries().size(), reference.entries().size());
        for (std::size_t i = 0; i < model.entries().size(); ++i) {
            ASSERT_EQ(model.entries()[i].line, reference.entries()[i].line) << i;
            ASSERT_EQ(model.entries()[i].width, reference.entries()[i].width) << i;
        }
        EXPECT_EQ(panelUpdates, path == "/stored.mp3" ? 0 : 1);
    }

    // A large stored text without time tags arrives as untimed lines.
    {
        std::string plain;
        for (int i = 0; i < 10000; ++i) {
            plain += "plain line " + std::to_string(i) + "\n";
        }
        store.texts[{"/plain.mp3", -1}] = plain;
        LyricModel model(&store, &measurer);
        model.loadForItem(track("/plain.mp3"));
        EXPECT_TRUE(model.loading());
        model.finishLoading();
        EXPECT_TRUE(model.untimed());
        ASSERT_EQ(model.lines().size(), 10000u);
        EXPECT_EQ(model.lines()[9999], "plain line 9999");
    }

    // A track change while it is parsed drops the result.
    LyricModel model(&store, &measurer);
    model.loadForItem(track("/stored.mp3"));
    model.loadForItem(track("/other.mp3"));
    model.finishLoading();
    EXPECT_TRUE(model.entries().empty());
}

// A lyric the lookup has just stored is read from the store off the calling
// thread (a megabyte of database pages would hold up the tick), whatever its
// size; without a stored text the files beside the track answer, as for a
// load at once.
TEST(LyricModel, AJustStoredLyricIsReadInTheBackground) {
    class ThreadStore : public FakeStore {
    public:
        std::optional<std::string> loadLyricText(const std::string& path, int time_begin) override {
            std::lock_guard<std::mutex> lock(mutex);
            readers.push_back(std::this_thread::get_id());
            return FakeStore::loadLyricText(path, time_begin);
        }
        std::mutex mutex;
        std::vector<std::thread::id> readers;
    };
    TempFolder folder;
    ThreadStore store;
    FakeMeasurer measurer;
    store.texts[{"/small.mp3", 2000}] = "[00:01.00]one\n[00:02.00]two\n";
    store.offsets[{"/small.mp3", 2000}] = 250;
    writeBytes(folder.file("beside.mp3"), "x");
    writeBytes(folder.file("beside.lrc"), "[00:03.00]from the file\n");

    LyricModel model(&store, &measurer);
    model.loadForItemInBackground(track("/small.mp3", 2000));
    EXPECT_TRUE(model.entries().empty());
    model.finishLoading();
    ASSERT_EQ(model.lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(model.offset(), 250);

    model.loadForItemInBackground(track(folder.file("beside.mp3")));
    model.finishLoading();
    ASSERT_EQ(model.lines(), (std::vector<std::string>{"from the file"}));

    ASSERT_EQ(store.readers.size(), 2u);
    for (const std::thread::id reader : store.readers) {
        EXPECT_NE(reader, std::this_thread::get_id());
    }
}
