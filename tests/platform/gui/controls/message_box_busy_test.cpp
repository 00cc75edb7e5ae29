/*
 * Runs the modal message box and the busy stripes on real frame windows. Showing a box blocks
 * until it is answered, so each test first queues a callback with wake, which then finds the open
 * box, checks it and clicks, closes or cancels it. The busy test needs no such loop: it moves a
 * clock by hand and reads pixels from the target's canvas. The modal group and the busy clock are
 * installed as pointers to locals of a test, so each test that sets one takes it out again before
 * it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/clock.h"
#include "toolkit/busy_indicator.h"
#include "toolkit/button.h"
#include "toolkit/frame_window.h"
#include "toolkit/message_box.h"
#include "toolkit/modal.h"
#include "toolkit/text.h"
#include "toolkit/windows/window_group.h"

namespace {

// Time stands still until a test changes now, so each step of the stripes happens at a known
// moment.
class FakeClock : public MillisecondClock {
public:
    std::uint32_t now = 1000;
    std::uint32_t nowMs() const override { return now; }
};

// Clicks the box's button `index` (0 "确定", 1 "取消") once the loop runs.
void clickLater(std::size_t index) {
    // The index is captured by value because the callback runs after clickLater has returned.
    ui::windowSystem()->wake([index] {
        CWindowBase* box = OpenMessageBox();
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->Children().size(), index);
        CWindowBase* button = box->Children()[index];
        // A click is a press and a release at the same point inside the button. Both go straight
        // to the button's own WindowProc.
        button->WindowProc(kMsgLButtonDown, kMkLButton, MakePointParam(5, 5));
        button->WindowProc(kMsgLButtonUp, 0, MakePointParam(5, 5));
    });
}

TEST(MessageBox, WaitsForItsButtons) {
    CFrameWindow owner;
    owner.SetRect(50, 50, 300, 200);
    ASSERT_TRUE(owner.ShowFrame(nullptr, nullptr, 4));

    // Has to come before ShowMessageBox, which would otherwise wait with nobody to answer it.
    clickLater(0);
    EXPECT_TRUE(ShowMessageBox(&owner, "Lumisto", "确定要删除吗?", true));
    EXPECT_EQ(OpenMessageBox(), nullptr);
    EXPECT_TRUE(owner.IsEnabled());

    clickLater(1);
    EXPECT_FALSE(ShowMessageBox(&owner, "Lumisto", "取消", true));

    // Closing the box answers false; the owner is disabled meanwhile.
    ui::windowSystem()->wake([&owner] {
        CWindowBase* box = OpenMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(owner.IsEnabled());
        EXPECT_EQ(box->height, 120);
        EXPECT_EQ(box->width, 320);
        ASSERT_EQ(box->Children().size(), 1u);  // only "确定"
        // The only button starts at 320 - 129 = 191 across and 120 - 32 = 88 down.
        EXPECT_EQ(box->Children()[0]->x, 320 - 129);
        EXPECT_EQ(box->Children()[0]->y, 120 - 32);
        box->WindowProc(kMsgClose, 0, 0);
    });
    EXPECT_FALSE(ShowMessageBox(&owner, "Lumisto", "short", false));
    EXPECT_TRUE(owner.IsEnabled());
}

TEST(MessageBox, DisablesTheGroupAndAShutdownCancelsIt) {
    CFrameWindow main;
    CFrameWindow equaliser;
    main.SetRect(50, 50, 300, 68);
    // Starts at 50 + 68 = 118, directly below the main window.
    equaliser.SetRect(50, 118, 300, 100);
    ASSERT_TRUE(main.ShowFrame(nullptr, nullptr, 4));
    ASSERT_TRUE(equaliser.ShowFrame(nullptr, nullptr, 4));
    WindowGroup group;
    group.add(GroupRole::Player, main);
    group.add(GroupRole::Equaliser, equaliser);
    // With the group installed, a box owned by main alone also disables the equaliser.
    InstallModalGroup(&group);
    ui::windowSystem()->wake([&] {
        EXPECT_TRUE(group.modal());
        EXPECT_FALSE(main.IsEnabled());
        EXPECT_FALSE(equaliser.IsEnabled());
        EXPECT_EQ(OpenModalCount(), 1);
        CancelOpenModals();  // as a shutdown does: the box answers "cancel"
    });
    EXPECT_FALSE(ShowMessageBox(&main, "Lumisto", "确定要删除吗?", true));
    EXPECT_EQ(OpenModalCount(), 0);
    EXPECT_FALSE(group.modal());
    EXPECT_TRUE(main.IsEnabled());
    EXPECT_TRUE(equaliser.IsEnabled());
    // The group is a local variable, so the pointer to it must not outlive this test.
    InstallModalGroup(nullptr);
}

TEST(MessageBox, WidthFollowsTheMessage) {
    // An empty message gets the minimum width, 320.
    EXPECT_EQ(MessageBoxWidth(""), 320);
    const std::string longer(60, 'W');
    // Between the limits the width is the measured text plus 40; the 60 letters must land in that
    // range for this to hold.
    EXPECT_EQ(MessageBoxWidth(longer), MeasureText(*theme().mainFont, longer).width + 40);
    // A very long message stops at 1024.
    EXPECT_EQ(MessageBoxWidth(std::string(400, 'W')), 1024);
}

TEST(BusyIndicator, StripesMoveAndCallsNest) {
    FakeClock clock;
    SetBusyClock(&clock);
    CFrameWindow target;
    target.SetRect(0, 0, 300, 120);
    ASSERT_TRUE(target.ShowFrame(nullptr, nullptr, 4));
    // Paints the ordinary picture first, so that the pixels read next can be compared with it
    // later.
    target.RepaintAll();
    const std::uint32_t before = target.canvas.GetPixel(50, 50);
    const std::uint32_t outside = target.canvas.GetPixel(5, 50);

    // The rectangle spans x 10 to 209 and y 40 to 59: the pixel at (50, 50) is inside, the one at
    // (5, 50) is left of it.
    BeginBusy(&target, 10, 40, 200, 20);
    BeginBusy(&target, 0, 0, 10, 10);  // nested: the first rectangle stays
    EXPECT_TRUE(IsBusy());
    EXPECT_EQ(BusyOffset(), 0);
    BusyTick();  // too early
    EXPECT_EQ(BusyOffset(), 0);
    // 60 ms are enough for one step, whereas the tick before came with no time passed.
    clock.now += 60;
    BusyTick();
    EXPECT_EQ(BusyOffset(), 1);
    // The stripes are in the target's canvas, inside the rectangle only.
    EXPECT_NE(target.canvas.GetPixel(50, 50), before);
    EXPECT_EQ(target.canvas.GetPixel(5, 50), outside);
    clock.now += 60;
    // Four calls after a single advance of the clock move the stripes by one step in all, from 1
    // to 2.
    for (int i = 0; i < 4; ++i) {
        BusyProgress();  // every few files: events and one step
    }
    EXPECT_EQ(BusyOffset(), 2);

    // Two BeginBusy calls need two EndBusy calls; the first leaves the indicator on.
    EndBusy();
    EXPECT_TRUE(IsBusy());
    EndBusy();
    EXPECT_FALSE(IsBusy());
    // The target repainted itself without the stripes.
    EXPECT_EQ(target.canvas.GetPixel(50, 50), before);
    // The clock is local to this test and has to be unset before it goes.
    SetBusyClock(nullptr);
}

}  // namespace
