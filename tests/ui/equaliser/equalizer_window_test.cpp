// The equaliser window on a window system that records what it is asked:
// its controls, its menu commands and dialogs, and what each tick presents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "support/fake_playback_graph.h"
#include "support/test_support.h"
#include "toolkit/builtin_images.h"
#include "toolkit/windows/fake_window_system.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/modal_phase.h"

namespace {

namespace L = equaliser_layout;

class EqualizerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useDataFolder(data.path());
        ToolkitStartup();
        if (gearImage.empty()) {
            loadBuiltInImages();
        }
        settings() = Settings{};
        main.SetRect(100, 100, 400, 68);
        ASSERT_TRUE(main.ShowFrame(nullptr, nullptr, 0));
        graph.durations["song"] = 3000000000;
        window.setPointerSource([this] { return pointer; });
    }
    void create() {
        ASSERT_TRUE(window.createEqualizerWindow(nullptr, main));
        native = &fake.last();
    }
    void show() {
        window.toggleShown();
        ASSERT_TRUE(window.IsVisible());
    }
    void settle() {
        for (int i = 0; i < 100 && window.logic().moving; ++i) {
            window.equalizerTick();
        }
    }
    // Window coordinates of slider i at `position` (the thumb's centre).
    ui::Point thumb(int i, int position) const { return {L::sliderX(i) + 8, L::kSliderY + position + 6}; }
    void press(ui::Point p, bool doubleClick = false) {
        native->events.nativeMouseButton(ui::MouseButton::Left, true, doubleClick, p.x, p.y, kMkLButton);
    }
    void drag(ui::Point p) { native->events.nativeMouseMove(p.x, p.y, kMkLButton); }
    void release(ui::Point p) { native->events.nativeMouseButton(ui::MouseButton::Left, false, false, p.x, p.y, 0); }
    void click(ui::Point p) {
        native->events.nativeMouseMove(p.x, p.y, 0);
        press(p);
        release(p);
    }
    // The gains sent for band b, in order.
    std::vector<float> bandGains(int b) const {
        std::vector<float> gains;
        for (const EqualizerCall& c : graph.equalizerCalls) {
            if (c.kind == 'B' && c.band == b) {
                gains.push_back(c.value);
            }
        }
        return gains;
    }

    TempFolder data;
    ScopedFakeWindowSystem fake;
    FakeGraph graph;
    CFrameWindow main;
    EqualizerWindow window{graph};
    FakeNativeWindow* native = nullptr;
    ui::Point pointer{0, 0};
};

TEST_F(EqualizerWindowTest, StartsHiddenFromTheStoredStateAndControl12ShowsIt) {
    EqualizerRow custom{};
    custom[2] = -6.0f;
    ASSERT_TRUE(writeEqualizerFile(customEqualizerPath(), custom));
    settings().equalizerPower = false;
    settings().equalizerSelect = 23;  // kept, shown as the custom row
    create();
    EXPECT_EQ(window.x, 500);
    EXPECT_EQ(window.y, 168);
    EXPECT_EQ(window.width, 238);
    EXPECT_EQ(window.height, 126);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(window.presetButton().text, "自定义");
    EXPECT_EQ(window.logic().targets[2], 36);
    EXPECT_EQ(graph.equalizerCalls.front(), (EqualizerCall{'E', -1, 0.0f}));
    for (int i = 0; i < EqualizerLogic::kSliders; ++i) {
        EXPECT_EQ(window.slider(i).state, 3) << i;  // dead while the power is off
    }
    settle();  // the sliders move while the window is hidden, too
    EXPECT_EQ(window.slider(2).value, 36);
    EXPECT_EQ(bandGains(1).back(), -6.0f);

    show();
    // The close button hides it like control 12; it lives on.
    EXPECT_FALSE(window.CanClose());
    EXPECT_TRUE(window.Exists());
    EXPECT_FALSE(window.IsVisible());
    show();
    // So does the window manager's close.
    native->events.nativeCloseRequest();
    EXPECT_TRUE(window.Exists());
    EXPECT_FALSE(window.IsVisible());
    show();

    // Shutdown writes the custom row and leaves power and select stored.
    window.logic().custom[5] = 3.5f;
    window.destroyEqualizerWindow();
    EXPECT_FALSE(window.Exists());
    EXPECT_FLOAT_EQ(*readEqualizerFile(customEqualizerPath()).values[5], 3.5f);
    EXPECT_FALSE(settings().equalizerPower);
    EXPECT_EQ(settings().equalizerSelect, 23);
}

