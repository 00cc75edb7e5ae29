// The tag readers over small files built in memory (and the committed
// fixtures changed in memory), the media-type dispatch and the database merge.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "library/id3v2_tag.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "library/vorbis_comment_tag.h"
#include "platform/ansi_codec.h"
#include "support/id3_builder.h"
#include "support/test_support.h"
#include "tag_test_fields.h"

namespace {

using id3::frame;
using id3::textFrame;

// The defaults give a plain version 2.3 tag without flags or padding, so a case names only what it
// changes.
std::string id3v2(const std::string& frames, char major = 3, char flags = 0, std::size_t padding = 0) {
    return id3::tag(frames, major, flags, padding);
}

// A stand-in for MPEG audio between the tags.
const std::string kAudio(300, '\xAA');

// Answers yes to wantsPictures(), without which the readers skip picture data, and keeps a copy of
// what they deliver, in order of delivery.
class PictureCollector : public TagPictureSink {
public:
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override { pictures.push_back(picture); }
    std::vector<TagPicture> pictures;
};

// The name does two jobs: it is the path under which the bytes are registered, and its suffix
// selects the reader. The memory file lives only until this function returns, so the result must
// not depend on it afterwards.
TagInfo readMemory(const std::string& name, const std::string& bytes, TagPictureSink* sink = nullptr) {
    ScopedMemoryFile file(bytes.data(), bytes.size(), name);
    return readFileTags(name, mediaTypeOf(name), sink);
}

class TagReaders : public ::testing::Test {
protected:
    // Several tests expect bytes such as D6 D0 CE C4 to come out as Chinese text, which depends on
    // the code page setting, so it is set anew before each test.
    void SetUp() override { setAnsiCodePage("auto"); }
};

TEST_F(TagReaders, Id3Table) {
    // The first byte, 01, is the frame's encoding and the next two are the byte order mark. The
    // length is passed explicitly because the text contains zero bytes, at which a plain literal
    // would end.
    const std::string utf16be = std::string("\x01\xFE\xFF\x00H\x00\xE9", 7);
    const std::string utf16le = std::string("\x01\xFF\xFEH\x00\xE9\x00\x00\x00", 9);
    const std::string gb18030 = "\xD6\xD0\xCE\xC4";  // 中文
    // 26 letters and 4 digits fill the 30-byte version 1 field completely, leaving no room for a
    // closing zero, so the reader has to stop at the field's width.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    struct Case {
        const char* name;
        std::string file;
        Fields expected;
    };
    // In the truncated case the cut keeps the 10-byte tag header, the first frame (10 header
    // bytes, 1 encoding byte, 4 of text) and 12 bytes of the second, which is its header and 2
    // bytes of content. In the boundary case the first frame takes 10 + 1 + 4080 = 4091 bytes, so
    // the next 10-byte header, counted from the end of the tag header, lies across byte 4096.
    const Case cases[] = {
        {"version 2.3 replaces only what it has",
         id3v2(textFrame("TIT2", "T")) + kAudio + id3v1("A", "B", "C"),
         {"T", "B", "C"}},
        {"version 2.4 replaces only what it has, like 2.3",
         id3v2(textFrame("TIT2", "T"), 4) + kAudio + id3v1("A", "B", "C"),
         {"T", "B", "C"}},
        {"another major version is ignored", id3v2(textFrame("TIT2", "T"), 5) + kAudio, {"<none>", "<none>", "<none>"}},
        {"UTF-16 with FE FF is big-endian", id3v2(frame("TIT2", utf16be)) + kAudio, {"Hé", "<none>", "<none>"}},
        {"UTF-16 with FF FE is little-endian, ends at zero",
         id3v2(frame("TIT2", utf16le)) + kAudio,
         {"Hé", "<none>", "<none>"}},
        {"UTF-16 shorter than its mark is empty",
         id3v2(frame("TIT2", std::string("\x01\xFF", 2))) + kAudio,
         {"", "<none>", "<none>"}},
        {"encoding 0 is the ANSI code page", id3v2(textFrame("TALB", gb18030)) + kAudio, {"<none>", "<none>", "中文"}},
        {"encoding 0 ends at its zero byte",
         id3v2(textFrame("TPE1", std::string("Ab\0cd", 5))) + kAudio,
         {"<none>", "Ab", "<none>"}},
        {"30-character version 1 album without a zero byte", kAudio + id3v1("t", "a", thirty), {"t", "a", thirty}},
        {"version 1 fields are assigned even when empty, spaces kept", kAudio + id3v1("", " x ", ""), {"", " x ", ""}},
        {"version 1 code page text", kAudio + id3v1(gb18030, "", ""), {"中文", "", ""}},
        {"frames after unknown frames and padding",
         id3v2(textFrame("TXXX", std::string(40, 'x')) + textFrame("TPE1", "Art") + textFrame("TALB", "Alb"), 3, 0,
               64) +
             kAudio,
         {"<none>", "Art", "Alb"}},
        {"extended header skipped",
         id3v2(synchsafe(6) + std::string(6, '\0') + textFrame("TIT2", "Ext"), 3, 0x40) + kAudio,
         {"Ext", "<none>", "<none>"}},
        {"a text frame of size 0 is empty and the walk goes on",
         id3v2(frame("TIT2", "") + textFrame("TPE1", "Next")) + kAudio + id3v1("A", "B", "C"),
         {"", "Next", "C"}},
        {"a text of 16384 bytes is skipped, the field keeps its value",
         id3v2(textFrame("TIT2", std::string(16384, 'L')) + textFrame("TPE1", "After")) + kAudio + id3v1("A", "B", "C"),
         {"A", "After", "C"}},
        {"a text of 16383 bytes is read",
         id3v2(textFrame("TIT2", std::string(16383, 'L'))) + kAudio,
         {std::string(16383, 'L'), "<none>", "<none>"}},
        {"frames beyond the tag size are not read",
         id3v2(textFrame("TIT2", "In")) + textFrame("TPE1", "Out") + kAudio,
         {"In", "<none>", "<none>"}},
        {"a truncated frame keeps what came before",
         id3v2(textFrame("TIT2", "Kept") + textFrame("TPE1", "Lost")).substr(0, 10 + 15 + 12),
         {"Kept", "<none>", "<none>"}},
        {"not a tag", std::string("ID3") + kAudio, {"<none>", "<none>", "<none>"}},
        {"frame headers across a 4096-byte boundary",
         id3v2(textFrame("TXXX", std::string(4080, 'x')) + textFrame("TIT2", "Across") +
               textFrame("TXXX", std::string(9000, 'y')) + textFrame("TPE1", "Far")) +
             kAudio,
         {"Across", "Far", "<none>"}},
        {"a tag larger than the file",
         id3v2(textFrame("TIT2", "T"), 3, 0, 20000).substr(0, 200),
         {"T", "<none>", "<none>"}},
    };
    // The same files from memory and from disk (where seeks may pass the end).
    TempFolder folder;
    // Both routes must give the same fields. One file on disk is rewritten for each case, and
    // there the media type is passed directly instead of being taken from the name.
    for (const Case& c : cases) {
        EXPECT_EQ(fieldsOf(readMemory("case.mp3", c.file)), c.expected) << c.name;
        const std::string path = folder.file("case.mp3");
        writeBytes(path, c.file);
        EXPECT_EQ(fieldsOf(readFileTags(path, kMediaTypeMp3, nullptr)), c.expected) << c.name << " (disk)";
    }
}

