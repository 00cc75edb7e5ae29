// The video window on the offscreen platform with a simulated graph and a
// clock the test moves: where it stands and how it follows the main window,
// its edges, its modes and its two closing cases, the double-click area,
// the lyric panel's drag and the offset read-out, frames from the mailbox,
// and what a paused player costs.
#include "ui/video/video_window.h"

#include <gtest/gtest.h>

#include "support/fake_playback_graph.h"
#include "ui/lyrics/offset_indicator.h"
#include "ui/video/gui/video_window_fixture.h"

namespace {

using namespace video_test;

// Each channel within 4 (a scaled picture loses a little).
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 4) {
            return false;
        }
    }
    return true;
}

// The cover of the fixture (0xFF3060C0) as the window draws it, darkened.
bool bluish(std::uint32_t c) {
    return (c & 0xFF) > 0x60 && (c & 0xFF) > ((c >> 16) & 0xFF) + 0x30;
}

class VideoWindowTest : public ::testing::Test {
protected:
    VideoWindowTest() : controller(graph, clock), window(graph, controller, lyrics, nullptr, clock) {}

    void SetUp() override {
        offscreenWindows();
        settings() = Settings{};
        settings().toolTips = true;
        settings().videoWindowLocked = true;
        oneCover(0xFF3060C0);
        controller.setPlaylist(&list);
        PlayerViews views;
        views.placeVideo = [this] { window.placeVideo(); };
        controller.setViews(views);
        window.setHooks(main.hooks());
        ASSERT_TRUE(window.create(nullptr, main.rect));
        CWindowBase::PumpMessages();
    }
    void TearDown() override {
        window.DestroyPlatformWindow();
        CWindowBase::PumpMessages();
    }

    // A file of `seconds`, with a video stream when `video`, playing.
    void play(bool video, int seconds = 60) {
        MediaItem item;
        item.path = video ? "/v/clip.mkv" : "/m/song.flac";
        graph.durations[item.path] = static_cast<std::int64_t>(seconds) * 10000000;
        if (video) {
            graph.videoPaths.insert(item.path);
        }
        list.append(item);
        ASSERT_TRUE(controller.playItem(list.count() - 1));
    }
    // One 40-ms tick: the graph moves on while it runs.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.now += 40;
            graph.advanceTime(400000);
            controller.tick();
            window.tick();
        }
    }
    void deliver(int w, int h, std::uint32_t colour) {
        graph.deliverFrame(w, h, colour);
        CWindowBase::PumpMessages();
    }
    ImageRect area() const { return window.videoArea(); }

    FakeClock clock;
    FakeGraph graph;
    Playlist list;
    PlayerController controller;
    LyricModel lyrics;
    MainWindowStandIn main;
    VideoWindow window;
};

TEST_F(VideoWindowTest, AttachedItStandsOnTheMainWindowAndFollowsIt) {
    EXPECT_EQ(window.text, "WIN_VIDEO");
    // On top of the main window: its x and width, the bottom row shared.
    EXPECT_TRUE(sameRect(rectOf(window), {100, 400 - 280 + 1, 480, 280}));
    EXPECT_TRUE(window.IsVisible());
    main.rect = {150, 450, 500, 68};
    window.followMain(main.rect);
    EXPECT_TRUE(sameRect(rectOf(window), {150, 450 - 279, 500, 280}));

    // The attach handle detaches it; a detached window stays put.
    clickCentre(window, video_layout::attachHandle(window.width, window.height));
    EXPECT_FALSE(window.attached());
    EXPECT_FALSE(settings().videoWindowLocked);
    window.followMain({0, 600, 400, 68});
    EXPECT_TRUE(sameRect(rectOf(window), {150, 171, 500, 280}));
    // The main window's control 1 attaches it again, at the main window.
    window.toggleAttached();
    EXPECT_TRUE(sameRect(rectOf(window), {150, 171, 500, 280}));
    main.rect = {0, 600, 400, 68};
    window.toggleAttached();
    window.toggleAttached();
    EXPECT_TRUE(sameRect(rectOf(window), {0, 321, 400, 280}));
    EXPECT_GE(main.repaints, 3);

    // Control 9 hides it (detaching, remembered) and shows it attached.
    window.toggleShown();
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(window.attached());
    window.toggleShown();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(window.attached());
}

