#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/frame_window.h"
#include "toolkit/windows/docking.h"
#include "toolkit/windows/fake_window_system.h"
#include "toolkit/windows/window_group.h"

namespace {

const ui::Rect kScreen{0, 0, 1920, 1080};

TEST(Docking, SnapsProposalsToTheScreen) {
    struct Case {
        const char* name;
        ui::Rect proposal;
        int dragMode;
        ui::Rect expected;
    };
    const Case cases[] = {
        {"left edge within 16 lands on 0", {12, 300, 400, 68}, 9, {0, 300, 400, 68}},
        {"left edge 16 away still snaps", {-16, 300, 400, 68}, 9, {0, 300, 400, 68}},
        {"17 away stays", {17, 300, 400, 68}, 9, {17, 300, 400, 68}},
        {"right side to the last column", {1510, 300, 400, 68}, 9, {1520, 300, 400, 68}},
        {"top and bottom at once take the nearer", {500, 5, 400, 1070}, 9, {500, 0, 400, 1070}},
        // Resizing by the right border only widens; nothing else is near.
        {"right border resize near the edge", {800, 300, 1110, 68}, 2, {800, 300, 1120, 68}},
        // The side not being dragged can still move the window.
        {"right border resize, left side near 0", {10, 300, 1000, 68}, 2, {0, 300, 1000, 68}},
        {"left border resize keeps the right side", {8, 300, 600, 68}, 1, {0, 300, 608, 68}},
        // While moving, every correction moves: the size never changes.
        {"moving keeps the size", {3, 1015, 400, 68}, 9, {0, 1012, 400, 68}},
    };
    for (const Case& c : cases) {
        ui::Rect r = c.proposal;
        const bool changed = SnapToScreen(r, kScreen, kSnapDistance, c.dragMode);
        EXPECT_EQ(changed, r.x != c.proposal.x || r.y != c.proposal.y || r.w != c.proposal.w) << c.name;
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.w, c.expected.w) << c.name;
        EXPECT_EQ(r.h, c.expected.h) << c.name;
    }
}

TEST(Docking, SnapsToOtherWindowsAndSharesTheColumn) {
    const ui::Rect main{400, 400, 410, 68};  // right column 809, bottom row 467
    const std::vector<ui::Rect> others{main};
    // A left side near the main window's right side shares its column.
    ui::Rect r{815, 350, 300, 100};
    EXPECT_TRUE(SnapToRects(r, others, {815, 350, 300, 100}, kSnapDistance, 9, false));
    EXPECT_EQ(r.x, 809);
    EXPECT_EQ(r.y, 350);
    // A top near the bottom row shares the row.
    r = {410, 475, 410, 300};
    SnapToRects(r, others, r, kSnapDistance, 9, false);
    EXPECT_EQ(r.y, 467);
    EXPECT_EQ(r.x, 400);  // and the left sides line up
    // Out of reach: no correction at all.
    r = {900, 600, 100, 100};
    EXPECT_FALSE(SnapToRects(r, others, r, kSnapDistance, 9, false));
    // A touching reference gives no move corrections with the flag.
    r = {815, 350, 300, 100};
    EXPECT_FALSE(SnapToRects(r, others, {809, 350, 300, 100}, kSnapDistance, 9, true));

    // Moving keeps no edge correction, whatever the references offer.
    SnapCorrections c;
    CollectCorrections({815, 410, 300, 60}, main, kSnapDistance, 9, c);
    EXPECT_EQ(c.left, kNoCorrection);
    EXPECT_EQ(c.right, kNoCorrection);
    EXPECT_EQ(c.top, kNoCorrection);
    EXPECT_EQ(c.bottom, kNoCorrection);
    EXPECT_EQ(c.moveX, -6);
}

