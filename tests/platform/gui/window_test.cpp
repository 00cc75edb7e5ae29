// Real toolkit windows on Qt's offscreen platform (ctest sets
// QT_QPA_PLATFORM=offscreen): events go through Qt's delivery, pixels are
// read back from what the window system shows.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <condition_variable>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/test_hooks.h"
#include "platform/gui/window_application.h"
#include "core/tick.h"
#include "platform/main_loop.h"
#include "support/fake_playback_graph.h"
#include "toolkit/edit_box.h"
#include "toolkit/frame_window.h"
#include "support/offscreen_application.h"

namespace {

using ui::testhooks::MouseAction;

void ensureApplication() {
    offscreenApplication();
    ToolkitStartup();
}

// What the main loops of these tests are made with (they run on the window
// application, which keeps the arguments).
struct LoopArguments {
    int argc = 1;
    char name[18] = "test_platform_gui";
    char* argv[2] = {name, nullptr};
};
LoopArguments& loopArguments() {
    static LoopArguments arguments;
    return arguments;
}

struct GuiFixture : ::testing::Test {
    CFrameWindow frame;
    void SetUp() override {
        ensureApplication();
        frame.SetRect(40, 30, 400, 300);
        ASSERT_TRUE(frame.ShowFrame(nullptr, nullptr, 4));
        CWindowBase::PumpMessages();
    }
    ui::NativeWindow& native() { return *frame.surface; }
    std::uint32_t pixel(int x, int y) {
        std::uint32_t argb = 0;
        EXPECT_TRUE(ui::testhooks::shownPixel(native(), x, y, argb));
        return argb;
    }
};

TEST_F(GuiFixture, FrameShowsItsLookAndClosesByItsButton) {
    EXPECT_TRUE(frame.IsVisible());
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(pixel(400 - 18, 10), 0xFF603020u);  // close face, normal state
    // The gloss band: translucent pens leave their alpha in the canvas, and
    // an opaque window shows the colour as it is, not darkened by that alpha.
    const std::uint32_t gloss = frame.canvas.GetPixel(100, 5);
    ASSERT_LT(gloss >> 24, 0xFFu);
    EXPECT_EQ(pixel(100, 5), gloss | 0xFF000000u);
    ui::testhooks::sendMouse(native(), MouseAction::Move, 400 - 18, 10, false);
    EXPECT_EQ(frame.buttonState[kButtonClose], 1);
    EXPECT_EQ(pixel(400 - 18, 10), 0xFF805040u);  // hover: 0xFF606060 + 0x1FEFE0
    ui::testhooks::sendMouse(native(), MouseAction::Press, 400 - 18, 10, true);
    EXPECT_EQ(frame.buttonState[kButtonClose], 2);
    ui::testhooks::sendMouse(native(), MouseAction::Release, 100, 100, false);
    EXPECT_TRUE(frame.Exists());
    ui::testhooks::sendMouse(native(), MouseAction::Press, 400 - 18, 10, true);
    ui::testhooks::sendMouse(native(), MouseAction::Release, 400 - 18, 10, false);
    EXPECT_FALSE(frame.Exists());
    CWindowBase::PumpMessages();  // the widget goes after its handler returned
}

// The bottom-up canvas is shown the right way up, row for row and column
// for column, with its alpha bytes ignored: every pixel differs from its
// neighbours, so a shifted or mirrored copy shows.
TEST_F(GuiFixture, OpaqueWindowShowsEveryCanvasPixelWithoutItsAlpha) {
    CImage32& c = frame.canvas;
    ASSERT_TRUE(c.surfaceBacked);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const auto ux = static_cast<std::uint32_t>(x);
            const auto uy = static_cast<std::uint32_t>(y);
            c.Row(y)[x] = ((ux * 7 + uy * 3) & 0xFF) << 24 | (uy & 0xFF) << 16 | (ux & 0xFF) << 8 | ((ux + uy) >> 2);
        }
    }
    frame.Present();
    auto check = [&](int x, int y) { ASSERT_EQ(pixel(x, y), c.Row(y)[x] | 0xFF000000u) << x << "," << y; };
    for (int y = 0; y < c.height; ++y) {
        for (const int x : {0, 1, 200, c.width - 1}) {
            check(x, y);
        }
    }
    for (const int y : {0, 1, 150, c.height - 1}) {
        for (int x = 0; x < c.width; x += 3) {
            check(x, y);
        }
    }
}

