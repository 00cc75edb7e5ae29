// Blending arithmetic of CImage32. Expected bytes are worked out by hand from
// the 7-bit weights (written next to each case), not by calling Mix.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/diag_log.h"
#include "support/test_support.h"
#include "toolkit/image.h"

namespace {

// Every pixel gets value as it stands, alpha byte included, whatever the alpha flag says. A
// function that returns a value cannot use ASSERT_TRUE, so a refused size is reported as a failure
// and the helper still carries on to Fill.
CImage32 filled(int w, int h, std::uint32_t value, bool alpha) {
    CImage32 image;
    EXPECT_TRUE(image.CreateImage(w, h, alpha));
    image.Fill(value);
    return image;
}

// Takes the pixels row by row from the top, so in a 3 x 3 image index 4 is the centre (1, 1). The
// vector must hold at least w * h values, since operator[] does not check the index.
CImage32 fromPixels(int w, int h, const std::vector<std::uint32_t>& pixels, bool alpha) {
    CImage32 image;
    EXPECT_TRUE(image.CreateImage(w, h, alpha));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.Row(y)[x] = pixels[static_cast<std::size_t>(y * w + x)];
        }
    }
    return image;
}

// Reads back in the order fromPixels takes, so a whole image compares with one list. It goes
// through Row for each line and so does not depend on the stride, and it covers the full width and
// height whatever clip is set.
std::vector<std::uint32_t> pixelsOf(const CImage32& image) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            out.push_back(image.Row(y)[x]);
        }
    }
    return out;
}

TEST(ImageCreate, SizeLimitsAndLogMessages) {
    TempFolder folder;
    // The log has to be redirected before the first refused size, because the messages are read
    // back from this file at the end.
    setLogFile(folder.file("DIAG.LOG"));
    // The limit is on the product, not on a side: 2048 * 2048 = 4194304 passes and so does 4194304
    // x 1, while 2049 * 2048 = 4196352 and 1 x 4194305 are refused.
    struct Case {
        int w, h;
        bool ok;
    } cases[] = {{2048, 2048, true}, {2049, 2048, false}, {0, 10, false}, {10, -1, false},
                 {4194304, 1, true}, {1, 4194305, false}, {1, 1, true}};
    for (const Case& c : cases) {
        CImage32 image;
        // Starts from a valid 4 x 4 image, so that the refused sizes prove the old picture is
        // dropped rather than kept.
        image.CreateImage(4, 4, true);
        EXPECT_EQ(image.CreateImage(c.w, c.h, true), c.ok) << c.w << "x" << c.h;
        if (c.ok) {
            EXPECT_EQ(image.width, c.w);
            // The clip's right and bottom are inclusive, hence w - 1 and h - 1, and -1 for an
            // image without pixels. The stride counts bytes, four to a pixel.
            EXPECT_EQ(image.clipRight, c.w - 1);
            EXPECT_EQ(image.clipBottom, c.h - 1);
            EXPECT_EQ(image.stride, 4 * c.w);
        } else {
            EXPECT_TRUE(image.empty());
            EXPECT_EQ(image.width, 0);
            EXPECT_EQ(image.clipRight, -1);
            EXPECT_EQ(image.clipBottom, -1);
        }
    }
    CImage8 mask;
    EXPECT_FALSE(mask.CreateImage(0, 3));
    EXPECT_TRUE(mask.CreateImage(4096, 4096));  // masks have no upper limit
    const std::string log = readBytes(folder.file("DIAG.LOG"));
    EXPECT_NE(log.find("CImage32::CreateImage(2049, 2048) size is illegal\n"), std::string::npos) << log;
    EXPECT_NE(log.find("CImage8::CreateImage(0, 3) size is illegal\n"), std::string::npos) << log;
}

TEST(ImageCreate, SameSizeKeepsPixelsAndPenSurvivesDestroy) {
    CImage32 image = filled(3, 2, 0x12345678, false);
    image.SetPen(0xFF00FF00);
    image.SetClip(1, 0, 1, 1);
    // The size is unchanged, so the pixels stay, but the clip set above goes back to the whole
    // image and hasAlpha takes the new argument.
    EXPECT_TRUE(image.CreateImage(3, 2, true));
    EXPECT_EQ(image.Row(1)[2], 0x12345678u);
    EXPECT_EQ(image.clipLeft, 0);
    EXPECT_TRUE(image.hasAlpha);
    // Destroy drops the pixels and the stride but leaves the pen, so a colour set earlier still
    // holds for the next picture made in this object.
    image.Destroy();
    EXPECT_EQ(image.penColor, 0xFF00FF00u);
    EXPECT_EQ(image.stride, 0);
    EXPECT_EQ(image.GetRow(0), nullptr);
}

