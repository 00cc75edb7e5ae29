// The pure rules of the floating help and the volume pop-up: texts, fade,
// placement and the slide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/i18n.h"
#include "ui/popups/floating_help.h"
#include "ui/popups/volume_popup.h"

namespace {

// Checks the functions behind the two windows with plain numbers, without opening any window. For
// the help these choose a text, turn a fade counter into an opacity and place a rectangle on a
// screen. For the pop-up they step a slide counter and turn it into a width and an opacity, and
// turn a volume into speaker columns. The fade and slide tests walk the counter as ticks would, so
// they also fix how long each phase lasts.
TEST(FloatingHelpText, TableAndPlayOrderTexts) {
    struct Case {
        int area, item;
        bool random;
        int repeat;
        std::string expected;
    };
    const Case cases[] = {
        {1, 1, false, 0, "吸附 / 分离  控制窗口"},  // two spaces kept
        {1, 4, false, 0, "播放"},
        {1, 13, false, 0, "顺序播放"},
        {1, 13, true, 0, "随机播放"},
        {1, 14, false, 0, "循环关闭"},
        {1, 14, false, 1, "全部循环"},
        {1, 14, false, 2, "单曲循环"},
        {1, 16, false, 0, "切换到  迷你状态"},
        {2, 3, false, 0, "访问 Lumisto 的窝窝"},
        {3, 5, false, 0, "下载  歌词 / 图片"},
        {4, 4, false, 0, "重命名  播放列表"},
        {5, 1, false, 0, "调整歌词时间 (使用鼠标滚轮)"},
        {5, 3, false, 0, "开启 / 关闭  控制窗口"},
        // The main window's display area, over no control: the keys.
        {1, 17, false, 0, tr("Space play/pause · ←/→ 5 s back/on · ↑/↓ volume · Ctrl+O open files")},
        // Pairs without a text.
        {0, 0, false, 0, ""},
        {1, 0, false, 0, ""},
        {1, 18, false, 0, ""},
        {2, 1, false, 0, ""},
        {5, 2, false, 0, ""},
        {6, 1, false, 0, ""},
        {4, 8, false, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(helpText(c.area, c.item, c.random, c.repeat)), c.expected)
            << "area " << c.area << " item " << c.item;
    }
}

TEST(FloatingHelpFade, OpacityPerCounter) {
    // The counter starts at -3; the window is removed once it passes 55,
    // 59 ticks after it appeared.
    std::vector<int> shown;
    // Runs one past the last visible counter to include the value that ends the fade; -3 to 56
    // makes 60 values.
    for (int c = -3; c <= 56; ++c) {
        shown.push_back(helpFadeOpacity(c));
    }
    ASSERT_EQ(shown.size(), 60u);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(shown[i], 255) << "counter " << i - 3;
    }
    // The first ramp loses 4 per counter: 255 - 4 * 1 = 251, and 255 - 4 * 16 = 191, where it
    // holds until 39.
    EXPECT_EQ(helpFadeOpacity(1), 251);
    EXPECT_EQ(helpFadeOpacity(16), 191);
    for (int c = 17; c <= 39; ++c) {
        EXPECT_EQ(helpFadeOpacity(c), 191) << c;
    }
    // The second ramp starts one above the plateau, so the opacity rises once from 191 to 192
    // before it falls by 12 per counter.
    EXPECT_EQ(helpFadeOpacity(40), 192);
    for (int c = 41; c <= 55; ++c) {
        EXPECT_EQ(helpFadeOpacity(c), helpFadeOpacity(c - 1) - 12) << c;
    }
    EXPECT_EQ(helpFadeOpacity(55), 12);
    // Not an opacity but the sign to remove the window; 55 still gives 192 - 15 * 12 = 12.
    EXPECT_EQ(helpFadeOpacity(56), -1);
}

