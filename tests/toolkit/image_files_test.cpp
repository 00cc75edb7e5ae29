// Image file loaders: RLE, PSD, the picture probes and the platform decoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/memory_files.h"
#include "platform/qt_image_writer.h"
#include "support/test_support.h"
#include "toolkit/image_files.h"
#include "toolkit/picture_probe.h"
#include "toolkit/psd_format.h"
#include "toolkit/rle_format.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first whatever the host's byte order, so 258 becomes 02 01 00 00. The RLE
// and BMP headers below are built with it.
void putLe32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
// The casts keep the low 16 bits and drop the rest, high byte first. A larger value is cut without
// a warning.
void putBe16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
// The high half goes first, so 258 becomes 00 00 01 02.
void putBe32(Bytes& b, std::uint32_t v) {
    putBe16(b, v >> 16);
    putBe16(b, v & 0xFFFF);
}

// The header is 16 bytes: four of magic, then width, height and the alpha flag as 32-bit values.
// Nothing is checked here, so the failure cases can ask for a zero width or a size over the limit.
Bytes rleFile(int w, int h, bool alpha, const Bytes& packets) {
    Bytes b(kRleMagic, kRleMagic + 4);
    putLe32(b, static_cast<std::uint32_t>(w));
    putLe32(b, static_cast<std::uint32_t>(h));
    putLe32(b, alpha ? 1 : 0);
    b.insert(b.end(), packets.begin(), packets.end());
    return b;
}

// Goes through Row from the top line down, so an image with a negative stride gives the same list
// as a plain one. The comparison with the surface-backed picture further down rests on this.
std::vector<std::uint32_t> pixelsOf(const CImage32& image) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            out.push_back(image.Row(y)[x]);
        }
    }
    return out;
}

// Checked against the pixels expected below, the packets read: 0x02 skips three pixels, 0x41
// brings two literal ones of four bytes, 0xC1 repeats one pixel twice and 0xFF ends the file. That
// makes 3 + 2 + 2 = 7 pixels. The lowest byte comes first, so 10 20 30 80 is 0x80302010.
const Bytes kExamplePackets = {0x02, 0x41, 0x10, 0x20, 0x30, 0x80, 0x20, 0x40,
                               0x60, 0xFF, 0xC1, 0x00, 0x00, 0xFF, 0xFF, 0xFF};

