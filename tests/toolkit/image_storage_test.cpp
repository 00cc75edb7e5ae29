// The vector kernels against their scalar definitions, and the storage kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "toolkit/image.h"
#include "toolkit/image_kernels.h"

namespace {

using namespace image_kernels;

// Pixels that hit every alpha class often: 0, 255 and the ones between.
std::vector<std::uint32_t> randomPixels(std::mt19937& rng, int n) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n));
    for (auto& p : out) {
        const std::uint32_t colour = rng() & 0xFFFFFF;
        const std::uint32_t pick = rng() % 4;
        // Half of the picks force alpha to 0 or 255; the rest draw a full random byte, which can
        // hit either end too. That extra draw happens only then, so the generator advances
        // unevenly, yet identically for the same seed.
        const std::uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xFF;
        p = alpha << 24 | colour;
    }
    return out;
}

// The kernel forms this machine can run, the scalar definition first.
struct Forms {
    const char* name;
    void (*blit)(std::uint32_t*, const std::uint32_t*, int);
    void (*fade)(std::uint32_t*, const std::uint32_t*, int, int, bool);
    void (*premultiply)(std::uint32_t*, int);
    void (*horizontal)(std::uint32_t*, const std::uint32_t*, const StretchPlan&);
    void (*mix)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, int, int);
};

// Gives the scalar stretch, which takes a range of plan entries, the signature of
// Forms::horizontal by passing the whole plan.
void horizontalScalar(std::uint32_t* out, const std::uint32_t* src, const StretchPlan& plan) {
    stretchHorizontalScalar(out, src, plan, 0, plan.size());
}

std::vector<Forms> vectorForms() {
    // The unsuffixed entry points are compared on any platform. The named forms come in addition,
    // so SSE2 is still compared where haveAvx2() is true.
    std::vector<Forms> forms = {{"dispatch", blitAlphaRow, blitFadeRow, premultiplyRow, stretchHorizontal, mixRows}};
#if defined(__x86_64__)
    forms.push_back(
        {"sse2", blitAlphaRowSse2, blitFadeRowSse2, premultiplyRowSse2, stretchHorizontalSse2, mixRowsSse2});
    // SSE2 belongs to the x86-64 baseline and needs no check, but AVX2 code on a processor without
    // it would end the test program with an illegal instruction.
    if (haveAvx2()) {
        forms.push_back(
            {"avx2", blitAlphaRowAvx2, blitFadeRowAvx2, premultiplyRowAvx2, stretchHorizontalAvx2, mixRowsAvx2});
    }
#endif
    return forms;
}

TEST(ImageKernels, VectorFormsMatchTheScalarDefinitions) {
    std::mt19937 rng(12345);
    for (const Forms& form : vectorForms()) {
        // A 128-bit register holds 4 pixels and a 256-bit one 8. These lengths give rows shorter
        // than a register, exact multiples and leftovers, such as 257 = 32 * 8 + 1.
        for (const int n : {1, 3, 4, 7, 8, 15, 64, 257}) {
            const auto s = randomPixels(rng, n);
            const auto d = randomPixels(rng, n);
            auto a = d;
            auto b = d;
            blitAlphaRowScalar(a.data(), s.data(), n);
            form.blit(b.data(), s.data(), n);
            EXPECT_EQ(a, b) << form.name << " blit " << n;
            for (int opacity = 1; opacity < 255; ++opacity) {
                for (const bool alpha : {false, true}) {
                    a = d;
                    b = d;
                    blitFadeRowScalar(a.data(), s.data(), n, opacity, alpha);
                    form.fade(b.data(), s.data(), n, opacity, alpha);
                    ASSERT_EQ(a, b) << form.name << " fade " << n << " " << opacity << " " << alpha;
                }
            }
            a = s;
            b = s;
            premultiplyRowScalar(a.data(), n);
            form.premultiply(b.data(), n);
            EXPECT_EQ(a, b) << form.name << " premultiply " << n;

            StretchPlan plan;
            for (int i = 0; i < n; ++i) {
                // The left index is 0 to n - 1 and its right neighbour stops at n - 1, so the last
                // pixel pairs with itself and both reads stay inside s. With n = 1 both indexes
                // are 0.
                const int left = static_cast<int>(rng() % static_cast<unsigned>(n));
                plan.add(left, std::min(left + 1, n - 1), static_cast<int>(rng() & 0xFF));
            }
            std::vector<std::uint32_t> h1(static_cast<std::size_t>(n)), h2(static_cast<std::size_t>(n));
            horizontalScalar(h1.data(), s.data(), plan);
            form.horizontal(h2.data(), s.data(), plan);
            EXPECT_EQ(h1, h2) << form.name << " stretch " << n;
            for (int f = 0; f < 256; f += 37) {
                mixRowsScalar(h1.data(), s.data(), d.data(), n, f);
                form.mix(h2.data(), s.data(), d.data(), n, f);
                EXPECT_EQ(h1, h2) << form.name << " mix rows " << n << " " << f;
            }
        }
    }
}

