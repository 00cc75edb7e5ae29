// The main window's floating help in English and in Chinese: pointing at
// each control shows its text in the chosen language, in a help window
// sized for that text (English texts are mostly wider).
#include <gtest/gtest.h>

#include <string>

#include "player_fixture.h"
#include "support/test_support.h"
#include "ui/popups/floating_help.h"

namespace player_test {
namespace {

class PlayerLanguages : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        PlayerWindowHooks hooks;
        hooks.showHelp = [this](int area, int item) { floating.showHelp(area, item); };
        hooks.refreshHelp = [this] { floating.refreshHelp(); };
        window.setHooks(std::move(hooks));
        floating.setOwnerWindow(&window);
        floating.setAreaWindow(kHelpAreaMain, &window);
        floating.setPointerSource([] { return ui::Point{150, 110}; });
    }
    void TearDown() override { floating.hideHelp(); }

    // The help shown while the pointer rests on control `id`.
    std::string helpOver(int id) {
        mouse(ui::testhooks::MouseAction::Move, 2, 2);
        floating.hideHelp();
        const ImageRect r = window.layout().control[id];
        mouse(ui::testhooks::MouseAction::Move, r.left + r.width / 2, r.top + r.height / 2);
        return floating.isShown() ? floating.shownText() : std::string();
    }

    FloatingHelp floating{controller};
};

TEST_F(PlayerLanguages, TooltipsSpeakTheChosenLanguage) {
    struct Case {
        int id;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {kCtlStop, "Stop", "停止"},
        {kCtlPrevious, "Previous", "上一首"},
        {kCtlPlay, "Play", "播放"},
        {kCtlNext, "Next", "下一首"},
        {kCtlOpen, "Open media files", "打开  媒体文件"},
        {kCtlExtension, "More controls", "控制扩展"},
        {kCtlInformation, "Information window", "信息显示窗口"},
        {kCtlList, "List window", "列表窗口"},
        {kCtlVolume, "Volume", "音量"},
        {kCtlEqualiser, "Equaliser window", "均衡器窗口"},
        {kCtlRandom, "List order", "顺序播放"},
        {kCtlRepeat, "Repeat off", "循环关闭"},
        {kCtlMiniMode, "Switch to the mini bar", "切换到  迷你状态"},
    };
    const ui::Rect screen = ui::windowSystem()->screenRect();
    for (const char* language : {"en", "zh_CN"}) {
        ScopedLanguage scoped(language);
        const bool english = std::string(language) == "en";
        for (const Case& c : cases) {
            const std::string expected = english ? c.english : c.chinese;
            EXPECT_EQ(helpOver(c.id), expected) << language << " " << c.id;
            EXPECT_EQ(playerTooltip(c.id, controller.random, controller.repeat), expected) << language;
            ASSERT_NE(floating.window(), nullptr);
            // Sized for the text of this language, whole on the screen.
            const CWindowBase& shownHelp = *floating.window();
            EXPECT_EQ(shownHelp.width, MeasureText(*theme().mainFont, expected).width + 32) << expected;
            EXPECT_LE(shownHelp.x + shownHelp.width, screen.x + screen.w) << expected;
        }
        // A state change brings the new text in the same language.
        click(kCtlRandom);
        EXPECT_EQ(floating.shownText(), english ? "Random order" : "随机播放");
        click(kCtlRandom);
    }
}

TEST_F(PlayerLanguages, TheOpenDialogIsTitledInTheChosenLanguage) {
    std::vector<std::string> titles;
    PlayerWindowHooks hooks;
    hooks.chooseMediaFiles = [&titles](const std::string& title) {
        titles.push_back(title);
        return std::vector<std::string>();
    };
    window.setHooks(std::move(hooks));
    for (const char* language : {"en", "zh_CN"}) {
        ScopedLanguage scoped(language);
        click(kCtlOpen);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Open Media Files", "打开媒体文件"}));
}

}  // namespace
}  // namespace player_test