TEST(RleFormat, ExampleAndFailures) {
    CImage32 image;
    // Seven pixels running from the first row of 4 into the second.
    ASSERT_TRUE(decodeRle(rleFile(4, 2, true, kExamplePackets), image));
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0, 0, 0, 0x80302010, 0xFF604020, 0xFFFF0000, 0xFFFF0000,
                                                           0}));  // the eighth is not covered
    // Opaque literals and pixels past the last row.
    ASSERT_TRUE(decodeRle(rleFile(2, 1, false, {0x82, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF}), image));
    EXPECT_FALSE(image.hasAlpha);
    // Pixels without alpha take three bytes and are stored with alpha 0xFF. The packet holds three
    // of them for a 2 x 1 picture; the third is dropped and the file still loads.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0xFF030201, 0xFF060504}));

    // The first case has all its pixels and lacks just the final 0xFF, which is enough to refuse
    // it. 2049 x 2048 is over the same pixel limit that CreateImage sets.
    struct Case {
        const char* name;
        Bytes file;
    } failures[] = {
        {"no end code", rleFile(4, 2, true, Bytes(kExamplePackets.begin(), kExamplePackets.end() - 1))},
        {"ends inside a literal", rleFile(4, 2, true, {0x41, 1, 2, 3, 4, 5})},
        {"ends inside a repeat", rleFile(4, 2, true, {0xC3, 1, 2})},
        {"zero width", rleFile(0, 2, true, {0xFF})},
        {"over the pixel limit", rleFile(2049, 2048, true, {0xFF})},
        {"bad magic", Bytes{0x52, 0x4C, 0x45, 0xF0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
        {"short header", Bytes{0x52, 0x4C, 0x45, 0xF1, 1, 0}},
    };
    // The image still holds the 2 x 1 picture when the loop starts, so the first failure also
    // shows that a refused file empties its target.
    for (const Case& c : failures) {
        EXPECT_FALSE(decodeRle(c.file, image)) << c.name;
        EXPECT_TRUE(image.empty()) << c.name;
    }
}

TEST(ImageFiles, ExtensionsAndMemoryFiles) {
    const Bytes rle = rleFile(4, 2, true, kExamplePackets);
    TempFolder folder;
    // The bytes are the same valid RLE file each time, so the name alone decides. The ending after
    // the last dot counts, in upper or lower case, and a name that is nothing but the ending is
    // refused.
    struct Case {
        std::string name;
        bool loads;
    } cases[] = {
        {"PIC.RLE", true}, {"pic.Rle", true}, {"pic.rle.jpeg", false}, {"pic.jpeg", false}, {"rle", false},
        {".rle", false},   {"", false},
    };
    for (const Case& c : cases) {
        ScopedMemoryFile file(rle.data(), rle.size(), c.name);
        CImage32 image;
        // A picture of another size is put in first: a width of 0 afterwards proves that a failed
        // load does not leave the old one behind.
        image.CreateImage(3, 3, false);
        EXPECT_EQ(LoadImageFile(image, c.name), c.loads) << c.name;
        EXPECT_EQ(image.width, c.loads ? 4 : 0) << c.name;
    }
    // A disk file, and a memory file of the same name wins over it.
    writeBytes(folder.file("a.rle"), std::string(rle.begin(), rle.end()));
    CImage32 image;
    EXPECT_TRUE(LoadImageFile(image, folder.file("a.rle")));
    // This picture is 1 x 1 where the file on disk is 4 x 2, so the width tells which of the two
    // was read.
    const Bytes other = rleFile(1, 1, false, {0x80, 9, 9, 9, 0xFF});
    ScopedMemoryFile shadow(other.data(), other.size(), folder.file("a.rle"));
    EXPECT_TRUE(LoadImageFile(image, folder.file("a.rle")));
    EXPECT_EQ(image.width, 1);
    EXPECT_FALSE(LoadImageFile(image, folder.file("missing.rle")));
}

TEST(ImageFiles, DetectImageFormat) {
    TempFolder folder;
    // The leading bytes decide and the name is ignored: a.jpg with BM in front is reported as BMP.
    // One matching byte is not enough, as the single B shows.
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"a.png", "\x89PNG\r\n", kImageFormatPng}, {"a.jpg", "BM....", kImageFormatBmp},
        {"a.bin", "GIF89a", kImageFormatGif},      {"a.x", "\xFF\xD8\xFF", kImageFormatJpeg},
        {"a.y", "8BPS", kImageFormatPsd},          {"a.z", "RLE\xF1", kImageFormatRle},
        {"short", "B", kImageFormatUnknown},       {"other", "hello", kImageFormatUnknown},
    };
    for (const Case& c : cases) {
        writeBytes(folder.file(c.name), c.bytes);
        EXPECT_EQ(DetectImageFormat(folder.file(c.name)), c.code) << c.name;
    }
    EXPECT_EQ(DetectImageFormat(folder.file("missing")), kImageFormatUnknown);
}

// A flattened RGB file with the given channel planes (each w x h bytes).
Bytes psdFile(int channels, int w, int h, int compression, const Bytes& imageData, std::uint32_t resources = 0) {
    // Builds the parts in file order with high bytes first. The fixed header takes 26 bytes, with
    // the depth at offsets 22 and 23 and the colour mode at 24 and 25; the failure cases at the
    // end of the PSD test patch those places, so they depend on this layout.
    Bytes b = {'8', 'B', 'P', 'S'};
    putBe16(b, 1);
    b.insert(b.end(), 6, 0);
    putBe16(b, static_cast<std::uint32_t>(channels));
    // Height comes before width, the other way round from the RLE header above.
    putBe32(b, static_cast<std::uint32_t>(h));
    putBe32(b, static_cast<std::uint32_t>(w));
    putBe16(b, 8);
    putBe16(b, 3);
    putBe32(b, 0);          // colour-mode data
    putBe32(b, resources);  // image resources
    // The filler stands for resource data, which the decoder has to step over by its length to
    // find the layers and the pixels.
    b.insert(b.end(), resources, 0x55);
    putBe32(b, 0);  // layers
    putBe16(b, static_cast<std::uint32_t>(compression));
    b.insert(b.end(), imageData.begin(), imageData.end());
    return b;
}