// The bytes are identical throughout and hold both tag versions; only the name changes. The suffix
// has to match as a whole, so x.mp3x gets nothing, but its case does not matter.
TEST_F(TagReaders, Id3TagsAreReadOnlyFromMp3Files) {
    const std::string file = id3v2(textFrame("TIT2", "T")) + kAudio + id3v1("A", "B", "C");
    for (const char* name : {"x.ape", "x.tta", "x.flac", "x.wav", "x.mp3x"}) {
        EXPECT_EQ(fieldsOf(readMemory(name, file)), (Fields{"<none>", "<none>", "<none>"})) << name;
    }
    EXPECT_EQ(fieldsOf(readMemory("X.MP3", file)), (Fields{"T", "B", "C"}));
}

TEST_F(TagReaders, Id3Pictures) {
    // Larger than the reader's 4096-byte block.
    const std::string image = "\xFF\xD8\xFF\xE0" + std::string(9000, 'j') + "\xFF\xD9";
    // Encoding 1, MIME, picture type 3, UTF-16 description with mark and zero.
    const std::string utf16Picture = std::string(
                                         "\x01image/jpeg\0\x03\xFF\xFE"
                                         "F\0r\0\0\0",
                                         21) +
                                     image;
    // ANSI description.
    const std::string ansiPicture = std::string("\x00image/png\0\x04\xD6\xD0\0", 15) + "PNGDATA";
    // The title sits between the two pictures, so reading it proves that the walk resumes exactly
    // behind the 9006-byte image, and the second picture proves the same for the text frame.
    const std::string file =
        id3v2(frame("APIC", utf16Picture) + textFrame("TIT2", "T") + frame("APIC", ansiPicture)) + kAudio;

    PictureCollector sink;
    const TagInfo tags = readMemory("pic.mp3", file, &sink);
    EXPECT_EQ(tags.title, "T");
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(sink.pictures.size(), 2u);
    EXPECT_EQ(sink.pictures[0].mime_type, "image/jpeg");
    EXPECT_EQ(sink.pictures[0].picture_type, 3);
    EXPECT_EQ(sink.pictures[0].description, "Fr");
    EXPECT_EQ(std::string(sink.pictures[0].data.begin(), sink.pictures[0].data.end()), image);
    EXPECT_EQ(sink.pictures[1].mime_type, "image/png");
    EXPECT_EQ(sink.pictures[1].picture_type, 4);
    // The description bytes D6 D0 are one character in the code page, and the zero after them
    // separates the description from the image data.
    EXPECT_EQ(sink.pictures[1].description, "中");
    EXPECT_EQ(std::string(sink.pictures[1].data.begin(), sink.pictures[1].data.end()), "PNGDATA");

    // The same from disk.
    TempFolder folder;
    writeBytes(folder.file("pic.mp3"), file);
    PictureCollector fromDisk;
    readFileTags(folder.file("pic.mp3"), kMediaTypeMp3, &fromDisk);
    ASSERT_EQ(fromDisk.pictures.size(), 2u);
    // The result from memory was already checked against the source bytes, so comparing the two is
    // enough here.
    EXPECT_EQ(fromDisk.pictures[0].data, sink.pictures[0].data);
    EXPECT_EQ(fromDisk.pictures[1].data, sink.pictures[1].data);

    // Without a sink that wants them, pictures are skipped by their size.
    TagPictureSink uninterested;
    const TagInfo plain = readMemory("pic.mp3", file, &uninterested);
    EXPECT_EQ(plain.title, "T");
    EXPECT_TRUE(plain.pictures.empty());

    // A frame too short for its own header delivers nothing; the walk goes on
    // at the frame's end.
    const std::string shortFrame = id3v2(frame("APIC", std::string("\x00image/gif", 10)) + textFrame("TIT2", "After"));
    PictureCollector none;
    EXPECT_EQ(readMemory("short.mp3", shortFrame + kAudio, &none).title, "After");
    EXPECT_TRUE(none.pictures.empty());
}

