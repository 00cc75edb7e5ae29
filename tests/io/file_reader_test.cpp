/*
 * Checks text lines and binary fields read through FileReader, both from memory blocks registered
 * under a name and from files on disk. The line tests share readAllLines, which keeps the needed
 * order: detect the encoding, open, skip the mark, then read until readLine returns false. The
 * ANSI code page is a setting that outlasts a single test, so the tests that depend on it set it
 * before they read.
 */
#include "io/file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/memory_files.h"
#include "platform/ansi_codec.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> readAllLines(const std::string& name) {
    const TextEncoding encoding = detectEncoding(name);
    FileReader reader;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(reader.open(name));
    // Must come before the first readLine, or the mark would be read as part of line one.
    reader.skipMark(encoding);
    std::vector<std::string> lines;
    std::string line;
    // readLine returns false at the end and also at an overlong line, so the result holds the
    // lines before that point.
    while (reader.readLine(line, encoding)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST(FileReaderText, LinesInEveryEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::vector<std::string> lines;
    };
    // Text without a mark is reported as Ansi even when its bytes are UTF-8; the choice between
    // UTF-8 and GBK falls while lines are decoded. A feed ends a line but starts none, so a lone
    // feed gives one empty line and an empty file gives none. The UTF-16 samples pass their length
    // because they contain zero bytes.
    const std::vector<Case> cases = {
        {"ansi ascii, last line without feed", "one\r\ntwo\n\nthree", TextEncoding::Ansi, {"one", "two", "", "three"}},
        {"utf-8 with mark", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\nx\n", TextEncoding::Utf8, {"中文", "x"}},
        {"utf-16le with mark", std::string("\xFF\xFEh\0i\0\r\0\n\0y\0", 12), TextEncoding::Utf16LE, {"hi", "y"}},
        {"utf-16be with mark", std::string("\xFE\xFF\x4E\x2D\0\n\0z", 8), TextEncoding::Utf16BE, {"中", "z"}},
        {"gbk without mark", "\xC4\xE3\xBA\xC3\n", TextEncoding::Ansi, {"你好"}},
        {"utf-8 without mark stays utf-8", "\xE4\xBD\xA0\n", TextEncoding::Ansi, {"你"}},
        {"only a feed", "\n", TextEncoding::Ansi, {""}},
        {"empty file", "", TextEncoding::Ansi, {}},
    };
    // The two samples without a mark, one GBK and one UTF-8, both decode correctly only under the
    // automatic rule.
    setAnsiCodePage("auto");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMemoryFile file(c.bytes.data(), c.bytes.size(), "LINES.TXT");
        EXPECT_EQ(detectEncoding("LINES.TXT"), c.encoding);
        EXPECT_EQ(readAllLines("LINES.TXT"), c.lines);
    }
}