TEST(Docking, TouchingNeedsASharedEdgeLine) {
    struct Case {
        const char* name;
        ui::Rect a, b;
        bool touching;
    };
    const Case cases[] = {
        {"shared column", {0, 0, 100, 50}, {99, 10, 100, 50}, true},
        {"shared row", {0, 0, 100, 50}, {20, 49, 30, 30}, true},
        {"one pixel apart", {0, 0, 100, 50}, {100, 10, 100, 50}, false},
        {"same left edge, overlapping", {0, 0, 100, 50}, {0, 20, 60, 60}, true},
        {"inside without a common line", {0, 0, 100, 50}, {10, 10, 20, 20}, false},
        {"far apart", {0, 0, 100, 50}, {500, 500, 100, 50}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsTouch(c.a, c.b), c.touching) << c.name;
    }
    ScopedFakeWindowSystem fake;
    CFrameWindow a;
    a.SetRect(0, 0, 100, 50);
    ASSERT_TRUE(a.ShowFrame(nullptr, nullptr, 0));
    EXPECT_FALSE(IsTouching(&a, &a)) << "same window";
    EXPECT_FALSE(IsTouching(&a, nullptr)) << "missing";
    CFrameWindow b;
    b.SetRect(99, 0, 100, 50);
    EXPECT_FALSE(IsTouching(&a, &b)) << "not created";
    ASSERT_TRUE(b.ShowFrame(nullptr, nullptr, 0));
    EXPECT_TRUE(IsTouching(&a, &b));
}

TEST(Docking, ScreenUnderTheCentre) {
    const std::vector<ui::Rect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_EQ(ScreenUnder({1800, 100, 400, 68}, screens).x, 1920);  // centre at 2000
    EXPECT_EQ(ScreenUnder({1700, 100, 400, 68}, screens).x, 0);
    EXPECT_EQ(ScreenUnder({-900, 100, 400, 68}, screens).x, 0);  // off every screen: the nearest
}

// A group of real toolkit windows on the fake window system.
struct GroupFixture : ::testing::Test {
    ScopedFakeWindowSystem fake;
    WindowGroup group;
    CFrameWindow main, playlist, equaliser, video, popUp;
    std::vector<int> wheel;

    void show(CFrameWindow& w, int x, int y, int width, int height) {
        w.SetRect(x, y, width, height);
        ASSERT_TRUE(w.ShowFrame(nullptr, nullptr, 0));
    }
    void SetUp() override {
        ToolkitStartup();
        show(main, 400, 400, 410, 68);
        show(playlist, 400, 467, 410, 300);   // shares the main window's bottom row
        show(equaliser, 809, 467, 300, 120);  // touches the playlist window only
        show(video, 400, 100, 410, 299);      // one pixel above the main window
        GroupMember player;
        player.wheel = [this](int steps) { wheel.push_back(steps); };
        group.add(GroupRole::Player, main, player);
        group.add(GroupRole::Playlist, playlist);
        group.add(GroupRole::Equaliser, equaliser);
        group.add(GroupRole::Video, video);
    }
    // The toolkit's move loop with the pointer at screen (sx, sy) after a
    // press at (px, py) of `w`.
    void drag(CFrameWindow& w, int px, int py, int sx, int sy) {
        FakeNativeWindow& native = *static_cast<FakeNativeWindow*>(w.surface);
        fake.system.cursor = {w.x + px, w.y + py};
        native.events.nativeMouseButton(ui::MouseButton::Left, true, false, px, py, kMkLButton);
        fake.system.cursor = {sx, sy};
        native.events.nativeMouseMove(sx - w.x, sy - w.y, kMkLButton);
    }
    void release(CFrameWindow& w) {
        static_cast<FakeNativeWindow*>(w.surface)->events.nativeMouseButton(ui::MouseButton::Left, false, false, 1, 1,
                                                                            0);
    }
};

