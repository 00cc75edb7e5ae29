/*
 * Feeds playlist readers small hand-built files and compares the entries they report and their
 * return values. The bytes are registered as a memory file under a name, the reader opens that
 * name, and a recording sink keeps what it hands over; XSPF uses its own track callback instead.
 * In these tests 0 means that at least one entry was accepted, while -1 and -2 split the failures
 * in a way that differs between formats. Code page and log file are set outside the readers, so
 * tests that depend on them set them first.
 */
#include "library/playlist_readers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/diag_log.h"
#include "io/memory_files.h"
#include "library/media_item.h"
#include "library_fixtures.h"
#include "platform/ansi_codec.h"
#include "support/test_support.h"

namespace {

using Reader = int (*)(const std::string&, const PlaylistEntrySink&);

struct Read {
    int result;
    std::vector<Entry> entries;
};

// Runs a reader over bytes registered as a memory file.
Read readWith(Reader reader, const std::string& name, const std::string& bytes) {
    ScopedMemoryFile file(bytes.data(), bytes.size(), name);
    RecordingSink sink;
    const int result = reader(name, sink.sink());
    return {result, sink.entries};
}

std::string utf16leWithMark(std::u16string_view text) {
    std::string out = "\xff\xfe";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// An empty title and no title are different results, and the readers differ in which one they
// report, so expected entries must choose between titled(path, "", n) and untitled(path).
Entry titled(const std::string& path, const std::string& title, std::uint32_t duration) {
    return {path, title, duration};
}
Entry untitled(const std::string& path, std::uint32_t duration = 0) {
    return {path, std::nullopt, duration};
}

void appendU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The length counts bytes, not characters, and leaves out the two zero bytes after the path:
// "b.wma" has 5 units and so length 10. A counted block of 3 bytes comes before the duration,
// which is in milliseconds.
void appendTtblEntry(std::string& out, const std::u16string& path, std::uint32_t milliseconds) {
    appendU32(out, static_cast<std::uint32_t>(path.size() * 2));
    for (char16_t c : path) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    // The explicit size is needed, since a string built from the bare literal would end at the
    // first zero and add nothing.
    out += std::string("\0\0", 2);
    appendU32(out, 3);
    out += "xyz";
    appendU32(out, milliseconds);
}

// The numbers after a version 4 entry: a counted block, a zero, a number whose
// low half is 2 (its high half starts a 5-byte length), and the closing 2.
std::string ttblTrailer() {
    std::string out;
    appendU32(out, 7);
    out += "1234567";
    appendU32(out, 0);
    // The first four bytes read as 0x00050002: the low half is the 2, and 05 00 already belongs to
    // the length 5 that the next two bytes complete. A reader has to use those two bytes twice.
    out += std::string("\x02\x00\x05\x00\x00\x00", 6);
    out += "abcde";
    appendU32(out, 2);
    out += "!";  // the byte that follows the flagged run
    return out;
}

// Counted blocks follow the 8 filler bytes, three for version 4 and one otherwise, and just
// version 4 has a trailer after each entry. The durations test the cut to whole seconds: 215999 ms
// gives 215 and 999 ms gives 0.
std::string ttblFile(std::uint32_t version) {
    std::string out = "TTBL";
    appendU32(out, version);
    out += "12345678";
    for (int i = 0; i < (version == 4 ? 3 : 1); ++i) {
        appendU32(out, 2);
        out += "hd";
    }
    appendTtblEntry(out, u"C:\\Music\\\u4e2d.mp3", 215999);
    if (version == 4) {
        out += ttblTrailer();
    }
    appendTtblEntry(out, u"b.wma", 999);
    if (version == 4) {
        out += ttblTrailer();
    }
    return out;
}

}  // namespace

TEST(PlaylistReaders, M3u) {
    setAnsiCodePage("auto");
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::vector<Entry> entries;
    };
    // An information line opens a pending entry and the next line that is not a comment closes it,
    // so loose.mp3 with nothing pending is passed over. The number loses its sign (-1 gives 1),
    // and the title is what follows the first comma, leading blanks kept. -2 means the header did
    // not come first, -1 that it did but no entry was accepted.
    const Case cases[] = {
        {"sign ignored", "#EXTM3U\n#EXTINF:-1,Song\na.mp3\n", 0, {titled("a.mp3", "Song", 1)}},
        {"no header", "a.mp3\n#EXTINF:1,x\nb.mp3\n", -2, {}},
        {"header in any case, blank lines and CRs",
         "\r\n  #extm3u \r\n\r\n#extinf:07,  T, U \r\n\r\n b.ogg \r\n",
         0,
         {titled("b.ogg", "  T, U", 7)}},
        {"a path without an information line is ignored",
         "#EXTM3U\nloose.mp3\n#EXTINF:2,\nc.mp3\n",
         0,
         {titled("c.mp3", "", 2)}},
        {"comment lines between information and path",
         "#EXTM3U\n#EXTINF:3,G\n#EXTGRP:x\n#EXTVLCOPT:y\nd.mp3\n",
         0,
         {titled("d.mp3", "G", 3)}},
        {"a second header drops the pending entry", "#EXTM3U\n#EXTINF:3,G\n#EXTM3U\ne.mp3\n", -1, {}},
        {"no comma: an empty title", "#EXTM3U\n#EXTINF:42\nf.mp3\n", 0, {titled("f.mp3", "", 42)}},
        {"refused entries",
         "#EXTM3U\n#EXTINF:1,a\n!x.mp3\n#EXTINF:1,b\ny.mp3\n",
         0,
         {titled("!x.mp3", "a", 1), titled("y.mp3", "b", 1)}},
        {"GBK text without a mark", "#EXTM3U\n#EXTINF:1,\xd6\xd0\n\xd6\xd0.mp3\n", 0, {titled("中.mp3", "中", 1)}},
        {"UTF-16 with a mark", utf16leWithMark(u"#EXTM3U\r\n#EXTINF:5,-\r\nz.mp3"), 0, {titled("z.mp3", "-", 5)}},
    };
    for (const Case& c : cases) {
        const Read read = readWith(readM3uPlaylist, "/mem/list.m3u", c.text);
        EXPECT_EQ(read.result, c.result) << c.name;
        EXPECT_EQ(read.entries, c.entries) << c.name;
    }
}

