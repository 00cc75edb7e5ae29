// The settings window on a window system that records what it is asked:
// the swatch rules, the preview and its roll-back, the options and the
// modal phase it holds.
#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "support/fake_playback_graph.h"
#include "support/test_support.h"
#include "toolkit/theme.h"
#include "toolkit/theme_colours.h"
#include "toolkit/windows/fake_window_system.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/modal_phase.h"
#include "ui/options/settings_window.h"

namespace {

namespace L = settings_layout;

TEST(SettingsLayout, SwatchHitTest) {
    const int w = L::kWidth;
    struct Case {
        int x, y;
        L::SwatchHit hit;
    };
    const std::vector<Case> cases = {
        {57, 50, {1, 0}},
        {58, 50, {1, 1}},
        {194, 66, {1, 7}},
        {195, 50, {}},
        {37, 55, {}},
        {100, 49, {}},
        {100, 67, {}},
        {38, 100, {2, 0}},
        {194, 116, {2, 7}},
        {w / 2 + 50, 100, {3, 0}},
        {w / 2 + 126, 116, {3, 3}},
        {w / 2 + 127, 100, {}},
        {w / 2 + 49, 100, {}},
        {w / 2 + 60, 117, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(L::swatchAt(c.x, c.y, w), c.hit) << c.x << "," << c.y;
    }
    // Back-light and click colours are shown at half brightness, opaque.
    EXPECT_EQ(L::swatchColour(1, 1), 0xFF401000u);
    EXPECT_EQ(L::swatchColour(2, 1), 0xFF7F3020u);
    EXPECT_EQ(L::swatchColour(3, 0), 0xFF7F2008u);
}

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useDataFolder(data.path());
        ToolkitStartup();
        settings() = Settings{};
        applyWindowColour(0);
        applyBacklightColour(5);
        applyClickColour(0);
        SettingsWindowHooks hooks;
        hooks.setTopmost = [this](bool on) { topmost.push_back(on); };
        hooks.hideHelp = [this] { ++helpHidden; };
        window.setHooks(hooks);
    }
    void TearDown() override { window.cancel(); }
    void open() {
        ASSERT_TRUE(window.openSettings(nullptr));
        native = &fake.last();
    }
    void press(int px, int py) {
        native->events.nativeMouseMove(px, py, 0);
        native->events.nativeMouseButton(ui::MouseButton::Left, true, false, px, py, kMkLButton);
    }
    void release(int px, int py) {
        native->events.nativeMouseMove(px, py, kMkLButton);
        native->events.nativeMouseButton(ui::MouseButton::Left, false, false, px, py, 0);
    }
    void click(int px, int py) {
        press(px, py);
        release(px, py);
    }
    void clickOption(int i) { click(L::kBoxX + 6, L::kBoxY[i] + 10); }

    TempFolder data;
    ScopedFakeWindowSystem fake;
    SettingsWindow window;
    FakeNativeWindow* native = nullptr;
    std::vector<bool> topmost;
    int helpHidden = 0;
};

TEST_F(SettingsWindowTest, OpensCentredFromTheStoredValuesInAModalPhase) {
    settings().windowColor = -1;
    settings().backLightColor = 8;  // out of the table: shown as 0
    settings().highLightColor = 3;
    settings().autoDownloadMusicInfo = false;
    settings().autoSelectDownloadMusicInfo = true;
    open();
    EXPECT_EQ(window.x, (1920 - 350) / 2);
    EXPECT_EQ(window.y, (1080 - 305) / 2);
    EXPECT_EQ(window.width, 350);
    EXPECT_EQ(window.height, 305);
    EXPECT_EQ(window.chosen, (std::array<int, 3>{0, 0, 3}));
    EXPECT_TRUE(modalPhaseActive());
    EXPECT_EQ(window.option(0).text, "显示浮动帮助");
    EXPECT_EQ(window.option(4).text, "自动选择媒体信息 (不弹出选择窗口)");
    EXPECT_EQ(window.okButton().text, "确定");
    EXPECT_EQ(window.cancelButton().text, "取消");
    EXPECT_TRUE(window.option(0).checked);
    EXPECT_FALSE(window.option(3).checked);
    EXPECT_TRUE(window.option(4).checked);
    EXPECT_EQ(window.option(4).state, 3);  // kept, but dead while downloads are off

    // Nothing else may open while it is up: a second settings window, or
    // the equaliser's file dialog (command 331).
    SettingsWindow second;
    EXPECT_FALSE(second.openSettings(nullptr));
    FakeGraph graph;
    EqualizerWindow equaliser(graph);
    int dialogs = 0;
    EqualizerWindowHooks hooks;
    hooks.chooseOpenFile = [&](const std::string&, std::span<const FileDialogFilter>) {
        ++dialogs;
        return std::string();
    };
    equaliser.setHooks(hooks);
    equaliser.menuCommand(EqualizerWindow::kLoadCommand);
    EXPECT_EQ(dialogs, 0);

    // Closing (the window manager's close here) is Cancel and ends the
    // phase; the stored values stay.
    native->events.nativeCloseRequest();
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(modalPhaseActive());
    EXPECT_EQ(settings().backLightColor, 8);
}