// Checks a complete file instead of built bytes. The picture is recognised by its JPEG start FF D8
// and its final byte D9, so a picture cut off at the end or begun at the wrong offset fails.
TEST_F(TagReaders, Id3PictureFromTheGeneratedFixture) {
    PictureCollector sink;
    const TagInfo tags = readFileTags(sourcePath("tests/fixtures/tags/v23_latin1.mp3"), kMediaTypeMp3, &sink);
    EXPECT_EQ(fieldsOf(tags), (Fields{"Morning Light", "The Testers", "Fixture Songs"}));
    ASSERT_EQ(sink.pictures.size(), 1u);
    EXPECT_EQ(sink.pictures[0].mime_type, "image/jpeg");
    EXPECT_EQ(sink.pictures[0].picture_type, 3);
    // The size is checked first because data[0], data[1] and back() need a non-empty vector.
    ASSERT_GE(sink.pictures[0].data.size(), 4u);
    EXPECT_EQ(sink.pictures[0].data[0], 0xFF);
    EXPECT_EQ(sink.pictures[0].data[1], 0xD8);
    EXPECT_EQ(sink.pictures[0].data.back(), 0xD9);
}

// Calls the comment parser directly, without an Ogg file around it. TITLES=x shows that a key has
// to match as a whole and not just begin with a known name.
TEST_F(TagReaders, VorbisComments) {
    struct Case {
        const char* name;
        std::vector<std::string> comments;
        Fields expected;
    };
    const Case cases[] = {
        {"keys without regard to case", {"title=a", "ARTIST=b", "Album=c"}, {"a", "b", "c"}},
        {"the last value wins", {"TITLE=first", "TITLE=second"}, {"second", "<none>", "<none>"}},
        {"the key ends at the first =", {"TITLE=a=b", "ARTIST==x"}, {"a=b", "=x", "<none>"}},
        {"no key, no =, other keys", {"=TITLE", "TITLE", "TITLES=x", "GENRE=y"}, {"<none>", "<none>", "<none>"}},
        {"an empty value is a value", {"TITLE="}, {"", "<none>", "<none>"}},
        {"UTF-8 values", {"TITLE=标题"}, {"标题", "<none>", "<none>"}},
    };
    for (const Case& c : cases) {
        // One TagInfo takes the comments of a case in order, which is how a later TITLE can
        // replace an earlier one; a new one for each case keeps values from leaking into the next.
        TagInfo tags;
        for (const std::string& comment : c.comments) {
            applyVorbisComment(comment, tags);
        }
        EXPECT_EQ(fieldsOf(tags), c.expected) << c.name;
    }
    // At most 4096 UTF-16 units, never half a surrogate pair.
    TagInfo tags;
    applyVorbisComment("TITLE=" + std::string(5000, 'x'), tags);
    EXPECT_EQ(tags.title->size(), 4096u);
    // The emoji needs two UTF-16 units, so 4095 + 2 = 4097 is one over the limit. Cutting at 4096
    // would split the pair, so the whole character is dropped and 4095 units remain.
    applyVorbisComment("TITLE=" + std::string(4095, 'x') + "😀", tags);
    EXPECT_EQ(*tags.title, std::string(4095, 'x'));
}