TEST(PlaylistReaders, M3u8WithoutAMarkIsReadInTheAnsiCodePage) {
    const std::string utf8 = "#EXTM3U\n#EXTINF:1,\xe4\xb8\xad\xe6\x96\x87\n/m/a.mp3\n";
    setAnsiCodePage("GB18030");
    const Read fixed = readWith(readM3uPlaylist, "/mem/list.m3u8", utf8);
    // Set back before the reads below, which rely on "auto", and so that later tests do not
    // inherit GB18030.
    setAnsiCodePage("auto");
    ASSERT_EQ(fixed.entries.size(), 1u);
    EXPECT_NE(fixed.entries[0].title, "中文");  // the UTF-8 bytes taken as GB18030
    EXPECT_EQ(fixed.entries[0].title.value_or("").substr(0, 3), "涓");
    EXPECT_EQ(readWith(readM3uPlaylist, "/mem/list.m3u8", utf8).entries[0].title, "中文");
    EXPECT_EQ(readWith(readM3uPlaylist, "/mem/list.m3u8", "\xef\xbb\xbf" + utf8).entries[0].title, "中文");
}

TEST(PlaylistReaders, Pls) {
    TempFolder temp;
    setLogFile(temp.file("diag.log"));
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::vector<Entry> entries;
    };
    // A Length line closes the entry collected so far, so File2 without one is lost when the file
    // has Length lines elsewhere. With none in the whole file, File and Title lines are paired by
    // number instead, and a missing title is then absent; an entry closed by Length gets an empty
    // one. Length1=-1 gives duration 0.
    const Case cases[] = {
        {"File, Title, Length, File, Length",
         "[playlist]\nFile1=a.mp3\nTitle1=A\nLength1=61\nFile2=b.mp3\nLength2=5\nNumberOfEntries=2\nVersion=2\n",
         0,
         {titled("a.mp3", "A", 61), titled("b.mp3", "", 5)}},
        {"an entry without Length is lost",
         "[playlist]\nFile1=a.mp3\nLength1=1\nFile2=b.mp3\nTitle2=B\n",
         0,
         {titled("a.mp3", "", 1)}},
        {"keys in any case, value after the first =",
         "file12 = x=y.mp3\nTITLE12=T=2\nlength12=3\n",
         0,
         {titled(" x=y.mp3", "T=2", 3)}},
        {"Length before anything closes nothing",
         "Length1=5\nTitle1=Only a title\nLength1=-1\n",
         0,
         {titled("", "Only a title", 0)}},
        {"no Length lines at all: the File lines, each with the Title of its number",
         "[playlist]\nNumberOfEntries=3\nFile1=a.mp3\nTitle1=A\nFile2=http://radio.example/live\nFile10=c.ogg\n"
         "Title10=C\nVersion=2\n",
         0,
         {titled("a.mp3", "A", 0), untitled("http://radio.example/live"), titled("c.ogg", "C", 0)}},
        {"nothing emitted", "[playlist]\nNumberOfEntries=0\n", -2, {}},
        {"refused", "File1=!a.mp3\nLength1=1\n", -1, {titled("!a.mp3", "", 1)}},
    };
    for (const Case& c : cases) {
        const Read read = readWith(readPlsPlaylist, "/mem/list.pls", c.text);
        EXPECT_EQ(read.result, c.result) << c.name;
        EXPECT_EQ(read.entries, c.entries) << c.name;
    }
    EXPECT_EQ(readWith(readPlsPlaylist, "/mem/v3.pls", "Version=3\nFile1=a.mp3\nLength1=2\n").result, 0);
    EXPECT_EQ(readWith(readPlsPlaylist, "/mem/missing.pls", "").result, -2);
    // The whole log is compared, so this also shows that the reads above, with Version=2 or no
    // version line, wrote nothing to it. The version 3 file is logged but still read.
    EXPECT_EQ(readBytes(temp.file("diag.log")), "'/mem/v3.pls' version error\n");
}