TEST_F(GuiFixture, ResizeRecreatesCanvasAndBorderGivesCursor) {
    frame.SetResizable(true);
    ui::testhooks::sendMouse(native(), MouseAction::Move, 1, 150, false);
    EXPECT_EQ(ui::testhooks::cursorShape(native()), ui::CursorShape::SizeWestEast);
    ui::testhooks::sendMouse(native(), MouseAction::Move, 1, 1, false);
    EXPECT_EQ(ui::testhooks::cursorShape(native()), ui::CursorShape::SizeNorthWestSouthEast);
    ui::testhooks::sendMouse(native(), MouseAction::Move, 200, 150, false);
    EXPECT_EQ(ui::testhooks::cursorShape(native()), ui::CursorShape::Arrow);

    frame.Hide(true);
    frame.SetSize(500, 260);  // hidden: the canvas follows at once
    EXPECT_EQ(frame.canvas.width, 500);
    frame.Show();
    CWindowBase::PumpMessages();
    EXPECT_EQ(frame.canvas.width, 500);
    EXPECT_EQ(frame.canvas.height, 260);
    frame.RepaintAll();
    EXPECT_EQ(pixel(499, 259), 0xFF000000u);
    EXPECT_EQ(pixel(500 - 18, 10), 0xFF603020u);  // the close button followed the edge

    // Dragging the right border without a window manager: the toolkit
    // resizes, never below the minimum track width.
    ui::testhooks::sendMouse(native(), MouseAction::Press, 498, 130, true);
    ui::testhooks::sendMouse(native(), MouseAction::Move, 10, 130, true);
    ui::testhooks::sendMouse(native(), MouseAction::Release, 10, 130, false);
    CWindowBase::PumpMessages();
    EXPECT_EQ(frame.width, 256);
    EXPECT_EQ(frame.canvas.width, 256);
}

struct RecordingEdit : CEditBox {
    static std::vector<std::string>* log;
    void OnEnter() override { log->push_back("slot1"); }
    void OnEscape() override { log->push_back("slot2"); }
};
std::vector<std::string>* RecordingEdit::log = nullptr;

TEST_F(GuiFixture, EditBoxKeysColoursLimitAndInputMethod) {
    static std::vector<std::string> log;
    log.clear();
    RecordingEdit::log = &log;
    RecordingEdit edit;
    edit.SetRect(20, 40, 200, 22);
    ASSERT_TRUE(edit.CreateEdit(&frame, 0));
    edit.SetOnEnter([] { log.push_back("enter callback"); });
    edit.SetOnEscape([] { log.push_back("escape callback"); });
    edit.SetColors(0xFF0000, 0x0000FF);
    EXPECT_EQ(edit.textColor, 0x0000FFu);  // stored as 0x00BBGGRR
    EXPECT_EQ(ui::testhooks::entryTextColor(native()), 0xFF0000u);
    EXPECT_EQ(ui::testhooks::entryBaseColor(native()), 0x0000FFu);

    ui::testhooks::typeText(native(), "ab");
    ui::testhooks::sendKey(native(), ui::testhooks::Key::Enter);
    ui::testhooks::sendKey(native(), ui::testhooks::Key::Tab);
    ui::testhooks::sendKey(native(), ui::testhooks::Key::Escape);
    EXPECT_EQ(edit.GetText(), "ab");
    EXPECT_EQ(log, (std::vector<std::string>{"slot1", "enter callback", "slot2", "escape callback"}));

    ui::testhooks::commitInputMethodText(native(), "中文");
    EXPECT_EQ(edit.GetText(), "ab中文");
    char buffer[4] = "xyz";
    EXPECT_EQ(edit.GetText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "ab\xE4");

    edit.SetText("");
    edit.SetLimit(3);
    ui::testhooks::typeText(native(), "12345");
    EXPECT_EQ(edit.GetText(), "123");
    edit.SetReadOnly(true);
    ui::testhooks::typeText(native(), "9");
    EXPECT_EQ(edit.GetText(), "123");

    frame.DestroyPlatformWindow();  // the entry goes with its window
    EXPECT_FALSE(edit.Exists());
    EXPECT_EQ(edit.GetText(), "123");
    CWindowBase::PumpMessages();
}

struct KeyRecordingFrame : CFrameWindow {
    std::vector<int> keys;
    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
        if (message == kMsgKeyDown) {
            keys.push_back(static_cast<int>(wparam));
        }
        return CFrameWindow::WindowProc(message, wparam, lparam);
    }
};