TEST(PsdFormat, ChannelsAlphaAndPackBits) {
    CImage32 image;
    // Raw, four channels, alpha 255 everywhere: no alpha.
    ASSERT_TRUE(decodePsd(psdFile(4, 2, 1, 0, {0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0xFF, 0xFF}, 3), image));
    EXPECT_FALSE(image.hasAlpha);
    // The data is stored plane by plane: both reds, both greens, both blues, then the alphas. The
    // first pixel therefore takes bytes 0, 2 and 4. The three resource bytes in front are an odd
    // number and are skipped without padding.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0xFF102030, 0xFF112131}));
    // Un-matting: c = ((c + a) * 255 - 65025) / a; white at a = 128 stays 255,
    // 0xC0 at 128: (320 * 255 - 65025) / 128 = 129; below the matte clamps to 0.
    ASSERT_TRUE(
        decodePsd(psdFile(4, 3, 1, 0, {0xFF, 0xC0, 0x00, 0xFF, 0xC0, 0x00, 0xFF, 0xC0, 0x00, 128, 128, 0}), image));
    EXPECT_TRUE(image.hasAlpha);
    // The planes hold colour already laid over white, and the formula takes the white out again.
    // The last pixel has alpha 0, where the formula would divide by zero; it comes out as all
    // zero.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0x80FFFFFF, 0x80818181, 0x00000000}));
    // PackBits, three channels of 3 x 1: a run, literals, a run cut at the
    // row's end (0xFD = 4 copies into 3 pixels).
    const Bytes packed = {0,    2,    0,    2,    0, 2,  // row byte counts (skipped)
                          0xFE, 0x40,                    // red: 3 x 0x40
                          0x02, 0x01, 0x02, 0x03,        // green: literals
                          0xFD, 0x77};                   // blue: 4 x 0x77, cut to 3
    ASSERT_TRUE(decodePsd(psdFile(3, 3, 1, 1, packed), image));
    // The fourth copy of 0x77 is dropped at the row's end and does not run on past it.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0xFF400177, 0xFF400277, 0xFF400377}));
    // 0x80 ends the whole decoding but the load succeeds; data that ends inside
    // a literal keeps what it has.
    ASSERT_TRUE(decodePsd(psdFile(3, 2, 1, 1, {0, 0, 0, 0, 0, 0, 0xFF, 0x40, 0x80}), image));
    // The row counts are all 0 here and the run still decodes, so they are not relied on. 0xFF
    // means two copies, which fills the red row; 0x80 then stops everything, and green and blue
    // keep 0.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0xFF400000, 0xFF400000}));
    ASSERT_TRUE(decodePsd(psdFile(3, 2, 1, 1, {0, 0, 0, 0, 0, 0, 0x05, 0x40}), image));
    // 0x05 announces six literals but a single byte follows. It reaches the red of the first
    // pixel.
    EXPECT_EQ(pixelsOf(image)[0], 0xFF400000u);

    struct Case {
        const char* name;
        Bytes file;
    } failures[] = {
        {"two channels", psdFile(2, 1, 1, 0, {0, 0})},
        {"bad signature", Bytes{'8', 'B', 'P', 'X'}},
        {"resources past the end",
         [] {
             // The header, two lengths and four resource bytes make 26 + 4 + 4 + 4 = 38, so
             // cutting at 40 leaves two of the four bytes of the layer length.
             Bytes b = psdFile(3, 1, 1, 0, {1, 2, 3}, 4);
             b.resize(40);
             return b;
         }()},
        {"too large", psdFile(3, 4096, 4096, 0, {})},
    };
    for (const Case& c : failures) {
        EXPECT_FALSE(decodePsd(c.file, image)) << c.name;
        EXPECT_TRUE(image.empty()) << c.name;
    }
    Bytes cmyk = psdFile(3, 1, 1, 0, {1, 2, 3});
    // Offset 25 is the low byte of the colour mode; RGB is 3 and CMYK is 4.
    cmyk[25] = 4;
    EXPECT_FALSE(decodePsd(cmyk, image));
    Bytes depth16 = psdFile(3, 1, 1, 0, {1, 2, 3});
    // Offset 23 is the low byte of the depth, so this turns 8 bits per channel into 16.
    depth16[23] = 16;
    EXPECT_FALSE(decodePsd(depth16, image));
}

