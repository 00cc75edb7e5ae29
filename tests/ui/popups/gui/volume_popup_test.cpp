// The volume pop-up as a real window on the offscreen platform; the test
// runs the ticks and places the pointer itself.
#include <gtest/gtest.h>

#include <vector>

#include "ui/popups/volume_popup.h"
#include "settings_gui_support.h"
#include "toolkit/artwork_layout.h"

namespace {

using ui::testhooks::MouseAction;

class VolumePopUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureSettingsGui();
        mainWindow.SetRect(100, 100, 400, 68);
        ASSERT_TRUE(mainWindow.ShowFrame(nullptr, nullptr, 0));
        popUp.setPointerSource([this] { return pointer; });
    }
    void TearDown() override { popUp.DestroyPlatformWindow(); }

    // Ticks until the pop-up is fully open, the pointer resting on it.
    void openFully() {
        pointer = {popUp.x + 5, popUp.y + 5};
        while (popUp.slideCounter > 0) {
            popUp.volumePopUpTick();
            pointer = {popUp.x + 5, popUp.y + 5};
        }
    }
    void send(MouseAction action, int px, int py, bool held) {
        ui::testhooks::sendMouse(*popUp.surface, action, px, py, held);
    }

    SilentGraph graph;
    FixedClock clock;
    PlayerController controller{graph, clock};
    CFrameWindow mainWindow;
    int mainRepaints = 0;
    int highlights = 0;
    ui::Point pointer{0, 0};
    VolumePopUp popUp{controller, mainWindow, [this] { ++mainRepaints; }, [this] { ++highlights; }};
};

TEST_F(VolumePopUpTest, OpensBesideTheMainWindowAndWidens) {
    controller.volume = 40;
    popUp.openVolumePopUp();
    ASSERT_TRUE(popUp.Exists());
    EXPECT_EQ(popUp.text, "Speaker Window");
    EXPECT_EQ(popUp.x, 100 + 400 - 55);
    EXPECT_EQ(popUp.y, 145);
    EXPECT_EQ(popUp.height, 23);
    EXPECT_EQ(popUp.slider.value, 40);
    EXPECT_EQ(popUp.slider.x, 28);
    EXPECT_EQ(popUp.slider.y, 8);
    // While the track is shorter than the thumb, the thumb stays at 0.
    EXPECT_EQ(popUp.slider.thumbPos, 0);

    pointer = {popUp.x + 5, popUp.y + 5};
    std::vector<int> widths{popUp.width};
    for (int i = 0; i < 20; ++i) {
        popUp.volumePopUpTick();
        EXPECT_EQ(popUp.slider.width, popUp.width - 60);
        EXPECT_EQ(popUp.canvas.width, popUp.width);
        widths.push_back(popUp.width);
    }
    const std::vector<int> expected{62,  100, 129, 150, 166, 178, 187, 194, 199, 203, 206,
                                    208, 210, 211, 212, 212, 212, 212, 212, 212, 212};
    EXPECT_EQ(widths, expected);
    EXPECT_EQ(popUp.slider.thumbPos, (152 - popUp.slider.thumbLength) * 40 / 100);
    saveShot(popUp, "volume_popup");

    // The pointer over the window keeps it open indefinitely.
    for (int i = 0; i < 100; ++i) {
        popUp.volumePopUpTick();
    }
    EXPECT_TRUE(popUp.Exists());
    EXPECT_EQ(popUp.slideCounter, 0);
}

TEST_F(VolumePopUpTest, ClosesAfterTwentyEightIdleTicks) {
    popUp.openVolumePopUp();
    openFully();
    pointer = {0, 0};  // away from the window
    int ticks = 0;
    while (popUp.slideCounter >= 0) {
        popUp.volumePopUpTick();
        ++ticks;
        ASSERT_LT(ticks, 100);
    }
    EXPECT_EQ(ticks, 28);  // about 1.1 s
    EXPECT_EQ(popUp.slideCounter, -150);
    // Then it narrows and fades from its full width until it is gone.
    int lastWidth = popUp.width;
    EXPECT_EQ(lastWidth, 212);
    while (popUp.Exists()) {
        popUp.volumePopUpTick();
        if (popUp.Exists()) {
            EXPECT_LT(popUp.width, lastWidth);
            EXPECT_EQ(popUp.opacity, std::min(255, 60 - popUp.slideCounter));
            EXPECT_EQ(shownAt(popUp, popUp.width - 1, 0) >> 24, static_cast<std::uint32_t>(popUp.opacity));
            lastWidth = popUp.width;
        }
        ASSERT_LT(++ticks, 200);
    }
    EXPECT_EQ(popUp.slideCounter, 0);
}