// Keys reach the window, except those typed into its edit box, even the
// ones the box leaves unhandled (Up, Down); Ctrl still passes.
TEST(GuiKeys, KeysTypedIntoAnEditBoxStayThere) {
    ensureApplication();
    KeyRecordingFrame window;
    window.SetRect(40, 30, 300, 120);
    ASSERT_TRUE(window.ShowFrame(nullptr, nullptr, 4));
    CWindowBase::PumpMessages();
    using ui::testhooks::Key;
    ui::testhooks::pressKey(*window.surface, Key::Space);
    ui::testhooks::pressKey(*window.surface, Key::Up);
    ui::testhooks::pressKey(*window.surface, Key::O, true);
    EXPECT_EQ(window.keys, (std::vector<int>{kVkSpace, kVkUp, kVkControl, 'O'}));

    CEditBox edit;
    edit.SetRect(10, 40, 200, 22);
    ASSERT_TRUE(edit.CreateEdit(&window, 0));
    edit.Focus();
    window.keys.clear();
    for (const Key key : {Key::Space, Key::Up, Key::Down, Key::Left}) {
        ui::testhooks::pressKey(*window.surface, key);
    }
    ui::testhooks::pressKey(*window.surface, Key::O, true);
    EXPECT_EQ(window.keys, std::vector<int>{kVkControl});
    EXPECT_EQ(edit.GetText(), " ");
    window.DestroyPlatformWindow();
    CWindowBase::PumpMessages();
}

struct QuitOnMessage : CFrameWindow {
    int idles = 0;
    FakeClock* clock = nullptr;  // moved on by each idle call when set
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == kMsgUser + 1) {
            DestroyPlatformWindow();
            return 0;
        }
        return CFrameWindow::WindowProc(m, w, l);
    }
    void OnIdle() override {
        ++idles;
        if (clock != nullptr) {
            clock->now += TickScheduler::kPeriodMs;
        }
    }
};

TEST_F(GuiFixture, ModalLoopEndsOnMessagePostedFromAnotherThread) {
    QuitOnMessage modal;
    modal.SetRect(100, 100, 300, 120);
    ASSERT_TRUE(modal.ShowShadowFrame(&frame, 4));
    const WindowHandle target = modal.handle;
    std::thread poster([target] { PostWindowMessage(target, kMsgUser + 1, 0, 0); });
    modal.RunModalLoop();
    poster.join();
    EXPECT_FALSE(modal.Exists());
    CWindowBase::PumpMessages();
}

struct ModalOpener : CWindowBase {
    CWindowBase* modal = nullptr;
    MainLoop* loop = nullptr;
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == kMsgUser + 2) {
            modal->RunModalLoop();
            loop->quit(7);
            return 0;
        }
        return CWindowBase::WindowProc(m, w, l);
    }
};

TEST_F(GuiFixture, ModalLoopKeepsTheApplicationTickGoing) {
    // The clock moves only with the modal loop's idle calls; the loop's own
    // timer and the modal loop both ask for the tick, which runs once for
    // each time it is due.
    FakeClock clock;
    MainLoop loop(loopArguments().argc, loopArguments().argv, clock);  // runs on the window application
    QuitOnMessage modal;
    modal.clock = &clock;
    modal.SetRect(100, 100, 300, 120);
    ASSERT_TRUE(modal.ShowShadowFrame(&frame, 4));
    ModalOpener opener;
    opener.modal = &modal;
    opener.loop = &loop;
    ASSERT_TRUE(opener.CreateChild(&frame));
    std::vector<std::uint32_t> dueTimes;
    // Only the application's tick can end this modal loop.
    loop.setTick([&] {
        dueTimes.push_back(clock.now);
        if (dueTimes.size() == 5) {
            modal.DestroyPlatformWindow();
        }
    });
    PostWindowMessage(opener.handle, kMsgUser + 2, 0, 0);
    EXPECT_EQ(loop.run(), 7);
    ASSERT_EQ(dueTimes.size(), 5u);
    for (std::size_t i = 1; i < dueTimes.size(); ++i) {
        EXPECT_LT(dueTimes[i - 1], dueTimes[i]) << i;
    }
    EXPECT_FALSE(modal.Exists());
    CWindowBase::PumpMessages();
}