// SetPixel and FillRect must agree on each case. The pen's alpha gives the old pixel a weight of
// (255 - alpha) >> 1, so 0x80 gives 63, and a colour byte becomes pen + floor((dst - pen) * weight
// / 128). The floor matters for negative differences: -255 * 63 / 128 is about -125.5 and goes
// down to -126, giving 129, where cutting towards zero would give 130.
TEST(ImagePen, PenOverPixel) {
    struct Case {
        std::uint32_t pen, dst, expected;
    } cases[] = {
        {0x00FFFFFF, 0xFF123456, 0xFF123456},  // transparent pen draws nothing
        {0xFFFF0000, 0xFF123456, 0xFFFF0000},  // opaque pen writes itself
        // 255 + floor(-255 * 63 / 128) = 255 - 126 = 129, alpha from the pen
        {0x80FFFFFF, 0xFF000000, 0x80818181},
        // 0 + floor(255 * 63 / 128) = 125
        {0x80000000, 0xFFFFFFFF, 0x807D7D7D},
        // alpha 1: weight 127; 0 + floor(200 * 127 / 128) = 198
        {0x01000000, 0xFFC8C8C8, 0x01C6C6C6},
    };
    for (const Case& c : cases) {
        CImage32 image = filled(3, 3, c.dst, true);
        image.SetPen(c.pen);
        image.SetPixel(1, 1);
        EXPECT_EQ(image.Row(1)[1], c.expected) << std::hex << c.pen;
        EXPECT_EQ(image.Row(0)[0], c.dst);
        // Fill writes without blending, which puts the pixel drawn above back to dst before the
        // second method is tried.
        image.Fill(c.dst);
        image.FillRect(0, 0, 3, 3);
        EXPECT_EQ(image.Row(2)[2], c.expected);
    }
}