TEST_F(VolumePopUpTest, OpeningAgainKeepsTheSlide) {
    popUp.openVolumePopUp();
    pointer = {popUp.x + 5, popUp.y + 5};
    popUp.volumePopUpTick();
    popUp.volumePopUpTick();
    const WindowHandle handle = popUp.handle;
    const int counter = popUp.slideCounter;
    // The main window's wheel steps the volume and opens the pop-up again.
    controller.volumeStep(3);
    popUp.openVolumePopUp();
    EXPECT_EQ(popUp.handle, handle);
    EXPECT_EQ(popUp.slideCounter, counter);
    EXPECT_EQ(popUp.width, 129);
    // The open pop-up follows the new volume.
    popUp.volumePopUpTick();
    EXPECT_EQ(popUp.slider.value, controller.volume);
    openFully();
    controller.setVolume(10);
    popUp.volumePopUpTick();
    EXPECT_EQ(popUp.slider.value, 10);
}

TEST_F(VolumePopUpTest, LosingActivationWhileWideningClosesFromTheCurrentWidth) {
    popUp.openVolumePopUp();
    pointer = {popUp.x + 5, popUp.y + 5};
    popUp.volumePopUpTick();
    popUp.volumePopUpTick();
    ASSERT_EQ(popUp.width, 129);
    popUp.WindowProc(kMsgActivate, 0, 0);
    EXPECT_EQ(popUp.slideCounter, 83 - 150);
    EXPECT_EQ(volume_popup::widthFor(popUp.slideCounter), 129);
    popUp.volumePopUpTick();
    EXPECT_LT(popUp.width, 129);
    EXPECT_GT(popUp.width, 110);
    // A second loss of activation while closing changes nothing.
    const int counter = popUp.slideCounter;
    popUp.WindowProc(kMsgActivate, 0, 0);
    EXPECT_EQ(popUp.slideCounter, counter);
}

TEST_F(VolumePopUpTest, TheScreenEdgeMovesItLeft) {
    const ui::Rect screen = GetScreenRect();
    ASSERT_GT(screen.w, 0);
    mainWindow.SetPosition(screen.x + screen.w - 300, 100);
    popUp.openVolumePopUp();
    openFully();
    EXPECT_EQ(popUp.width, 212);
    EXPECT_EQ(popUp.x + popUp.width, screen.x + screen.w);
}

// The speaker's waves grow with the volume: volume / 12 + 7 columns.
TEST_F(VolumePopUpTest, SpeakerShowsColumnsByVolume) {
    const auto& piece = artwork_layout::kVolume;
    // The columns of the piece that have any visible pixel.
    std::vector<bool> inked(piece.width, false);
    for (int row = 0; row < piece.height; ++row) {
        for (int col = 0; col < piece.width; ++col) {
            if ((gearImage.Row(piece.top + row)[piece.left + col] >> 24) > 0x20) {
                inked[col] = true;
            }
        }
    }
    ASSERT_TRUE(inked[14] || inked[13]);
    const auto columnDiffers = [&](int col) {
        for (int row = 0; row < 15; ++row) {
            const int sx = VolumePopUp::kButtonRect.x + col;
            const int sy = VolumePopUp::kButtonRect.y + row;
            // The background of the same row, left of the button.
            if (shownAt(popUp, sx, sy) != shownAt(popUp, 3, sy)) {
                return true;
            }
        }
        return false;
    };
    struct Case {
        int volume;
        int columns;
    };
    for (const Case c : {Case{0, 7}, Case{50, 11}, Case{100, 15}}) {
        controller.volume = c.volume;
        popUp.openVolumePopUp();
        for (int col = 0; col < 15; ++col) {
            if (col >= c.columns) {
                EXPECT_FALSE(columnDiffers(col)) << "volume " << c.volume << " column " << col;
            } else if (inked[col]) {
                EXPECT_TRUE(columnDiffers(col)) << "volume " << c.volume << " column " << col;
            }
        }
        popUp.DestroyPlatformWindow();
    }
}

