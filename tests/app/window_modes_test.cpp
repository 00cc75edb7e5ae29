/*
 * Checks how a display back end is chosen and how the windows switch between full mode, mini mode
 * and the tray. The first test passes chooseDisplay its three values as arguments. The others
 * share a fixture that shows toolkit windows on a fake window system, registers them in a
 * WindowGroup and lets WindowModes act on them. Input comes as direct calls, fake tray clicks or
 * menu messages to the owner, whose tray callbacks lead to modes; results are read from the
 * windows, settings() and the close counters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/display_choice.h"
#include "app/window_modes.h"
#include "core/settings.h"
#include "lyrics/lyric_model.h"
#include "player/player_controller.h"
#include "support/fake_playback_graph.h"
#include "toolkit/frame_window.h"
#include "toolkit/windows/fake_window_system.h"
#include "toolkit/windows/owner_window.h"
#include "toolkit/windows/window_group.h"
#include "ui/minibar/mini_bar.h"

namespace {

TEST(DisplayChoice, XWaylandWhereItCan) {
    struct Case {
        const char* name;
        const char* wayland;
        const char* display;
        const char* platform;
        bool forceXcb, snapping;
    };
    // X is forced only when a Wayland and an X display are both set and no platform is chosen:
    // wayland-0 with :1 forces it, and adding the platform "wayland" stops that. Snapping is off
    // just where the program ends up on Wayland itself.
    const Case cases[] = {
        {"plain X11", nullptr, ":0", nullptr, false, true},
        {"Wayland with XWayland", "wayland-0", ":1", nullptr, true, true},
        {"Wayland without an X server", "wayland-0", nullptr, nullptr, false, false},
        {"empty variables are unset", "", ":0", "", false, true},
        {"the user's choice stands", "wayland-0", ":1", "wayland", false, false},
        {"offscreen", nullptr, nullptr, "offscreen", false, true},
    };
    for (const Case& c : cases) {
        const DisplayChoice choice = chooseDisplay(c.wayland, c.display, c.platform);
        EXPECT_EQ(choice.forceXcb, c.forceXcb) << c.name;
        EXPECT_EQ(choice.snapping, c.snapping) << c.name;
    }
}

struct ModesFixture : ::testing::Test {
    // Order matters: members are built top down and destroyed in reverse, so the fake window
    // system is there before the first window and outlives the last, and modes is given a group,
    // owner, player and bar that already exist.
    ScopedFakeWindowSystem fake;
    FakeGraph graph;
    FakeClock clock;
    PlayerController controller{graph, clock};
    LyricModel lyrics;
    WindowGroup group;
    OwnerWindow owner;
    CFrameWindow player, sibling, playlist, listManager;
    MiniBar bar{controller, graph, lyrics};
    WindowModes modes{group, owner, player, bar};
    int closes = 0;

    void show(CFrameWindow& w, int x, int y, int width, int height) {
        w.SetRect(x, y, width, height);
        ASSERT_TRUE(w.ShowFrame(nullptr, nullptr, 0));
    }
    void SetUp() override {
        ToolkitStartup();
        // Settings are global, so a minibarW left by an earlier test would otherwise carry over.
        settings() = Settings{};
        ASSERT_TRUE(owner.Create());
        owner.Follow(400, 400, 410, 68);
        // Three windows stacked edge to edge: each top is the one above plus its height, 400 + 68
        // = 468 and 468 + 68 = 536. The list manager stands apart.
        show(player, 400, 400, 410, 68);
        show(sibling, 400, 468, 410, 68);
        show(playlist, 400, 536, 410, 300);
        show(listManager, 900, 100, 600, 400);
        group.setOwner(&owner);
        group.setSibling(&sibling);
        GroupMember main;
        main.defaultRect = [] { return OwnerWindow::DefaultRect(); };
        group.add(GroupRole::Player, player, main);
        group.add(GroupRole::Playlist, playlist);
        GroupMember manager;
        manager.modeRects = true;
        group.add(GroupRole::ListManager, listManager, manager);
        GroupMember mini;
        mini.resetPosition = [] { settings().minibarW = 0; };
        group.add(GroupRole::MiniBar, bar, mini);
        WindowModes::Hooks hooks;
        hooks.closeMain = [this] { ++closes; };
        modes.setHooks(hooks);
        // Without these two callbacks a tray click or tray command would stop at the owner and not
        // reach modes.
        owner.onTrayClick = [this] { modes.trayClick(); };
        owner.onTrayCommand = [this](int command) { modes.trayCommand(command); };
        ASSERT_TRUE(owner.AddTrayIcon());
    }
};

TEST_F(ModesFixture, MiniModeHidesEverythingAndBringsBackWhatWasShown) {
    // One window is hidden beforehand, so a return that simply showed the whole group would fail
    // the last check.
    playlist.Hide(true);
    modes.enterMiniMode();
    ASSERT_TRUE(bar.Exists());
    EXPECT_EQ(bar.x, 400);  // first use: the player's place and width
    EXPECT_EQ(bar.width, 410);
    for (CWindowBase* w : {static_cast<CWindowBase*>(&owner), static_cast<CWindowBase*>(&player),
                           static_cast<CWindowBase*>(&sibling), static_cast<CWindowBase*>(&listManager)}) {
        EXPECT_FALSE(w->IsVisible());
    }
    // The windows are hidden by now; if this second entry recorded that as the state to bring
    // back, leaving would show none of them.
    modes.enterMiniMode();  // toggled fast: still one bar
    modes.leaveMiniMode();
    modes.leaveMiniMode();
    EXPECT_FALSE(bar.Exists());
    EXPECT_TRUE(owner.IsVisible());
    EXPECT_TRUE(player.IsVisible());
    EXPECT_TRUE(sibling.IsVisible());
    EXPECT_TRUE(listManager.IsVisible());
    EXPECT_FALSE(playlist.IsVisible());  // hidden before: stays hidden
}

TEST_F(ModesFixture, ListManagerKeepsOneRectanglePerMode) {
    modes.enterMiniMode();
    listManager.SetRect(50, 60, 300, 200);  // moved while in mini mode
    modes.leaveMiniMode();
    EXPECT_EQ(listManager.x, 900);  // back at its full-mode rectangle
    EXPECT_EQ(listManager.width, 600);
    modes.enterMiniMode();
    EXPECT_EQ(listManager.x, 50);  // and at the moved one next time
    EXPECT_EQ(listManager.width, 300);
    // Mini mode is on here, yet the stored full-mode rectangle keeps x = 900 and is not
    // overwritten by the 50 in use.
    EXPECT_EQ(group.modeRects(GroupRole::ListManager).normal.x, 900);
}

TEST_F(ModesFixture, TrayClicksMinimiseAndShow) {
    EXPECT_EQ(fake.system.trayTip, "Lumisto");
    fake.system.trayClicked(ui::MouseButton::Left);
    EXPECT_FALSE(owner.IsVisible());
    EXPECT_FALSE(player.IsVisible());
    EXPECT_FALSE(sibling.IsVisible());
    fake.system.trayClicked(ui::MouseButton::Left);
    EXPECT_TRUE(owner.IsVisible());
    EXPECT_TRUE(player.IsVisible());
    EXPECT_TRUE(playlist.IsVisible());
    // The right button opens the tray menu at the pointer less (30, 80).
    fake.system.cursor = {1000, 700};
    fake.system.trayClicked(ui::MouseButton::Right);
    ASSERT_TRUE(owner.trayMenu().IsOpen());
    EXPECT_EQ(owner.trayMenu().ItemCount(), 5);
    EXPECT_EQ(owner.trayMenu().x, 970);
    fake.system.trayClicked(ui::MouseButton::Right);  // open already: no second one
    EXPECT_TRUE(owner.trayMenu().IsOpen());
    owner.trayMenu().CloseMenu();
    // In mini mode the tray brings the bar to the front instead.
    modes.enterMiniMode();
    fake.system.trayClicked(ui::MouseButton::Left);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_FALSE(player.IsVisible());
}

TEST_F(ModesFixture, WithoutATrayHostTheOwnerStaysMinimised) {
    // With no tray host there is no icon to click, so a hidden owner would leave no way back; it
    // stays visible but minimised, while the player still hides.
    fake.system.trayHost = false;
    modes.minimise();
    EXPECT_FALSE(player.IsVisible());
    EXPECT_TRUE(owner.IsVisible());
    EXPECT_TRUE(owner.IsMinimized());
    modes.restore();
    EXPECT_TRUE(player.IsVisible());
}

TEST_F(ModesFixture, ResetBringsTheOwnerBackToItsDefaultEvenWhenHidden) {
    modes.minimise();
    ASSERT_FALSE(owner.IsVisible());
    // Both are moved and widened to 600 while hidden, so finding them 410 wide at the default
    // place shows that reset also reaches hidden windows.
    owner.SetRect(5, 5, 600, 68);
    player.SetRect(5, 5, 600, 68);
    settings().minibarW = 480;
    // The message carries the menu id in the upper 16 bits and the command below them.
    SendWindowMessage(owner.handle, kMsgMenuSelection, kMenuSelectionWord,
                      (OwnerWindow::kTrayMenuId << 16) | OwnerWindow::kCmdResetPositions);
    const ui::Rect d = OwnerWindow::DefaultRect();
    EXPECT_TRUE(owner.IsVisible());
    EXPECT_EQ(owner.x, d.x);
    EXPECT_EQ(owner.y, d.y);
    EXPECT_EQ(owner.width, 410);
    EXPECT_EQ(player.x, d.x);
    EXPECT_EQ(player.width, 410);
    EXPECT_TRUE(player.IsVisible());
    EXPECT_EQ(settings().minibarW, 0);  // the bar is placed at the player next time
    // From mini mode, reset leaves it first.
    modes.enterMiniMode();
    modes.resetPositions();
    EXPECT_FALSE(bar.Exists());
    EXPECT_TRUE(player.IsVisible());
}

TEST_F(ModesFixture, ExitFromTheMiniBarClosesAndKeepsMiniModeForTheNextStart) {
    modes.enterMiniMode();
    listManager.SetRect(50, 60, 300, 200);
    // The close is requested without leaving mini mode first: player and owner stay hidden, but
    // the list manager already has its full-mode rectangle back.
    modes.exitFromMiniBar();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(modes.miniMode());  // still there at shutdown: "on" is stored
    EXPECT_FALSE(player.shown);
    EXPECT_FALSE(owner.shown);
    EXPECT_EQ(listManager.x, 900);  // saved at its full-mode rectangle
    // The tray's exit closes too; another menu's command is not the tray's.
    int trayCloses = 0;
    owner.onCloseRequest = [&trayCloses] { ++trayCloses; };
    SendWindowMessage(owner.handle, kMsgMenuSelection, kMenuSelectionWord,
                      (OwnerWindow::kTrayMenuId << 16) | OwnerWindow::kCmdExit);
    // The same exit command under menu id 3: of the two messages only the first may count, so the
    // total stays 1.
    SendWindowMessage(owner.handle, kMsgMenuSelection, kMenuSelectionWord, (3 << 16) | OwnerWindow::kCmdExit);
    EXPECT_EQ(trayCloses, 1);
}

}  // namespace