// The row kernels of the pen: lengths around every vector width, starts
// off any alignment, and guard pixels on both sides that must not change.
TEST(ImageKernels, PenRowFormsMatchTheScalarDefinitions) {
    struct PenForms {
        const char* name;
        void (*blend)(std::uint32_t*, int, std::uint32_t);
        void (*fill)(std::uint32_t*, int, std::uint32_t);
    };
    std::vector<PenForms> forms = {{"dispatch", blendPenRow, fillRow}};
#if defined(__x86_64__)
    forms.push_back({"sse2", blendPenRowSse2, fillRowSse2});
    if (haveAvx2()) {
        forms.push_back({"avx2", blendPenRowAvx2, fillRowAvx2});
    }
#endif
    const std::uint32_t pens[] = {0x01FFFFFF, 0x02000000, 0x10FFFFFF, 0x20000000, 0x40C0FF80,
                                  0x7F123456, 0x80FF00FF, 0xC0000000, 0xFE00FF00, 0xFFFFFFFF};
    std::mt19937 rng(777);
    constexpr int kGuard = 8;
    for (const PenForms& form : forms) {
        for (const std::uint32_t pen : pens) {
            // Length 0 must change nothing that the scalar form leaves alone. The four offsets, 4
            // bytes apart, move the start through the pixel positions of a 16-byte block.
            for (const int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 100}) {
                for (const int offset : {0, 1, 2, 3}) {
                    // The row starts at 8 + offset with 8 pixels left behind it. For n = 5 and
                    // offset = 3 the buffer has 24 pixels and the row is 11 to 15; comparing whole
                    // vectors also catches a stray write before or after it.
                    const auto d = randomPixels(rng, n + offset + 2 * kGuard);
                    auto a = d;
                    auto b = d;
                    const auto start = static_cast<std::size_t>(kGuard + offset);
                    blendPenRowScalar(a.data() + start, n, pen);
                    form.blend(b.data() + start, n, pen);
                    ASSERT_EQ(a, b) << form.name << " blend " << std::hex << pen << std::dec << " " << n << "+"
                                    << offset;
                    a = d;
                    b = d;
                    fillRowScalar(a.data() + start, n, pen);
                    form.fill(b.data() + start, n, pen);
                    ASSERT_EQ(a, b) << form.name << " fill " << n << "+" << offset;
                }
            }
        }
    }
}

// Text through its coverage mask: the scalar form against the rounded
// division it stands for, over every coverage, and the vector forms against
// the scalar one with guard pixels.
TEST(ImageKernels, CoverageRowFormsMatchTheRoundedBlend) {
    std::mt19937 rng(4242);
    const auto pixels = randomPixels(rng, 256);
    const std::uint32_t pens[] = {0xFFFFFFFF, 0x00C0C0C0, 0x80A0A0A0, 0xFF000000, 0x12345678};
    std::vector<std::uint8_t> everyCoverage(256);
    for (int c = 0; c < 256; ++c) {
        everyCoverage[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    }
    for (const std::uint32_t pen : pens) {
        auto row = pixels;
        blendCoverageRowScalar(row.data(), everyCoverage.data(), 256, pen);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t d = pixels[static_cast<std::size_t>(i)];
            // The destination's top byte is kept and the pen's has no effect, so pens with 0x00 or
            // 0x80 there must blend like opaque ones.
            std::uint32_t expected = d & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // Each channel moves from d towards the pen by i / 255: d = 0, pen 0xC0 and i =
                // 128 give 192 * 128 / 255 = 96.4, so 96. The cast to double keeps the difference
                // signed where the pen is darker. An exact half cannot occur, because 255 is odd.
                const double v =
                    ((d >> shift) & 0xFF) + (((pen >> shift) & 0xFF) - double((d >> shift) & 0xFF)) * i / 255.0;
                expected |= static_cast<std::uint32_t>(std::lround(v)) << shift;
            }
            ASSERT_EQ(row[static_cast<std::size_t>(i)], expected)
                << std::hex << pen << " " << d << std::dec << " " << i;
        }
    }
#if defined(__x86_64__)
    constexpr int kGuard = 8;
    for (const std::uint32_t pen : pens) {
        for (const int n : {0, 1, 3, 4, 5, 8, 9, 17, 100}) {
            for (const int offset : {0, 1, 3}) {
                const auto d = randomPixels(rng, n + offset + 2 * kGuard);
                std::vector<std::uint8_t> coverage(d.size());
                // Indexes 0 to 3, 12 to 15, 24 to 27 and so on are zero. At offset 0 the row's
                // second group of four is wholly uncovered; at offsets 1 and 3 groups of four
                // straddle the borders. The guards get coverage as well, so a blend running past
                // the row can show.
                for (std::size_t i = 0; i < coverage.size(); ++i) {
                    // Runs of no coverage, as in a text's box, between random ones.
                    coverage[i] = (i / 4) % 3 == 0 ? 0 : static_cast<std::uint8_t>(rng());
                }
                auto a = d;
                auto b = d;
                const auto start = static_cast<std::size_t>(kGuard + offset);
                blendCoverageRowScalar(a.data() + start, coverage.data() + start, n, pen);
                blendCoverageRowSse2(b.data() + start, coverage.data() + start, n, pen);
                ASSERT_EQ(a, b) << std::hex << pen << std::dec << " " << n << "+" << offset;
            }
        }
    }
