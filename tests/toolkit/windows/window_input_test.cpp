// How a top-level window shares out dropped files and keys, and that input
// waits while the busy indicator runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/busy_indicator.h"
#include "toolkit/frame_window.h"
#include "toolkit/windows/fake_window_system.h"

namespace {

// A window that records the messages it is given.
struct Recorder : CWindowBase {
    // For most messages `x` and `y` are the point unpacked from the last argument; for a key press
    // `x` holds the modifier keys instead.
    struct Message {
        std::uint32_t code;
        std::uintptr_t wparam;
        int x, y;
        std::vector<std::string> paths;
    };
    std::vector<Message> messages;
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        // Only these four kinds are kept, so tests can compare exact counts; everything still goes
        // on to the base class.
        if (m == kMsgDropFiles || m == kMsgKeyDown || m == kMsgLButtonDown || m == kMsgMouseWheel) {
            Message message{m, w, PointX(l), PointY(l), {}};
            if (m == kMsgDropFiles) {
                // The first argument carries the address of the path list. Copying the list lets a
                // test compare the paths after the event has returned.
                message.paths = *reinterpret_cast<const std::vector<std::string>*>(w);
            }
            if (m == kMsgKeyDown) {
                message.x = static_cast<int>(l);  // the modifier keys
            }
            messages.push_back(std::move(message));
        }
        return CWindowBase::WindowProc(m, w, l);
    }
};

// Builds three nested windows, each placed relative to its parent. The list covers (10, 20) to
// (209, 119) of the top window, and the buttons, at (20, 30) in the list, start at (30, 50) there.
struct InputFixture : ::testing::Test {
    ScopedFakeWindowSystem fake;
    Recorder top;
    Recorder list;     // takes files
    Recorder buttons;  // does not
    FakeNativeWindow* native = nullptr;

    void SetUp() override {
        ToolkitStartup();
        top.SetRect(100, 100, 300, 200);
        ASSERT_TRUE(top.CreatePopup(nullptr, nullptr));
        native = &fake.last();
        top.ResizeCanvas();
        top.Show();
        list.SetRect(10, 20, 200, 100);
        ASSERT_TRUE(list.CreateChild(&top));
        list.Show();
        list.AcceptFiles(true);
        buttons.SetRect(20, 30, 50, 20);
        ASSERT_TRUE(buttons.CreateChild(&list));
        buttons.Show();
    }
};

TEST_F(InputFixture, DropsGoToTheWindowUnderThePointThatTakesFiles) {
    const std::vector<std::string> paths{"/m/a.flac"};
    // The deepest window under the point does not take files, so the drop goes up to its parent,
    // the list. Its coordinates are taken relative to the list: (40 - 10, 60 - 20) = (30, 40).
    native->events.nativeFilesDropped(paths, 40, 60);  // over the buttons inside the list
    ASSERT_EQ(list.messages.size(), 1u);
    EXPECT_EQ(list.messages[0].paths, paths);
    EXPECT_EQ(list.messages[0].x, 30);  // in the list's own coordinates
    EXPECT_EQ(list.messages[0].y, 40);
    EXPECT_TRUE(buttons.messages.empty());
    // Outside the list nobody takes them until the top-level window does.
    native->events.nativeFilesDropped(paths, 250, 150);
    EXPECT_TRUE(top.messages.empty());
    top.AcceptFiles(true);
    native->events.nativeFilesDropped(paths, 250, 150);
    ASSERT_EQ(top.messages.size(), 1u);
    EXPECT_EQ(top.messages[0].x, 250);
}

TEST_F(InputFixture, KeysCarryCtrlAndShift) {
    // The mouse button bit is set as well and has to be filtered out, leaving only the Ctrl bit in
    // the recorded modifiers.
    native->events.nativeKey('A', true, kMkControl | kMkLButton);
    native->events.nativeKey(kVkNext, true, kMkShift);
    ASSERT_EQ(top.messages.size(), 2u);
    EXPECT_EQ(top.messages[0].wparam, static_cast<std::uintptr_t>('A'));
    EXPECT_EQ(top.messages[0].x, static_cast<int>(kMkControl));
    EXPECT_EQ(top.messages[1].x, static_cast<int>(kMkShift));
}

// Input that arrives during the busy state is not delivered afterwards: both lists are still empty
// after EndBusy. The final key gives a count of one, which shows that keys work again and that the
// earlier one was not replayed.
TEST_F(InputFixture, InputWaitsWhileBusy) {
    BeginBusy(&list, 0, 0, list.width, list.height);
    ASSERT_TRUE(IsBusy());
    native->events.nativeMouseButton(ui::MouseButton::Left, true, false, 50, 50, kMkLButton);
    native->events.nativeMouseWheel(120, 50, 50, 0);
    native->events.nativeKey(kVkDelete, true, 0);
    native->events.nativeFilesDropped({"/m/b.flac"}, 50, 50);
    EndBusy();
    EXPECT_TRUE(top.messages.empty());
    EXPECT_TRUE(list.messages.empty());
    native->events.nativeKey(kVkDelete, true, 0);
    EXPECT_EQ(top.messages.size(), 1u);
}

}  // namespace
