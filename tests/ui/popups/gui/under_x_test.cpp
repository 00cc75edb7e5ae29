// The help and the pop-up under a real X server, where the pointer is the
// server's: clicks on the floating help reach the window below it, and the
// pop-up stays open while the pointer rests on it. The outer test starts
// Xvfb (help_under_x.sh) and runs this program again on it with
// LUMISTO_SETTINGS_UNDER_X set, which runs the inner test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/popups/floating_help.h"
#include "ui/popups/volume_popup.h"
#include "settings_gui_support.h"

namespace {

class ClickRecordingFrame : public CFrameWindow {
public:
    int downs = 0;
    int lastX = -1;
    int lastY = -1;
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        if (message == kMsgLButtonDown) {
            ++downs;
            lastX = PointX(lparam);
            lastY = PointY(lparam);
        }
        return CFrameWindow::WindowProc(message, wparam, lparam);
    }
};

// Handles events until `done` holds or five seconds passed.
bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        CWindowBase::PumpMessages();
        ui::windowSystem()->processPendingEvents();
    }
    return true;
}

bool xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(SettingsUnderX, Run) {
    if (std::getenv("LUMISTO_SETTINGS_UNDER_X") == nullptr) {
        GTEST_SKIP() << "runs on the X server the outer test starts";
    }
    ensureSettingsGui();
    settings().toolTips = true;
    ClickRecordingFrame frame;
    frame.SetRect(100, 100, 500, 200);
    ASSERT_TRUE(frame.ShowFrame(nullptr, nullptr, 0));
    ASSERT_TRUE(pumpUntil([&] { return frame.IsVisible(); }));

    ASSERT_TRUE(xdotool("mousemove 150 130"));
    ASSERT_TRUE(pumpUntil([] {
        const ui::Point p = GetCursorPosition();
        return p.x == 150 && p.y == 130;
    }));

    FloatingHelp help{[] { return false; }, [] { return 0; }};
    help.setOwnerWindow(&frame);
    help.setAreaWindow(kHelpAreaMain, &frame);
    help.showHelp(1, 12);
    ASSERT_TRUE(help.isShown());
    CWindowBase& tip = *help.window();
    EXPECT_EQ(tip.x, 160);
    EXPECT_EQ(tip.y, 150);
    ASSERT_TRUE(pumpUntil([&] { return tip.IsVisible(); }));
    // A click in the middle of the help lands on the frame below it.
    const int cx = tip.x + tip.width / 2;
    const int cy = tip.y + tip.height / 2;
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 1"));
    EXPECT_TRUE(pumpUntil([&] { return frame.downs > 0; }));
    EXPECT_EQ(frame.lastX, cx - frame.x);
    EXPECT_EQ(frame.lastY, cy - frame.y);
    help.hideHelp();

    SilentGraph graph;
    FixedClock clock;
    PlayerController controller{graph, clock};
    VolumePopUp popUp{controller, frame, [] {}, [] {}};
    popUp.openVolumePopUp();
    ASSERT_TRUE(pumpUntil([&] { return popUp.IsVisible(); }));
    // The pointer resting on the slider keeps the pop-up open.
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(popUp.x + 40) + " " + std::to_string(popUp.y + 11)));
    ASSERT_TRUE(pumpUntil([&] {
        const ui::Point p = GetCursorPosition();
        return p.x == popUp.x + 40;
    }));
    for (int i = 0; i < 60; ++i) {
        popUp.volumePopUpTick();
        CWindowBase::PumpMessages();
    }
    EXPECT_EQ(popUp.width, 212);
    EXPECT_EQ(popUp.slideCounter, 0);
    // Away from it, it closes after its idle time.
    ASSERT_TRUE(xdotool("mousemove 900 700"));
    ASSERT_TRUE(pumpUntil([&] { return GetCursorPosition().x == 900 && popUp.slider.state == 0; }));
    int ticks = 0;
    while (popUp.slideCounter >= 0 && ticks < 100) {
        popUp.volumePopUpTick();
        CWindowBase::PumpMessages();
        ++ticks;
    }
    EXPECT_EQ(ticks, 28);
    EXPECT_LT(popUp.slideCounter, 0);
    popUp.DestroyPlatformWindow();
}

TEST(SettingsUnderX, OnXvfb) {
    if (std::getenv("LUMISTO_SETTINGS_UNDER_X") != nullptr) {
        GTEST_SKIP();
    }
    if (std::system("command -v Xvfb xdotool xdpyinfo > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, xdotool and xdpyinfo";
    }
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/ui/popups/gui/help_under_x.sh";
    EXPECT_EQ(std::system(("'" + script + "' '" + std::string(exe) + "'").c_str()), 0);
}

}  // namespace
