// The floating help as real windows on the offscreen platform; the test
// runs the ticks and places the pointer itself.
#include <gtest/gtest.h>

#include <vector>

#include "ui/popups/floating_help.h"
#include "settings_gui_support.h"

namespace {

// Shows a FloatingHelp over an owner window and checks its text, place, fade and removal. The help
// reads the pointer, the random flag and the repeat mode through callbacks into the fixture, so a
// test changes a field and then calls the help again. An area and item pair selects the text, and
// each helpTick moves the fade one counter on until the window goes. The owner is shown before the
// help is given it, and is declared first so that the help, which refers to it, is destroyed
// before it.
class FloatingHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureSettingsGui();
        settings().toolTips = true;
        owner.SetRect(100, 100, 300, 68);
        ASSERT_TRUE(owner.ShowFrame(nullptr, nullptr, 0));
        help.setOwnerWindow(&owner);
        help.setAreaWindow(kHelpAreaMain, &owner);
        help.setPointerSource([this] { return pointer; });
    }
    // The settings outlive a single test, so the switch is put back on for whatever runs next in
    // the same program.
    void TearDown() override { settings().toolTips = true; }

    CFrameWindow owner;
    bool random = false;
    int repeat = 0;
    ui::Point pointer{200, 120};
    FloatingHelp help{[this] { return random; }, [this] { return repeat; }};
};

// Follows one help through its whole life. The pointer at (200, 120) puts the window at (210,
// 140), 10 to the right and 20 below.
TEST_F(FloatingHelpTest, ShownBesideThePointerThenFadedAndRemoved) {
    help.showHelp(1, 4);
    ASSERT_TRUE(help.isShown());
    EXPECT_EQ(help.shownText(), "播放");
    CWindowBase& window = *help.window();
    // The size of the text depends on the loaded font, so the expected window size is measured
    // here: 32 wider and 12 higher than the text.
    const TextSize text = MeasureText(*theme().mainFont, "播放");
    ASSERT_GT(text.width, 0);
    EXPECT_EQ(window.x, 210);
    EXPECT_EQ(window.y, 140);
    EXPECT_EQ(window.width, text.width + 32);
    EXPECT_EQ(window.height, text.height + 12);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FALSE(window.IsActive());
    // Shown at once and opaque: the frame in the window colour, the fill
    // lighter by 0x303030 (the blur may round it down by one).
    EXPECT_EQ(shownAt(window, 0, 0), 0xFF000000u);
    const std::uint32_t fill = shownAt(window, 3, window.height / 2);
    EXPECT_EQ(fill >> 24, 0xFFu);
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((fill >> shift) & 0xFF), 0x30, 1);
    }
    saveShot(window, "floating_help");

    std::vector<int> opacities;
    std::vector<int> alphas;
    while (help.isShown()) {
        help.helpTick();
        // The tick may have removed the window, so it is asked for its opacity and pixels only
        // while it is still shown.
        if (help.isShown()) {
            opacities.push_back(help.opacity());
            alphas.push_back(static_cast<int>(shownAt(*help.window(), 3, 3) >> 24));
        }
        // Bounds the loop: a help that never goes away fails here instead of hanging the test.
        ASSERT_LT(opacities.size(), 100u);
    }
    // Ticks at counters -3 .. 55; the last one removes the window.
    ASSERT_EQ(opacities.size(), 58u);
    // A tick applies the current counter and then raises it, so index i holds counter i - 3: four
    // opaque ticks for -3 to 0, then 4 less per tick.
    const std::vector<int> expectedStart{255, 255, 255, 255, 251, 247, 243};
    EXPECT_EQ(std::vector<int>(opacities.begin(), opacities.begin() + 7), expectedStart);
    EXPECT_EQ(opacities[3 + 16], 191);
    EXPECT_EQ(opacities[3 + 39], 191);
    EXPECT_EQ(opacities[3 + 40], 192);
    EXPECT_EQ(opacities.back(), 24);  // counter 54; 55 shows 12 and goes
    // What the window shows follows the opacity once it is faded.
    EXPECT_EQ(alphas[3 + 16], 191);
    EXPECT_EQ(alphas[3 + 40], 192);
    EXPECT_EQ(help.windowsCreated(), 1);
}