TEST_F(EqualizerWindowTest, AMeterTickPresentsOnlyTheMeter) {
    create();
    show();
    settle();
    graph.open("song");
    graph.run();
    graph.snapshot[7] = 4000;
    // The meter starts from full when the power state is applied.
    window.logic().level = 0;
    native->presents = 0;
    window.equalizerTick();
    EXPECT_EQ(window.logic().level, scopeMeterLevel(graph.snapshot));
    EXPECT_EQ(native->presents, 1);
    const ui::Rect r = native->lastPresent;
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{1, 25, 8, 64}));
    // Nothing changed: nothing presented.
    graph.snapshot.fill(0);
    window.logic().level = 0;
    native->presents = 0;
    window.equalizerTick();
    EXPECT_EQ(native->presents, 0);
    EXPECT_FALSE(window.animating());
    // Hidden, the meter is not run at all.
    window.toggleShown();
    graph.snapshot[7] = 4000;
    window.equalizerTick();
    EXPECT_EQ(window.logic().level, 0);
    EXPECT_FALSE(window.animating());
}

TEST_F(EqualizerWindowTest, SlidersDragClickDoubleClickAndWheel) {
    settings().equalizerSelect = 9;  // hip-hop
    create();
    show();
    settle();
    graph.equalizerCalls.clear();
    // Drag the 2 kHz slider (band 6, slider 7) from 1.5 dB up to +3 dB:
    // heard as it goes, committed on release.
    const int start = window.logic().positions[7];
    ASSERT_EQ(start, 21);
    press(thumb(7, start));
    drag(thumb(7, 19));
    drag(thumb(7, 18));
    EXPECT_EQ(bandGains(6), (std::vector<float>{2.5f, 3.0f}));
    EXPECT_EQ(window.logic().selected, 9);  // not committed yet
    release(thumb(7, 18));
    EqualizerRow expected = equalizerPresetValues(9);
    expected[7] = 3.0f;
    EXPECT_EQ(window.logic().custom, expected);
    EXPECT_EQ(window.logic().selected, 0);
    EXPECT_EQ(window.presetButton().text, "自定义");

    // A click on the track puts the thumb's centre there at once.
    click(thumb(1, 40));
    EXPECT_EQ(window.logic().positions[1], 40);
    EXPECT_FLOAT_EQ(window.logic().custom[1], -8.0f);

    // A double click resets that slider to 0 dB.
    click(thumb(3, window.logic().positions[3]));
    press(thumb(3, window.logic().positions[3]), true);
    release(thumb(3, window.logic().positions[3]));
    EXPECT_FLOAT_EQ(window.logic().custom[3], 0.0f);
    settle();
    EXPECT_EQ(window.logic().positions[3], 24);

    // The wheel: forward is louder, one position per notch.
    const ui::Point over = thumb(5, window.logic().positions[5]);
    const int before = window.logic().positions[5];
    native->events.nativeMouseWheel(240, over.x, over.y, 0);
    EXPECT_EQ(window.logic().positions[5], before - 2);
    EXPECT_FLOAT_EQ(window.logic().custom[5], equalizerGain(before - 2));

    // With the power off the sliders ignore the mouse.
    click({L::kPower.x + 4, L::kPower.y + 4});
    EXPECT_FALSE(window.logic().power);
    const EqualizerRow kept = window.logic().custom;
    click(thumb(8, 2));
    native->events.nativeMouseWheel(120, over.x, over.y, 0);
    press(thumb(4, window.logic().positions[4]), true);
    release(thumb(4, window.logic().positions[4]));
    EXPECT_EQ(window.logic().custom, kept);
    click({L::kPower.x + 4, L::kPower.y + 4});
    EXPECT_TRUE(window.logic().power);

    // The reset button.
    click({L::kReset.x + 4, L::kReset.y + 4});
    EXPECT_EQ(window.logic().custom, EqualizerRow{});
    settle();
    EXPECT_EQ(window.slider(1).value, 24);
}