TEST(PictureProbe, Headers) {
    // Two letters and 12 zeros make the 14-byte file header. The old 12-byte info header stores
    // its sides in 16 bits, the others in 32. For those, 40 bytes of info header are written
    // whatever size is claimed, so the 108 and 124 cases show that the probe needs no more than
    // that.
    auto bmp = [](std::uint32_t headerSize, std::int32_t w, std::int32_t h) {
        Bytes b = {'B', 'M'};
        b.insert(b.end(), 12, 0);
        putLe32(b, headerSize);
        if (headerSize == 12) {
            b.insert(b.end(), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                               static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8)});
        } else {
            putLe32(b, static_cast<std::uint32_t>(w));
            putLe32(b, static_cast<std::uint32_t>(h));
            b.insert(b.end(), 28, 0);
        }
        return b;
    };
    EXPECT_EQ(probeBmpSize(bmp(12, 300, 2))->width, 300);
    EXPECT_EQ(probeBmpSize(bmp(40, 5, 7))->height, 7);
    EXPECT_FALSE(probeBmpSize(bmp(40, 5, -7)));  // top-down
    EXPECT_EQ(probeBmpSize(bmp(108, 5, 7))->height, 7);
    EXPECT_EQ(probeBmpSize(bmp(124, 6, 7))->width, 6);
    EXPECT_FALSE(probeBmpSize(bmp(124, 6, -7)));
    EXPECT_FALSE(probeBmpSize(bmp(64, 5, 7)));
    // GIF sizes are 16 bits with the low byte first: 3 + 1 * 256 = 259. The next line changes the
    // version to 88a, which is not accepted.
    EXPECT_EQ(probeGifSize(Bytes{'G', 'I', 'F', '8', '7', 'a', 3, 1, 2, 0})->width, 259);
    EXPECT_FALSE(probeGifSize(Bytes{'G', 'I', 'F', '8', '8', 'a', 3, 1, 2, 0}));

    // A progressive frame header, with big-endian sides and the height first: 0x0102 = 258 and
    // 0x0304 = 772. It ends right after the width, although its length field promises more, and
    // the probe must be content with that.
    const Bytes sof = {0xFF, 0xC2, 0, 17, 8, 0x01, 0x02, 0x03, 0x04};  // height 258, width 772
    struct Case {
        const char* name;
        Bytes prefix;
        bool found;
    } jpegs[] = {
        {"frame at once", {0xFF, 0xD8}, true},
        {"after a segment", {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 9, 9}, true},
        {"stray bytes, zero and fill bytes", {0xFF, 0xD8, 0x12, 0xFF, 0x00, 0xFF, 0xFF}, true},
        {"end of image first", {0xFF, 0xD8, 0xFF, 0xD9}, false},
        {"segment length 0 is scanned over", {0xFF, 0xD8, 0xFF, 0xE1, 0, 0}, true},
        {"segment length 1", {0xFF, 0xD8, 0xFF, 0xE1, 0, 1}, true},
        {"segment past the end", {0xFF, 0xD8, 0xFF, 0xE1, 0x7F, 0xFF}, false},
        {"no start of image", {0xFF, 0xD9}, false},
    };
    // The frame header is appended to each prefix, so a case tests whether the scan gets past what
    // comes before it. A segment's length counts its own two bytes: length 4 in the second case
    // covers the two 9s and leads exactly to the frame. A length of 0x7FFF points beyond the data
    // and ends the search.
    for (const Case& c : jpegs) {
        Bytes b = c.prefix;
        b.insert(b.end(), sof.begin(), sof.end());
        const auto size = probeJpgSize(b);
        ASSERT_EQ(size.has_value(), c.found) << c.name;
        if (size) {
            EXPECT_EQ(size->height, 258) << c.name;
            EXPECT_EQ(size->width, 772) << c.name;
        }
    }
    EXPECT_FALSE(probeJpgSize(Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0, 17}));  // frame header cut short
    // Both sides are halved while the product is over the limit: 3000 * 3000 is 9000000, and 1500
    // * 1500 = 2250000 fits. 2048 x 2048 is exactly the limit and stays, and so does 9000 x 1, as
    // a long side alone does not matter.
    EXPECT_EQ(fitPictureSize({3000, 3000}).width, 1500);
    EXPECT_EQ(fitPictureSize({2048, 2048}).width, 2048);
    EXPECT_EQ(fitPictureSize({9000, 1}).width, 9000);
    EXPECT_EQ(fitPictureSize({5000000, 1}).width, 2500000);
}

