/*
 * Applies colours by index and reads them back from the shared theme(), where a colour stays until
 * the next apply call.
 */
#include <gtest/gtest.h>

#include "toolkit/theme_colours.h"
#include "toolkit/theme.h"

namespace {

TEST(ThemeColours, StoredIndexesPickTheirColourAndAnythingElseTheFirst) {
    struct Case {
        int index;
        std::uint32_t window, backlight;
    };
    // Because 5 runs before 9, a call that ignored 9 would leave 0xFF083840 behind and fail.
    const Case cases[] = {
        {0, 0xFF000000, 0x606060},
        {5, 0xFF083840, 0x60C0FF},
        {9, 0xFF000000, 0x606060},
        {-1, 0xFF000000, 0x606060},
    };
    for (const Case& c : cases) {
        applyWindowColour(c.index);
        applyBacklightColour(c.index);
        EXPECT_EQ(theme().windowColor, c.window) << c.index;
        EXPECT_EQ(theme().backLightColor, c.backlight) << c.index;
    }
    applyClickColour(3);
    EXPECT_EQ(theme().highLightColor, 0xFFE040C0u);
    applyClickColour(5);  // the click table has four colours
    EXPECT_EQ(theme().highLightColor, 0xFFFF4010u);
}

}  // namespace