TEST(PlaylistReaders, Asx) {
    // The reader goes by lines, not by XML structure: a Ref counts when it comes first on its
    // line, blanks aside, and its value runs from the first quote to the last. The final Ref
    // therefore yields both attributes as one text, and the line with a single quote mark yields
    // nothing.
    const std::string text =
        "<ASX version=\"3.0\">\n"
        "  <Ref href=\"http://radio.example/a.mp3\"/>\n"
        "  <REF HREF = \"..\\b.wma\" />\n"
        "  <Ref href=\"broken />\n"
        "  <Entry><Ref href=\"not-first-on-its-line.mp3\"/>\n"
        "  <Ref href=\"one\" title=\"two\"/>\n"
        "</ASX>\n";
    const Read read = readWith(readAsxPlaylist, "/mem/list.asx", text);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.entries, (std::vector<Entry>{untitled("http://radio.example/a.mp3"), untitled("..\\b.wma"),
                                                untitled("one\" title=\"two")}));
    EXPECT_EQ(readWith(readAsxPlaylist, "/mem/none.asx", "<ASX>\n</ASX>\n").result, -2);
}

TEST(PlaylistReaders, WplAndTtpl) {
    const std::string wpl =
        "<?wpl version=\"1.0\"?><smil><head/><body><seq>"
        "<media src=\"..\\Music\\a.wma\" tid=\"{1}\"/><media src=\"\"/><media/><media src=\"b.mp3\"/>"
        "</seq></body></smil>";
    Read read = readWith(readWplPlaylist, "/mem/list.wpl", wpl);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.entries, (std::vector<Entry>{untitled("..\\Music\\a.wma"), untitled("b.mp3")}));
    // Unclosed XML gives -2, while a well-formed document without media gives -1.
    EXPECT_EQ(readWith(readWplPlaylist, "/mem/bad.wpl", "<smil><body>").result, -2);
    EXPECT_EQ(readWith(readWplPlaylist, "/mem/empty.wpl", "<smil/>").result, -1);

    const std::string ttpl =
        "<?xml version=\"1.0\" encoding=\"GBK\"?><ttplaylist><items>"
        "<item file=\"D:\\\xd6\xd0.mp3\" len=\"215999\"/><item len=\"5\"/><item file=\"x.ogg\" len=\"-4\"/>"
        "<item file=\"y.ape\"/></items></ttplaylist>";
    read = readWith(readTtplPlaylist, "/mem/list.ttpl", ttpl);
    EXPECT_EQ(read.result, 0);
    // len is in milliseconds and cut to seconds, so 215999 gives 215. A negative or missing one
    // gives 0, and an item without a file is skipped.
    EXPECT_EQ(read.entries, (std::vector<Entry>{untitled("D:\\中.mp3", 215), untitled("x.ogg"), untitled("y.ape")}));
    EXPECT_EQ(readWith(readTtplPlaylist, "/mem/bad.ttpl", "not xml").result, -2);
}

