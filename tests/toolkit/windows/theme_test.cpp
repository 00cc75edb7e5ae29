#include <gtest/gtest.h>

#include "toolkit/glyphs.h"
#include "toolkit/theme.h"

namespace {

TEST(Theme, InitialValuesAndGlyphs) {
    ToolkitStartup();
    const Theme& t = theme();
    EXPECT_EQ(t.systemButtonWidth, 18);
    EXPECT_EQ(t.systemButtonHeight, 14);
    EXPECT_EQ(t.bottomGlossHeight, 20);
    EXPECT_EQ(t.windowColor, 0xFF000000u);
    EXPECT_EQ(t.backLightColor, 0x0040C0FFu);
    EXPECT_EQ(t.highLightColor, 0xFFFF4010u);
    EXPECT_EQ(t.closeButtonColors[1], 0xFF606060u);
    EXPECT_EQ(t.arrowColor(), 0xFFC0C0C0u);
    EXPECT_EQ(t.colors2[9], 0xFF607080u);

    struct Size {
        const CImage32* image;
        int w, h;
    };
    for (const Size& s : {Size{&t.minimizeIcon, 6, 2}, Size{&t.maximizeIcon, 6, 6}, Size{&t.closeIcon, 6, 6},
                          Size{&t.upArrow, 8, 8}, Size{&t.downArrow, 8, 8}}) {
        EXPECT_EQ(s.image->width, s.w);
        EXPECT_EQ(s.image->height, s.h);
        EXPECT_TRUE(s.image->hasAlpha);
    }
    EXPECT_EQ(t.minimizeIcon.GetPixel(0, 0), 0xFFC0C0C0u);
    // The maximize icon's two outlines leave a 2 x 2 hole.
    EXPECT_EQ(t.maximizeIcon.GetPixel(1, 1), 0xFFC0C0C0u);
    EXPECT_EQ(t.maximizeIcon.GetPixel(2, 2) >> 24, 0u);
    // The close cross: solid on the diagonals, clear between the arms.
    EXPECT_GT(t.closeIcon.GetPixel(0, 0) >> 24, 0x80u);
    EXPECT_GT(t.closeIcon.GetPixel(5, 0) >> 24, 0x80u);
    EXPECT_EQ(t.closeIcon.GetPixel(3, 0) >> 24, 0u);
    // The up arrow is wide at the bottom, the down arrow at the top.
    EXPECT_GT(t.upArrow.GetPixel(1, 7) >> 24, t.upArrow.GetPixel(1, 0) >> 24);
    EXPECT_GT(t.downArrow.GetPixel(1, 0) >> 24, t.downArrow.GetPixel(1, 7) >> 24);
}

}  // namespace