TEST_F(SettingsWindowTest, SwatchesChooseOnPressAndReleaseInOneRowAndPreview) {
    open();
    // Pressed in row 1 and released in row 2: nothing is chosen.
    press(58 + 5, 55);
    release(78 + 5, 105);
    EXPECT_EQ(window.chosen, (std::array<int, 3>{0, 5, 0}));
    EXPECT_EQ(theme().windowColor, windowColourAt(0));
    // Released on a gap of the same row: the swatch on its left.
    press(98, 55);
    release(116, 55);
    EXPECT_EQ(window.chosen[0], 3);
    EXPECT_EQ(theme().windowColor, windowColourAt(3));
    // A back-light colour is previewed at once, and "Cancel" brings every
    // colour of the opening back.
    press(40, 105);
    release(40, 105);
    EXPECT_EQ(window.chosen[1], 0);
    EXPECT_EQ(theme().backLightColor, backlightColourAt(0));
    click(L::kCancelButton.x + 50, L::kCancelButton.y + 10);
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(theme().windowColor, windowColourAt(0));
    EXPECT_EQ(theme().backLightColor, backlightColourAt(5));
    EXPECT_EQ(settings().windowColor, 0);
    EXPECT_EQ(settings().backLightColor, 5);
    EXPECT_TRUE(topmost.empty());
}

TEST_F(SettingsWindowTest, OptionsAndTheDependentBoxAreStoredByOk) {
    open();
    // Unchecking the automatic download disables the box below at once,
    // keeping its tick.
    window.option(4).SetChecked(true, false);
    clickOption(3);
    EXPECT_FALSE(window.option(3).checked);
    EXPECT_EQ(window.option(4).state, 3);
    EXPECT_TRUE(window.option(4).checked);
    clickOption(4);  // dead
    EXPECT_TRUE(window.option(4).checked);
    // A press on a box released elsewhere does not toggle it.
    press(L::kBoxX + 6, L::kBoxY[2] + 10);
    release(L::kBoxX + 6, L::kBoxY[2] + 40);
    EXPECT_FALSE(window.option(2).checked);
    clickOption(0);  // floating help off
    clickOption(1);  // not above other windows
    press(L::kWidth / 2 + 70 + 3, 105);
    release(L::kWidth / 2 + 70 + 3, 105);
    click(L::kOkButton.x + 50, L::kOkButton.y + 10);
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(modalPhaseActive());
    const Settings& s = settings();
    EXPECT_FALSE(s.toolTips);
    EXPECT_FALSE(s.topmostWindow);
    EXPECT_FALSE(s.musicTagInfo);
    EXPECT_FALSE(s.autoDownloadMusicInfo);
    EXPECT_TRUE(s.autoSelectDownloadMusicInfo);
    EXPECT_EQ(s.highLightColor, 1);
    EXPECT_EQ(theme().highLightColor, clickColourAt(1));
    EXPECT_EQ(topmost, (std::vector<bool>{false}));
    EXPECT_EQ(helpHidden, 1);
}

}  // namespace
