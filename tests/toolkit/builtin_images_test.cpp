// The built-in images and the artwork layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "io/memory_files.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/builtin_images.h"
#include "toolkit/resources.h"

namespace {

namespace layout = artwork_layout;

// Pixels covered by the packets, and whether the end code is the last byte.
std::pair<std::int64_t, bool> countRlePixels(std::span<const std::uint8_t> data) {
    // Adds up the pixels the packets stand for without decoding a colour, walking from byte 16.
    // Data that runs out before an end code gives false as the second value.
    std::int64_t pixels = 0;
    std::size_t at = 16;
    while (at < data.size()) {
        const std::uint8_t code = data[at++];
        // Has to be tested before the length is taken, because 0xFF would otherwise read as a
        // packet of 64 pixels.
        if (code == 0xFF) {
            return {pixels, at == data.size()};
        }
        // The low six bits hold the length less one, so a packet covers 1 to 64 pixels.
        const int n = (code & 0x3F) + 1;
        pixels += n;
        // The top two bits decide how many bytes follow: none, four per pixel, three per pixel, or
        // four for the whole run. Code 0x42 means 3 pixels and skips 12 bytes; 0xC4 means 5 pixels
        // and skips 4.
        at += code < 0x40 ? 0 : code < 0x80 ? 4 * n : code < 0xC0 ? 3 * n : 4;
    }
    return {pixels, false};
}

TEST(BuiltInImages, LoadAtTheirSizes) {
    loadBuiltInImages();
    EXPECT_EQ(gearImage.width, layout::kGearWidth);
    EXPECT_EQ(gearImage.height, layout::kGearHeight);
    EXPECT_TRUE(gearImage.hasAlpha);
    EXPECT_EQ(systemButtonImage.width, layout::kSystemButtonWidth);
    EXPECT_EQ(systemButtonImage.height, layout::kSystemButtonHeight);
    EXPECT_TRUE(systemButtonImage.hasAlpha);
    EXPECT_EQ(defaultPicture.width, layout::kDefaultPictureSize);
    EXPECT_EQ(defaultPicture.height, layout::kDefaultPictureSize);
    EXPECT_FALSE(defaultPicture.hasAlpha);
    // Once loading has returned, none of these names may still be found as a memory file.
    for (const char* name : {"GEAR.RLE", "SYS_BUTTON.RLE", "DEFAULT_PIC.JPG"}) {
        EXPECT_FALSE(findMemoryFile(name).has_value()) << name << " stays registered";
    }
    // The packets must cover the whole image exactly: 214 x 99 = 21186 pixels and 200 x 50 =
    // 10000.
    for (const auto& [resource, w, h] : {std::tuple{"GEARIMG", 214, 99}, std::tuple{"SBTNIMG", 200, 50}}) {
        const auto [pixels, endLast] = countRlePixels(findResource(resource));
        EXPECT_EQ(pixels, static_cast<std::int64_t>(w) * h) << resource;
        EXPECT_TRUE(endLast) << resource;
    }
}

TEST(BuiltInImages, AppIconsArePngsOfTheirSize) {
    const auto icons = appIconImages();
    // Fatal on a mismatch, because front() and back() below need a list that is not empty.
    ASSERT_EQ(icons.size(), std::size(layout::kAppIconSizes));
    EXPECT_EQ(icons.front().size, 16);
    EXPECT_EQ(icons.back().size, 256);
    for (const IconImage& icon : icons) {
        // The height field ends at byte 23, so this keeps the reads below inside the data.
        ASSERT_GT(icon.png.size(), 24u);
        EXPECT_EQ(icon.png[0], 0x89);
        EXPECT_EQ(icon.png[1], 'P');
        // IHDR width and height, big-endian, at offsets 16 and 20.
        const auto be32 = [&icon](std::size_t at) {
            // For example, the bytes 0, 0, 1, 0 give 256.
            return static_cast<int>(icon.png[at] << 24 | icon.png[at + 1] << 16 | icon.png[at + 2] << 8 |
                                    icon.png[at + 3]);
        };
        EXPECT_EQ(be32(16), icon.size);
        EXPECT_EQ(be32(20), icon.size);
    }
}

void checkPieces(const CImage32& sheet, std::span<const layout::NamedPiece> pieces) {
    // One entry per sheet pixel: the index of the piece that claimed it, or -1 while it is free.
    std::vector<int> owner(static_cast<std::size_t>(sheet.width * sheet.height), -1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& [name, r] = pieces[i];
        // Fatal, since the loops below would otherwise read the sheet and write owner out of
        // bounds.
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.width > 0 && r.height > 0 && r.left + r.width <= sheet.width &&
                    r.top + r.height <= sheet.height)
            << name << " lies outside its sheet";
        int visible = 0;
        int soft = 0;
        for (int y = r.top; y < r.top + r.height; ++y) {
            for (int x = r.left; x < r.left + r.width; ++x) {
                // Alpha is the top byte. A pixel with alpha 0x80 counts as both visible and soft,
                // one with 0xFF only as visible.
                const std::uint32_t a = sheet.Row(y)[x] >> 24;
                visible += a != 0;
                soft += a != 0 && a != 255;
                int& o = owner[static_cast<std::size_t>(y * sheet.width + x)];
                // Transparent pixels claim their place too, so the rectangles themselves may not
                // overlap, not just the drawn shapes.
                EXPECT_EQ(o, -1) << name << " overlaps " << (o >= 0 ? pieces[static_cast<std::size_t>(o)].name : "")
                                 << " at " << x << "," << y;
                o = static_cast<int>(i);
            }
        }
        EXPECT_GT(visible, 0) << name << " is empty";
        EXPECT_GT(soft, 0) << name << " has no soft edge";
    }
}