TEST_F(EqualizerWindowTest, PresetMenuItemsAndCommands) {
    create();
    show();
    window.openPresetMenu();
    CPopupMenu& menu = window.presetMenu();
    ASSERT_TRUE(menu.IsOpen());
    ASSERT_EQ(menu.ItemCount(), 27);
    EXPECT_EQ(menu.texts[0], "从文件载入");
    EXPECT_EQ(menu.texts[1], "保存到文件");
    EXPECT_TRUE(menu.IsSeparator(2));
    EXPECT_EQ(menu.texts[3], "自定义");
    EXPECT_EQ(menu.texts[5], "美声");
    EXPECT_EQ(menu.texts[26], "人声增强");
    EXPECT_EQ(menu.checkedItem, 3);
    EXPECT_TRUE(menu.IsEnabled(1));
    menu.CloseMenu();

    // The menu's selection, as it arrives: a named preset with the power off.
    window.togglePower();
    SendWindowMessage(window.handle, kMsgMenuSelection, kMenuSelectionWord, (EqualizerWindow::kMenuId << 16) | 301);
    EXPECT_TRUE(window.logic().power);
    EXPECT_EQ(window.logic().selected, 2);
    EXPECT_EQ(window.presetButton().text, "低音增强");
    EXPECT_EQ(settings().equalizerSelect, 2);
    window.openPresetMenu();
    EXPECT_EQ(menu.checkedItem, 6);
    EXPECT_FALSE(menu.IsEnabled(1));  // a named preset cannot be saved as a file
    menu.CloseMenu();
    // Another menu's selection is not ours.
    SendWindowMessage(window.handle, kMsgMenuSelection, kMenuSelectionWord, (7 << 16) | 330);
    EXPECT_EQ(window.logic().selected, 2);
}

TEST_F(EqualizerWindowTest, LoadAndSaveThroughTheirDialogs) {
    std::vector<std::string> titles;
    std::vector<std::string> filters;
    std::string answer;
    int messages = 0;
    EqualizerWindowHooks hooks;
    const auto dialog = [&](const std::string& title, std::span<const FileDialogFilter> f) {
        titles.push_back(title);
        EXPECT_TRUE(modalPhaseActive());
        filters.push_back(std::string(f[0].label) + "|" + std::string(f[0].patterns));
        return answer;
    };
    hooks.chooseOpenFile = dialog;
    hooks.chooseSaveFile = dialog;
    hooks.showMessage = [&](const std::string&, const std::string&) { ++messages; };
    window.setHooks(hooks);
    create();
    show();

    // Chosen from the menu, the dialog opens once the menu's input is over.
    const std::string file = data.file("mine");
    writeBytes(file, "<lumisto_eq gain05=\"-350\" preamp=\"x\"/>");
    answer = file;
    window.togglePower();
    SendWindowMessage(window.handle, kMsgMenuSelection, kMenuSelectionWord,
                      (EqualizerWindow::kMenuId << 16) | EqualizerWindow::kLoadCommand);
    EXPECT_TRUE(titles.empty());
    DeliverPostedMessages();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "载入均衡器配置文件");
    EXPECT_EQ(filters[0], "Lumisto 均衡器配置文件 (*.leq)|*.leq");
    EXPECT_FALSE(modalPhaseActive());
    EXPECT_FLOAT_EQ(window.logic().custom[5], -3.5f);
    EXPECT_TRUE(window.logic().power);
    EXPECT_EQ(window.logic().targets[5], 31);

    // A file of another kind changes nothing.
    writeBytes(file, "<other gain05=\"500\"/>");
    window.menuCommand(EqualizerWindow::kLoadCommand);
    EXPECT_FLOAT_EQ(window.logic().custom[5], -3.5f);

    // Saved to exactly the name chosen.
    answer = data.file("out");
    window.menuCommand(EqualizerWindow::kSaveCommand);
    EXPECT_EQ(titles.back(), "保存均衡器配置文件");
    EXPECT_FLOAT_EQ(*readEqualizerFile(data.file("out")).values[5], -3.5f);
    EXPECT_EQ(messages, 0);
    // A place that cannot be written is said; the row is kept.
    answer = data.file("no/such/folder/out.leq");
    window.menuCommand(EqualizerWindow::kSaveCommand);
    EXPECT_EQ(messages, 1);
    EXPECT_FLOAT_EQ(window.logic().custom[5], -3.5f);

    // Cancelled dialogs change nothing; none opens during another phase.
    answer.clear();
    window.menuCommand(EqualizerWindow::kLoadCommand);
    EXPECT_FLOAT_EQ(window.logic().custom[5], -3.5f);
    const std::size_t opened = titles.size();
    ASSERT_TRUE(beginModalPhase());
    window.menuCommand(EqualizerWindow::kLoadCommand);
    window.menuCommand(EqualizerWindow::kSaveCommand);
    endModalPhase();
    EXPECT_EQ(titles.size(), opened);
}

}  // namespace