// A picture with a colour ramp, encoded by Qt's writers (plain rows: the
// big one is over the image limit).
Bytes encodedPicture(EncodedKind kind, int w, int h) {
    // The pixels live in a plain vector because CreateImage would refuse the 3000 x 3000 and 4000
    // x 2000 pictures that the tests need.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        // The row pointers refer into pixels, which must therefore stay alive and unchanged in
        // size until encodePicture has returned.
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<std::uint8_t*>(row);
        for (int x = 0; x < w; ++x) {
            // Red grows to the right and green downwards, while blue stays at 0x40. Dividing by w
            // rather than w - 1 means red ends just short of 255: with 64 columns the last one has
            // 63 * 255 / 64 = 251.
            row[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 255 / w) << 16 |
                     static_cast<std::uint32_t>(y * 255 / h) << 8 | 0x40;
        }
    }
    return encodePicture(kind, w, h, rows.data(), 95);
}

TEST(ImageFiles, PicturesDecodeAtTheProbedSize) {
    TempFolder folder;
    // The expected size differs from the encoded one where the picture is over the limit: 4000 *
    // 2000 = 8000000 is too large, and one halving gives 2000 x 1000.
    struct Case {
        const char* name;
        EncodedKind kind;
        int w, h;
        int expectW, expectH;
    } cases[] = {
        {"a.bmp", EncodedKind::Bmp, 30, 20, 30, 20},  {"a.gif", EncodedKind::Gif, 17, 9, 17, 9},
        {"a.jpg", EncodedKind::Jpeg, 64, 48, 64, 48}, {"big.jpg", EncodedKind::Jpeg, 3000, 3000, 1500, 1500},
        {"a.png", EncodedKind::Png, 40, 30, 40, 30},  {"big.png", EncodedKind::Png, 4000, 2000, 2000, 1000},
    };
    for (const Case& c : cases) {
        // Qt writes no GIF: that one is a small file made by ffmpeg.
        const std::string fixture = readBytes(sourcePath("tests/toolkit/fixtures/ramp.gif"));
        const Bytes bytes =
            c.kind == EncodedKind::Gif ? Bytes(fixture.begin(), fixture.end()) : encodedPicture(c.kind, c.w, c.h);
        ASSERT_FALSE(bytes.empty()) << c.name;
        writeBytes(folder.file(c.name), std::string(bytes.begin(), bytes.end()));
        CImage32 image;
        ASSERT_TRUE(LoadImageFile(image, folder.file(c.name))) << c.name;
        EXPECT_EQ(image.width, c.expectW) << c.name;
        EXPECT_EQ(image.height, c.expectH) << c.name;
        EXPECT_FALSE(image.hasAlpha);
        EXPECT_FALSE(image.surfaceBacked);
        // Opaque everywhere, and the ramp survives (JPEG within its error).
        const std::uint32_t corner = image.Row(image.height - 1)[image.width - 1];
        EXPECT_EQ(corner >> 24, 0xFFu) << c.name;
        EXPECT_GT((corner >> 16) & 0xFF, 200u) << c.name;
        EXPECT_LT(image.Row(0)[0] >> 16 & 0xFF, 30u) << c.name;
    }
    // A surface-backed target keeps its kind and gets the same rows.
    CImage32 plain;
    CImage32 surface;
    // The flag has to be set before loading, since the loader keeps the target's kind. A negative
    // stride means that each following row lies at a lower address, while Row still counts from
    // the top.
    surface.surfaceBacked = true;
    ASSERT_TRUE(LoadImageFile(plain, folder.file("a.bmp")));
    ASSERT_TRUE(LoadImageFile(surface, folder.file("a.bmp")));
    EXPECT_LT(surface.stride, 0);
    EXPECT_EQ(pixelsOf(surface), pixelsOf(plain));
    // A V5 header (124 bytes), as common image tools write BMP files: a
    // 2 x 2 24-bit picture, bottom row first, rows padded to 4 bytes.
    {
        Bytes v5 = {'B', 'M'};
        // The size is the 14-byte file header, the 124-byte info header and 16 bytes of pixels. A
        // row is 2 * 3 = 6 bytes, padded to 8, and there are two of them.
        putLe32(v5, 14 + 124 + 16);
        putLe32(v5, 0);
        putLe32(v5, 14 + 124);
        putLe32(v5, 124);
        putLe32(v5, 2);
        putLe32(v5, 2);
        v5.insert(v5.end(), {1, 0, 24, 0});  // planes, bits
        putLe32(v5, 0);                      // BI_RGB
        putLe32(v5, 16);
        // Six 4-byte groups, 24 bytes in all, have been written since the info header began,
        // counting its own size field; zeros fill the rest of the 124.
        v5.insert(v5.end(), 124 - 24, 0);
        // Each pixel is blue, green, red, so 0 0 255 is red. The bottom row comes first with red
        // and green, then blue and yellow, and two zero bytes close each row.
        v5.insert(v5.end(), {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0});
        writeBytes(folder.file("v5.bmp"), std::string(v5.begin(), v5.end()));
        CImage32 picture;
        ASSERT_TRUE(LoadImageFile(picture, folder.file("v5.bmp")));
        EXPECT_EQ(picture.Row(1)[0], 0xFFFF0000u);  // the bottom row's red
        EXPECT_EQ(picture.Row(0)[1], 0xFFFFFF00u);  // the top row: blue, yellow
    }
    // A header that promises a picture the data does not hold.
    writeBytes(folder.file("broken.gif"), "GIF89a\x10\x00\x10\x00garbage");
    CImage32 image;
    EXPECT_FALSE(LoadImageFile(image, folder.file("broken.gif")));
    EXPECT_TRUE(image.empty());
    // A JPEG named .bmp fails the BMP probe.
    const Bytes jpeg = encodedPicture(EncodedKind::Jpeg, 8, 8);
    writeBytes(folder.file("really.bmp"), std::string(jpeg.begin(), jpeg.end()));
    // The extension picks the probe, and the content is not used to try another one here. Tag
    // pictures, tested last, do fall back on their content.
    EXPECT_FALSE(LoadImageFile(image, folder.file("really.bmp")));
}