TEST(PlaylistReaders, Xspf) {
    const std::string xspf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
        "<trackList>"
        "<track><location>file:///music/A%20b%E4%B8%AD.ogg</location><title>Song &amp; Dance</title>"
        "<creator>Singer</creator><album>Record</album><duration>183600</duration></track>"
        "<track><location> sub/c%23d.flac </location><duration>not a number</duration></track>"
        "<track><location>file:/short/form.mp3</location><location>second.mp3</location></track>"
        "<track><location>http://radio.example/live</location><title></title></track>"
        "<track><title>no location</title></track>"
        "</trackList></playlist>";
    ScopedMemoryFile file(xspf.data(), xspf.size(), "/mem/list.xspf");
    std::vector<XspfTrack> tracks;
    EXPECT_EQ(readXspfPlaylist("/mem/list.xspf",
                               [&tracks](const XspfTrack& track) {
                                   tracks.push_back(track);
                                   return static_cast<int>(tracks.size()) - 1;
                               }),
              0);
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].location, "file:///music/A%20b%E4%B8%AD.ogg");
    // The reader leaves a file URL encoded and pathFromPlaylistFile decodes it, %20 to a blank and
    // E4 B8 AD to one character. A relative location such as sub/c%23d.flac is already decoded by
    // the reader, as checked below.
    EXPECT_EQ(pathFromPlaylistFile(tracks[0].location), "/music/A b中.ogg");
    EXPECT_EQ(tracks[0].title, "Song & Dance");
    EXPECT_EQ(tracks[0].creator, "Singer");
    EXPECT_EQ(tracks[0].album, "Record");
    // 183600 ms gives 184, not the 183 that cutting would give, unlike the other millisecond
    // formats here.
    EXPECT_EQ(tracks[0].duration, 184u);
    EXPECT_EQ(tracks[1].location, "sub/c#d.flac");
    EXPECT_FALSE(tracks[1].title);
    EXPECT_EQ(tracks[1].duration, 0u);
    EXPECT_EQ(pathFromPlaylistFile(tracks[2].location), "/short/form.mp3");
    EXPECT_EQ(tracks[3].location, "http://radio.example/live");
    // An empty title element counts as no title here, where the M3U reader reports an empty
    // string.
    EXPECT_FALSE(tracks[3].title);

    const auto none = [](const XspfTrack&) { return -1; };
    const std::string empty = "<playlist><trackList/></playlist>";
    ScopedMemoryFile emptyFile(empty.data(), empty.size(), "/mem/empty.xspf");
    EXPECT_EQ(readXspfPlaylist("/mem/empty.xspf", none), -1);
    const std::string broken = "<playlist><trackList>";
    ScopedMemoryFile brokenFile(broken.data(), broken.size(), "/mem/broken.xspf");
    EXPECT_EQ(readXspfPlaylist("/mem/broken.xspf", none), -2);
}