TEST_F(VideoWindowTest, ItsBottomEdgeStaysWhileItsBottomCornersResize) {
    struct Case {
        int x, y;
        ui::CursorShape cursor;
    };
    const int w = window.width;
    const int h = window.height;
    const Case cases[] = {
        {w / 2, h - 2, ui::CursorShape::Arrow},                   // the bottom edge
        {1, h - 2, ui::CursorShape::SizeNorthEastSouthWest},      // bottom left
        {w - 2, h - 2, ui::CursorShape::SizeNorthWestSouthEast},  // bottom right
        {w / 2, 1, ui::CursorShape::SizeNorthSouth},              // the top edge
        {1, h / 2, ui::CursorShape::SizeWestEast},                // the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        mouse(window, MouseAction::Move, c.x, c.y);
        EXPECT_EQ(ui::testhooks::cursorShape(*window.surface), c.cursor);
    }
    MinMaxInfo limits;
    window.WindowProc(kMsgGetMinMaxInfo, 0, reinterpret_cast<std::intptr_t>(&limits));
    EXPECT_EQ(limits.minTrackW, 282);
    EXPECT_EQ(limits.minTrackH, 202);
}

TEST_F(VideoWindowTest, TheTwoClosingCasesAndTheThird) {
    const int closeX = window.width - 18;
    // Attached: closing it closes the player (positions saved first).
    click(window, closeX, 7);
    EXPECT_EQ(main.savedPositions, 1);
    EXPECT_EQ(main.closes, 1);
    EXPECT_TRUE(window.IsVisible());

    // Alone (command 3): the main window hides, the owner stands where the
    // video window does; closing brings the main window back attached.
    clickCentre(window, video_layout::controlButton(window.width, window.height));
    EXPECT_TRUE(window.videoOnly());
    EXPECT_FALSE(main.visible);
    EXPECT_FALSE(window.attached());
    ASSERT_FALSE(main.owner.empty());
    EXPECT_TRUE(sameRect(main.owner.back(), rectOf(window)));
    // The attach handle does nothing alone; a move takes the owner along.
    clickCentre(window, video_layout::attachHandle(window.width, window.height));
    EXPECT_FALSE(window.attached());
    window.SetPosition(300, 50);
    CWindowBase::PumpMessages();
    EXPECT_TRUE(sameRect(main.owner.back(), rectOf(window)));
    click(window, closeX, 7);
    EXPECT_FALSE(window.videoOnly());
    EXPECT_TRUE(main.visible);
    EXPECT_TRUE(window.attached());
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(sameRect(rectOf(window), {100, 121, 480, 280}));
    EXPECT_TRUE(sameRect(main.owner.back(), main.rect));
    EXPECT_EQ(main.closes, 1);

    // Detached: closing only hides it, and tells the main window.
    window.setAttached(false);
    click(window, closeX, 7);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_TRUE(window.Exists());
    EXPECT_EQ(main.closings, 1);
    EXPECT_EQ(main.closes, 1);
}