// Ends a modal loop from another thread after a long wait, should nothing
// else end it (a test that fails must not hang).
struct Watchdog {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
    explicit Watchdog(WindowHandle modal) {
        thread = std::thread([this, modal] {
            std::unique_lock<std::mutex> guard(lock);
            if (!ended.wait_for(guard, std::chrono::seconds(20), [this] { return done; })) {
                PostWindowMessage(modal, kMsgUser + 1, 0, 0);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        ended.notify_all();
        thread.join();
    }
};

TEST_F(GuiFixture, ModalLoopOpenedFromTheTickKeepsTicking) {
    MainLoop loop(loopArguments().argc, loopArguments().argv);
    QuitOnMessage modal;
    modal.SetRect(100, 100, 300, 120);
    ASSERT_TRUE(modal.ShowShadowFrame(&frame, 4));
    const Watchdog watchdog(modal.handle);
    int depth = 0;
    int nested = 0;
    // Qt holds back the tick's own timer while its handler runs: only the
    // modal loop can tick now, and only it can end itself.
    loop.setTick([&] {
        if (depth > 0) {
            if (++nested == 3) {
                modal.DestroyPlatformWindow();
            }
            return;
        }
        ++depth;
        modal.RunModalLoop();
        --depth;
        loop.quit(nested);
    });
    EXPECT_EQ(loop.run(), 3);
    CWindowBase::PumpMessages();
}

// On a posted message (from another thread, later), records how many
// ticks came meanwhile and moves the pointer over itself.
struct InputProbe : CFrameWindow {
    const int* ticks = nullptr;
    MainLoop* loop = nullptr;
    int ticksAtInput = -1;
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == kMsgUser + 5) {
            ticksAtInput = *ticks;
            ui::testhooks::sendMouse(*surface, MouseAction::Move, 20, 20, false);
            return 0;
        }
        if (m == kMsgUser + 6 && loop != nullptr) {
            loop->quit(99);  // the input did not bring the tick back
            return 0;
        }
        return CFrameWindow::WindowProc(m, w, l);
    }
};

TEST_F(GuiFixture, QuietTicksWaitUntilInputBringsThemBack) {
    MainLoop loop(loopArguments().argc, loopArguments().argv);
    int ticks = 0;
    InputProbe probe;
    probe.ticks = &ticks;
    probe.loop = &loop;
    probe.SetRect(60, 60, 200, 100);
    ASSERT_TRUE(probe.ShowFrame(nullptr, nullptr, 4));
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread poster;
    loop.setTick([&] {
        if (++ticks == 1) {
            poster = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                PostWindowMessage(probe.handle, kMsgUser + 5, 0, 0);
                std::unique_lock<std::mutex> guard(lock);
                if (!ended.wait_for(guard, std::chrono::seconds(10), [&] { return done; })) {
                    PostWindowMessage(probe.handle, kMsgUser + 6, 0, 0);
                }
            });
        } else {
            loop.quit(ticks);
        }
    });
    // Always quiet, with a pause far longer than the test: only the input
    // can bring the second tick.
    loop.setQuietTicks([] { return true; }, 60000);
    const int result = loop.run();
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    ended.notify_all();
    poster.join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(probe.ticksAtInput, 1);  // nothing ticked while it was quiet
    probe.DestroyPlatformWindow();
    CWindowBase::PumpMessages();
}

struct DropTarget : CFrameWindow {
    std::vector<std::string> dropped;
    int dropX = -1;
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == kMsgDropFiles) {
            dropped = *reinterpret_cast<const std::vector<std::string>*>(w);
            dropX = PointX(l);
        }
        return CFrameWindow::WindowProc(m, w, l);
    }
};

TEST_F(GuiFixture, DroppedFilesArriveAsPathsAndTopmostKeepsWindowShown) {
    DropTarget target;
    target.SetRect(300, 300, 280, 100);
    ASSERT_TRUE(target.ShowFrame(nullptr, nullptr, 4));
    target.AcceptFiles(true);
    ui::testhooks::dropFiles(*target.surface, {"/music/歌.mp3", "/music/b c.flac"}, 30, 40);
    EXPECT_EQ(target.dropped, (std::vector<std::string>{"/music/歌.mp3", "/music/b c.flac"}));
    EXPECT_EQ(target.dropX, 30);
    target.SetTopmost(true);
    EXPECT_TRUE(target.IsVisible());
    target.SetTopmost(false);
    EXPECT_TRUE(target.IsVisible());
    target.DestroyPlatformWindow();
    CWindowBase::PumpMessages();
}

TEST_F(GuiFixture, LayeredWindowShowsItsAlpha) {
    CWindowBase layered;
    layered.SetRect(10, 10, 64, 32);
    ASSERT_TRUE(layered.CreatePopup(nullptr, &frame));
    layered.SetLayered(true);
    layered.ResizeCanvas();
    layered.ShowWithoutActivation();
    layered.canvas.Fill(0x80FF0000);
    layered.canvas.Premultiply();
    layered.PresentLayered();
    std::uint32_t argb = 0;
    ASSERT_TRUE(ui::testhooks::shownPixel(*layered.surface, 5, 5, argb));
    EXPECT_EQ(argb >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((argb >> 16) & 0xFF), 0x80, 1);  // premultiplied red, as presented
    layered.DestroyPlatformWindow();
    CWindowBase::PumpMessages();
}

}  // namespace
