/*
 * Checks the toolkit's text functions against a real font, by comparing measured widths and by
 * reading back the pixels that were drawn. Text support is installed once for the suite, and every
 * test then starts with a newly created main font. Expected widths come mostly from MeasureText
 * itself, so the checks describe relations between results and few exact glyph sizes. The drawing
 * tests fill an image with one colour, draw on it and treat each pixel that changed as ink. The
 * last test carries the same measurements through the lyric measurer into the entry widths of a
 * parsed lyric file.
 */
#include "toolkit/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gui/text_rasterizer.h"
#include "lyrics/lyric_model.h"
#include "support/test_support.h"
#include "ui/lyrics/font_lyric_measurer.h"

namespace {

class TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No display in tests: the offscreen platform, unless one is chosen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Runs once, before the first SetUp creates a font, and after the platform variable is set
        // so that the choice is already in place.
        ui::InstallTextWithoutWindows();
    }
    // The ASSERT stops a test whose font could not be created, since its measurements would mean
    // nothing.
    void SetUp() override { ASSERT_TRUE(CreateMainFont(font)); }
    CFont font;
};

// Columns of `image` inside (x, y, w, h) whose pixels differ from `background`.
struct Ink {
    // The starting bounds are inverted so that the first ink pixel replaces all four. Without ink
    // they stay at 1 << 30 and -1, so a test that only checks limits should also look at count.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int count = 0;
};

// Compares whole pixels, alpha included, so the background passed in must be exactly the value the
// image was filled with. The bounds are inclusive: ink in columns 10 to 12 gives left 10 and right
// 12, a width of right - left + 1 = 3.
Ink inkOf(const CImage32& image, std::uint32_t background) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.Row(y)[x] != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
        }
    }
    return ink;
}

TEST_F(TextTest, MainFontHasTheCellHeightAndPinnedFaces) {
    const TextSize latin = MeasureText(font, "Lumisto");
    EXPECT_EQ(latin.height, 13);
    EXPECT_GT(latin.width, 30);
    EXPECT_LT(latin.width, 70);
    // CJK characters come from the CJK fallback: one em wide each, whatever
    // the locale.
    const TextSize cjk = MeasureText(font, "确定取消");
    EXPECT_EQ(cjk.height, 13);
    // Four characters at 9 to 14 pixels each, so the whole run must measure 36 to 56 pixels.
    EXPECT_GE(cjk.width, 4 * 9);
    EXPECT_LE(cjk.width, 4 * 14);
}

TEST_F(TextTest, MeasureSplitsAtLineFeeds) {
    const TextSize shortLine = MeasureText(font, "ab");
    const TextSize longLine = MeasureText(font, "a much longer line");
    const TextSize both = MeasureText(font, "ab\na much longer line");
    // The widest line sets the width, while the heights of the lines add up.
    EXPECT_EQ(both.width, longLine.width);
    EXPECT_EQ(both.height, 2 * shortLine.height);
    // The line feed itself is not measured; an empty line is one line high.
    EXPECT_EQ(MeasureText(font, "a much longer line\n").width, longLine.width);
    EXPECT_EQ(MeasureText(font, "a\n\nb").height, 3 * shortLine.height);
    // A wholly empty text has no height at all, unlike the empty line between two feeds above,
    // which counts as a full line.
    const TextSize none = MeasureText(font, "");
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    // A font that was never created measures zero instead of failing.
    CFont uncreated;
    EXPECT_EQ(MeasureText(uncreated, "ab").width, 0);
}