// CR, LF and CR LF each end a line (a CR LF pair is one end), in every
// encoding: lyrics from old Macs end their lines with CR alone.
TEST(FileReaderText, LineEnds) {
    struct Case {
        const char* name;
        std::string text;  // ASCII, encoded below in each encoding
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF CR: two ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF: an empty line between", "a\r\r\nb", {"a", "", "b"}},
        {"a lone CR at the end of the file", "a\nb\r", {"a", "b"}},
        {"only a CR", "\r", {""}},
        {"mixed", "[00:01]x\r[00:02]y\n[00:03]z\r\n[00:04]w", {"[00:01]x", "[00:02]y", "[00:03]z", "[00:04]w"}},
    };
    // Puts the mark first, then widens each ASCII character with a zero byte, before it for
    // big-endian and after it for little-endian. "a\n" in UTF-16LE becomes FF FE 61 00 0A 00. Ansi
    // gets no mark and no padding.
    const auto encode = [](const std::string& text, TextEncoding encoding) {
        std::string out = encoding == TextEncoding::Utf8      ? "\xEF\xBB\xBF"
                          : encoding == TextEncoding::Utf16LE ? "\xFF\xFE"
                          : encoding == TextEncoding::Utf16BE ? "\xFE\xFF"
                                                              : "";
        for (const char c : text) {
            if (encoding == TextEncoding::Utf16BE) {
                out += '\0';
            }
            out += c;
            if (encoding == TextEncoding::Utf16LE) {
                out += '\0';
            }
        }
        return out;
    };
    setAnsiCodePage("auto");
    for (const TextEncoding encoding :
         {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", encoding " + std::to_string(static_cast<int>(encoding)));
            const std::string bytes = encode(c.text, encoding);
            ScopedMemoryFile memory(bytes.data(), bytes.size(), "ENDS.TXT");
            EXPECT_EQ(readAllLines("ENDS.TXT"), c.lines);
        }
    }
    // A disk file steps back over the byte after a CR the same way.
    TempFolder folder;
    // After the CR the reader must look at the next byte to see whether it is a LF. Here it is
    // "b", which has to be given back, or the second line would come out empty.
    writeBytes(folder.file("ends.txt"), "a\rb\r\nc");
    EXPECT_EQ(readAllLines(folder.file("ends.txt")), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FileReaderText, FixedCodePageReplacesAutomaticRule) {
    // Both pairs are valid GBK too, so the bytes alone do not reveal Big5 and the fixed code page
    // has to decide.
    const std::string big5 = "\xA4\xA4\xA4\xE5\n";  // 中文 in Big5
    ScopedMemoryFile file(big5.data(), big5.size(), "BIG5.TXT");
    setAnsiCodePage("BIG5");
    EXPECT_EQ(readAllLines("BIG5.TXT"), std::vector<std::string>{"中文"});
    // Put back because the setting is shared: later tests in the same process would otherwise
    // decode as Big5.
    setAnsiCodePage("auto");
}