TEST_F(GroupFixture, MainWindowTakesItsDockedChainAlong) {
    EXPECT_TRUE(main.ownMoveLoop);
    drag(main, 200, 30, 700, 330);  // 100 right, 100 up
    EXPECT_EQ(main.x, 500);
    EXPECT_EQ(main.y, 300);
    EXPECT_EQ(playlist.x, 500);  // docked
    EXPECT_EQ(playlist.y, 367);
    EXPECT_EQ(equaliser.x, 909);  // docked through the playlist window
    EXPECT_EQ(equaliser.y, 367);
    EXPECT_EQ(video.x, 400);  // one pixel away: stays
    EXPECT_EQ(video.y, 100);
    release(main);

    // A window manager's own move arrives afterwards; the docked set follows.
    main.SetPosition(520, 310);
    group.MainWindowMoved(main);
    EXPECT_EQ(playlist.x, 520);
    EXPECT_EQ(equaliser.y, 377);
    EXPECT_EQ(video.x, 400);
}

TEST_F(GroupFixture, OtherWindowsSnapToTheGroupAndTheScreen) {
    // The video window dragged so its bottom row comes near the main window's
    // top row: it joins that row.
    drag(video, 100, 100, 505, 205);  // proposal (405, 105): bottom row 403
    EXPECT_EQ(video.y + video.height - 1, main.y);
    EXPECT_EQ(video.x, 400);  // and lines up with the main window's left side
    release(video);
    // Not the active window, and not dragged by the toolkit: nothing changes.
    static_cast<FakeNativeWindow*>(playlist.surface)->visible = true;
    WindowPosChange change{3, 700, 410, 300, 0};
    group.remove(GroupRole::Equaliser);
    equaliser.Hide(true);
    group.OnPositionChanging(equaliser, change);
    EXPECT_EQ(change.x, 3);
}

TEST_F(GroupFixture, ModalStateDisablesTheGroupOnce) {
    EXPECT_TRUE(group.BeginModal());
    EXPECT_FALSE(main.IsEnabled());
    EXPECT_FALSE(equaliser.IsEnabled());
    EXPECT_FALSE(group.BeginModal());  // a second one changes nothing
    EXPECT_FALSE(main.IsEnabled());
    group.EndModal();
    EXPECT_TRUE(main.IsEnabled());
    EXPECT_TRUE(playlist.IsEnabled());
    EXPECT_TRUE(group.BeginModal());
    group.EndModal();
}

TEST_F(GroupFixture, WheelGoesToTheWindowUnderThePointer) {
    std::vector<int> playlistWheel;
    GroupMember list;
    list.wheel = [&playlistWheel](int steps) { playlistWheel.push_back(steps); };
    group.add(GroupRole::Playlist, playlist, list);
    group.RouteWheel(240, {500, 600});  // over the playlist window
    group.RouteWheel(-120, {10, 10});   // over no window: the main window's action
    EXPECT_EQ(playlistWheel, (std::vector<int>{2}));
    EXPECT_EQ(wheel, (std::vector<int>{-1}));
}

TEST_F(GroupFixture, MinimiseHidesTheGroupAndShowsItBack) {
    CFrameWindow owner;
    owner.SetRect(400, 400, 410, 68);
    ASSERT_TRUE(owner.ShowFrame(nullptr, nullptr, 0));
    group.setOwner(&owner);
    playlist.Hide(true);  // hidden by the user: stays hidden
    group.HideGroup(true);
    EXPECT_FALSE(main.IsVisible());
    EXPECT_FALSE(owner.IsVisible());
    EXPECT_TRUE(main.shown);  // the shown flags are kept
    group.ShowGroup();
    EXPECT_TRUE(owner.IsVisible());
    EXPECT_TRUE(main.IsVisible());
    EXPECT_TRUE(video.IsVisible());
    EXPECT_FALSE(playlist.IsVisible());

    // Without a tray host the owner stays minimised, never hidden.
    group.HideGroup(false);
    EXPECT_TRUE(owner.IsVisible());
    EXPECT_TRUE(owner.IsMinimized());
    EXPECT_FALSE(main.IsVisible());
    group.ShowGroup();
    EXPECT_FALSE(owner.IsMinimized());
    EXPECT_TRUE(main.IsVisible());
}

}  // namespace
