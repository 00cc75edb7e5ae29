// The toolkit's demo window under a real X server with a window manager and
// a compositor (tests/e2e/toolkit_demo.sh drives it with xdotool). The test
// program is also the demo: run with LUMISTO_TOOLKIT_DEMO set, the Run test
// shows the windows until the frame is closed and reports what happens to
// them, one line each, in the state file the script polls.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gui/test_hooks.h"
#include "platform/gui/window_application.h"
#include "platform/main_loop.h"
#include "support/test_support.h"
#include "toolkit/button.h"
#include "toolkit/edit_box.h"
#include "toolkit/frame_window.h"
#include "toolkit/popup_menu.h"
#include "toolkit/slider.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"

namespace {

std::string g_statePath;

void writeState(const std::string& line) {
    std::ofstream out(g_statePath, std::ios::app);
    out << line << "\n";
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(v));
    return text;
}

constexpr std::int16_t kMenuId = 7;

// The demo's menu: CJK and Latin captions, a separator, a checked and a
// disabled item.
void fillMenu(CPopupMenu& menu) {
    menu.AddItem("播放列表 Playlist", 101);
    menu.AddItem("设置 / 选项", 102);
    menu.AddItem("", CPopupMenu::kSeparatorId);
    menu.AddItem("歌词 Lyrics", 103);
    menu.AddItem("关于 Lumisto", 104);
    menu.AddItem("退出 Exit", 105);
    menu.checkedItem = 3;
    menu.EnableItem(4, false);
}

struct DemoFrame : CFrameWindow {
    MainLoop* loop = nullptr;
    CPopupMenu menu;

    // Opens the menu with its top-left at a screen point and tells the
    // script where it ended up.
    void openMenu(int screenX, int screenY) {
        menu.SetPosition(screenX, screenY);
        if (menu.Popup(this, handle, kMenuId)) {
            writeState("menu " + std::to_string(menu.x) + " " + std::to_string(menu.y) + " " +
                       std::to_string(menu.width) + " " + std::to_string(menu.height) + " " +
                       std::to_string(menu.itemHeight));
        }
    }

    void PaintBackground() override {
        CFrameWindow::PaintBackground();
        if (theme->mainFont != nullptr) {
            canvas.SetPen(theme->windowColor + 0x909090);
            DrawText(canvas, *theme->mainFont, "Lumisto 工具包 · Toolkit", 12, 2, 300, 18,
                     kDtSingleLine | kDtVCenter | kDtNoPrefix);
            canvas.SetPen(theme->windowColor + 0x707070);
            DrawText(canvas, *theme->mainFont, "音量 Volume", 24, 124, 200, 14,
                     kDtSingleLine | kDtVCenter | kDtNoPrefix);
        }
    }

    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == kMsgMenuSelection) {
            writeState("selection " + hex(m) + " " + hex(w) + " " + hex(static_cast<std::uint32_t>(l)));
            return 0;
        }
        if (m == kMsgRButtonUp) {
            openMenu(x + PointX(l), y + PointY(l));
            return 0;
        }
        const MessageResult r = CFrameWindow::WindowProc(m, w, l);
        if (m == kMsgMove || m == kMsgSize) {
            writeState("geometry " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                       std::to_string(height));
        } else if (m == kMsgDestroy && loop != nullptr) {
            writeState("closed");
            loop->quit(0);
        }
        return r;
    }
};

struct DemoButton : CButton {
    DemoFrame* frame = nullptr;
    bool opensMenu = false;
    void OnClick() override {
        writeState("click " + text);
        if (opensMenu) {
            int sx = 0;
            int sy = 0;
            ScreenOrigin(sx, sy);
            frame->openMenu(sx, sy + height);
        }
    }
};

struct DemoSlider : CSlider {
    void OnSliderCommit() override { writeState("slider " + std::to_string(value)); }
};

struct DemoEdit : CEditBox {
    void OnEnter() override { writeState("enter " + GetText()); }
};

// A round glow with per-pixel alpha.
void paintGlow(CWindowBase& glow) {
    CImage32& c = glow.canvas;
    c.Fill(0);
    const int cx = c.width / 2;
    const int cy = c.height / 2;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const int r2 = cy * cy;
            if (d2 < r2) {
                const auto a = static_cast<std::uint32_t>(255 - 255 * d2 / r2);
                c.Row(y)[x] = (a << 24) | 0x40C0FF;
            }
        }
    }
    c.Premultiply();
    glow.PresentLayered();
}

TEST(ToolkitDemo, Run) {
    const char* state = std::getenv("LUMISTO_TOOLKIT_DEMO");
    if (state == nullptr) {
        GTEST_SKIP() << "runs only as the demo of toolkit_demo.sh";
    }
    g_statePath = state;
    int argc = 1;
    char name[] = "toolkit_demo";
    char* argv[] = {name, nullptr};
    WindowApplication app(argc, argv);
    MainLoop loop(argc, argv);
    ToolkitStartup();

    DemoFrame frame;
    frame.loop = &loop;
    fillMenu(frame.menu);
    frame.SetRect(100, 100, 480, 300);
    frame.SetResizable(true);
    ASSERT_TRUE(frame.ShowFrame(nullptr, nullptr, 7));
    DemoEdit edit;
    edit.SetRect(24, 48, 220, 22);
    ASSERT_TRUE(edit.CreateEdit(&frame, 0));
    edit.SetColors(0xE0E0E0, 0x303030);
    edit.SetFont("Tahoma", 13, 400);
    edit.SetText("歌词 ");

    DemoButton play;
    play.frame = &frame;
    play.text = "播放";
    play.SetRect(24, 86, 100, 21);
    ASSERT_TRUE(play.CreateButton(&frame));
    DemoButton options;
    options.frame = &frame;
    options.opensMenu = true;
    options.text = "设置 / 选项";
    options.SetRect(136, 86, 120, 21);
    ASSERT_TRUE(options.CreateButton(&frame));
    options.AddGlyph();

    DemoSlider volume;
    volume.SetRect(24, 142, 0, 0);
    ASSERT_TRUE(volume.CreateSlider(&frame, 300, true, 14));
    volume.SetRange(0, 100);
    volume.SetValue(30, false);
    frame.RepaintAll();

    CWindowBase glow;
    glow.SetRect(780, 300, 160, 160);
    ASSERT_TRUE(glow.CreatePopup(nullptr, &frame));
    glow.SetLayered(true);
    glow.ResizeCanvas();
    glow.ShowWithoutActivation();
    glow.canvas.hasAlpha = true;
    paintGlow(glow);
    loop.setTick([&] {
        // A layered window recomposes for every update.
        if (glow.Exists()) {
            paintGlow(glow);
        }
    });
    writeState("ready " + std::to_string(ui::testhooks::nativeId(*frame.surface)) + " " +
               std::to_string(ui::testhooks::nativeId(*glow.surface)));
    EXPECT_EQ(loop.run(), 0);
    frame.menu.CloseMenu();
    glow.DestroyPlatformWindow();
}

TEST(ToolkitDemo, UnderXvfbWithWindowManager) {
    if (std::getenv("LUMISTO_TOOLKIT_DEMO") != nullptr) {
        GTEST_SKIP();
    }
    if (std::system("command -v Xvfb openbox xdotool > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool";
    }
    const std::string script = std::string(LUMISTO_SOURCE_DIR) + "/tests/e2e/toolkit_demo.sh";
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    char exe[4096] = {};
    const ssize_t n = readlink(self.c_str(), exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const std::string command = "'" + script + "' '" + std::string(exe) + "' '" + LUMISTO_SOURCE_DIR + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