#endif
}

TEST(ImageStorage, SurfaceBackedRowsRunBottomUp) {
    CImage32 image;
    image.surfaceBacked = true;
    ASSERT_TRUE(image.CreateImage(3, 2, true));
    // Minus 12 is 3 pixels of 4 bytes stepped backwards: the last row lies at the start of the
    // memory and row 0 after it.
    EXPECT_EQ(image.stride, -12);
    EXPECT_EQ(image.GetRow(1), image.surfaceMemory());
    EXPECT_EQ(image.GetRow(0), image.surfaceMemory() + 12);
    image.Fill(0xFF000000);
    image.SetPen(0x80FFFFFF);
    image.DrawRect(0, 0, 3, 2);

    CImage32 plain;
    ASSERT_TRUE(plain.CreateImage(3, 2, true));
    plain.Fill(0xFF000000);
    plain.Blit(image, 0, 0, true);
    EXPECT_EQ(plain.Row(1)[2], 0x80818181u);
    // Switching kinds keeps the pixels and re-creates the store.
    image.Row(0)[0] = 0x12345678;
    // The marker in row 0 differs from the pixels of row 1, so copying the bottom-up memory
    // straight into top-down order would show up as swapped rows.
    image.SetSurfaceBacked(false);
    EXPECT_EQ(image.stride, 12);
    EXPECT_EQ(image.surfaceMemory(), nullptr);
    EXPECT_EQ(image.Row(0)[0], 0x12345678u);
    EXPECT_EQ(image.Row(1)[1], 0x80818181u);
    // A copy owns its pixels.
    CImage32 copy(image);
    copy.Row(0)[0] = 1;
    EXPECT_EQ(image.Row(0)[0], 0x12345678u);
}

TEST(ImageStorage, ClipCopiesFlipsAndChannels) {
    CImage32 image;
    ASSERT_TRUE(image.CreateImage(4, 4, false));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.Row(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x) << 16 | 0x0201;
        }
    }
    image.SetClip(5, 0, 2, 2);  // wholly outside: unchanged
    EXPECT_EQ(image.clipRight, 3);
    image.SetClip(-1, 1, 3, 9);  // cut to the image
    // Clip edges are inclusive: x = -1 with width 3 covers columns -1 to 1, cut to 0 to 1, and y =
    // 1 with height 9 is cut to rows 1 to 3.
    EXPECT_EQ(image.clipLeft, 0);
    EXPECT_EQ(image.clipRight, 1);
    EXPECT_EQ(image.clipTop, 1);
    EXPECT_EQ(image.clipBottom, 3);
    // Column 2 is just right of the clip, so the read gives 0 although the pixel holds 0xFF120201.
    EXPECT_EQ(image.GetPixel(2, 1), 0u);
    CImage32 part;
    image.CopyClipTo(part);
    ASSERT_EQ(part.width, 2);
    ASSERT_EQ(part.height, 3);
    EXPECT_EQ(part.Row(0)[1], image.Row(1)[1]);
    CImage8 red;
    image.ExtractRed(red);
    EXPECT_EQ(red.width, 2);
    EXPECT_EQ(red.GetRow(2)[1], 3 * 16 + 1);
    // Only the clip is mirrored: rows 1 and 3 swap in columns 0 and 1, while row 2 stays.
    image.FlipVertical();
    EXPECT_EQ(image.Row(1)[0] >> 16 & 0xFF, 48u);
    EXPECT_EQ(image.Row(3)[1] >> 16 & 0xFF, 17u);
    EXPECT_EQ(image.Row(0)[0] >> 16 & 0xFF, 0u);  // outside the clip
    // A width of 0 is accepted as an empty clip, unlike the rectangle outside the image above, and
    // Fill then writes nothing.
    image.SetClip(0, 0, 0, 4);
    EXPECT_EQ(image.clipWidth(), 0);
    image.Fill(0);
    EXPECT_NE(image.Row(0)[0], 0u);
    image.resetClip();
    // The key is the full pixel value 0xFF000201. The match is cleared to 0, and hasAlpha must be
    // true although the image was created with false.
    image.ColorKey(image.Row(0)[0]);
    EXPECT_EQ(image.Row(0)[0], 0u);
    EXPECT_TRUE(image.hasAlpha);
}

}  // namespace