// The pen is translucent so that a pixel drawn twice shows: the first blend over black gives 0x81,
// a second would give 255 + floor(-126 * 63 / 128) = 192, or 0xC0. The sizes one pixel wide or
// high are the ones where opposite sides fall on the same pixels.
TEST(ImagePen, RectOutlineBlendsEachPixelOnce) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {5, 1}, {1, 4}, {2, 2}, {5, 4}}) {
        CImage32 image = filled(7, 6, 0xFF000000, true);
        image.SetPen(0x80FFFFFF);
        image.DrawRect(1, 1, w, h);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 7; ++x) {
                // The rectangle starts at (1, 1), so its last column is 1 + w - 1 = w and its last
                // row is h.
                const bool onOutline = x >= 1 && x <= w && y >= 1 && y <= h && (x == 1 || x == w || y == 1 || y == h);
                EXPECT_EQ(image.Row(y)[x], onOutline ? 0x80818181u : 0xFF000000u)
                    << w << "x" << h << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImagePen, LinesOrderAndClipTheirEnds) {
    CImage32 image = filled(6, 3, 0, true);
    image.SetPen(0xFFFFFFFF);
    // SetClip takes left, top, width and height, so columns 1 to 4 of rows 0 to 2 stay open. The
    // line from 9 to -3 is first put in order and then cut to those four columns.
    image.SetClip(1, 0, 4, 3);
    image.DrawHLine(9, -3, 1);  // reversed, both ends outside the clip
    image.DrawVLine(0, 0, 2);   // column outside the clip
    image.DrawHLine(0, 5, 7);   // row outside the image
    EXPECT_EQ(pixelsOf(image),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0,  //
                                          0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ImageGradient, FixedPointLines) {
    // One line: the start colour only.
    CImage32 one = filled(1, 4, 0, true);
    // The gradient draws its lines in colours of its own, so this pen is set beforehand to show
    // that the caller's colour is back afterwards.
    one.SetPen(0xFF00FF00);
    one.GradientFill(0, 0, 1, 4, 0xFF102030, 0xFFFFFFFF, false);
    EXPECT_EQ(pixelsOf(one), (std::vector<std::uint32_t>(4, 0xFF102030)));
    EXPECT_EQ(one.penColor, 0xFF00FF00u);

    // 256 rows black to white: step exactly 1 << 20, row i = i.
    CImage32 tall = filled(2, 256, 0, true);
    tall.GradientFill(0, 0, 2, 256, 0xFF000000, 0xFFFFFFFF, true);
    for (const int y : {0, 1, 128, 254, 255}) {
        const auto v = static_cast<std::uint32_t>(y);
        EXPECT_EQ(tall.Row(y)[1], 0xFF000000u | v << 16 | v << 8 | v) << y;
    }
    // Three columns 0 -> 255: step 255 * 2^20 / 2, middle floor(127.5) = 127.
    CImage32 wide = filled(3, 1, 0, true);
    wide.GradientFill(0, 0, 3, 1, 0xFF000000, 0xFF0000FF, false);
    EXPECT_EQ(pixelsOf(wide), (std::vector<std::uint32_t>{0xFF000000, 0xFF00007F, 0xFF0000FF}));
    // Alpha falling to 0 leaves the last line untouched; the middle line has
    // alpha 64, weight (255 - 64) >> 1 = 95: 255 + floor(-255 * 95 / 128) = 65.
    CImage32 fade = filled(1, 3, 0xFF000000, true);
    fade.GradientFill(0, 0, 1, 3, 0x80FFFFFF, 0x00FFFFFF, true);
    EXPECT_EQ(pixelsOf(fade), (std::vector<std::uint32_t>{0x80818181, 0x40414141, 0xFF000000}));
}

// A gradient across columns is the mirror image, along the diagonal, of the
// same gradient down rows: each column's pen blends that column once. Wider
// than any working row, with translucent, opaque and transparent pens and a
// clip that cuts all four sides.
TEST(ImageGradient, ColumnsMatchRowsTransposed) {
    // The second image swaps x and y, so both need the same margin of 4 on the long and the short
    // side for the mirrored reads to stay inside.
    constexpr int kLong = 300;
    constexpr int kShort = 7;
    CImage32 across;
    CImage32 down;
    ASSERT_TRUE(across.CreateImage(kLong + 4, kShort + 4, true));
    ASSERT_TRUE(down.CreateImage(kShort + 4, kLong + 4, true));
    std::uint32_t seed = 12345;
    for (int y = 0; y < across.height; ++y) {
        for (int x = 0; x < across.width; ++x) {
            // Unsigned arithmetic wraps, so the sequence is well defined and the same on each run.
            // Both images get the value at mirrored places, and varied backgrounds make a wrongly
            // weighted or misplaced blend visible.
            seed = seed * 1103515245u + 12345u;
            across.Row(y)[x] = seed;
            down.Row(x)[y] = seed;
        }
    }
    const struct {
        std::uint32_t from, to;
    } ramps[] = {{0x60FF8040, 0x00102030}, {0xFF000000, 0x80FFFFFF}, {0x10FFFFFF, 0x40FFFFFF}};
    // The images are not refilled between ramps. The second ramp blends over the result of the
    // first, which still compares because both sides carry the same mirrored history.
    for (const auto& ramp : ramps) {
        across.SetClip(3, 1, kLong - 1, kShort + 1);
        down.SetClip(1, 3, kShort + 1, kLong - 1);
        across.GradientFill(2, 2, kLong, kShort, ramp.from, ramp.to, false);
        down.GradientFill(2, 2, kShort, kLong, ramp.from, ramp.to, true);
        for (int y = 0; y < across.height; ++y) {
            for (int x = 0; x < across.width; ++x) {
                // ASSERT stops at the first difference; a wrong ramp could otherwise print
                // thousands of lines for an image of 304 x 11.
                ASSERT_EQ(across.Row(y)[x], down.Row(x)[y])
                    << std::hex << ramp.from << std::dec << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageAlphaFamily, SetAddRectAndGradient) {
    // These methods change the alpha byte and leave the colour ABCDEF alone, which is why each
    // expected value ends in it.
    CImage32 image = filled(4, 4, 0x10ABCDEF, true);
    // Just the outline is raised: a corner goes from 0x10 to 0x30, where adding it twice would
    // give 0x50, and the inner pixel (1, 1) keeps 0x10. The corner (3, 3) then gets 0xF0 more, and
    // 0x30 + 0xF0 = 0x120 stops at 0xFF.
    image.AddAlphaRect(0, 0, 4, 4, 0x20);  // corners added once
    image.AddAlphaPixel(3, 3, 0xF0);       // saturates
    EXPECT_EQ(image.Row(0)[0], 0x30ABCDEFu);
    EXPECT_EQ(image.Row(0)[3], 0x30ABCDEFu);
    EXPECT_EQ(image.Row(1)[1], 0x10ABCDEFu);
    EXPECT_EQ(image.Row(3)[3], 0xFFABCDEFu);
    // GradientAlpha replaces the alpha instead of adding to it: the 0x30 left in row 0 by the
    // rectangle has no part in the 85 and 255 expected below.
    image.GradientAlpha(0, 0, 4, 1, 0, 255, false);  // step 255 * 2^20 / 3 = 85 per column
    EXPECT_EQ(image.Row(0)[1] >> 24, 85u);
    EXPECT_EQ(image.Row(0)[3] >> 24, 255u);
    image.GradientAlpha(0, 2, 4, 1, 7, 200, true);  // one line: the start value
    EXPECT_EQ(image.Row(2)[3] >> 24, 7u);
    // The ends come reversed and outside the image; they are put in order and cut to rows 0 to 3.
    image.SetAlphaVLine(2, 5, -5, 0x99);
    EXPECT_EQ(image.Row(3)[2], 0x99ABCDEFu);
}

TEST(ImageBlit, AlphaClassesAndForceCopy) {
    // One pixel for each alpha class: 0 is skipped, 128 is blended and 255 is copied. With force
    // set, or with hasAlpha off in the source, the alpha byte is plain data and all three are
    // copied whole, so even 0x00112233 arrives.
    const CImage32 src = fromPixels(3, 1, {0x00112233, 0x80FFFFFF, 0xFF0000FF}, true);
    struct Case {
        bool sourceAlpha, force;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {true, false, {0xFF000000, 0x80818181, 0xFF0000FF}},
        {true, true, {0x00112233, 0x80FFFFFF, 0xFF0000FF}},
        {false, false, {0x00112233, 0x80FFFFFF, 0xFF0000FF}},
    };
    for (const Case& c : cases) {
        CImage32 s = src;
        s.hasAlpha = c.sourceAlpha;
        CImage32 dst = filled(3, 1, 0xFF000000, true);
        dst.Blit(s, 0, 0, c.force);
        EXPECT_EQ(pixelsOf(dst), c.expected);
    }
}

TEST(ImageBlit, PlacementFollowsBothClips) {
    CImage32 src = fromPixels(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false);
    // The source clip's corner, not the image's, lands on the given position. Placed at (-1, 1),
    // the 5 falls left of the destination, 6 lands on (0, 1) and 9 on (0, 2).
    src.SetClip(1, 1, 2, 2);  // 5 6 / 8 9
    CImage32 dst = filled(3, 3, 0, false);
    dst.SetClip(0, 0, 2, 3);
    dst.Blit(src, -1, 1, false);  // the left source column falls outside
    EXPECT_EQ(pixelsOf(dst), (std::vector<std::uint32_t>{0, 0, 0, 6, 0, 0, 9, 0, 0}));
    // Column 2 exists in the image but lies outside the destination clip of columns 0 and 1, so
    // nothing is written.
    dst.Blit(src, 2, 0, false);  // wholly right of the destination clip
    EXPECT_EQ(dst.Row(0)[2], 0u);
    // Onto itself, rows top to bottom: row 1 reads row 0 before row 2 reads row 1.
    CImage32 self = fromPixels(1, 3, {1, 2, 3}, false);
    // Source and destination share their rows, so the order shows in the result: the 1 is carried
    // down through all three rows, where a copy from a snapshot would give 1, 1, 2.
    self.Blit(self, 0, 1, false);
    EXPECT_EQ(pixelsOf(self), (std::vector<std::uint32_t>{1, 1, 1}));
}

TEST(ImageBlit, FadeAddAndTint) {
    const CImage32 src = fromPixels(3, 1, {0x00FFFFFF, 0x80FFFFFF, 0xFFFFFFFF}, true);
    const CImage32 black = filled(3, 1, 0xFF000000, true);
    CImage32 d = black;
    // Opacity 0 draws nothing, so d is still black for the next call, which must match a plain
    // Blit at opacity 255.
    d.BlitFade(src, 0, 0, 0);
    EXPECT_EQ(pixelsOf(d), pixelsOf(black));
    CImage32 blit = black;
    blit.Blit(src, 0, 0, false);
    d.BlitFade(src, 0, 0, 255);
    EXPECT_EQ(pixelsOf(d), pixelsOf(blit));
    // Opacity 128: AlphaProduct[128][128] = 127 - 32 = 95 -> 255 - 190 = 65;
    // opaque source AlphaInverse[128] = 63 -> 129.
    d = black;
    d.BlitFade(src, 0, 0, 128);
    // Opacity scales the weight but not the stored alpha: the blended pixels keep the source's
    // 0x80 and 0xFF.
    EXPECT_EQ(pixelsOf(d), (std::vector<std::uint32_t>{0xFF000000, 0x80414141, 0xFF818181}));

    CImage32 white = filled(2, 1, 0xFFFFFFFF, true);
    white.BlitAdd(filled(2, 1, 0xFFFFFFFF, false), 0, 0);
    EXPECT_EQ(pixelsOf(white), (std::vector<std::uint32_t>(2, 0xFFFFFFFF)));
    // Alpha 128 adds (200 * 64) >> 7 = 100 per colour, alpha stays 0x40.
    CImage32 add = filled(1, 1, 0x40101010, true);
    add.BlitAdd(fromPixels(1, 1, {0x80C8C8C8}, true), 0, 0);
    EXPECT_EQ(add.Row(0)[0], 0x40747474u);
    // Without alpha all four bytes add and saturate.
    CImage32 add2 = filled(1, 1, 0x80F01010, true);
    add2.BlitAdd(fromPixels(1, 1, {0x90201010}, false), 0, 0);
    // 0x80 + 0x90 and 0xF0 + 0x20 both come to 0x110 and stop at 0xFF, so no carry spills into the
    // neighbouring byte.
    EXPECT_EQ(add2.Row(0)[0], 0xFFFF2020u);

    // Tint amount 0 towards a red pen: f = Mix(s, pen, 127): 255 + floor(-255 * 127 / 128) = 1.
    CImage32 tint = filled(2, 1, 0xFF000000, true);
    tint.SetPen(0xFFFF0000);
    tint.BlitTint(fromPixels(2, 1, {0xFFFFFFFF, 0x80FFFFFF}, true), 0, 0, 0);
    // Second pixel: d = Mix(black, f = 0x80FF0101, 64): 255 * 64 >> 7 = 127, 1 * 64 >> 7 = 0.
    EXPECT_EQ(pixelsOf(tint), (std::vector<std::uint32_t>{0xFFFF0101, 0xFF7F0000}));
}

TEST(ImageScale, StretchBlitWeights) {
    // A flat 1 x 1 source: 200 * 127 >> 7 = 198 everywhere, alpha 0.
    CImage32 dst = filled(3, 2, 0xFFFFFFFF, true);
    // Weights end at 127 of 128, so even a flat or unscaled source comes out slightly darker: 200
    // becomes 198 and 255 becomes 253. The source's alpha is not carried over; the result holds 0
    // there.
    dst.StretchBlit(fromPixels(1, 1, {0xFFC8C8C8}, true), 0, 0, 3, 2);
    EXPECT_EQ(pixelsOf(dst), (std::vector<std::uint32_t>(6, 0x00C6C6C6)));
    // 2 x 1 black-white to 4 x 1: fractions 0, 128, 0, 128; the right
    // neighbour of the last column is itself. 255 * 64 >> 7 = 127, 255 * 127 >> 7 = 253.
    CImage32 row = filled(4, 1, 0, false);
    row.StretchBlit(fromPixels(2, 1, {0xFF000000, 0xFFFFFFFF}, false), 0, 0, 4, 1);
    EXPECT_EQ(pixelsOf(row), (std::vector<std::uint32_t>{0x00000000, 0x007F7F7F, 0x00FDFDFD, 0x00FDFDFD}));
    // 1 x 2 black over white to 1 x 4: rows 0 and 2 exact, row 1 mixes with
    // weight 64: 0 + (253 * 64 >> 7) = 126; row 3 has no next row.
    CImage32 col = filled(1, 4, 0, false);
    col.StretchBlit(fromPixels(1, 2, {0xFF000000, 0xFFFFFFFF}, false), 0, 0, 1, 4);
    EXPECT_EQ(pixelsOf(col), (std::vector<std::uint32_t>{0x00000000, 0x007E7E7E, 0x00FDFDFD, 0x00FDFDFD}));
    // The destination clip skips columns by advancing the source coordinate.
    CImage32 clipped = filled(4, 1, 0x11111111, false);
    // Destination column 2 reads source position 2 * 0.5 = 1, the white pixel. If the source
    // started afresh at the clip's edge, the column would come out black.
    clipped.SetClip(2, 0, 1, 1);
    clipped.StretchBlit(fromPixels(2, 1, {0xFF000000, 0xFFFFFFFF}, false), 0, 0, 4, 1);
    EXPECT_EQ(pixelsOf(clipped), (std::vector<std::uint32_t>{0x11111111, 0x11111111, 0x00FDFDFD, 0x11111111}));
    // The next row is limited to the source clip.
    CImage32 src = fromPixels(1, 2, {0xFF000000, 0xFFFFFFFF}, false);
    // The clip leaves the black row alone. Were the white row still used as the next one, the
    // second destination row would mix it in at half weight and not be 0.
    src.SetClip(0, 0, 1, 1);
    CImage32 one = filled(1, 2, 0x11111111, false);
    one.StretchBlit(src, 0, 0, 1, 2);
    EXPECT_EQ(pixelsOf(one), (std::vector<std::uint32_t>{0, 0}));
}

TEST(ImageScale, ResizeOnlyWithoutAlpha) {
    CImage32 image = filled(2, 2, 0xFFC8C8C8, false);
    // Resize shows the same loss as StretchBlit, 0xC8 to 0xC6 and alpha 0. That would wipe out
    // real alpha, and an image with hasAlpha set keeps its size and is left as it was.
    image.Resize(4, 3);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>(12, 0x00C6C6C6)));
    CImage32 alpha = filled(2, 2, 0xFFC8C8C8, true);
    alpha.Resize(4, 4);
    EXPECT_EQ(alpha.width, 2);
}

TEST(ImageScale, HalveAveragesVisiblePixels) {
    // The odd third column and row have no partner: 3 / 2 = 1, so a single pixel remains.
    CImage32 odd = filled(3, 3, 0xFF102030, false);
    odd.Halve();
    EXPECT_EQ(odd.width, 1);
    EXPECT_EQ(pixelsOf(odd), (std::vector<std::uint32_t>{0xFF102030}));
    // Colour is averaged over the pixels with alpha above 0, but alpha is divided by four whatever
    // their number. In the second case red and blue are each 255 >> 1 = 127, while alpha is (255 +
    // 128) >> 2 = 95, or 0x5F. Without alpha all four pixels count and the result is opaque.
    struct Case {
        std::vector<std::uint32_t> block;
        bool alpha;
        std::uint32_t expected;
    } cases[] = {
        {{0xFFFF0000, 0, 0, 0}, true, 0x3FFF0000},                              // one visible: itself, alpha 255 >> 2
        {{0xFFFF0000, 0x800000FF, 0, 0}, true, 0x5F7F007F},                     // two: sum >> 1; alpha 383 >> 2
        {{0xFF030000, 0xFF000000, 0xFF000000, 0x01000000}, true, 0xBF000000},   // four: 3 >> 2, alpha 766 >> 2
        {{0xFF0A0000, 0xFF000000, 0xFF000000, 0}, true, 0xBF030000},            // three: 10 / 3 = 3
        {{0xFF040000, 0x00000000, 0xFF000000, 0xFF000000}, false, 0xFF010000},  // no alpha: all four
    };
    for (const Case& c : cases) {
        CImage32 src = fromPixels(2, 2, c.block, c.alpha);
        CImage32 half;
        half.HalveFrom(src);
        // The next line reads a pixel, so the test has to stop here if there is none.
        ASSERT_EQ(half.width, 1);
        EXPECT_EQ(half.Row(0)[0], c.expected) << std::hex << c.block[0] << " " << c.block[1];
        EXPECT_EQ(half.hasAlpha, c.alpha);
    }
}

TEST(ImageScale, BlurAndPremultiply) {
    CImage32 white = filled(4, 3, 0xFFFFFFFF, false);
    CImage32 scratch;
    // Nine samples are summed and multiplied by 7 / 64, a little under 1 / 9, hence 251 rather
    // than 255. The scratch image is two wider than the picture, a border of one pixel per side,
    // and since the edges come out as bright as the middle, that border must repeat the edge
    // pixels.
    white.Blur(scratch);
    EXPECT_EQ(pixelsOf(white), (std::vector<std::uint32_t>(12, 0xFBFBFBFB)));  // 2295 * 7 >> 6 = 251
    EXPECT_EQ(scratch.width, 6);
    // A single bright pixel in black: its own value 255 * 7 >> 6 = 27 reaches the neighbours.
    CImage32 dot = fromPixels(3, 3, {0, 0, 0, 0, 0x000000FF, 0, 0, 0, 0}, false);
    // In a 3 x 3 picture the window around each pixel holds the centre exactly once, so all nine
    // come out equal.
    dot.Blur(scratch);
    EXPECT_EQ(pixelsOf(dot), (std::vector<std::uint32_t>(9, 0x0000001B)));

    // AlphaWeight[128] = 64: 255 -> 127, 128 -> 64, 64 -> 32.
    CImage32 p = fromPixels(3, 1, {0x80FF8040, 0xFFFFFFFF, 0x00FFFFFF}, true);
    // The alpha byte stays and the colours are scaled by it. Full alpha has weight 127, so white
    // drops to 253, and alpha 0 clears the colour.
    p.Premultiply();
    EXPECT_EQ(pixelsOf(p), (std::vector<std::uint32_t>{0x807F4020, 0xFFFDFDFD, 0x00000000}));
}

TEST(ImageAlphaUnion, MaskAndSource) {
    CImage8 mask;
    ASSERT_TRUE(mask.CreateImage(3, 1));
    mask.GetRow(0)[0] = 255;
    mask.GetRow(0)[1] = 128;
    mask.GetRow(0)[2] = 0;
    CImage32 image = fromPixels(3, 1, {0x00102030, 0x80102030, 0xFF102030}, true);
    // The mask is scaled by the opacity first, 255 * 255 >> 8 = 254, and the two transparencies
    // are then multiplied. The result is doubled from 7 bits and so is even: an opaque pixel goes
    // from 0xFF to 0xFE even where the mask is 0. The colours stay as they are.
    image.UnionAlphaFromMask(mask, 0, 0, 255);
    // s = 254: 2 * (127 - (1 * 255 >> 9)) = 254; s = 127, a = 128:
    // 2 * (127 - (128 * 127 >> 9)) = 2 * 96 = 192; s = 0, a = 255: 2 * 127 = 254.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint32_t>{0xFE102030, 0xC0102030, 0xFE102030}));
    CImage32 other = fromPixels(1, 1, {0x80FFFFFF}, true);
    CImage32 target = fromPixels(1, 1, {0x00000000}, true);
    target.UnionAlphaFrom(other, 0, 0, 255);
    // s = 128 * 255 >> 8 = 127, a = 0: 2 * (127 - (128 * 255 >> 9)) = 2 * 64 = 128
    EXPECT_EQ(target.Row(0)[0], 0x80000000u);
}

TEST(ImageMask, SoftenRunsInPlace) {
    CImage8 mask;
    ASSERT_TRUE(mask.CreateImage(3, 3));
    // A single value in the centre makes the order of the passes visible. Corners divide by 4,
    // edges by 6 and the middle by 9, and pixels further on read the ones already softened: (1, 0)
    // gives (22 + 90) / 6 = 18, where reading from an untouched copy would give 90 / 6 = 15.
    const std::uint8_t start[9] = {0, 0, 0, 0, 90, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        mask.GetRow(i / 3)[i % 3] = start[i];
    }
    mask.Soften();
    // (0,0): 90 >> 2 = 22; (1,0): (22 + 90) / 6 = 18; (2,0): (18 + 90) >> 2 = 27;
    // (0,1): (22 + 18 + 90) / 6 = 21; (1,1): (22+18+27+21+90) / 9 = 19.
    EXPECT_EQ(mask.GetRow(0)[0], 22);
    EXPECT_EQ(mask.GetRow(0)[1], 18);
    EXPECT_EQ(mask.GetRow(0)[2], 27);
    EXPECT_EQ(mask.GetRow(1)[0], 21);
    EXPECT_EQ(mask.GetRow(1)[1], 19);
}

}  // namespace