TEST_F(VideoWindowTest, ADoubleClickInsideTheVideoAreaFillsTheScreen) {
    play(true);
    const ui::Rect before = rectOf(window);
    const int w = window.width;
    const int h = window.height;
    struct Case {
        int x, y;
        bool full;
    };
    const Case cases[] = {{4, 100, false},     {5, 100, true},     {100, 20, false},     {100, 21, true},
                          {w - 5, 100, false}, {w - 6, 100, true}, {100, h - 31, false}, {100, h - 32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        mouse(window, MouseAction::DoubleClick, c.x, c.y, true);
        mouse(window, MouseAction::Release, c.x, c.y);
        CWindowBase::PumpMessages();
        EXPECT_EQ(window.fullScreen(), c.full);
        EXPECT_EQ(graph.isFullScreen(), c.full);
        if (c.full) {
            EXPECT_TRUE(window.IsFullScreen());
            EXPECT_TRUE(sameRect(window.normalRect(), before));
            // The picture fills the window; it goes there at that size.
            EXPECT_TRUE(sameRect(rectOf(window), {0, 0, window.width, window.height}) || window.x == 0);
            EXPECT_EQ(graph.placements.back()[2], window.width);
            ui::testhooks::pressKey(*window.surface, kVkEscape, 0);
            CWindowBase::PumpMessages();
            EXPECT_FALSE(window.fullScreen());
            EXPECT_TRUE(sameRect(rectOf(window), before));
        }
    }
    // Without video there is nothing to fill the screen with.
    controller.closeMedia();
    mouse(window, MouseAction::DoubleClick, 100, 100, true);
    EXPECT_FALSE(window.fullScreen());
}

TEST_F(VideoWindowTest, FramesShowAsTheyArriveAndTheLastOneStays) {
    play(true);
    const ImageRect a = area();
    ASSERT_FALSE(graph.placements.empty());
    EXPECT_EQ(graph.placements.back()[2], a.width);
    EXPECT_EQ(graph.placements.back()[3], a.height);
    const int cx = a.left + a.width / 2;
    const int cy = a.top + a.height / 2;
    // The cover shows until the first frame.
    tick(60);
    const int coverX = a.left + 16 + 48;
    const int coverY = a.top + 28 + 48;
    EXPECT_TRUE(bluish(shown(window, coverX, coverY)));
    deliver(a.width, a.height, 0xFFE01020);
    EXPECT_TRUE(window.videoVisible());
    EXPECT_EQ(shown(window, cx, cy), 0xFFE01020u);
    EXPECT_EQ(shown(window, coverX, coverY), 0xFFE01020u);  // over the cover's place
    // A frame of another size is fitted into the area, on black.
    deliver(64, 48, 0xFF2040F0);
    EXPECT_TRUE(near(shown(window, cx, cy), 0xFF2040F0));
    EXPECT_EQ(shown(window, a.left + 1, cy), 0xFF000000u);
    const int taken = graph.framesTaken;

    // Hidden, a frame is taken and kept but not drawn; shown again, the
    // window draws it.
    window.Hide(false);
    deliver(a.width, a.height, 0xFF10C010);
    EXPECT_EQ(graph.framesTaken, taken + 1);
    window.Show();
    window.RepaintAll();
    CWindowBase::PumpMessages();
    EXPECT_EQ(shown(window, cx, cy), 0xFF10C010u);
    // A repaint draws the last frame again.
    window.Repaint();
    EXPECT_EQ(shown(window, cx, cy), 0xFF10C010u);

    // The file closes: the cover comes back, and nothing of a frame that
    // arrives afterwards.
    controller.closeMedia();
    tick();
    EXPECT_FALSE(window.videoVisible());
    EXPECT_TRUE(bluish(shown(window, coverX, coverY)));
    deliver(a.width, a.height, 0xFFFFFFFF);
    EXPECT_FALSE(window.videoVisible());
    EXPECT_TRUE(bluish(shown(window, coverX, coverY)));
}

TEST_F(VideoWindowTest, ResizingWhilePlayingPlacesTheVideoAFewTimes) {
    play(true);
    const std::size_t before = graph.placements.size();
    // One second of continuous resizing, a size step every 10 ms.
    for (int i = 0; i < 100; ++i) {
        clock.now += 10;
        window.SetSize(480 + i, 280 + i / 2);
        CWindowBase::PumpMessages();
        if (i % 4 == 3) {
            window.tick();
        }
    }
    tick(2);
    const std::size_t placed = graph.placements.size() - before;
    EXPECT_GE(placed, 2u);
    EXPECT_LE(placed, 6u);
    EXPECT_EQ(graph.placements.back()[2], window.videoArea().width);
    EXPECT_EQ(graph.placements.back()[3], window.videoArea().height);
}

TEST_F(VideoWindowTest, DraggingTheLyricsSeeksAndTheWheelShiftsTheirTiming) {
    loadTenLines(lyrics);
    play(false, 12);
    graph.seek(9600000);
    tick(20);
    const ImageRect l = window.lyricArea();
    ASSERT_EQ(lyrics.display().panelSurface, &window.canvas);
    EXPECT_EQ(lyrics.display().panelRect.x, l.left);
    EXPECT_EQ(lyrics.display().panelRect.width, l.width);

    // Pressed in the lyric area and moved 30 pixels up: line 6 under the
    // drag, the hand cursor, and a seek to the drag time on release.
    const int px = l.left + 40;
    const int py = l.top + 100;
    lyrics.display().playheadX = 100;
    mouse(window, MouseAction::Move, px, py);
    mouse(window, MouseAction::Press, px, py, true);
    ASSERT_TRUE(window.dragging());
    mouse(window, MouseAction::Move, px, py - 30, true);
    tick();
    EXPECT_EQ(ui::testhooks::cursorShape(*window.surface), ui::CursorShape::Hand);
    EXPECT_EQ(lyrics.display().currentEntry, 6);
    EXPECT_EQ(lyrics.display().lastPosition, 7500);
    mouse(window, MouseAction::Release, px, py - 30);
    EXPECT_FALSE(window.dragging());
    EXPECT_EQ(ui::testhooks::cursorShape(*window.surface), ui::CursorShape::Arrow);
    ASSERT_FALSE(graph.seeks.empty());
    EXPECT_EQ(graph.seeks.back(), 7500 * 10000);
    // Left of the lyric area a press moves the window instead.
    mouse(window, MouseAction::Press, l.left - 10, py, true);
    EXPECT_FALSE(window.dragging());
    mouse(window, MouseAction::Release, l.left - 10, py);

    // Over the read-out the wheel moves the lyrics 250 ms a notch and the
    // help names it.
    const ImageRect box = offsetIndicatorBox(lyrics.offset(), window.width - 4);
    const int bx = box.left + box.width / 2;
    mouse(window, MouseAction::Move, bx, 33);
    tick(3);
    EXPECT_EQ(main.help.back(), std::make_pair(5, 1));
    const auto readout = [this, &box] {
        std::uint64_t sum = 0;
        for (int y = 30; y < 37; ++y) {
            for (int x = box.left - 7; x < box.left + box.width; ++x) {
                sum = sum * 31 + window.canvas.GetPixel(x, y);
            }
        }
        return sum;
    };
    const std::uint64_t before = readout();
    SendWindowMessage(window.handle, kMsgMouseWheel, static_cast<std::uintptr_t>(120) << 16, MakePointParam(bx, 33));
    EXPECT_EQ(std::abs(lyrics.offset()), 250);
    tick();
    EXPECT_NE(readout(), before);
    mouse(window, MouseAction::Move, l.left + 40, 150);
    EXPECT_EQ(main.help.back(), std::make_pair(5, 2));
}

TEST_F(VideoWindowTest, APausedPlayerComposesNothing) {
    loadTenLines(lyrics);
    play(false, 12);
    // The cover comes to rest, the lines go by.
    tick(200);
    EXPECT_GT(window.composes(), 100);
    EXPECT_EQ(window.cover().phase(), 0);
    controller.pause();
    tick(30);  // the fade out
    ASSERT_FALSE(graph.running);
    const int composed = window.composes();
    tick(100);
    EXPECT_EQ(window.composes(), composed);
    EXPECT_FALSE(window.animating());
}

}  // namespace