// Pointing at the same pair again must not restart the fade, while a new pair gets a new window
// with the counter back at -3.
TEST_F(FloatingHelpTest, SamePairKeepsItsFadeAndOtherPairsReplaceIt) {
    help.showHelp(1, 2);
    for (int i = 0; i < 20; ++i) {
        help.helpTick();
    }
    const int counter = help.fadeCounter();
    help.showHelp(1, 2);  // back and forth over the same control
    EXPECT_EQ(help.fadeCounter(), counter);
    EXPECT_EQ(help.windowsCreated(), 1);

    help.showHelp(1, 3);
    EXPECT_EQ(help.shownText(), "上一首");
    EXPECT_EQ(help.fadeCounter(), -3);
    EXPECT_EQ(help.windowsCreated(), 2);

    help.showHelp(5, 2);  // a pair without text hides
    EXPECT_FALSE(help.isShown());
    // Hiding also forgets the pair, otherwise this call would count as a repeat and show nothing.
    help.showHelp(1, 3);
    EXPECT_TRUE(help.isShown());
    help.showHelp(0, 0);
    EXPECT_FALSE(help.isShown());

    help.showHelp(1, 6);
    help.hideHelp();  // a dialog opens
    EXPECT_FALSE(help.isShown());
    help.showHelp(1, 6);  // the same pair shows again afterwards
    EXPECT_TRUE(help.isShown());
}

// Item 13 takes its text from the random flag and item 14 from the repeat mode; refreshHelp
// replaces the text of the pair already shown.
TEST_F(FloatingHelpTest, RefreshFollowsThePlayOrder) {
    help.showHelp(1, 13);
    EXPECT_EQ(help.shownText(), "顺序播放");
    random = true;
    help.refreshHelp();
    EXPECT_EQ(help.shownText(), "随机播放");
    help.showHelp(1, 14);
    repeat = 2;
    help.refreshHelp();
    EXPECT_EQ(help.shownText(), "单曲循环");
    EXPECT_TRUE(help.isShown());
}

TEST_F(FloatingHelpTest, NearTheScreenEdgesItStaysVisible) {
    const ui::Rect screen = GetScreenRect();
    ASSERT_GT(screen.w, 0);
    // Four pixels from both edges, so the usual offset of 10 and 20 would put the window off the
    // screen.
    pointer = {screen.x + screen.w - 4, screen.y + screen.h - 4};
    help.showHelp(1, 15);
    ASSERT_TRUE(help.isShown());
    const CWindowBase& window = *help.window();
    EXPECT_EQ(window.x + window.width, screen.x + screen.w);
    EXPECT_EQ(window.y + window.height, screen.y + screen.h);
    EXPECT_LT(window.x, pointer.x + 10);
    saveShot(*help.window(), "floating_help_long");
}

TEST_F(FloatingHelpTest, ToolTipsOffCreatesNoWindow) {
    settings().toolTips = false;
    for (int item = 1; item <= 16; ++item) {
        help.showHelp(1, item);
        help.helpTick();
    }
    help.refreshHelp();
    EXPECT_EQ(help.windowsCreated(), 0);
    EXPECT_FALSE(help.isShown());
}

TEST_F(FloatingHelpTest, GlobalCallsReachTheInstalledHelp) {
    showHelp(1, 4);  // nothing installed: nothing happens
    installFloatingHelp(&help);
    showHelp(1, 4);
    EXPECT_TRUE(help.isShown());
    helpTick();
    EXPECT_EQ(help.fadeCounter(), -2);
    hideHelp();
    EXPECT_FALSE(help.isShown());
    // The installed pointer refers to a fixture member, so it is taken out before that member is
    // destroyed.
    installFloatingHelp(nullptr);
}

TEST_F(FloatingHelpTest, TheHelpGoesWithItsOwner) {
    help.showHelp(1, 7);
    ASSERT_TRUE(help.isShown());
    owner.DestroyPlatformWindow();
    help.helpTick();
    EXPECT_FALSE(help.isShown());
}

}  // namespace