TEST(ImageFiles, PngProbe) {
    const Bytes png = encodedPicture(EncodedKind::Png, 5, 3);
    const auto size = probePngSize(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 5);
    EXPECT_EQ(size->height, 3);
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, so the chunk type is at 12
    // and the width at 16, high byte first. 0x80 there makes the width 2^31 + 5, more than the
    // format allows.
    const struct {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } broken[] = {
        {"signature", 1, 'Q'},
        {"first chunk is not IHDR", 12, 'X'},
        {"width of 2^31", 16, 0x80},
    };
    for (const auto& c : broken) {
        Bytes b = png;
        b[c.at] = c.value;
        EXPECT_FALSE(probePngSize(b)) << c.name;
    }
    // The height occupies offsets 20 to 23, so 24 bytes are the least the probe can work with;
    // this copy is one short.
    EXPECT_FALSE(probePngSize(Bytes(png.begin(), png.begin() + 23)));
}

TEST(ImageFiles, TagPicturesByTypeThenByContent) {
    // A transparent PNG comes out over black and opaque, like the others.
    std::vector<std::uint32_t> pixels = {0x00FFFFFFu, 0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu};
    std::uint8_t* rows[2] = {reinterpret_cast<std::uint8_t*>(pixels.data()),
                             reinterpret_cast<std::uint8_t*>(pixels.data() + 2)};
    const std::vector<std::uint8_t> png = encodePicture(EncodedKind::Png, 2, 2, rows);
    const Bytes jpeg = encodedPicture(EncodedKind::Jpeg, 8, 8);
    const struct {
        const char* name;
        // A reference, so the encoded pictures are not copied. The temporary in the last case is
        // safe to bind: in a braced initialiser like this one it lives as long as the array.
        const std::vector<std::uint8_t>& data;
        const char* mime;
        bool loads;
    } cases[] = {
        {"PNG by its type", png, "image/png", true},
        {"PNG named JPEG by its content", png, "IMAGE/JPEG", true},
        {"JPEG named PNG by its content", jpeg, "image/png", true},
        {"JPEG without a type", jpeg, "", true},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}, "image/jpeg", false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so the name TAGPIC is registered anew for each case and
        // released before the next one uses it.
        ScopedMemoryFile file(c.data.data(), c.data.size(), "TAGPIC");
        CImage32 image;
        EXPECT_EQ(LoadTagPicture(image, "TAGPIC", c.mime), c.loads) << c.name;
        EXPECT_EQ(image.empty(), !c.loads) << c.name;
    }
    ScopedMemoryFile file(png.data(), png.size(), "TAGPIC");
    CImage32 image;
    ASSERT_TRUE(LoadTagPicture(image, "TAGPIC", "image/png"));
    // Transparent white becomes opaque black. The half-transparent red next to it keeps 255 * 128
    // / 255 = 128, or 0x80, of its red, and the opaque green below is unchanged.
    EXPECT_EQ(image.Row(0)[0], 0xFF000000u);
    EXPECT_EQ(image.Row(0)[1], 0xFF800000u);
    EXPECT_EQ(image.Row(1)[0], 0xFF00FF00u);
}

}  // namespace