// A text too wide for its place keeps its beginning and ends in "…".
TEST_F(TextTest, ElideTextKeepsTheStartAndCutsAtTheEnd) {
    const std::string ellipsis = "\u2026";
    struct Case {
        const char* name;
        std::string text;
        int width;
    };
    // A width of 0 is a marker, not a real limit: the loop replaces it with a width computed from
    // the font.
    const Case cases[] = {
        {"fits as it is", "Short title", 200},
        {"Latin", "Not a valid TYER frame, that used to be the year", 120},
        {"CJK: whole characters", "没有可以播放的文件没有可以播放的文件", 60},
        {"cut after a space", "aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 0},
        {"narrower than the ellipsis", "abc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pixel more than "aaaa …" needs, so the space after the first word would still fit
        // before the ellipsis. The result must drop that space all the same, which the check on
        // the last kept character shows.
        const int width = c.width > 0 ? c.width : MeasureText(font, "aaaa " + ellipsis).width + 1;
        const std::string fitted = ElideText(font, c.text, width);
        EXPECT_LE(MeasureText(font, fitted).width, width);
        if (MeasureText(font, c.text).width <= width) {
            EXPECT_EQ(fitted, c.text);
        } else if (!fitted.empty()) {
            // Sizes are in bytes. The subtraction below is unsigned and would wrap around if the
            // result were shorter than the ellipsis.
            ASSERT_GE(fitted.size(), ellipsis.size());
            EXPECT_EQ(fitted.substr(fitted.size() - ellipsis.size()), ellipsis);
            const std::string kept = fitted.substr(0, fitted.size() - ellipsis.size());
            EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << kept;
            EXPECT_NE(kept.back(), ' ');
            // Nothing longer would fit: one more character is too wide.
            if (kept.size() < c.text.size() && c.text[kept.size()] != ' ') {
                // Steps over one whole UTF-8 character: bytes of the form 10xxxxxx continue the
                // one before. For a three-byte CJK character next ends at kept.size() + 3, so the
                // longer text is never cut inside a character. A following space is left out
                // above, because trimmed spaces might still have fitted.
                std::size_t next = kept.size() + 1;
                while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80) {
                    ++next;
                }
                EXPECT_GT(MeasureText(font, c.text.substr(0, next) + ellipsis).width, width);
            }
        } else {
            // An empty result is right only when not even the ellipsis fits.
            EXPECT_GT(MeasureText(font, ellipsis).width, width);
        }
    }
}

TEST_F(TextTest, AmpersandIsDrawnWithoutPrefixProcessing) {
    const TextSize withAmpersand = MeasureText(font, "A&B");
    const TextSize letters = MeasureText(font, "AB");
    // Prefix processing would swallow the ampersand, leaving the run no wider than the two
    // letters.
    ASSERT_GT(withAmpersand.width, letters.width);

    CImage32 image;
    ASSERT_TRUE(image.CreateImage(80, 20, false));
    image.Fill(0xFF000000);
    image.SetPen(0xFFFFFFFF);
    DrawText(image, font, "A&B", 0, 0, 80, 20, kDtCaption);
    const Ink ink = inkOf(image, 0xFF000000);
    // Three glyphs: the ink spans about the run's width, not two letters'.
    EXPECT_GT(ink.right - ink.left + 1, letters.width);
    // Centred in the rectangle.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 40.0, 3.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 10.0, 3.0);
}

TEST_F(TextTest, PenAlphaIsIgnoredAndImageAlphaKept) {
    auto draw = [&](std::uint32_t pen, std::uint32_t background) {
        CImage32 image;
        EXPECT_TRUE(image.CreateImage(60, 20, true));
        image.Fill(background);
        image.SetPen(pen);
        DrawText(image, font, "IIII", 0, 0, 60, 20, kDtCaption);
        return image;
    };
    // White on black is the reference: each colour channel then equals the glyph coverage, from 0
    // to 255.
    const CImage32 opaque = draw(0xFFFFFFFF, 0xFF000000);
    int brightest = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) {
            brightest = std::max(brightest, static_cast<int>(opaque.Row(y)[x] & 0xFF));
        }
    }
    // Makes sure the reference holds solid strokes. If nothing were drawn, the comparisons below
    // would match blank against blank.
    EXPECT_GT(brightest, 0xC0);
    struct Case {
        const char* name;
        std::uint32_t pen;
        std::uint32_t background;
    };
    const Case cases[] = {
        {"transparent white pen", 0x00FFFFFF, 0xFF000000},
        {"half white pen", 0x80FFFFFF, 0xFF000000},
        {"white pen on a transparent image", 0xFFFFFFFF, 0x00000000},
        {"red pen", 0x00FF0000, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CImage32 image = draw(c.pen, c.background);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 60; ++x) {
                const std::uint32_t p = image.Row(y)[x];
                // The blue byte of the reference serves as coverage. All backgrounds here have
                // black RGB, so they add nothing to the blend: the red pen at coverage 128 gives
                // 255 * 128 / 255 = 128 in red and 0 in green and blue.
                const std::uint32_t ink = opaque.Row(y)[x] & 0xFF;
                // Colour is the pen's RGB at the same coverage; alpha is the image's.
                const std::uint32_t rgb = ((((c.pen >> 16) & 0xFF) * ink / 255) << 16) |
                                          ((((c.pen >> 8) & 0xFF) * ink / 255) << 8) | ((c.pen & 0xFF) * ink / 255);
                EXPECT_EQ(p & 0x00FFFFFF, rgb) << x << "," << y;
                EXPECT_EQ(p >> 24, c.background >> 24);
            }
        }
    }
}