TEST(FileReaderText, OverlongLineEndsTheReading) {
    struct Case {
        const char* name;
        std::string line;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"8192 ascii characters fit", std::string(8192, 'a'), true},
        {"8193 ascii characters do not", std::string(8193, 'a'), false},
        {"8193 three-byte characters do not",
         [] {
             std::string s;
             for (int i = 0; i < 8193; ++i)
                 s += "\xE4\xB8\xAD";
             return s;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The literal is split after the mark because "f" is a hex digit and would be taken into
        // the escape \xBF.
        const std::string bytes =
            "\xEF\xBB\xBF"
            "first\n" +
            c.line + "\nlast\n";
        ScopedMemoryFile file(bytes.data(), bytes.size(), "LONG.TXT");
        const auto lines = readAllLines("LONG.TXT");
        if (c.fits) {
            EXPECT_EQ(lines.size(), 3u);
        } else {
            // The overlong line is neither cut nor skipped: reading stops there and "last" is not
            // reached.
            EXPECT_EQ(lines, std::vector<std::string>{"first"});
        }
    }
}

TEST(FileReader, MemoryFileWinsOverDiskAndSeeksWithinBlock) {
    TempFolder folder;
    const std::string path = folder.file("same.bin");
    writeBytes(path, "disk contents");
    const std::string block = "0123456789";
    // The block has the same name as the file on disk but other contents and another size, 10
    // against 13, so the checks below show which one was opened.
    ScopedMemoryFile memory(block.data(), block.size(), path);

    FileReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_TRUE(reader.isMemory());
    EXPECT_EQ(reader.size(), 10);

    struct Step {
        std::int64_t offset;
        SeekOrigin origin;
        bool accepted;
        std::int64_t position;
    };
    // Each step starts where the one before left the position. Accepted targets run from 0 to 9:
    // position 10, the size itself, is refused, and so is anything below 0. From 9, a move of -10
    // would reach -1 and leaves the position at 9, while -9 reaches 0.
    const std::vector<Step> steps = {
        {3, SeekOrigin::Start, true, 3},    {2, SeekOrigin::Current, true, 5}, {-1, SeekOrigin::End, true, 9},
        {0, SeekOrigin::End, false, 9},     {10, SeekOrigin::Start, false, 9}, {-10, SeekOrigin::Current, false, 9},
        {-9, SeekOrigin::Current, true, 0}, {-1, SeekOrigin::Start, false, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(reader.seek(s.offset, s.origin), s.accepted) << s.offset;
        EXPECT_EQ(reader.tell(), s.position) << s.offset;
    }
    char buffer[4] = {};
    ASSERT_TRUE(reader.seek(8, SeekOrigin::Start));
    EXPECT_FALSE(reader.seek(0, SeekOrigin::End));  // refused: reading goes on from 8
    // Only two of the ten bytes remain from position 8, so a request for four returns a short
    // count.
    EXPECT_EQ(reader.read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");

    reader.close();
    unregisterMemoryFile(path);
}

TEST(FileReader, DiskFileBinaryReads) {
    TempFolder folder;
    const std::string path = folder.file("data.bin");
    // Six bytes of big-endian numbers, then "ab" with its NUL, "cd" without one, a big-endian
    // UTF-16 string and a little-endian one without a terminator: 21 bytes. The length is passed
    // because of the zeros inside. The literal is split so that "a", "b" and "B" are not read as
    // hex digits of the escape before them.
    writeBytes(path, std::string("\x12\x34\x56\x78\x9A\xBC"
                                 "ab\0cd"
                                 "\xFE\xFF\0A\0\0"
                                 "\xFF\xFE"
                                 "B\0",
                                 21));
    FileReader reader;
    EXPECT_FALSE(reader.open(""));
    EXPECT_FALSE(reader.open(folder.file("missing.bin")));
    EXPECT_FALSE(reader.open(folder.path().string()));  // a folder is not a file
    ASSERT_TRUE(reader.open(path));
    EXPECT_FALSE(reader.isMemory());
    EXPECT_EQ(reader.size(), 21);

    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    EXPECT_TRUE(reader.readU16BE(u16));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_TRUE(reader.readU32BE(u32));
    EXPECT_EQ(u32, 0x56789ABCu);

    std::string ansi;
    EXPECT_TRUE(reader.readAnsiZ(ansi, 64));
    EXPECT_EQ(ansi, "ab");
    EXPECT_TRUE(reader.readAnsiZ(ansi, 1));  // max reached
    EXPECT_EQ(ansi, "c");
    // Stopping at the maximum must not consume a further byte, or "d" would be lost here.
    EXPECT_TRUE(reader.readAnsiZ(ansi, 1));
    EXPECT_EQ(ansi, "d");

    std::u16string wide;
    // Each string carries its own mark, and FE FF selects big-endian, so 00 41 is "A".
    EXPECT_TRUE(reader.readUtf16Z(wide, 16));
    EXPECT_EQ(wide, u"A");
    EXPECT_FALSE(reader.readUtf16Z(wide, 16));  // "B" has no terminator before the end
    // The characters read before the failure stay in the output, and the position has moved to the
    // end.
    EXPECT_EQ(wide, u"B");
    EXPECT_EQ(reader.tell(), 21);
    EXPECT_FALSE(reader.readAnsiZ(ansi, 4));
    EXPECT_FALSE(reader.readU16BE(u16));
}

TEST(FileReader, Utf16ZRejectsMissingMark) {
    const std::string bytes("AB\0\0", 4);
    ScopedMemoryFile file(bytes.data(), bytes.size(), "NOMARK");
    FileReader reader;
    ASSERT_TRUE(reader.open("NOMARK"));
    std::u16string out;
    // The first two bytes, 41 42, are no mark, so the string is refused and no byte order is
    // assumed.
    EXPECT_FALSE(reader.readUtf16Z(out, 8));
}

TEST(FileReader, OpenAnsiConvertsTheName) {
    TempFolder folder;
    const std::string utf8Name = folder.file("歌.txt");
    writeBytes(utf8Name, "x");
    const std::string gbkName = folder.path().string() + "/\xB8\xE8.txt";  // 歌 in GBK
    setAnsiCodePage("auto");
    FileReader reader;
    // B8 cannot start a UTF-8 sequence, so this name is converted from GBK; the UTF-8 name below
    // has to pass unchanged.
    EXPECT_TRUE(reader.openAnsi(gbkName));
    EXPECT_TRUE(reader.openAnsi(utf8Name));
    EXPECT_FALSE(reader.openAnsi(std::string(4097, 'a')));
}
