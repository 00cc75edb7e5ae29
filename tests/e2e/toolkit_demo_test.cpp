// The toolkit's demo window under a real X server with a window manager and
// a compositor (tests/e2e/toolkit_demo.sh drives it with xdotool). The test
// program is also the demo: run with LUMISTO_TOOLKIT_DEMO set, the Demo test
// shows the windows until the frame is closed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gui/test_hooks.h"
#include "platform/gui/window_application.h"
#include "platform/main_loop.h"
#include "support/test_support.h"
#include "toolkit/edit_box.h"
#include "toolkit/frame_window.h"

namespace {

std::string g_statePath;

void writeState(const std::string& line) {
    std::ofstream out(g_statePath, std::ios::app);
    out << line << "\n";
}

struct DemoFrame : CFrameWindow {
    MainLoop* loop = nullptr;
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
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
    frame.SetRect(100, 100, 480, 300);
    frame.SetResizable(true);
    ASSERT_TRUE(frame.ShowFrame(nullptr, nullptr, 7));
    DemoEdit edit;
    edit.SetRect(24, 48, 220, 22);
    ASSERT_TRUE(edit.CreateEdit(&frame, 0));
    edit.SetColors(0xE0E0E0, 0x303030);
    edit.SetFont("Tahoma", 13, 400);
    edit.SetText("歌词 ");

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