TEST(FloatingHelpPlacement, KeptOnTheScreen) {
    const ui::Rect screen{0, 0, 1024, 768};
    struct Case {
        const char* name;
        TextSize text;
        ui::Point pointer;
        ui::Rect expected;
    };
    // A 40 by 13 text gives a 72 by 25 window. At pointer x 1000 it would end at 1010 + 72 = 1082,
    // so it moves left to 1024 - 72 = 952. When the window is wider than the screen, the left edge
    // wins: 1024 - 2032 is negative, so x becomes 0.
    const Case cases[] = {
        {"below right of the pointer", {40, 13}, {100, 200}, {110, 220, 72, 25}},
        {"near the right edge", {40, 13}, {1000, 200}, {1024 - 72, 220, 72, 25}},
        {"near the bottom edge", {40, 13}, {100, 760}, {110, 768 - 25, 72, 25}},
        {"in the bottom right corner", {40, 13}, {1023, 767}, {1024 - 72, 768 - 25, 72, 25}},
        {"pointer beyond the left and top", {40, 13}, {-50, -40}, {0, 0, 72, 25}},
        {"wider than the screen stays at the left", {2000, 13}, {500, 100}, {0, 120, 2032, 25}},
    };
    for (const Case& c : cases) {
        const ui::Rect r = placeHelpWindow(c.text, c.pointer, screen);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.w, c.expected.w) << c.name;
        EXPECT_EQ(r.h, c.expected.h) << c.name;
    }
    // A second screen to the left of the primary keeps its own edges.
    const ui::Rect r = placeHelpWindow({40, 13}, {-1200, 100}, {-1280, 0, 1280, 1024});
    // -1200 + 10 lies within -1280 to 0, so nothing moves; limiting x to 0 instead of the screen's
    // own left edge would push the help onto the other screen.
    EXPECT_EQ(r.x, -1190);
}

// A positive counter means opening and a negative one closing; both run towards 0.
TEST(VolumePopUpSlide, WidensClosesAndShowsTheSpeaker) {
    namespace vp = volume_popup;
    std::vector<int> widths{vp::widthFor(vp::kSlide)};
    // The steps shrink as the counter nears 0, from 150 to 112, 83 and 62, yet each must lower it
    // by at least 1 or this loop would not end.
    for (int c = vp::kSlide; c > 0;) {
        c = vp::openingStep(c);
        widths.push_back(vp::widthFor(c));
    }
    EXPECT_EQ(widths, (std::vector<int>{62, 100, 129, 150, 166, 178, 187, 194, 199, 203, 206, 208, 210, 211, 212}));

    // Closing from open: narrower and more transparent every tick, and it
    // ends exactly at 0, never past it.
    int c = -vp::kSlide;
    int lastWidth = vp::widthFor(c);
    EXPECT_EQ(lastWidth, 212);
    int ticks = 0;
    while (c < 0) {
        c = vp::closingStep(c);
        ++ticks;
        // The final 0 is left out because widthFor(0) is the full open width of 212, which would
        // break the check that the window only narrows.
        if (c < 0) {
            EXPECT_LT(vp::widthFor(c), lastWidth);
            lastWidth = vp::widthFor(c);
            EXPECT_EQ(vp::closingOpacity(c), std::min(255, 60 - c));
        }
    }
    // Overshooting to a positive counter would read as opening again.
    EXPECT_EQ(c, 0);
    EXPECT_GT(ticks, 10);
    // 60 + 150 = 210 at the start of closing and 60 + 1 = 61 just before the end, so the window
    // goes while still partly visible.
    EXPECT_EQ(vp::closingOpacity(-150), 210);
    EXPECT_EQ(vp::closingOpacity(-1), 61);

    EXPECT_EQ(vp::speakerColumns(0), 7);
    // The volume is divided by 12 in whole numbers and 7 is added: 11 still gives 7, 12 gives 8,
    // and 100 gives 8 + 7 = 15.
    EXPECT_EQ(vp::speakerColumns(11), 7);
    EXPECT_EQ(vp::speakerColumns(12), 8);
    EXPECT_EQ(vp::speakerColumns(100), 15);
}

}  // namespace