TEST(PlaylistReaders, TtblVersions) {
    const std::vector<Entry> expected = {untitled("C:\\Music\\中.mp3", 215), untitled("b.wma", 0)};
    for (std::uint32_t version : {3u, 4u}) {
        const Read read = readWith(readTtblPlaylist, "/mem/list.ttbl", ttblFile(version));
        EXPECT_EQ(read.result, 0) << version;
        EXPECT_EQ(read.entries, expected) << version;
    }
    TempFolder temp;
    setLogFile(temp.file("diag.log"));
    EXPECT_EQ(readWith(readTtblPlaylist, "/mem/v5.ttbl", std::string("TTBL\x05\0\0\0", 8)).result, -2);
    EXPECT_EQ(readBytes(temp.file("diag.log")), "'/mem/v5.ttbl' version = 5");
    EXPECT_EQ(readWith(readTtblPlaylist, "/mem/sig.ttbl", std::string("TTBX\x03\0\0\0", 8)).result, -2);

    // A path length of 4094 or more ends the list.
    std::string huge = ttblFile(3);
    // The length bytes FE 0F 00 00 are 4094. With 5000 bytes behind them the data is long enough,
    // so it is the limit and not the end of the file that stops the reader.
    huge += std::string("\xfe\x0f\0\0", 4) + std::string(5000, 'a');
    EXPECT_EQ(readWith(readTtblPlaylist, "/mem/huge.ttbl", huge).entries.size(), 2u);
}

TEST(PlaylistReaders, TruncatedTtblKeepsAPrefix) {
    for (std::uint32_t version : {3u, 4u}) {
        const std::string whole = ttblFile(version);
        const std::vector<Entry> all = readWith(readTtblPlaylist, "/mem/t.ttbl", whole).entries;
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            const Read read = readWith(readTtblPlaylist, "/mem/t.ttbl", whole.substr(0, cut));
            // Asserted first because std::equal below reads as many elements of all as
            // read.entries holds.
            ASSERT_LE(read.entries.size(), all.size()) << cut;
            EXPECT_TRUE(std::equal(read.entries.begin(), read.entries.end(), all.begin())) << cut;
            // Signature and version take 8 bytes, so a shorter cut gives -2. From 8 on the result
            // depends on whether an entry was complete: -1 with none, 0 with at least one.
            EXPECT_EQ(read.result, cut < 8 ? -2 : (read.entries.empty() ? -1 : 0)) << version << " " << cut;
        }
    }
}

TEST(PlaylistReaders, Fpl) {
    std::string data = std::string("\x00\x01", 2) + "file://C:\\a.mp3" + std::string(1, '\0') + "junk" +
                       "FILE:///music/\xe4\xb8\xad.flac" + std::string(1, '\0') + "file://no-zero-after-this";
    Read read = readWith(readFplPlaylist, "/mem/list.fpl", data);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.entries, (std::vector<Entry>{untitled("C:\\a.mp3"), untitled("/music/中.flac")}));

    EXPECT_EQ(readWith(readFplPlaylist, "/mem/none.fpl", std::string(100, 'x')).result, -2);
    EXPECT_EQ(readWith(readFplPlaylist, "/mem/empty.fpl", "").result, -2);
    // The last seven bytes cannot start an occurrence.
    EXPECT_EQ(readWith(readFplPlaylist, "/mem/tail.fpl", std::string("file://", 7)).result, -2);

    std::string big(static_cast<std::size_t>(kMaxFplBytes), '\0');
    // The 12 characters replace 12 zeros, so the size stays exactly at the limit, and the zero
    // that follows ends the path. A file of this size is refused with -1; one byte less, after
    // pop_back, and it is read.
    big.replace(0, 12, "file://a.mp3");
    read = readWith(readFplPlaylist, "/mem/big.fpl", big);
    EXPECT_EQ(read.result, -1);
    EXPECT_TRUE(read.entries.empty());
    big.pop_back();
    EXPECT_EQ(readWith(readFplPlaylist, "/mem/big.fpl", big).entries.size(), 1u);
}