TEST_F(TagReaders, VorbisCommentsFromOggFiles) {
    const std::string ogg = readBytes(sourcePath("tests/fixtures/tags/tagged.ogg"));
    EXPECT_EQ(fieldsOf(readMemory("a.ogg", ogg)), (Fields{"Vorbis 标题", "Vorbis Artist", "Vorbis Album"}));
    // A stream libvorbisfile cannot open gives nothing.
    EXPECT_EQ(fieldsOf(readMemory("b.ogg", ogg.substr(0, 60))), (Fields{"<none>", "<none>", "<none>"}));
    EXPECT_EQ(fieldsOf(readMemory("c.ogg", "OggS garbage")), (Fields{"<none>", "<none>", "<none>"}));
}

// ASF files built around the committed WMA fixture's header.
std::string le16(std::uint16_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

std::string le64(std::uint64_t v) {
    std::string s;
    for (int i = 0; i < 8; ++i) {
        s.push_back(static_cast<char>(v >> (8 * i)));
    }
    return s;
}

// Writes the units as they are and adds no closing zero; callers that need one append u'\0' to the
// text first.
std::string utf16le(const std::u16string& text) {
    std::string s;
    for (const char16_t c : text) {
        s += le16(static_cast<std::uint16_t>(c));
    }
    return s;
}

// The explicit length 16 keeps the zero bytes inside these identifiers, at which construction from
// a plain literal would stop.
const std::string kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kContentGuid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kExtendedGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
// Marks an object that the reader is expected to step over by its size.
const std::string kOtherGuid("\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);

// The header is 16 bytes of identifier, 8 of size, 4 of object count and 2 fixed bytes, 30
// together, and the size field counts these as well as the objects. The count is written as two
// 16-bit halves with the upper one zero.
std::string asfFile(const std::vector<std::string>& objects) {
    std::string body;
    for (const std::string& o : objects) {
        body += o;
    }
    const auto count = static_cast<std::uint16_t>(objects.size());
    return kHeaderGuid + le64(30 + body.size()) + le16(count) + le16(0) + "\x01\x02" + body;
}

// Five 16-bit lengths come first, then the strings in the same order; the last three are zero and
// have no string. Lengths are in bytes and include the closing zero, so "Ti" counts as 6. The 24
// added to the size is the object's own identifier and size field.
std::string contentDescription(const std::u16string& title, const std::u16string& author) {
    const std::string t = utf16le(title + u'\0');
    const std::string a = utf16le(author + u'\0');
    const std::string body = le16(static_cast<std::uint16_t>(t.size())) + le16(static_cast<std::uint16_t>(a.size())) +
                             le16(0) + le16(0) + le16(0) + t + a;
    return kContentGuid + le64(24 + body.size()) + body;
}

// The type is written as given and not checked against the value, which lets a case pair a name
// with an unexpected type. Both lengths are 16-bit byte counts, so a value must stay below 65536
// bytes.
std::string descriptor(const std::u16string& name, std::uint16_t type, const std::string& value) {
    const std::string n = utf16le(name + u'\0');
    return le16(static_cast<std::uint16_t>(n.size())) + n + le16(type) +
           le16(static_cast<std::uint16_t>(value.size())) + value;
}

// The descriptors follow their 16-bit count back to back without padding, so a reader that
// misjudges the length of one loses those behind it.
std::string extendedDescription(const std::vector<std::string>& descriptors) {
    std::string body = le16(static_cast<std::uint16_t>(descriptors.size()));
    for (const std::string& d : descriptors) {
        body += d;
    }
    return kExtendedGuid + le64(24 + body.size()) + body;
}

// From 24 up the object really has the stated size: 40 gives 24 header bytes and 16 of filler.
// Below 24 the 24 header bytes are still written, so the size field understates the object on
// purpose.
std::string otherObject(std::uint64_t size) {
    return kOtherGuid + le64(size) + std::string(size >= 24 ? size - 24 : 0, '\x55');
}

// The four length bytes are fixed at 16 whatever the data holds. AsfPictures still expects the 9
// bytes of JPEGBYTES back unchanged, so the reader has to take the data up to the end of the
// descriptor's value.
std::string asfPicture(std::uint8_t type, const std::u16string& mime, const std::u16string& description,
                       const std::string& data) {
    return std::string(1, static_cast<char>(type)) + std::string("\x10\0\0\0", 4) + utf16le(mime + u'\0') +
           utf16le(description + u'\0') + data;
}

TEST_F(TagReaders, AsfTable) {
    const std::string album = utf16le(u"Alb\0");
    struct Case {
        const char* name;
        std::string file;
        Fields expected;
    };
    // In the case of fixed-size types the album comes last, so it is found only if each descriptor
    // before it was passed by the right number of bytes: 4, 4, 8, 2 and 16. Unlike Vorbis keys,
    // the names here are case-sensitive. An object size of 10 cannot even cover the object's own
    // header, so the walk must stop there although a good object follows.
    const Case cases[] = {
        {"content and extended content",
         asfFile({otherObject(40), contentDescription(u"Ti", u"Au"),
                  extendedDescription(
                      {descriptor(u"WM/Year", 0, utf16le(u"1999\0")), descriptor(u"WM/AlbumTitle", 0, album)})}),
         {"Ti", "Au", "Alb"}},
        {"fixed-size types are read by type, unknown types skipped by length",
         asfFile({extendedDescription(
             {descriptor(u"IsVBR", 2, std::string(4, '\0')), descriptor(u"WM/TrackNumber", 3, std::string(4, '\x01')),
              descriptor(u"Q", 4, std::string(8, '\x02')), descriptor(u"W", 5, std::string(2, '\x03')),
              descriptor(u"Guid", 6, std::string(16, '\x04')), descriptor(u"WM/AlbumTitle", 0, album)})}),
         {"<none>", "<none>", "Alb"}},
        {"album as a byte array is in the code page",
         asfFile({extendedDescription({descriptor(u"WM/AlbumTitle", 1, "\xD6\xD0\xCE\xC4")})}),
         {"<none>", "<none>", "中文"}},
        {"names are compared exactly",
         asfFile({extendedDescription({descriptor(u"wm/albumtitle", 0, album)})}),
         {"<none>", "<none>", "<none>"}},
        {"an object smaller than 24 bytes ends the walk",
         asfFile({otherObject(10), contentDescription(u"Ti", u"Au")}),
         {"<none>", "<none>", "<none>"}},
        {"a short read keeps what was taken",
         asfFile({contentDescription(u"Ti", u"Au"), extendedDescription({descriptor(u"WM/AlbumTitle", 0, album)})})
             .substr(0, 30 + 34 + 24 + 10),
         {"Ti", "Au", "<none>"}},
        {"not an ASF header", std::string(16, 'x') + std::string(200, '\0'), {"<none>", "<none>", "<none>"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fieldsOf(readMemory("case.wma", c.file)), c.expected) << c.name;
    }
}

TEST_F(TagReaders, AsfPictures) {
    // Only the first and third descriptors are complete pictures. The second has a text type
    // instead of a byte array, and the last ends right after its MIME text "i", with no
    // description or data; both must be passed over without a delivery.
    const std::string file =
        asfFile({extendedDescription({descriptor(u"WM/Picture", 1, asfPicture(3, u"image/jpeg", u"Front", "JPEGBYTES")),
                                      descriptor(u"WM/Picture", 0, utf16le(u"not a byte array\0")),
                                      descriptor(u"WM/Picture", 1, asfPicture(4, u"image/png", u"", "P")),
                                      descriptor(u"WM/Picture", 1, std::string("\x03\x10\0\0\0i\0\0\0", 9))})});
    // The three suffixes have different media types but must lead to the same ASF reader.
    for (const char* name : {"p.wma", "p.asf", "p.wmv"}) {
        PictureCollector sink;
        readMemory(name, file, &sink);
        ASSERT_EQ(sink.pictures.size(), 2u) << name;
        EXPECT_EQ(sink.pictures[0].picture_type, 3);
        EXPECT_EQ(sink.pictures[0].mime_type, "image/jpeg");
        EXPECT_EQ(sink.pictures[0].description, "Front");
        EXPECT_EQ(std::string(sink.pictures[0].data.begin(), sink.pictures[0].data.end()), "JPEGBYTES");
        EXPECT_EQ(sink.pictures[1].mime_type, "image/png");
        EXPECT_EQ(sink.pictures[1].description, "");
        EXPECT_EQ(std::string(sink.pictures[1].data.begin(), sink.pictures[1].data.end()), "P");
    }
    // The value was parsed as the memory file "ASFPIC", which is gone again.
    EXPECT_FALSE(findMemoryFile("ASFPIC").has_value());
}

TEST_F(TagReaders, WmaFixtureWithAlbumAndPicture) {
    PictureCollector sink;
    const TagInfo tags = readFileTags(sourcePath("tests/fixtures/tags/tagged.wma"), kMediaTypeWma, &sink);
    EXPECT_EQ(fieldsOf(tags), (Fields{"Windows Title", "Windows Artist", "Windows Album"}));
    ASSERT_EQ(sink.pictures.size(), 1u);
    EXPECT_EQ(sink.pictures[0].mime_type, "image/jpeg");
    EXPECT_EQ(sink.pictures[0].description, "Front");
    EXPECT_EQ(sink.pictures[0].picture_type, 3);
    // The exact size belongs to the committed fixture, so making that file again with another
    // image means changing this number too.
    EXPECT_EQ(sink.pictures[0].data.size(), 207u);
}

// A FLAC metadata block: last flag and type, 24-bit length, body.
std::string flacBlock(int type, const std::string& body, bool last) {
    const std::uint32_t n = static_cast<std::uint32_t>(body.size());
    return std::string{static_cast<char>(type | (last ? 0x80 : 0)), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 8), static_cast<char>(n)} +
           body;
}

// The stated length is separate from the data so that a case can make them disagree, as with 900
// for the three bytes of PNG. The 16 zero bytes fill the four 32-bit fields for width, height,
// colour depth and palette size.
std::string flacPicture(const std::string& mime, const std::string& data, std::uint32_t dataLength) {
    return be32(3) + be32(static_cast<std::uint32_t>(mime.size())) + mime + be32(5) + "Front" + std::string(16, '\0') +
           be32(dataLength) + data;
}

TEST_F(TagReaders, FlacPictures) {
    // 34 bytes is the fixed size of a FLAC stream information block; its content plays no part in
    // these cases.
    const std::string info = flacBlock(0, std::string(34, '\x11'), false);
    const std::string cover = flacPicture("image/png", "PNGDATA", 7);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> pictures;  // the data of each picture
    };
    // "Nothing after the last block" sets the last flag on the first block, so the picture behind
    // it must not be found. "Cut short" keeps 30 bytes of the picture block, which is its 4-byte
    // header and 26 bytes of the body.
    const std::vector<Case> cases = {
        {"after the stream information", "fLaC" + info + flacBlock(6, cover, true), {"PNGDATA"}},
        {"two, with padding between",
         "fLaC" + info + flacBlock(6, cover, false) + flacBlock(1, std::string(100, '\0'), false) +
             flacBlock(6, flacPicture("image/jpeg", "JPG", 3), true),
         {"PNGDATA", "JPG"}},
        {"behind an ID3v2 tag", id3v2(textFrame("TIT2", "x")) + "fLaC" + flacBlock(6, cover, true), {"PNGDATA"}},
        {"nothing after the last block", "fLaC" + flacBlock(0, "", true) + flacBlock(6, cover, true), {}},
        {"a picture longer than its block", "fLaC" + flacBlock(6, flacPicture("image/png", "PNG", 900), true), {}},
        {"cut short", "fLaC" + info + flacBlock(6, cover, true).substr(0, 30), {}},
        {"not FLAC", "OggS" + flacBlock(6, cover, true), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureCollector sink;
        const TagInfo tags = readMemory("song.flac", c.bytes, &sink);
        std::vector<std::string> data;
        // The pictures are taken from the returned TagInfo, not from the sink, which here only
        // signals that pictures are wanted.
        for (const TagPicture& picture : tags.pictures) {
            data.emplace_back(picture.data.begin(), picture.data.end());
        }
        EXPECT_EQ(data, c.pictures);
        // In the ID3v2 case this also shows that the TIT2 in front of the FLAC data is stepped
        // over and not used as a title.
        EXPECT_FALSE(tags.title.has_value());  // comments are not read
    }
    PictureCollector sink;
    const TagInfo first = readMemory("song.flac", cases[0].bytes, &sink);
    ASSERT_EQ(first.pictures.size(), 1u);
    EXPECT_EQ(first.pictures[0].mime_type, "image/png");
    EXPECT_EQ(first.pictures[0].description, "Front");
    EXPECT_EQ(first.pictures[0].picture_type, 3);
    EXPECT_TRUE(readMemory("song.flac", cases[0].bytes).pictures.empty());  // only when asked for
}

// Pins the numbers themselves and not just the constants. The suffix needs its dot, so "mp3" gives
// 0 while ".mp3" gives 1, and a dot in a folder name does not count, as "/x.mp3/song" shows.
TEST_F(TagReaders, MediaTypes) {
    const std::pair<const char*, int> cases[] = {
        {"a.mp3", 1}, {"A.MP3", 1},  {"mp3", 0},   {".mp3", 1},        {"a.mpeg", 2}, {"a.MPG", 2},
        {"a.ogg", 3}, {"a.wav", 4},  {"a.asf", 5}, {"a.avi", 6},       {"a.wma", 7},  {"a.wmv", 8},
        {"a.flv", 9}, {"a.flac", 0}, {"a.ape", 0}, {"/x.mp3/song", 0},
    };
    for (const auto& [path, code] : cases) {
        EXPECT_EQ(mediaTypeOf(path), code) << path;
    }
}

// The database side of tag reading, with a fake database.
class FakeInfoSource : public TagInfoSource {
public:
    bool loadTrackInfo(const std::string& path, int time_begin, TagTrackInfo& out) override {
        // Noted before the check on known, so that queries for unknown tracks are recorded as
        // well.
        queried.emplace_back(path, time_begin);
        if (!known) {
            return false;
        }
        out = info;
        return true;
    }
    void requestLookup(const std::string& path, int time_begin, const std::string& album, const std::string& artist,
                       const std::string& title) override {
        // Joined into one string in the order path, start time, album, artist, title, so a test
        // can compare a whole request at once; empty fields leave adjacent bars.
        lookups.push_back(path + "|" + std::to_string(time_begin) + "|" + album + "|" + artist + "|" + title);
    }
    bool known = true;
    // Brace lists for this type run album, artist, title, which is not the order of Fields.
    TagTrackInfo info;
    std::vector<std::pair<std::string, int>> queried;
    std::vector<std::string> lookups;
};

TEST_F(TagReaders, DatabaseMerge) {
    struct Case {
        const char* name;
        bool musicTagInfo;
        Fields tags;
        TagTrackInfo database;
        Fields expected;
        bool known;
    };
    // In the second case title and album come from the database while the empty database artist
    // leaves "B" in place. In the third the empty database title makes the whole entry unknown, so
    // its album and artist are not used either.
    const Case cases[] = {
        {"tags preferred: only empty fields filled",
         true,
         {"T", "", "C"},
         {"DbAlbum", "DbArtist", "DbTitle"},
         {"T", "DbArtist", "C"},
         true},
        {"database preferred: an empty database artist keeps the tag's",
         false,
         {"T", "B", "C"},
         {"DbAlbum", "", "DbTitle"},
         {"DbTitle", "B", "DbAlbum"},
         true},
        {"unknown without a music title", false, {"T", "B", "C"}, {"DbAlbum", "DbArtist", ""}, {"T", "B", "C"}, false},
    };
    for (const Case& c : cases) {
        TagTrack track;
        track.title = c.tags.title;
        track.artist = c.tags.artist;
        track.album = c.tags.album;
        // The merge changes the track in place, and its return value says whether the database
        // knew the track.
        EXPECT_EQ(mergeTrackInfo(c.database, c.musicTagInfo, track), c.known) << c.name;
        EXPECT_EQ((Fields{track.title, track.artist, track.album}), c.expected) << c.name;
    }
}

TEST_F(TagReaders, TrackPass) {
    const std::string mp3 = sourcePath("tests/fixtures/tags/v23_latin1.mp3");
    PictureCollector sink;
    // The first value chooses as in DatabaseMerge, with false preferring the database; the second
    // permits lookups of unknown tracks.
    const TagReadOptions options{false, true};

    // A CUE track is never tag-read: its fields stay those of the sheet.
    FakeInfoSource unknown;
    unknown.known = false;
    // A start time of 2500 makes this a CUE track, while -1 in the tracks below means the whole
    // file. The media type starts at 0 and is filled in by the pass.
    TagTrack cueTrack{mp3, 2500, 0, "Sheet Title", "Sheet Artist", ""};
    readTrackTags(cueTrack, &sink, &unknown, options);
    EXPECT_EQ((Fields{cueTrack.title, cueTrack.artist, cueTrack.album}), (Fields{"Sheet Title", "Sheet Artist", ""}));
    EXPECT_EQ(cueTrack.media_type, kMediaTypeMp3);
    EXPECT_TRUE(sink.pictures.empty());
    ASSERT_EQ(unknown.queried.size(), 1u);
    // The start time is part of the query because several CUE tracks can share one path.
    EXPECT_EQ(unknown.queried[0].second, 2500);
    ASSERT_EQ(unknown.lookups.size(), 1u);
    EXPECT_EQ(unknown.lookups[0], mp3 + "|2500||Sheet Artist|Sheet Title");

    // A whole file reads its tags; an unknown track is looked up only when a
    // sink was given (the cover-art pass), never while adding files.
    FakeInfoSource adding;
    adding.known = false;
    TagTrack added{mp3, -1, 0, "", "", ""};
    // Lookups are permitted here but no sink is given; the second call below has a sink but no
    // permission. Neither may cause a lookup, so both conditions are needed.
    readTrackTags(added, nullptr, &adding, options);
    EXPECT_EQ((Fields{added.title, added.artist, added.album}),
              (Fields{"Morning Light", "The Testers", "Fixture Songs"}));
    EXPECT_TRUE(adding.lookups.empty());
    readTrackTags(added, &sink, &adding, TagReadOptions{false, false});
    EXPECT_TRUE(adding.lookups.empty());

    // A known track is merged and not looked up.
    FakeInfoSource known;
    known.info = {"", "Db Artist", "Db Title"};
    TagTrack playing{mp3, -1, 0, "", "", ""};
    // The call before this one used the same sink, so it is emptied to make the count of 1 below
    // belong to this pass alone.
    sink.pictures.clear();
    readTrackTags(playing, &sink, &known, options);
    // The database is preferred, so its title and artist replace those of the tags, but its album
    // is empty and the one read from the file stays.
    EXPECT_EQ((Fields{playing.title, playing.artist, playing.album}),
              (Fields{"Db Title", "Db Artist", "Fixture Songs"}));
    EXPECT_TRUE(known.lookups.empty());
    EXPECT_EQ(sink.pictures.size(), 1u);

    // A FLAC file gets its title from its Vorbis comments (its media type
    // stays "other"), and the lookup asks with it.
    const std::string flac = sourcePath("tests/fixtures/tags/titled.flac");
    FakeInfoSource flacSource;
    flacSource.known = false;
    TagTrack flacTrack{flac, -1, 0, "", "", ""};
    readTrackTags(flacTrack, &sink, &flacSource, options);
    EXPECT_EQ(flacTrack.title, "Flac Title");
    EXPECT_EQ(flacTrack.media_type, kMediaTypeOther);
    ASSERT_EQ(flacSource.lookups.size(), 1u);
    // The three bars after -1 enclose an empty album and an empty artist. The title is the one
    // just read, so the tags have to be read before the lookup is requested.
    EXPECT_EQ(flacSource.lookups[0], flac + "|-1|||Flac Title");

    // A missing file keeps the item's fields, and the merge still runs.
    TagTrack missing{"/no/such/file.mp3", -1, 0, "Kept", "", ""};
    readTrackTags(missing, nullptr, &known, TagReadOptions{true, false});
    // With tags preferred, the existing title stays, the empty artist is filled from the database,
    // and the album is empty on both sides.
    EXPECT_EQ((Fields{missing.title, missing.artist, missing.album}), (Fields{"Kept", "Db Artist", ""}));
}

// The first argument is the frame's encoding byte, so the arrays begin with what follows it in a
// frame.
TEST_F(TagReaders, TextFrameValues) {
    // Odd UTF-16 lengths drop the last byte; any mark other than FE FF is
    // little-endian.
    const std::uint8_t odd[] = {0xFF, 0xFE, 'a', 0, 'b'};
    EXPECT_EQ(id3TextFrameValue(1, odd, sizeof odd), "a");
    // The first two bytes are taken as the mark whatever they are, so x and y vanish and 61 00 is
    // read low byte first as "a".
    const std::uint8_t noMark[] = {'x', 'y', 'a', 0};
    EXPECT_EQ(id3TextFrameValue(2, noMark, sizeof noMark), "a");
}

}  // namespace