TEST_F(TextTest, DrawingStaysInsideRectangleAndClip) {
    CImage32 image;
    ASSERT_TRUE(image.CreateImage(100, 30, false));
    image.Fill(0xFF000000);
    image.SetPen(0xFFFFFFFF);
    // A text far wider than its rectangle is cut to it.
    DrawText(image, font, "WWWWWWWWWWWWWWWWWWWW", 30, 5, 40, 20, kDtCaption);
    Ink ink = inkOf(image, 0xFF000000);
    // The rectangle starts at column 30 and row 5 and is 40 by 20, so its last column is 69 and
    // its last row 24.
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, 69);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 24);
    EXPECT_TRUE(image.surfaceBacked);

    // The clip cuts too; DrawTextInClip leaves the clip's last column and
    // row free.
    image.Fill(0xFF000000);
    // Covers columns 10 to 29 and rows 0 to 29; with the last of each left free, ink may reach
    // column 28 and row 28.
    image.SetClip(10, 0, 20, 30);
    DrawTextInClip(image, font, "WWWWWWWWWWWW", kDtCaption);
    image.resetClip();
    ink = inkOf(image, 0xFF000000);
    // Needed before the bounds: an image without ink has left 1 << 30 and right -1, which would
    // pass all the limits below.
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 28);
    EXPECT_LE(ink.bottom, 28);

    // Empty text, a rectangle outside the image: nothing.
    image.Fill(0xFF000000);
    DrawText(image, font, "", 0, 0, 100, 30, kDtCaption);
    DrawText(image, font, "W", 200, 0, 50, 30, kDtCaption);
    DrawText(image, font, "W", -60, 0, 50, 30, kDtCaption);
    EXPECT_EQ(inkOf(image, 0xFF000000).count, 0);
}