TEST(BuiltInImages, EveryPieceIsInsideDrawnAndSoft) {
    loadBuiltInImages();
    checkPieces(gearImage, layout::kGearPieces);
    checkPieces(systemButtonImage, layout::kSystemButtonPieces);
    // The time digit cells each hold a glyph.
    for (int d = 0; d < 10; ++d) {
        // The cells lie 6 pixels apart, so digit 3 starts 18 pixels right of the first. At least 5
        // of a cell's pixels must be visible.
        int visible = 0;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < layout::kTimeDigitWidth; ++x) {
                visible +=
                    (gearImage.Row(layout::kTimeDigits.top + y)[layout::kTimeDigits.left + 6 * d + x] >> 24) != 0;
            }
        }
        EXPECT_GT(visible, 4) << "digit " << d;
    }
}

// Sum of the three colour channels over a rectangle, leaving alpha out. An untouched background
// pixel of 0xFF202020 adds 3 x 32 = 96.
int brightness(const CImage32& image, int x0, int y0, int w, int h) {
    int sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t p = image.Row(y)[x];
            sum += static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF));
        }
    }
    return sum;
}

TEST(BuiltInImages, PieceLooks) {
    loadBuiltInImages();
    CImage32 sprite;
    // The clip limits the copy to one piece. It is reset afterwards because the sheet is shared
    // with the other tests.
    gearImage.SetClip(layout::kStop);
    gearImage.CopyClipTo(sprite);
    gearImage.resetClip();
    auto drawn = [&sprite](PieceLook look) {
        CImage32 face;
        face.CreateImage(40, 40, false);
        // A background that is dark but not black leaves room for a look to come out darker as
        // well as brighter.
        face.Fill(0xFF202020);
        drawPiece(face, sprite, 2, 2, look);
        return face;
    };
    const CImage32 normal = drawn(PieceLook::Normal);
    const CImage32 hover = drawn(PieceLook::Hover);
    const CImage32 pressed = drawn(PieceLook::Pressed);
    EXPECT_GT(brightness(hover, 0, 0, 40, 40), brightness(normal, 0, 0, 40, 40));
    EXPECT_LT(brightness(pressed, 0, 0, 40, 40), brightness(normal, 0, 0, 40, 40));
    // Pressed sits one pixel lower: its first drawn row is row 3.
    EXPECT_EQ(brightness(pressed, 0, 2, 40, 1), brightness(normal, 0, 0, 40, 1));
    // Compares a single pixel near the middle too, so the looks must differ there and not just in
    // their totals.
    EXPECT_NE(pressed.Row(20)[20], normal.Row(20)[20]);
}

}  // namespace
