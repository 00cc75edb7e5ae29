/*
 * Checks the frame window from its pure geometry helpers up to whole press, drag and release
 * sequences. Most tests share a fixture that shows a 400 x 300 frame at (100, 50) on the fake
 * window system, feeds native events into it, and then reads both the frame's own state and what
 * the fake recorded. Probe children log the messages routed to them, which shows how input is
 * shared out among windows. The last test runs with no window system installed.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/frame_window.h"
#include "toolkit/window_base.h"
#include "toolkit/windows/fake_window_system.h"

namespace {

// One flag answers all three permission questions, so a test can forbid or allow every button at
// once. The third idle pass destroys the window, which gives a modal loop its end.
struct CountingFrame : CFrameWindow {
    bool allow = true;
    int idles = 0;
    bool CanMinimize() override { return allow; }
    bool CanMaximize() override { return allow; }
    bool CanClose() override { return allow; }
    void OnIdle() override {
        if (++idles == 3) {
            DestroyPlatformWindow();
        }
    }
};

struct FrameFixture : ::testing::Test {
    // Declared before `frame` so that it is destroyed after it: the frame still finds its window
    // system while it is torn down.
    ScopedFakeWindowSystem fake;
    CountingFrame frame;
    FakeNativeWindow* native = nullptr;

    void SetUp() override {
        ToolkitStartup();
        frame.SetRect(100, 50, 400, 300);
        // The value 7 asks for all three buttons, the same mask the geometry test lays out. With a
        // width of 400 they start at x = 335, 354 and 373.
        ASSERT_TRUE(frame.ShowFrame(nullptr, nullptr, 7));
        native = &fake.last();
    }
    void move(int px, int py) { native->events.nativeMouseMove(px, py, 0); }
    // The screen pointer is set before the event because the toolkit's own dragging works from the
    // pointer's place on the screen. With the frame at (100, 50), a press at (200, 100) puts the
    // pointer at (300, 150).
    void press(int px, int py) {
        fake.system.cursor = {frame.x + px, frame.y + py};
        native->events.nativeMouseButton(ui::MouseButton::Left, true, false, px, py, kMkLButton);
    }
    // The pointer with the left button held, at a point of the window as it
    // stands now.
    void drag(int px, int py) {
        fake.system.cursor = {frame.x + px, frame.y + py};
        native->events.nativeMouseMove(px, py, kMkLButton);
    }
    void release(int px, int py) { native->events.nativeMouseButton(ui::MouseButton::Left, false, false, px, py, 0); }
};

// Buttons are 18 pixels wide with one separator column between them, so they repeat every 19
// pixels, counted from the right. For w = 400 the close button covers 373 to 390 and its panel 372
// to 391. Three buttons make a panel of 3 * 19 + 1 = 58 pixels, starting at 334.
TEST(FrameGeometry, SystemButtonPanel) {
    const int w = 400;
    // Only the close button: it spans W-27 .. W-10 and the panel ends at W-8.
    const FrameButtons closeOnly = LayoutButtons(4, w, 18, 14);
    EXPECT_EQ(closeOnly.count, 1);
    EXPECT_EQ(closeOnly.slot[kButtonMinimize], -1);
    EXPECT_EQ(closeOnly.slot[kButtonMaximize], -1);
    EXPECT_EQ(ButtonLeft(closeOnly, closeOnly.slot[kButtonClose]), w - 27);
    EXPECT_EQ(ButtonAt(closeOnly, w - 27, 0), kButtonClose);
    EXPECT_EQ(ButtonAt(closeOnly, w - 10, 13), kButtonClose);
    // This column belongs to the panel's border: inside the panel, as checked below, but not on a
    // button.
    EXPECT_EQ(ButtonAt(closeOnly, w - 9, 5), -1);
    EXPECT_EQ(ButtonAt(closeOnly, w - 28, 5), -1);
    EXPECT_EQ(ButtonAt(closeOnly, w - 20, 14), -1);
    EXPECT_TRUE(PanelContains(closeOnly, w - 28, 0));
    EXPECT_TRUE(PanelContains(closeOnly, w - 9, 13));
    EXPECT_FALSE(PanelContains(closeOnly, w - 8, 0));

    // All three: minimize, maximize, close from the left.
    const FrameButtons all = LayoutButtons(7, w, 18, 14);
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(ButtonLeft(all, all.slot[kButtonMinimize]), w - 65);
    EXPECT_EQ(ButtonLeft(all, all.slot[kButtonMaximize]), w - 46);
    EXPECT_EQ(ButtonLeft(all, all.slot[kButtonClose]), w - 27);
    EXPECT_EQ(ButtonAt(all, w - 47, 3), -1);  // the separator column
    EXPECT_EQ(PanelLeft(all), w - 66);

    // Two: minimize and close.
    const FrameButtons two = LayoutButtons(5, w, 18, 14);
    // Without a maximize button, minimize moves right into the place maximize has among three; no
    // gap is left.
    EXPECT_EQ(ButtonLeft(two, two.slot[kButtonMinimize]), w - 46);
    EXPECT_EQ(ButtonLeft(two, two.slot[kButtonClose]), w - 27);
    // With no buttons there is no panel, so even a point where the close button would be is
    // outside.
    EXPECT_FALSE(PanelContains(LayoutButtons(0, w, 18, 14), w - 20, 5));
}

// The band is four pixels deep on each side: x from 0 to 3 on the left and, for a width of 300,
// from 296 to 299 on the right. Codes 1 to 4 are left, right, top and bottom; 5 to 8 are top left,
// top right, bottom left and bottom right; 0 is no edge.
TEST(FrameGeometry, EdgeHitTests) {
    struct Case {
        const char* name;
        int x, y;
        std::uint8_t mask;
        int edge;
    };
    const int w = 300;
    const int h = 200;
    // Corners win over sides where two bands cross: with a height of 200, (2, 195) is still the
    // left side and (2, 196) is the corner. A corner whose bit is cleared does not turn into a
    // side; it gives 0 although the left and top bits are still set.
    const Case cases[] = {
        {"left band", 0, 100, 0xFF, 1},
        {"left band inner column", 3, 4, 0xFF, 1},
        {"left band near bottom", 2, 195, 0xFF, 1},
        {"left band at bottom corner", 2, 196, 0xFF, 7},
        {"left band at top corner", 2, 3, 0xFF, 5},
        {"left band bit cleared", 1, 100, 0xFF & ~kEdgeBitLeft, 0},
        {"corner bit cleared falls to nothing", 1, 1, 0xFF & ~kEdgeBitTopLeft, 0},
        {"past the band", 4, 100, 0xFF, 0},
        {"right band", 296, 100, 0xFF, 2},
        {"top band", 150, 0, 0xFF, 3},
        {"bottom band", 150, 199, 0xFF, 4},
        {"top right", 299, 0, 0xFF, 6},
        {"bottom right", 296, 196, 0xFF, 8},
        {"interior", 150, 100, 0xFF, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestEdge(c.x, c.y, w, h, c.mask), c.edge) << c.name;
    }
    EXPECT_EQ(CursorForEdge(1), ui::CursorShape::SizeWestEast);
    EXPECT_EQ(CursorForEdge(4), ui::CursorShape::SizeNorthSouth);
    EXPECT_EQ(CursorForEdge(5), ui::CursorShape::SizeNorthWestSouthEast);
    EXPECT_EQ(CursorForEdge(8), ui::CursorShape::SizeNorthWestSouthEast);
    EXPECT_EQ(CursorForEdge(6), ui::CursorShape::SizeNorthEastSouthWest);
    EXPECT_EQ(CursorForEdge(0), ui::CursorShape::Arrow);
}

// State 2 is pressed. The press captures the mouse, so the button stays pressed while the pointer
// wanders off, and the release at (200, 150) comes back to the frame, which lets go of the capture
// without closing.
TEST_F(FrameFixture, ButtonReleaseOutsideDoesNothing) {
    const int closeX = 400 - 20;
    press(closeX, 5);
    EXPECT_EQ(frame.buttonState[kButtonClose], 2);
    EXPECT_TRUE(frame.HasCapture());
    native->events.nativeMouseMove(200, 150, kMkLButton);  // off the button, still pressed
    EXPECT_EQ(frame.buttonState[kButtonClose], 2);
    release(200, 150);
    EXPECT_EQ(frame.buttonState[kButtonClose], 0);
    EXPECT_TRUE(frame.Exists());
    EXPECT_FALSE(frame.HasCapture());
}

TEST_F(FrameFixture, ButtonReleaseActsOnlyWhenAllowed) {
    // The three points fall inside the buttons: 340 in 335 to 352, 360 in 354 to 371, and 380 in
    // 373 to 390.
    const int minimizeX = 400 - 60;
    const int maximizeX = 400 - 40;
    const int closeX = 400 - 20;
    frame.allow = false;
    for (int bx : {minimizeX, maximizeX, closeX}) {
        press(bx, 5);
        release(bx, 5);
    }
    EXPECT_FALSE(native->minimized);
    EXPECT_FALSE(native->maximized);
    EXPECT_TRUE(frame.Exists());

    frame.allow = true;
    press(maximizeX, 5);
    release(maximizeX, 5);
    EXPECT_TRUE(native->maximized);
    press(maximizeX, 5);
    release(maximizeX, 5);
    EXPECT_FALSE(native->maximized);  // toggles back
    press(minimizeX, 5);
    // The release only has to land on the same button, not on the same pixel.
    release(minimizeX + 2, 6);
    EXPECT_TRUE(native->minimized);
    // Close has to come last, because it destroys the window and sets the handle back to 0.
    press(closeX, 5);
    release(closeX, 5);
    EXPECT_FALSE(frame.Exists());
    EXPECT_EQ(frame.handle, 0u);
}

TEST_F(FrameFixture, HoverAndLeave) {
    move(400 - 20, 5);
    EXPECT_EQ(frame.buttonState[kButtonClose], 1);
    EXPECT_EQ(frame.buttonState[kButtonMinimize], 0);
    const int before = native->presents;
    // Moving straight from one button to another has to clear the old hover as well as set the new
    // one, with no leave event in between.
    move(400 - 60, 5);
    EXPECT_EQ(frame.buttonState[kButtonClose], 0);
    EXPECT_EQ(frame.buttonState[kButtonMinimize], 1);
    EXPECT_GT(native->presents, before);
    // Only the panel is presented again.
    EXPECT_EQ(native->lastPresent.x, 400 - 66);
    EXPECT_EQ(native->lastPresent.w, 58);
    EXPECT_EQ(native->lastPresent.h, 14);
    native->events.nativeMouseLeave();
    EXPECT_EQ(frame.buttonState[kButtonMinimize], 0);
}

// Points are chosen from the four-pixel band around the 400 x 300 frame. Clearing the left bit
// turns off only that side, so the bottom-right corner still sizes afterwards.
TEST_F(FrameFixture, SizingCursorsAndDrags) {
    frame.SetResizable(true);
    move(1, 150);
    EXPECT_EQ(native->cursor, ui::CursorShape::SizeWestEast);
    EXPECT_EQ(frame.hoverEdge, 1);
    move(1, 2);
    EXPECT_EQ(native->cursor, ui::CursorShape::SizeNorthWestSouthEast);
    move(200, 150);
    EXPECT_EQ(native->cursor, ui::CursorShape::Arrow);
    frame.SetResizeEdges(0xFF & ~kEdgeBitLeft);
    move(1, 150);
    EXPECT_EQ(native->cursor, ui::CursorShape::Arrow);

    // A press on the bottom-right corner starts the window system's resize.
    native->systemMoves = true;
    press(398, 298);
    EXPECT_EQ(frame.dragMode, 8);
    EXPECT_EQ(native->resizeEdge, 8);
    release(398, 298);
    EXPECT_EQ(frame.dragMode, 0);
    // A press on the interior, away from edges and buttons, starts a move instead of a resize.
    press(200, 150);
    EXPECT_EQ(frame.dragMode, kDragMove);
    EXPECT_TRUE(native->moveStarted);
    release(200, 150);
}

TEST_F(FrameFixture, FallbackResizeKeepsMinimumTrackSize) {
    frame.SetResizable(true);
    frame.SetMinTrackSize(300, 0);  // 0 keeps the height limit
    EXPECT_EQ(frame.minTrackWidth, 300);
    EXPECT_EQ(frame.minTrackHeight, 80);
    native->systemMoves = false;  // no window manager: the toolkit drags
    press(399, 150);              // right edge
    EXPECT_EQ(frame.dragMode, 2);
    // The pointer went from 399 to 100, which would give a width of 400 - 299 = 101; the minimum
    // holds it at 300.
    drag(100, 150);
    EXPECT_EQ(frame.width, 300);
    // The width is worked out from where the press began, not from the clamped width: 400 + (450 -
    // 399) = 451. Adding the last step of 350 to the clamped 300 would give 650 and tear the edge
    // away from the pointer.
    drag(450, 150);
    EXPECT_EQ(frame.width, 451);  // the edge follows the pointer from where it was pressed
    release(450, 150);
    EXPECT_EQ(frame.dragMode, 0);

    // The limits the frame reports, with 0 maximum meaning the work area.
    MinMaxInfo info;
    // The message carries the address of `info` in its last argument, and the frame fills the
    // structure in place.
    frame.WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(info.minTrackW, 300);
    EXPECT_EQ(info.minTrackH, 80);
    EXPECT_EQ(info.maxTrackW, 1920);
    EXPECT_EQ(info.maxTrackH, 1040);
    EXPECT_EQ(info.maxSizeH, 1040);
    // The 0 again stands for the work area, so only the width limit changes.
    frame.SetMaxTrackSize(800, 0);
    frame.WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(info.maxTrackW, 800);
    EXPECT_EQ(info.maxTrackH, 1040);
}

// The press leaves the pointer at (300, 150) on the screen and the drag at (330, 140). That is 30
// right and 10 up, so the frame goes from (100, 50) to (130, 40).
TEST_F(FrameFixture, FallbackMoveFollowsPointer) {
    press(200, 100);
    EXPECT_EQ(frame.dragMode, kDragMove);
    drag(230, 90);
    EXPECT_EQ(frame.x, 130);
    EXPECT_EQ(frame.y, 40);
    // An event queued before the move still carries coordinates relative to
    // where the window stood; the pointer has not moved on the screen.
    native->events.nativeMouseMove(230, 90, kMkLButton);
    EXPECT_EQ(frame.x, 130);
    EXPECT_EQ(frame.y, 40);
    release(200, 100);
    EXPECT_EQ(frame.dragMode, 0);
}

TEST_F(FrameFixture, ResizeRecreatesCanvas) {
    EXPECT_EQ(frame.canvas.width, 400);
    EXPECT_TRUE(frame.canvas.surfaceBacked);
    // The canvas has to follow the new size, as painting goes into it before it is presented.
    frame.SetSize(520, 240);
    EXPECT_EQ(frame.canvas.width, 520);
    EXPECT_EQ(frame.canvas.height, 240);
    // The move message carries signed coordinates.
    frame.SetPosition(-30, -5);
    EXPECT_EQ(frame.x, -30);
    EXPECT_EQ(frame.y, -5);
}

TEST_F(FrameFixture, ModalLoopRunsIdleUntilClosed) {
    // The fake loop calls the idle handler until the frame reports itself done. The third pass
    // destroys the window, so exactly three passes are counted.
    frame.RunModalLoop();
    EXPECT_EQ(frame.idles, 3);
    EXPECT_FALSE(frame.Exists());
}

// The expected faces come from adding whole 32-bit values, with carries running from one colour
// channel into the next: for close, 0x40 + 0xE0 leaves 0x20 in blue and carries into green, and so
// on to 0x603020.
TEST_F(FrameFixture, PaintShowsTheFrameLook) {
    frame.RepaintAll();
    const CImage32& c = frame.canvas;
    EXPECT_EQ(c.GetPixel(0, 0), 0xFF000000u);  // outer black frame
    EXPECT_EQ(c.GetPixel(399, 299), 0xFF000000u);
    // The close button face: base 0xFF404040 + 0x1FEFE0 under the pen frame.
    EXPECT_EQ(c.GetPixel(400 - 18, 10), 0xFF603020u);
    // Minimize face: window colour + 0x202020.
    EXPECT_EQ(c.GetPixel(400 - 58, 10), 0xFF202020u);
    EXPECT_EQ(native->lastPresent.w, 400);
}

// Logs each message before the base class handles it. Paint is left out because repaints would
// upset the exact counts the tests compare. It captures the mouse on a press, gives it back on the
// release, and asks for the leave message on every move.
struct Probe : CWindowBase {
    std::vector<std::uint32_t> seen;
    MessageResult WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m != kMsgPaint) {
            seen.push_back(m);
        }
        if (m == kMsgLButtonDown) {
            SetCapture();
        } else if (m == kMsgLButtonUp) {
            ReleaseCapture();
        } else if (m == kMsgMouseMove) {
            TrackMouseLeave();
        }
        return CWindowBase::WindowProc(m, w, l);
    }
};

TEST_F(FrameFixture, ChildrenShareInput) {
    Probe child;
    child.SetRect(20, 30, 50, 20);
    ASSERT_TRUE(child.CreateChild(&frame));
    child.Show();
    // The child covers x 20 to 69 and y 30 to 49 of the frame, so this point is over it. The count
    // of one also shows that creating and showing the child logged nothing.
    move(25, 35);
    ASSERT_EQ(child.seen.size(), 1u);
    EXPECT_EQ(child.seen[0], kMsgMouseMove);
    move(200, 150);  // off the child: it hears that it was left
    EXPECT_EQ(child.seen.back(), kMsgMouseLeave);
    press(25, 35);
    native->events.nativeMouseMove(300, 200, kMkLButton);  // captured: the child still gets it
    EXPECT_EQ(child.seen.back(), kMsgMouseMove);
    release(300, 200);
    EXPECT_EQ(child.seen.back(), kMsgLButtonUp);
    EXPECT_FALSE(child.HasCapture());
    child.Hide(true);
    // Counted after hiding, so that messages raised by the hiding itself do not matter.
    const std::size_t count = child.seen.size();
    press(25, 35);
    release(25, 35);
    EXPECT_EQ(child.seen.size(), count);  // a hidden child gets nothing
    EXPECT_FALSE(child.shown);
}

TEST_F(FrameFixture, DoubleClicksOnlyForDoubleClickWindows) {
    Probe plain;
    Probe lists;
    lists.doubleClick = true;
    plain.SetRect(10, 30, 40, 20);
    lists.SetRect(60, 30, 40, 20);
    ASSERT_TRUE(plain.CreateChild(&frame));
    ASSERT_TRUE(lists.CreateChild(&frame));
    plain.Show();
    lists.Show();
    // Both presses arrive marked as double clicks. The window without `doubleClick` gets an
    // ordinary button-down message instead, so its quick second click is not lost.
    native->events.nativeMouseButton(ui::MouseButton::Left, true, true, 20, 35, kMkLButton);
    native->events.nativeMouseButton(ui::MouseButton::Left, false, false, 20, 35, 0);
    native->events.nativeMouseButton(ui::MouseButton::Left, true, true, 70, 35, kMkLButton);
    native->events.nativeMouseButton(ui::MouseButton::Left, false, false, 70, 35, 0);
    EXPECT_EQ(plain.seen, (std::vector<std::uint32_t>{kMsgLButtonDown, kMsgLButtonUp}));
    EXPECT_EQ(lists.seen, (std::vector<std::uint32_t>{kMsgLButtonDblClk, kMsgLButtonUp}));
    // A destroyed child leaves its parent's list and gets no more input.
    lists.DestroyPlatformWindow();
    EXPECT_EQ(frame.Children().size(), 1u);
    RepaintAllTopLevelWindows();
    EXPECT_EQ(GetWorkArea().h, 1040);
}

// Posting goes by handle, and delivery happens in PumpMessages. A post to a destroyed window's
// handle therefore finds no window and reaches nobody, even though the object still exists.
TEST_F(FrameFixture, PostedMessagesReachLiveWindowsOnly) {
    Probe target;
    target.SetRect(0, 0, 10, 10);
    ASSERT_TRUE(target.CreatePopup(nullptr, &frame));
    const WindowHandle handle = target.handle;
    EXPECT_EQ(fake.last().options.owner, frame.surface);
    EXPECT_TRUE(PostWindowMessage(handle, kMsgUser + 5, 1, 2));
    CWindowBase::PumpMessages();
    ASSERT_FALSE(target.seen.empty());
    EXPECT_EQ(target.seen.back(), kMsgUser + 5);
    target.DestroyPlatformWindow();
    const std::size_t count = target.seen.size();
    PostWindowMessage(handle, kMsgUser + 6, 0, 0);
    CWindowBase::PumpMessages();
    EXPECT_EQ(target.seen.size(), count);
    EXPECT_EQ(FindWindowObject(handle), nullptr);
    // Created again, it gets a new handle.
    ASSERT_TRUE(target.CreateShadowPopup(nullptr));
    // A fresh handle keeps messages still addressed to the old one from reaching the window in its
    // new life.
    EXPECT_NE(target.handle, handle);
}

// Uses no fixture, so no window system is installed. Showing has to fail without losing the
// rectangle set beforehand.
TEST(WindowWithoutSystem, CreationFailsAndValuesAreKept) {
    CFrameWindow frame;
    frame.SetRect(1, 2, 300, 100);
    EXPECT_FALSE(frame.ShowFrame(nullptr, nullptr, 4));
    EXPECT_FALSE(frame.Exists());
    EXPECT_EQ(frame.width, 300);
    frame.Present();  // nothing to present into: no effect
    EXPECT_FALSE(frame.IsVisible());
}

}  // namespace