TEST_F(TextTest, CachedTextIsDrawnAsDrawTextDrawsIt) {
    CImage32 drawn;
    CImage32 cached;
    ASSERT_TRUE(drawn.CreateImage(160, 60, false));
    ASSERT_TRUE(cached.CreateImage(160, 60, false));
    // Room for two entries, while the cases use three different texts, so entries have to be
    // evicted along the way.
    CTextCache cache(2);
    struct Case {
        const char* text;
        int x, y, w, h;
        std::uint32_t format;
    };
    // Inside, cut at the clip's edges (a row half scrolled out), right-aligned,
    // and a text wider than its box.
    const Case cases[] = {
        {"Track 12 - 晴天", 12, 20, 120, 18, kDtSingleLine | kDtVCenter | kDtNoPrefix},
        {"Track 12 - 晴天", 12, -9, 120, 18, kDtSingleLine | kDtVCenter | kDtNoPrefix},
        {"Track 12 - 晴天", 12, 51, 120, 18, kDtSingleLine | kDtVCenter | kDtNoPrefix},
        {"3:07", 100, 30, 40, 18, kDtSingleLine | kDtVCenter | kDtRight | kDtNoPrefix},
        {"WWWWWWWWWWWWWWWWWWWWWWWW", 5, 5, 90, 18, kDtSingleLine | kDtVCenter | kDtNoPrefix},
    };
    for (int round = 0; round < 2; ++round) {  // the second round comes from the cache (or again after eviction)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Both images get the same fill, clip and pen before each case, so any differing pixel
            // comes from the cache's way of drawing.
            for (CImage32* image : {&drawn, &cached}) {
                image->Fill(0xFF203040);
                image->SetClip(0, 2, 160, 56);
                image->SetPen(0xFFE0E0E0);
            }
            DrawText(drawn, font, c.text, c.x, c.y, c.w, c.h, c.format);
            cache.Draw(cached, font, c.text, c.x, c.y, c.w, c.h, c.format);
            // Two blank images would also be equal, so the reference must show ink first.
            ASSERT_GT(inkOf(drawn, 0xFF203040).count, 0);
            for (int y = 0; y < drawn.height; ++y) {
                for (int x = 0; x < drawn.width; ++x) {
                    ASSERT_EQ(cached.Row(y)[x], drawn.Row(y)[x]) << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(cache.size(), 2u);  // the capacity holds
}

TEST_F(TextTest, AlignmentFlags) {
    struct Case {
        const char* name;
        std::uint32_t format;
        // Each case really tests one edge. In a 200 pixel wide image a left limit of 200 holds for
        // any ink, and a right minimum of 0 only demands that there is some, as right stays -1
        // without it.
        int expectLeftMax;   // ink left at most
        int expectRightMin;  // ink right at least
    };
    const Case cases[] = {
        {"left", kDtSingleLine | kDtNoPrefix | kDtVCenter, 3, 0},
        {"right", kDtSingleLine | kDtNoPrefix | kDtVCenter | kDtRight, 200, 195},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImage32 image;
        ASSERT_TRUE(image.CreateImage(200, 20, false));
        image.Fill(0xFF000000);
        image.SetPen(0xFFFFFFFF);
        DrawText(image, font, "HH", 0, 0, 200, 20, c.format);
        const Ink ink = inkOf(image, 0xFF000000);
        EXPECT_LE(ink.left, c.expectLeftMax);
        EXPECT_GE(ink.right, c.expectRightMin);
    }
}

TEST_F(TextTest, GlowKeepsAlphaOnlyOnTheText) {
    CImage32 image;
    CImage8 glow;
    ASSERT_TRUE(ComposeGlowText(font, "Lumisto 歌词", 160, 20, kDtCaption, image, glow));
    EXPECT_EQ(glow.width, 160);
    EXPECT_EQ(glow.height, 20);
    int opaque = 0;
    int glowing = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 160; ++x) {
            const std::uint32_t p = image.Row(y)[x];
            // Black background keyed out.
            if ((p & 0x00FFFFFF) == 0) {
                // A black pixel must have lost its alpha too, so the whole value is zero; any
                // other colour must be fully opaque.
                EXPECT_EQ(p, 0u);
            } else {
                EXPECT_EQ(p >> 24, 0xFFu);
                ++opaque;
            }
            glowing += glow.GetRow(y)[x] != 0 ? 1 : 0;
        }
        // The faded right quarter's last column is black, so transparent.
        EXPECT_EQ(image.Row(y)[159], 0u);
    }
    // Guards against a result where everything was keyed out, which would satisfy the checks on
    // each pixel.
    EXPECT_GT(opaque, 20);
    // Softening spreads the mask beyond the ink.
    EXPECT_GT(glowing, opaque);
}

TEST_F(TextTest, LyricMeasurerUsesMeasureText) {
    FontLyricMeasurer measurer(&font);
    EXPECT_EQ(measurer.measureText("歌词 lyrics"), MeasureText(font, "歌词 lyrics").width);
    FontLyricMeasurer none(static_cast<const CFont*>(nullptr));
    EXPECT_EQ(none.measureText("abc"), 0);  // the theme has no main font yet

    // The model's entry widths are the measured widths + 16.
    TempFolder folder;
    const std::string lrc = folder.file("song.lrc");
    writeBytes(lrc, "[00:01.00]第一行 first line\n[00:02.00]short\n");
    LyricModel model(nullptr, &measurer);
    ASSERT_TRUE(model.parse(lrc));
    // Stops here if the two timed lines did not give two entries, as the indexing below relies on
    // both.
    ASSERT_EQ(model.entries().size(), 2u);
    EXPECT_EQ(model.entries()[0].width, MeasureText(font, "第一行 first line").width + 16);
    EXPECT_EQ(model.entries()[1].width, MeasureText(font, "short").width + 16);
}

}  // namespace