TEST_F(VolumePopUpTest, MuteButtonSliderAndWheel) {
    controller.volume = 50;
    popUp.openVolumePopUp();
    openFully();
    const int bx = VolumePopUp::kButtonRect.x + 7;
    const int by = VolumePopUp::kButtonRect.y + 7;

    send(MouseAction::Move, bx, by, false);
    EXPECT_TRUE(popUp.buttonHover);
    EXPECT_EQ(popUp.idleCounter, 0);
    send(MouseAction::Press, bx, by, true);
    EXPECT_TRUE(popUp.buttonPressed);
    send(MouseAction::Release, bx, by, false);
    EXPECT_TRUE(controller.mute);
    EXPECT_EQ(mainRepaints, 1);
    saveShot(popUp, "volume_popup_muted");
    // Pressed on the button but released elsewhere: nothing.
    send(MouseAction::Press, bx, by, true);
    send(MouseAction::Release, 100, by, false);
    EXPECT_TRUE(controller.mute);
    send(MouseAction::Press, bx, by, true);
    send(MouseAction::Release, bx, by, false);
    EXPECT_FALSE(controller.mute);

    // A click on the track far right of the thumb moves the volume up.
    const int before = highlights;
    send(MouseAction::Move, VolumePopUp::kSliderX + 148, VolumePopUp::kSliderY + 3, false);
    send(MouseAction::Press, VolumePopUp::kSliderX + 148, VolumePopUp::kSliderY + 3, true);
    send(MouseAction::Release, VolumePopUp::kSliderX + 148, VolumePopUp::kSliderY + 3, false);
    EXPECT_GT(controller.volume, 90);
    EXPECT_EQ(popUp.slider.value, controller.volume);
    EXPECT_GT(highlights, before);

    // Two wheel notches down over the pop-up: two volume steps.
    const int volume = controller.volume;
    const int repaints = mainRepaints;
    popUp.WindowProc(kMsgMouseWheel, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-240)) << 16,
                     MakePointParam(bx, by));
    EXPECT_EQ(controller.volume, volume - 4);
    EXPECT_EQ(popUp.slider.value, volume - 4);
    EXPECT_GT(mainRepaints, repaints);
}

// While the track is still shorter than the thumb every position reads as
// the minimum; dragging there must not silence the player.
TEST_F(VolumePopUpTest, DraggingTheNarrowSliderKeepsTheVolume) {
    controller.volume = 70;
    popUp.openVolumePopUp();
    ASSERT_EQ(popUp.slider.width, 2);
    send(MouseAction::Move, VolumePopUp::kSliderX + 1, VolumePopUp::kSliderY + 3, false);
    send(MouseAction::Press, VolumePopUp::kSliderX + 1, VolumePopUp::kSliderY + 3, true);
    send(MouseAction::Move, VolumePopUp::kSliderX + 2, VolumePopUp::kSliderY + 3, true);
    send(MouseAction::Release, VolumePopUp::kSliderX + 2, VolumePopUp::kSliderY + 3, false);
    EXPECT_EQ(controller.volume, 70);
    EXPECT_EQ(popUp.slider.value, 70);
}

TEST_F(VolumePopUpTest, GlobalCallsReachTheInstalledPopUp) {
    openVolumePopUp();  // nothing installed: nothing happens
    EXPECT_FALSE(popUp.Exists());
    installVolumePopUp(&popUp);
    openVolumePopUp();
    EXPECT_TRUE(popUp.Exists());
    pointer = {popUp.x + 5, popUp.y + 5};
    volumePopUpTick();
    EXPECT_EQ(popUp.width, 100);
    installVolumePopUp(nullptr);
}

}  // namespace
