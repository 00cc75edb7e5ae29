// The tag readers of today's formats over small files built in memory:
// ID3v2.4 and 2.2, lyric frames, FLAC metadata blocks, Ogg comment packets,
// MP4 atoms and APE tags, each with the damaged inputs that matter (sizes
// past the end, lengths that overflow, deep nesting), and the choice of a
// reader by content.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "platform/ansi_codec.h"
#include "tag_test_fields.h"

namespace {

// Each cast keeps the low byte of the shifted value, lowest byte first: 900 is 0x384 and becomes
// 84 03 00 00.
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Filler placed after or before tags. The byte 0xAA is neither zero, which would look like ID3
// padding, nor 0xFF, which begins an MPEG frame sync.
const std::string kAudio(300, '\xAA');
// Adding a plain literal to a string stops at its first zero byte, so zeros are spliced in through
// this string or through a constructor that takes an explicit length.
const std::string Z(1, '\0');  // a zero byte inside a literal

// A version 2.4 frame: identifier, synchsafe size, status and format flags.
std::string frame24(const std::string& id, const std::string& body, char format = 0) {
    // The size counts the body only, not the ten header bytes. It holds seven bits a byte, so a
    // body of 201 bytes is written as 00 00 01 49 (1 * 128 + 73).
    return id + synchsafe(static_cast<std::uint32_t>(body.size())) + '\0' + format + body;
}

// A version 2.3 frame: plain size.
std::string frame23(const std::string& id, const std::string& body) {
    return id + be32(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

std::string frame22(const std::string& id, const std::string& body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    // Version 2.2 has a six-byte header: a three-letter identifier and a 24-bit big-endian size,
    // with no flags.
    return id + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} + body;
}

std::string id3(char major, const std::string& frames, char flags = 0) {
    // The tag size leaves out the ten-byte header and covers everything passed in `frames`,
    // including an extended header or padding. The zero is added as a char, so it is kept as the
    // revision byte.
    return std::string("ID3") + major + '\0' + flags + synchsafe(static_cast<std::uint32_t>(frames.size())) + frames;
}

// Reads the bytes as a file of the given name, with both optional parts of the tags asked for. The
// media type is derived from the name, so its extension is part of the test input. The memory file
// is scoped to this call, which lets the same name be used again for the next case.
TagInfo readAll(const std::string& name, const std::string& bytes) {
    ScopedMemoryFile file(bytes.data(), bytes.size(), name);
    return readFileTagsWith(name, mediaTypeOf(name), TagWants{true, true});
}

std::string bytesOf(const TagPicture& picture) {
    return std::string(picture.data.begin(), picture.data.end());
}

// The code page is set again before each test, so a setting left behind by another test cannot
// change how text without a declared Unicode encoding is decoded.
class TagFormats : public ::testing::Test {
protected:
    void SetUp() override { setAnsiCodePage("auto"); }
};

TEST_F(TagFormats, Id3v24AndV22) {
    const std::string longText(200, 'L');                                      // a synchsafe size above 127
    // Dropping the zero after each FF turns 01 FF 00 FE FF 00 00 into 01 FF FE FF 00: the encoding
    // byte, the little-endian mark and U+00FF. Without that step the mark itself would be broken.
    const std::string utf16Unsynchronised("\x01\xFF\x00\xFE\xFF\x00\x00", 7);  // "ÿ" with its mark, FF 00 inserted
    struct Case {
        const char* name;
        std::string file;
        Fields expected;
    };
    // Expected fields are title, artist and album. In the high-bit case, be32(129) ends in 0x81,
    // which no synchsafe number can contain, so it is read as 129: one encoding byte and 128
    // letters. The extended header's 6 covers its four size bytes and the two after them. Format
    // 0x41 means a group byte followed by a four-byte data length, both taken off before the text,
    // and 0x09 adds compression to the length.
    const Case cases[] = {
        {"UTF-8, several values: the first",
         id3('\x04', frame24("TIT2", std::string("\x03"
                                                 "A\0B",
                                                 4)) +
                         frame24("TPE1",
                                 "\x03"
                                 "甲")) +
             kAudio,
         {"A", "甲", "<none>"}},
        {"UTF-16 big-endian without a mark",
         id3('\x04', frame24("TALB", std::string("\x02\x4E\x2D\x65\x87", 5))) + kAudio,
         {"<none>", "<none>", "中文"}},
        {"UTF-16 values each with a mark",
         id3('\x04', frame24("TIT2", std::string("\x01\xFF\xFE"
                                                 "a\0\0\0\xFF\xFE"
                                                 "b\0",
                                                 11))) +
             kAudio,
         {"a", "<none>", "<none>"}},
        {"synchsafe frame sizes",
         id3('\x04', frame24("TIT2", "\x03" + longText) + frame24("TPE1",
                                                                  "\x03"
                                                                  "After")) +
             kAudio,
         {longText, "After", "<none>"}},
        {"a size with a high bit set is a plain number",
         id3('\x04', "TIT2" + be32(129) + std::string(2, '\0') + "\x03" + std::string(128, 'p') +
                         frame24("TPE1",
                                 "\x03"
                                 "Next")) +
             kAudio,
         {std::string(128, 'p'), "Next", "<none>"}},
        {"the extended header counts its own size",
         id3('\x04',
             synchsafe(6) + std::string("\x01\x00", 2) +
                 frame24("TIT2",
                         "\x03"
                         "Ext"),
             0x40) +
             kAudio,
         {"Ext", "<none>", "<none>"}},
        {"unsynchronisation of one frame",
         id3('\x04', frame24("TIT2", utf16Unsynchronised, 0x02)) + kAudio,
         {"ÿ", "<none>", "<none>"}},
        {"unsynchronisation of the whole tag",
         id3('\x04', frame24("TIT2", utf16Unsynchronised), '\x80') + kAudio,
         {"ÿ", "<none>", "<none>"}},
        {"data-length indicator and group byte removed",
         id3('\x04', frame24("TIT2",
                             std::string("\x07", 1) + synchsafe(3) +
                                 "\x03"
                                 "Gr",
                             0x41)) +
             kAudio,
         {"Gr", "<none>", "<none>"}},
        {"a compressed frame is skipped, the ID3v1 value stays",
         id3('\x04', frame24("TIT2", synchsafe(3) + "xyz", 0x09) + frame24("TPE1",
                                                                           "\x03"
                                                                           "B2")) +
             kAudio + id3v1("V1", "A1", "L1"),
         {"V1", "B2", "L1"}},
        {"a frame past the tag's end ends the walk",
         id3('\x04', frame24("TIT2",
                             "\x03"
                             "Kept") +
                         "TPE1" + synchsafe(5000) + std::string(2, '\0') +
                         "\x03"
                         "x") +
             kAudio,
         {"Kept", "<none>", "<none>"}},
        {"padding ends the walk",
         id3('\x04', frame24("TIT2",
                             "\x03"
                             "T") +
                         std::string(20, '\0') +
                         frame24("TPE1",
                                 "\x03"
                                 "Hidden")) +
             kAudio,
         {"T", "<none>", "<none>"}},
        {"version 2.2 frames",
         id3('\x02', frame22("TT2", std::string("\x01\xFF\xFE\x8C\x4E\x00\x00", 7)) + frame22("TP1", Z + "Two") +
                         frame22("TAL", std::string("\x00"
                                                    "Old",
                                                    4))) +
             kAudio,
         {"二", "Two", "Old"}},
        {"version 2.2 frame past the tag's end",
         id3('\x02', frame22("TT2", std::string("\x00"
                                                "In",
                                                3)) +
                         "TP1" + std::string("\x00\x10\x00", 3) + "x") +
             kAudio,
         {"In", "<none>", "<none>"}},
        {"a compressed version 2.2 tag is not read",
         id3('\x02',
             frame22("TT2", std::string("\x00"
                                        "Zip",
                                        4)),
             0x40) +
             kAudio,
         {"<none>", "<none>", "<none>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fieldsOf(readAll("case.mp3", c.file)), c.expected) << c.name;
    }
}

TEST_F(TagFormats, Id3PicturesOfVersions24And22) {
    // The last byte matters: its inserted zero is at the very end of the frame, so a reader that
    // only undoes FF 00 in the middle of the data would return one byte too many.
    const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(300, 'j') + "\xFF";  // ends in FF
    std::string unsynchronisedJpeg;
    // Puts a zero after every FF, so FF D8 FF E0 becomes FF 00 D8 FF 00 E0.
    for (const char c : jpeg) {
        unsynchronisedJpeg += c;
        if (c == '\xFF') {
            unsynchronisedJpeg += '\0';
        }
    }
    // The picture of type 4 is stored before the one of type 3, so the order in the result cannot
    // simply be the order in the file. Only the JPEG bytes get inserted zeros. The fields before
    // them hold no FF byte, so the frame as a whole is still validly unsynchronised under its 0x02
    // flag. The two descriptions use different encodings, and the UTF-16 one ends in two zero
    // bytes.
    const std::string file = id3('\x04', frame24("APIC", std::string("\x01image/png\0\x04\xFF\xFE"
                                                                     "B\0\0\0",
                                                                     18) +
                                                             "PNG") +
                                             frame24("APIC",
                                                     std::string("\x03image/jpeg\0\x03"
                                                                 "正\0",
                                                                 17) +
                                                         unsynchronisedJpeg,
                                                     0x02) +
                                             frame24("TIT2",
                                                     "\x03"
                                                     "T")) +
                             kAudio;
    const TagInfo tags = readAll("pic.mp3", file);
    EXPECT_EQ(tags.source, "id3v2.4");
    ASSERT_EQ(tags.pictures.size(), 2u);
    EXPECT_EQ(tags.pictures[0].picture_type, 3);  // the front cover first
    EXPECT_EQ(tags.pictures[0].description, "正");
    EXPECT_EQ(bytesOf(tags.pictures[0]), jpeg);
    EXPECT_EQ(tags.pictures[1].mime_type, "image/png");
    EXPECT_EQ(tags.pictures[1].description, "B");
    EXPECT_EQ(tags.title, "T");

    // A version 2.2 picture carries a three-letter format in place of a MIME type, so JPG has to
    // become image/jpeg. The first picture has an empty description, just its closing zero; the
    // second has type 0 and the description "d".
    const TagInfo old = readAll("old.mp3", id3('\x02', frame22("PIC", Z + "JPG\x03" + Z + "JJ") +
                                                           frame22("PIC", Z + "PNG" + Z + "d" + Z + "PP")) +
                                               kAudio);
    ASSERT_EQ(old.pictures.size(), 2u);
    EXPECT_EQ(old.pictures[0].mime_type, "image/jpeg");
    EXPECT_EQ(bytesOf(old.pictures[0]), "JJ");
    EXPECT_EQ(old.pictures[1].mime_type, "image/png");
    EXPECT_EQ(old.pictures[1].description, "d");
}

TEST_F(TagFormats, Id3LyricFrames) {
    const std::string uslt = Z + "eng" + "desc" + Z + "line one\nline two";
    // The description "d" ends with a two-byte zero, and the text after it has its own byte order
    // mark. The final "c" lacks its second byte and is dropped, leaving "a\nb". The literals are
    // split because a hex escape swallows following hex digits: \xFE directly before d would be
    // read as one longer escape.
    const std::string usltUtf16 =
        "\x01zho\xFF\xFE"
        "d" +
        Z + Z + Z +
        "\xFF\xFE"
        "a" +
        Z + "\n" + Z + "b" + Z + "c";
    // After the language come the time format (2 for milliseconds), the content type and an empty
    // description. Each entry is text, a zero and a 32-bit big-endian time. The newline leading
    // each text is not part of the expected line.
    const std::string syltMs = "\x03zho\x02\x01" + Z + "\n第一" + Z + be32(500) + "\n第二" + Z + be32(1500);
    const std::string syltFrames = "\x03zho\x01\x01" + Z + "x" + Z + be32(20);
    // The second entry has neither closing zero nor time, so only the first one, at 10, is
    // expected.
    const std::string syltCut = "\x03zho\x02\x01" + Z + "one" + Z + be32(10) + "two";
    // Placed behind a lyric frame, this title shows whether the walk over the frames went on after
    // it.
    const std::string title = frame24("TIT2",
                                      "\x03"
                                      "After");
    struct Case {
        const char* name;
        std::string frames;
        std::optional<EmbeddedLyric> expected;
        bool titleRead;
    };
    using K = EmbeddedLyric::Kind;
    // 64 MB is 2^26, which still fits the 28 bits of a synchsafe size, yet only five body bytes
    // follow, so no lyric comes out. In the last case the text alone is exactly
    // kMaxEmbeddedLyricBytes long, and the encoding, language and description bytes make the frame
    // five bytes longer. That frame is skipped, and the title behind it is still read.
    const Case cases[] = {
        {"USLT text after language and description", frame24("USLT", uslt) + title,
         EmbeddedLyric{K::Uslt, "line one\nline two", {}}, true},
        {"USLT in UTF-16 with an odd length", frame24("USLT", usltUtf16), EmbeddedLyric{K::Uslt, "a\nb", {}}, false},
        {"an unterminated description gives nothing",
         frame24("USLT",
                 "\x01"
                 "eng\xFF\xFE"
                 "d" +
                     Z) +
             title,
         std::nullopt, true},
        {"SYLT in milliseconds beats an earlier USLT", frame24("USLT", uslt) + frame24("SYLT", syltMs),
         EmbeddedLyric{K::Sylt, "", {{500, "第一"}, {1500, "第二"}}}, false},
        {"SYLT in MPEG frames is skipped", frame24("SYLT", syltFrames) + frame24("USLT", uslt),
         EmbeddedLyric{K::Uslt, "line one\nline two", {}}, false},
        {"a SYLT entry cut short ends the entries", frame24("SYLT", syltCut), EmbeddedLyric{K::Sylt, "", {{10, "one"}}},
         false},
        {"64 MB of text are skipped, the rest is read", "USLT" + synchsafe(64u << 20) + Z + Z + Z + "eng" + Z,
         std::nullopt, false},
        {"a lyric longer than the limit is skipped",
         frame24("USLT", Z + "eng" + Z + std::string(kMaxEmbeddedLyricBytes, 'x')) + title, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const TagInfo tags = readAll("lyric.mp3", id3('\x04', c.frames) + kAudio);
        // This has to be an ASSERT, because the lines below dereference the optional. The size
        // check before the loop is one for the same reason: the loop indexes both lists.
        ASSERT_EQ(tags.lyric.has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            EXPECT_EQ(tags.lyric->kind, c.expected->kind) << c.name;
            EXPECT_EQ(tags.lyric->text, c.expected->text) << c.name;
            ASSERT_EQ(tags.lyric->synced.size(), c.expected->synced.size()) << c.name;
            for (std::size_t i = 0; i < c.expected->synced.size(); ++i) {
                EXPECT_EQ(tags.lyric->synced[i].time, c.expected->synced[i].time) << c.name;
                EXPECT_EQ(tags.lyric->synced[i].text, c.expected->synced[i].text) << c.name;
            }
        }
        EXPECT_EQ(tags.title.has_value(), c.titleRead) << c.name;
    }
    // Version 2.3 frames carry lyrics too; they are read only when asked for.
    const std::string v23 = id3('\x03', frame23("USLT", uslt) + frame23("TIT2", Z + "T")) + kAudio;
    EXPECT_EQ(readAll("v23.mp3", v23).lyric->text, "line one\nline two");
    ScopedMemoryFile file(v23.data(), v23.size(), "plain.mp3");
    // This call does not ask for lyrics. The title must still arrive although the lyric frame
    // comes before it, so the frame has to be stepped over by its size.
    const TagInfo plain = readFileTags("plain.mp3", kMediaTypeMp3, nullptr);
    EXPECT_FALSE(plain.lyric);
    EXPECT_EQ(plain.title, "T");
}

// FLAC: "fLaC", then metadata blocks of a 1-byte type (0x80 = last) and a
// 24-bit length.
std::string flacBlock(int type, const std::string& body, bool last = false) {
    const auto n = static_cast<std::uint32_t>(body.size());
    // The length has only 24 bits, so a body of 2^24 bytes or more would lose the top of its size.
    return std::string{static_cast<char>(type | (last ? 0x80 : 0)), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 8), static_cast<char>(n)} +
           body;
}

std::string vorbisComments(const std::vector<std::string>& comments) {
    // The vendor string and every comment have a length in front, with no closing zero. These
    // lengths are little-endian, unlike the big-endian ones in the FLAC blocks around them. The 6
    // is the length of "vendor" and has to change with it.
    std::string body = le32(6) + "vendor" + le32(static_cast<std::uint32_t>(comments.size()));
    for (const std::string& c : comments) {
        body += le32(static_cast<std::uint32_t>(c.size())) + c;
    }
    return body;
}

std::string flacPicture(std::uint32_t type, const std::string& mime, const std::string& data,
                        std::uint32_t declared = 0xFFFFFFFF) {
    // The fields are type, MIME type, the one-letter description "d", sixteen zero bytes for the
    // dimensions and colours, and the data. `declared` lets a case state a false data length.
    // 0xFFFFFFFF means the real size, so that value itself cannot be declared.
    return be32(type) + be32(static_cast<std::uint32_t>(mime.size())) + mime + be32(1) + "d" + std::string(16, '\0') +
           be32(declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(data.size()) : declared) + data;
}

std::string flacFile(const std::string& blocks) {
    // A 34-byte stream information block comes first, as FLAC requires. When the given blocks do
    // not mark a last one, the walk runs on into the FF bytes. Read as a header, these claim a
    // last block of 16,777,215 bytes, far past the end of the file.
    return "fLaC" + flacBlock(0, std::string(34, '\0')) + blocks + std::string(100, '\xFF');
}

TEST_F(TagFormats, FlacMetadataBlocks) {
    // Of two ARTIST comments the later one counts here, so "b" is expected. The ID3v2.4 and MP4
    // tests expect the first of several values instead.
    const std::string comments = flacBlock(4, vorbisComments({"TITLE=标题", "ARTIST=a", "ARTIST=b", "LYRICS=x"}));
    struct Case {
        const char* name;
        std::string file;
        Fields expected;
        std::vector<int> pictureTypes;
    };
    // The overflowing length is chosen to wrap: 43 bytes precede the picture data, and 0xFFFFFFF0
    // + 43 is 27 in 32 bits, which would seem to fit the 46-byte block. In the overlong comment
    // case, 900 bytes are declared and eight follow; the title before it and the picture block
    // after it still count. The block past the end declares 0x7FFFFF bytes and has five.
    const Case cases[] = {
        {"comments and pictures, the front cover first",
         flacFile(flacBlock(6, flacPicture(4, "image/png", "PNG")) + comments +
                  flacBlock(6, flacPicture(3, "image/jpeg", "JPG"), true)),
         {"标题", "b", "<none>"},
         {3, 4}},
        {"a picture whose length overflows its block; the next block still counts",
         flacFile(flacBlock(6, flacPicture(3, "image/jpeg", "JPG", 0xFFFFFFF0)) + comments),
         {"标题", "b", "<none>"},
         {}},
        {"a link instead of a picture",
         flacFile(flacBlock(6, flacPicture(3, "-->", "http://x"), true)),
         {"<none>", "<none>", "<none>"},
         {}},
        {"a comment longer than its block keeps what came before",
         flacFile(flacBlock(4, le32(0) + le32(3) + le32(7) + "TITLE=t" + le32(900) + "ARTIST=a") +
                  flacBlock(6, flacPicture(3, "image/jpeg", "J"))),
         {"t", "<none>", "<none>"},
         {3}},
        {"four billion comments in a small block",
         flacFile(flacBlock(4, le32(0) + le32(0xFFFFFFFF) + le32(7) + "TITLE=t") + comments),
         {"标题", "b", "<none>"},
         {}},
        {"a block past the end of the file",
         "fLaC" + comments + std::string{'\x06', '\x7F', '\xFF', '\xFF'} + "short",
         {"标题", "b", "<none>"},
         {}},
        {"after an ID3v2 tag, which is not read",
         id3('\x04', frame24("TIT2",
                             "\x03"
                             "id3")) +
             flacFile(comments),
         {"标题", "b", "<none>"},
         {}},
        {"not FLAC", std::string("fLaX") + comments, {"<none>", "<none>", "<none>"}, {}},
    };
    for (const Case& c : cases) {
        const TagInfo tags = readAll("case.flac", c.file);
        EXPECT_EQ(fieldsOf(tags), c.expected) << c.name;
        // Comparing the list of types checks the number of pictures and their order at once.
        std::vector<int> types;
        for (const TagPicture& picture : tags.pictures) {
            types.push_back(picture.picture_type);
        }
        EXPECT_EQ(types, c.pictureTypes) << c.name;
    }
    EXPECT_EQ(readAll("a.flac", flacFile(comments)).lyric->text, "x");
}

// Ogg: pages of one bitstream (serial 1) holding the given packets, laced
// into segments of 255 bytes, at most `pageSegments` segments a page.
std::string oggPages(const std::vector<std::string>& packets, std::uint32_t serial = 1, int pageSegments = 255) {
    // The lacing values of all packets go into one list, which is cut into pages afterwards, so a
    // packet may run across a page boundary.
    std::vector<std::uint8_t> lacing;
    std::string data;
    for (const std::string& packet : packets) {
        std::size_t left = packet.size();
        while (left >= 255) {
            lacing.push_back(255);
            left -= 255;
        }
        // A value below 255 ends a packet, so this is added even when nothing is left: 510 bytes
        // give 255, 255, 0. Without the zero the next packet would be joined on. An empty packet
        // gives a single 0.
        lacing.push_back(static_cast<std::uint8_t>(left));
        data += packet;
    }
    std::string out;
    std::size_t at = 0;
    for (std::size_t first = 0; first < lacing.size(); first += static_cast<std::size_t>(pageSegments)) {
        // The count is stored in one byte of the page header, so `pageSegments` must lie between 1
        // and 255; with 0 the loop would not advance.
        const std::size_t count = std::min(lacing.size() - first, static_cast<std::size_t>(pageSegments));
        // Builds the 27-byte page header. Its flags, position, sequence number and checksum are
        // zero on every page, even on one that continues a packet, so the tests rely on a reader
        // that joins packets by their lacing values alone.
        std::string page = std::string("OggS\0\0", 6) + std::string(8, '\0') + le32(serial) + le32(0) + le32(0) +
                           static_cast<char>(count);
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i) {
            page += static_cast<char>(lacing[first + i]);
            bytes += lacing[first + i];
        }
        // The page's share of the data is the sum of its lacing values, so `at` stays in step with
        // the table.
        out += page + data.substr(at, bytes);
        at += bytes;
    }
    return out;
}

std::string pictureComment(std::uint32_t type, const std::string& data) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string block = flacPicture(type, "image/jpeg", data);
    std::string text = "METADATA_BLOCK_PICTURE=";
    for (std::size_t i = 0; i < block.size(); i += 3) {
        // Base64 packs three bytes into 24 bits and writes four characters of six bits. The casts
        // to unsigned keep a byte above 0x7F from being sign-extended over its neighbours. Missing
        // bytes at the end count as zero and show as "=": with "BACK" the block has 47 bytes, two
        // more than a multiple of three, and ends in one "=".
        const std::uint32_t n = (static_cast<std::uint8_t>(block[i]) << 16) |
                                (i + 1 < block.size() ? static_cast<std::uint8_t>(block[i + 1]) << 8 : 0) |
                                (i + 2 < block.size() ? static_cast<std::uint8_t>(block[i + 2]) : 0);
        text += kAlphabet[n >> 18];
        text += kAlphabet[(n >> 12) & 63];
        text += i + 1 < block.size() ? kAlphabet[(n >> 6) & 63] : '=';
        text += i + 2 < block.size() ? kAlphabet[n & 63] : '=';
    }
    return text;
}

TEST_F(TagFormats, OggCommentPackets) {
    const std::string head = "OpusHead" + std::string(11, '\x01');
    const std::string picture(70000, 'P');  // the comment spans several pages
    // The text comments stand behind both pictures, so the reader must get through the large one
    // to reach the title. The back cover comes first, yet type 3 is expected at the front.
    const std::string tags = "OpusTags" + vorbisComments({pictureComment(4, "BACK"), pictureComment(3, picture),
                                                          "TITLE=Opus 标题", "UNSYNCEDLYRICS=a\nb", "LYRICS=later"});
    // Twenty segments hold at most 5,100 bytes. The picture block of 70,043 bytes becomes 93,392
    // Base64 characters, so the comment packet spreads over at least 19 pages.
    const std::string opus = oggPages({head}) + oggPages({tags}, 1, 20) + oggPages({"audio"});
    TagInfo read = readAll("a.opus", opus);
    EXPECT_EQ(read.source, "opus");
    EXPECT_EQ(read.title, "Opus 标题");
    ASSERT_EQ(read.pictures.size(), 2u);
    EXPECT_EQ(read.pictures[0].picture_type, 3);
    EXPECT_EQ(bytesOf(read.pictures[0]), picture);
    EXPECT_EQ(read.lyric->text, "a\nb");  // the first lyric comment
    // Without pictures asked for, the picture comments are passed over.
    ScopedMemoryFile file(opus.data(), opus.size(), "b.opus");
    const TagInfo plain = readFileTags("b.opus", kMediaTypeOther, nullptr);
    EXPECT_EQ(plain.title, "Opus 标题");
    EXPECT_TRUE(plain.pictures.empty());

    // A page of another bitstream between the header pages, Vorbis and FLAC
    // comment headers in .oga files, and a comment packet cut short.
    const std::string other = oggPages({"junk"}, 7);
    const std::string vorbis = oggPages({"\x01vorbis" + std::string(23, '\0')}) + other +
                               oggPages({"\x03vorbis" + vorbisComments({"TITLE=V", "ARTIST=W"}) + "\x01"});
    EXPECT_EQ(fieldsOf(readAll("v.oga", vorbis)), (Fields{"V", "W", "<none>"}));
    // In the Ogg mapping the first packet has its own 0x7F "FLAC" prefix before the native marker
    // and stream information block. The comments follow as an ordinary metadata block in the next
    // packet. The source is "flac" despite the Ogg container.
    const std::string flac = oggPages({std::string("\x7F"
                                                   "FLAC\x01\x00\x00\x01"
                                                   "fLaC",
                                                   13) +
                                       flacBlock(0, std::string(34, '\0'))}) +
                             oggPages({flacBlock(4, vorbisComments({"TITLE=F"}), true)});
    EXPECT_EQ(readAll("f.oga", flac).title, "F");
    EXPECT_EQ(readAll("f.oga", flac).source, "flac");
    // Half the file ends inside the large picture comment, so the title stored after it is gone.
    const std::string cut = opus.substr(0, opus.size() / 2);
    EXPECT_FALSE(readAll("cut.opus", cut).title);
    EXPECT_EQ(fieldsOf(readAll("x.opus", "OggS")), (Fields{"<none>", "<none>", "<none>"}));
}

// MP4 atoms: a 32-bit size (or 1 and a 64-bit size), a type, the body.
std::string atom(const std::string& type, const std::string& body) {
    // The size includes its own four bytes and the type, hence the 8: an empty atom declares 8.
    return be32(static_cast<std::uint32_t>(body.size() + 8)) + type + body;
}

std::string dataAtom(std::uint32_t type, const std::string& value) {
    // The type number says how to read the value, and four locale bytes follow it, so the value
    // starts 16 bytes into the atom.
    return atom("data", be32(type) + be32(0) + value);
}

std::string mp4File(const std::string& ilstBody, const std::string& before = std::string()) {
    // Here "meta" starts with four bytes of version and flags before its children. `before` goes
    // between "ftyp" and "moov", so whatever is passed there must be stepped over to reach the
    // tags.
    const std::string meta = atom("meta", be32(0) + atom("hdlr", std::string(25, '\0')) + atom("ilst", ilstBody));
    return atom("ftyp", "M4A " + be32(0)) + before +
           atom("moov", atom("mvhd", std::string(100, '\0')) + atom("udta", meta)) +
           atom("mdat", std::string(64, '\x11'));
}

TEST_F(TagFormats, Mp4Atoms) {
    // The artist has two values, of which the first is expected. The cover atom holds three: type
    // 13 is JPEG, 14 is PNG, and 99 is dropped, which leaves two pictures. The album uses type 2,
    // big-endian UTF-16, so 4E 2D gives one character.
    const std::string items = atom("\xA9nam", dataAtom(1, "标题")) +
                              atom(
                                  "\xA9"
                                  "ART",
                                  dataAtom(1, "甲") + dataAtom(1, "乙")) +
                              atom("covr", dataAtom(13, "JPEG") + dataAtom(14, "PNG") + dataAtom(99, "???")) +
                              atom(
                                  "\xA9"
                                  "alb",
                                  dataAtom(2, std::string("\x4E\x2D", 2)));
    std::string deep = atom("free", "");
    // Every round wraps the atom in another eight-byte header, ending at 8 + 10,000 * 8 = 80,008
    // bytes. A reader that recursed into each level could exhaust the stack.
    for (int i = 0; i < 10000; ++i) {
        deep = atom("trak", deep);
    }
    // A size of 1 announces a 64-bit size after the type. Its value 0x18 is 24: 8 bytes of header,
    // 8 of size and 8 of content.
    const std::string big = be32(1) + "mdat" + std::string("\0\0\0\0\0\0\0\x18", 8) + "12345678";
    struct Case {
        const char* name;
        std::string file;
        Fields expected;
        std::size_t pictures;
    };
    // In the list case, an item claims 4,000 bytes; the title before it is kept and the artist is
    // not. The last size, 0x7FFFFFFFFFFFFFFF, is the largest signed 64-bit value, so adding the
    // atom's offset to it in signed arithmetic would overflow.
    const Case cases[] = {
        {"items, the first of several values", mp4File(items), {"标题", "甲", "中"}, 2},
        {"a 64-bit size before the movie", mp4File(items, big), {"标题", "甲", "中"}, 2},
        {"atoms nested 10,000 deep are passed over", mp4File(items, deep), {"标题", "甲", "中"}, 2},
        {"an item past its parent ends the list",
         mp4File(atom("\xA9nam", dataAtom(1, "t")) + be32(4000) +
                 "\xA9"
                 "ART" +
                 dataAtom(1, "a")),
         {"t", "<none>", "<none>"},
         0},
        {"a cover declaring 4 GB is refused",
         mp4File(atom("\xA9nam", dataAtom(1, "t")) + atom("covr", be32(0xFFFFFFFF) + "data" + be32(13) + be32(0))),
         {"t", "<none>", "<none>"},
         0},
        {"a 64-bit size past the file",
         atom("ftyp", "M4A " + be32(0)) + be32(1) + "moov" + std::string("\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8),
         {"<none>", "<none>", "<none>"},
         0},
        {"no ftyp", atom("moov", ""), {"<none>", "<none>", "<none>"}, 0},
    };
    for (const Case& c : cases) {
        const TagInfo tags = readAll("case.m4a", c.file);
        EXPECT_EQ(fieldsOf(tags), c.expected) << c.name;
        EXPECT_EQ(tags.pictures.size(), c.pictures) << c.name;
    }
    const TagInfo tags = readAll("a.m4a", mp4File(items));
    EXPECT_EQ(tags.pictures[1].mime_type, "image/png");
    EXPECT_EQ(bytesOf(tags.pictures[1]), "PNG");
    // A "meta" without version and flags, as some QuickTime files write it.
    const std::string quickTime =
        atom("ftyp", "qt  " + be32(0)) +
        atom("moov", atom("udta", atom("meta", atom("hdlr", std::string(25, '\0')) + atom("ilst", items))));
    EXPECT_EQ(readAll("q.mp4", quickTime).title, "标题");
}

// APE tag: items (value size, flags, key, zero, value), then the 32-byte footer.
std::string apeItem(const std::string& key, const std::string& value, std::uint32_t flags = 0) {
    // The value size leaves out the key and its closing zero. Flags of 2 mark a binary value, as
    // the cover items use; 0 is text.
    return le32(static_cast<std::uint32_t>(value.size())) + le32(flags) + key + '\0' + value;
}

std::string apeTag(const std::vector<std::string>& items, std::uint32_t version = 2000, std::uint32_t extra = 0) {
    std::string body;
    for (const std::string& item : items) {
        body += item;
    }
    // The size in the footer covers the items and the footer's own 32 bytes. `extra` inflates it
    // beyond what was written. No tag header is written, and the footer's zero flags agree with
    // that, so the items have to be found backwards from the end.
    return body + "APETAGEX" + le32(version) + le32(static_cast<std::uint32_t>(body.size() + 32 + extra)) +
           le32(static_cast<std::uint32_t>(items.size())) + le32(0) + std::string(8, '\0');
}

TEST_F(TagFormats, ApeTags) {
    // A text item may hold several values parted by zeros, and the first artist is expected. A
    // cover's value is a file name, a zero and the image, so "b.png" and "f.jpg" are not image
    // data. The back cover is stored first but expected second.
    const std::vector<std::string> items = {apeItem("TITLE", "标题"), apeItem("Artist", std::string("甲\0乙", 7)),
                                            apeItem("Cover Art (Back)", std::string("b.png\0PNGDATA", 13), 2),
                                            apeItem("Cover Art (Front)", std::string("f.jpg\0\xFF\xD8\xFF\xE0", 10), 2),
                                            apeItem("Album", "Alb")};
    struct Case {
        const char* name;
        std::string file;
        Fields expected;
        std::size_t pictures;
    };
    // With an ID3v1 tag behind it, the footer lies 128 bytes before the end of the file, and the
    // APE values still win. The item past the tag declares 5,000 bytes but has one, so the title
    // before it stays. The oversized tag claims 100,000 bytes more than the whole file and is
    // refused entirely.
    const Case cases[] = {
        {"at the end of the file", kAudio + apeTag(items), {"标题", "甲", "Alb"}, 2},
        {"before an ID3v1 tag", kAudio + apeTag(items) + id3v1("1", "2", "3"), {"标题", "甲", "Alb"}, 2},
        {"version 1", kAudio + apeTag({apeItem("Title", "Old")}, 1000), {"Old", "<none>", "<none>"}, 0},
        {"an item past the tag keeps the items before",
         kAudio + apeTag({apeItem("Title", "T"), le32(5000) + le32(0) + "Artist" + '\0' + "x"}),
         {"T", "<none>", "<none>"},
         0},
        {"a tag larger than the file",
         apeTag({apeItem("Title", "T")}, 2000, 100000),
         {"<none>", "<none>", "<none>"},
         0},
        {"an unknown version", kAudio + apeTag({apeItem("Title", "T")}, 3000), {"<none>", "<none>", "<none>"}, 0},
    };
    for (const Case& c : cases) {
        const TagInfo tags = readAll("case.ape", c.file);
        EXPECT_EQ(fieldsOf(tags), c.expected) << c.name;
        EXPECT_EQ(tags.pictures.size(), c.pictures) << c.name;
    }
    const TagInfo tags = readAll("a.ape", kAudio + apeTag(items));
    ASSERT_EQ(tags.pictures.size(), 2u);
    EXPECT_EQ(tags.pictures[0].picture_type, 3);
    EXPECT_EQ(tags.pictures[0].mime_type, "image/jpeg");
    EXPECT_EQ(tags.pictures[0].description, "f.jpg");
    EXPECT_EQ(tags.pictures[1].picture_type, 4);
    EXPECT_EQ(bytesOf(tags.pictures[1]), "PNGDATA");
    // In an MP3 file an ID3v2 tag wins over the APE tag, which wins over ID3v1.
    const TagInfo mp3 = readAll("a.mp3", id3('\x04', frame24("TIT2",
                                                             "\x03"
                                                             "v2")) +
                                             kAudio + apeTag({apeItem("Artist", "ape")}) + id3v1("1", "2", "3"));
    // Precedence works field by field, since each tag here fills a gap: the title is from ID3v2,
    // the artist from APE and the album from ID3v1. The source names the ID3v2 tag, the strongest
    // of the three.
    EXPECT_EQ(fieldsOf(mp3), (Fields{"v2", "ape", "3"}));
    EXPECT_EQ(mp3.source, "id3v2.4");
}

TEST_F(TagFormats, FilesOfTheNewFormatsAreReadByWhatTheyHold) {
    const std::string mp3 = id3('\x03', frame23("TIT2", Z + "mp3")) + kAudio;
    const std::string m4a = mp4File(atom("\xA9nam", dataAtom(1, "m4a")));
    const std::string flac = flacFile(flacBlock(4, vorbisComments({"TITLE=flac"})));
    const struct {
        const char* name;
        // A reference avoids copying the large strings. The entries built in place are
        // temporaries, and braces in an aggregate keep those alive as long as the array itself.
        const std::string& bytes;
        const char* title;
        const char* source;
    } cases[] = {
        {"an MP3 named .m4a", mp3, "mp3", "id3v2.3"},
        {"an M4A named .opus", m4a, "m4a", "mp4"},
        {"a FLAC named .webm", flac, "flac", "flac"},
        {"an APE tag in a .wv", kAudio + apeTag({apeItem("Title", "wv")}), nullptr, ""},
        {"a WavPack header and its APE tag", "wvpk" + kAudio + apeTag({apeItem("Title", "wv")}), "wv", "apev2"},
    };
    // Matched to `cases` by index, so both lists must keep the same order and length. The last two
    // share a name: an APE tag in a .wv file counts only when the content starts with "wvpk".
    const char* names[] = {"x.m4a", "x.opus", "x.webm", "x.wv", "x.wv"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TagInfo tags = readAll(names[i], cases[i].bytes);
        // A null title means none is expected; it has to be replaced before the comparison, as a
        // null pointer cannot be compared with a string.
        EXPECT_EQ(tags.title.value_or("<none>"), cases[i].title ? cases[i].title : "<none>") << cases[i].name;
        EXPECT_EQ(tags.source, cases[i].source) << cases[i].name;
    }
}

}  // namespace
