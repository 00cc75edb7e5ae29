/*
 * Checks the compact player strip from its arithmetic up to a live bar. The first tests call the
 * layout, hit-test and spectrum functions directly, with no window. The later ones create a bar on
 * a fake window system and feed native mouse events into its surface; the bar resolves them
 * against its layout and answers through hooks, which the fixture records. The settings are global
 * state that the bar both reads and writes, so the fixture resets them before each bar is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "lyrics/lyric_model.h"
#include "player/player_controller.h"
#include "support/fake_playback_graph.h"
#include "toolkit/windows/fake_window_system.h"
#include "ui/minibar/mini_bar.h"
#include "ui/minibar/mini_bar_display.h"
#include "ui/minibar/mini_bar_layout.h"

namespace {

// The text width is the stored width, or 240 when that is zero or negative, cut to what the fixed
// controls and the shortest position bar leave free. The smallest text width wins over that cut:
// at 410 both 240 and 100000 come down to the same limit, while at 200 the result is kMiniMinText.
TEST(MiniBarLayout, TextAreaKeepsTheBarUsable) {
    struct Case {
        const char* name;
        int width, tagWidth, expected;
    };
    const Case cases[] = {
        {"as stored", 600, 240, 240},
        {"no width stored takes the default", 600, 0, 240},
        {"a negative width too", 600, -7, 240},
        {"too wide for the bar", 410, 240, 410 - kMiniFixedWidth - kMiniMinPosition},
        {"far too wide", 410, 100000, 410 - kMiniFixedWidth - kMiniMinPosition},
        {"a narrow bar keeps the smallest", 200, 240, kMiniMinText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(miniTextWidth(c.width, c.tagWidth), c.expected) << c.name;
    }
    // Every piece fits between the edges, in order, without overlapping.
    for (const int w : {kMiniMinWidth, 410, 480, 1200}) {
        const MiniBarLayout l = miniBarLayout(w, 240);
        // Carries the right end of the previous piece, so a gap between neighbours passes and a
        // one-pixel overlap fails. The ids must stay listed in left-to-right order.
        int right = kMiniEdge;
        for (const int id : {kMiniStop, kMiniPrevious, kMiniPlay, kMiniNext, kMiniTime, kMiniPosition, kMiniDisplay}) {
            EXPECT_GE(l.target[id].left, right) << w << " " << id;
            right = l.target[id].left + l.target[id].width;
        }
        EXPECT_GE(l.text.left, right);
        EXPECT_GE(l.target[kMiniList].left, l.text.left + l.text.width);
        // Strictly greater, unlike the checks above: at least one free pixel must separate the
        // list button from the leave button.
        EXPECT_GT(l.target[kMiniLeave].left, l.target[kMiniList].left + kMiniButton);
        EXPECT_LE(l.target[kMiniLeave].left + kMiniSmallButton, w - kMiniEdge);
        EXPECT_GE(l.target[kMiniPosition].width, kMiniMinPosition);
        EXPECT_EQ(l.target[kMiniPosition].top, 13);
        EXPECT_EQ(l.target[kMiniPosition].top + l.target[kMiniPosition].height - 1, 20);
    }
}

TEST(MiniBarLayout, HitAreas) {
    // The literal coordinates below belong to this bar of 480 with a text width of 200; the pieces
    // further right are addressed relative to their own rectangles.
    const MiniBarLayout l = miniBarLayout(480, 200);
    const ImageRect leave = l.target[kMiniLeave];
    const ImageRect exit = l.target[kMiniExit];
    struct Case {
        const char* name;
        int x, y;
        bool playShown;
        int expected;
    };
    // Play and pause share one rectangle, and playShown alone decides which id a hit there
    // returns. The small leave button also accepts one pixel outside its rectangle, so left - 1
    // hits and left - 2 does not.
    const Case cases[] = {
        {"stop", 7, 5, true, kMiniStop},
        {"play while stopped", 40, 10, true, kMiniPlay},
        {"pause in the same place while playing", 40, 10, false, kMiniPause},
        {"next", 60, 12, true, kMiniNext},
        {"between the buttons", 21, 10, true, kMiniNone},
        {"leave", leave.left + 3, leave.top + 3, true, kMiniLeave},
        {"leave with a pixel of tolerance", leave.left - 1, leave.top - 1, true, kMiniLeave},
        {"two pixels off is nothing", leave.left - 2, leave.top + 3, true, kMiniNone},
        {"exit", exit.left + 4, exit.top + 7, true, kMiniExit},
        {"time, row 2", 80, 2, true, kMiniTime},
        {"time ends at row 19", 80, 20, true, kMiniNone},
        {"position bar rows 13-20", 130, 20, true, kMiniPosition},
        {"above the position bar", 130, 12, true, kMiniNone},
        {"display", l.target[kMiniDisplay].left + 1, 5, true, kMiniDisplay},
        {"list", l.target[kMiniList].left + 7, 10, true, kMiniList},
        {"text area", l.text.left + 10, 10, true, kMiniNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(miniTargetAt(l, c.playShown, c.x, c.y), c.expected) << c.name;
    }
    // The edge zone is four pixels deep on both sides: columns 0 to 3 and, on a bar of 480, 476 to
    // 479.
    EXPECT_TRUE(miniOnEdge(480, 3));
    EXPECT_TRUE(miniOnEdge(480, 476));
    EXPECT_FALSE(miniOnEdge(480, 4));
}

TEST(MiniDisplay, ModesAndTheSpectrumTrail) {
    EXPECT_EQ(mini_display::nextMode(3), 0);
    EXPECT_EQ(mini_display::nextMode(1), 2);
    EXPECT_EQ(mini_display::validMode(7), 3);  // a stored scope out of range counts as 3
    EXPECT_EQ(mini_display::validMode(-1), 3);
    // The argument is the number of fade steps still to go, so 16 is fully transparent and 0 fully
    // opaque.
    EXPECT_EQ(mini_display::fadeOpacity(16), 0);
    EXPECT_EQ(mini_display::fadeOpacity(0), 255);

    CImage32 image;
    ASSERT_TRUE(image.CreateImage(48, 17, true));
    image.Fill(0xFF000000);
    // Zero-filled, so every bar not set below has height 0, which still lights its bottom pixel.
    // Height 4 therefore lights five rows, 16 - 4 = 12 down to 16, and only a negative height
    // lights none.
    SpectrumBars bars{};
    bars[0] = 4;
    bars[1] = -2;
    mini_display::drawSpectrum(image, &bars, 0x00FF0000);
    // Bar 0: rows 12..16 lit, red growing towards the bottom; bar 1 (negative) none.
    EXPECT_EQ(image.GetPixel(2, 11) & 0xFFFFFF, 0u);
    EXPECT_GT((image.GetPixel(2, 16) >> 16) & 0xFF, (image.GetPixel(2, 12) >> 16) & 0xFF);
    EXPECT_EQ(image.GetPixel(6, 16) & 0xFFFFFF, 0u);       // bar 1 only: not drawn
    EXPECT_LT((image.GetPixel(8, 16) >> 16) & 0xFF, 16u);  // bar 2, height 0: one faint pixel
    EXPECT_GT((image.GetPixel(8, 16) >> 16) & 0xFF, 0u);
    // The trail darkens what was drawn before.
    const std::uint32_t lit = (image.GetPixel(2, 16) >> 16) & 0xFF;
    // Without bars nothing new is drawn, but the fade of the old picture still runs.
    mini_display::drawSpectrum(image, nullptr, 0x00FF0000);
    EXPECT_LT((image.GetPixel(2, 12) >> 16) & 0xFF, lit);
    // The fade may darken the colour only; the alpha has to stay opaque.
    EXPECT_EQ(image.GetPixel(2, 16) >> 24, 0xFFu);
}

// Member order matters: the fake window system is built before the bar and destroyed after it, and
// the graph, clock, controller and lyrics that the bar refers to outlive it as well.
struct MiniBarFixture : ::testing::Test {
    ScopedFakeWindowSystem fake;
    FakeGraph graph;
    FakeClock clock;
    PlayerController controller{graph, clock};
    Playlist list;
    LyricModel lyrics;
    MiniBar bar{controller, graph, lyrics};
    std::vector<int> commands;
    int leaves = 0, exits = 0;
    bool remaining = false;
    std::string rotating = "Second Song - The Testers";

    void SetUp() override {
        ToolkitStartup();
        settings() = Settings{};
        // The place has to be stored before create(), which takes the bar's position and width
        // from the settings.
        settings().minibarX = 100;
        settings().minibarY = 50;
        settings().minibarW = 480;
        controller.setPlaylist(&list);
        MiniBarHooks hooks;
        hooks.command = [this](int id) { commands.push_back(id); };
        hooks.leave = [this] { ++leaves; };
        hooks.exit = [this] { ++exits; };
        hooks.timeShowsRemaining = [this] { return remaining; };
        hooks.setTimeShowsRemaining = [this](bool r) { remaining = r; };
        hooks.rotatingText = [this] { return rotating; };
        bar.setHooks(std::move(hooks));
        ASSERT_TRUE(bar.create());
    }
    // The unchecked cast holds because the fake window system made the surface; call this only
    // while the bar is created.
    FakeNativeWindow& native() { return *static_cast<FakeNativeWindow*>(bar.surface); }
    // Moves first, as a real pointer would, then presses and releases at the same point. The
    // rectangle is read from the layout on each call, so it follows a resized bar.
    void click(int target) {
        const ImageRect r = bar.layout().target[target];
        native().events.nativeMouseMove(r.left + 2, r.top + 2, 0);
        native().events.nativeMouseButton(ui::MouseButton::Left, true, false, r.left + 2, r.top + 2, kMkLButton);
        native().events.nativeMouseButton(ui::MouseButton::Left, false, false, r.left + 2, r.top + 2, 0);
    }
};

TEST_F(MiniBarFixture, IsALayeredTopmostStripAtItsPlace) {
    EXPECT_EQ(bar.x, 100);
    EXPECT_EQ(bar.width, 480);
    EXPECT_EQ(bar.height, 24);
    EXPECT_TRUE(native().layered);
    EXPECT_TRUE(native().topmost);
    EXPECT_EQ(native().options.owner, nullptr);
    EXPECT_TRUE(lyrics.display().miniBarShown);
    EXPECT_EQ(lyrics.display().stripSurface != nullptr, true);
    // Moving or resizing the bar writes the new place straight back to the settings, without
    // waiting for it to close.
    bar.SetRect(120, 60, 500, 24);
    EXPECT_EQ(settings().minibarX, 120);
    EXPECT_EQ(settings().minibarW, 500);
    bar.destroy();
    EXPECT_FALSE(lyrics.display().miniBarShown);
    EXPECT_EQ(lyrics.display().stripSurface, nullptr);
}

TEST_F(MiniBarFixture, TheTenCommands) {
    // 1-5 and 10 run the main window's controls: stop 2, previous 3, play 4,
    // next 6, list 10 (pause 5 while playing, below).
    for (const int target : {kMiniStop, kMiniPrevious, kMiniPlay, kMiniNext, kMiniList}) {
        click(target);
    }
    EXPECT_EQ(commands, (std::vector<int>{2, 3, 4, 6, 10}));
    // Nothing is playing here, so the shared button offers play and pause cannot be clicked; the
    // command is run directly.
    bar.runCommand(kMiniPause);
    EXPECT_EQ(commands.back(), 5);
    click(kMiniLeave);
    EXPECT_EQ(leaves, 1);
    click(kMiniExit);
    EXPECT_EQ(exits, 1);
    // 8: the next display mode, faded in from the start.
    bar.displayCounter = 0;
    click(kMiniDisplay);
    // The first click wraps round to mode 0, as nextMode(3) does, and the second goes on to 1.
    // Each change restarts the fade at 16 steps.
    EXPECT_EQ(bar.displayMode, 0);
    EXPECT_EQ(settings().minibarScope, 0);
    EXPECT_EQ(bar.displayCounter, 16);
    click(kMiniDisplay);
    EXPECT_EQ(bar.displayMode, 1);
    // 9: elapsed and remaining time, the main window's setting.
    click(kMiniTime);
    EXPECT_TRUE(remaining);
    click(kMiniTime);
    EXPECT_FALSE(remaining);
    // A press on one target and a release on another runs nothing.
    const std::size_t before = commands.size();
    const ImageRect stop = bar.layout().target[kMiniStop];
    const ImageRect next = bar.layout().target[kMiniNext];
    native().events.nativeMouseMove(stop.left + 2, stop.top + 2, 0);
    native().events.nativeMouseButton(ui::MouseButton::Left, true, false, stop.left + 2, stop.top + 2, kMkLButton);
    native().events.nativeMouseButton(ui::MouseButton::Left, false, false, next.left + 2, next.top + 2, 0);
    EXPECT_EQ(commands.size(), before);
}

TEST_F(MiniBarFixture, HoverCapturesAndEdgesShowTheSizingCursor) {
    const ImageRect stop = bar.layout().target[kMiniStop];
    native().events.nativeMouseMove(stop.left + 1, stop.top + 1, 0);
    EXPECT_EQ(bar.hoverTarget(), kMiniStop);
    EXPECT_TRUE(native().captured);
    // The point lies above the bar, so only the capture taken on hovering brings this event; the
    // bar must then give the capture up.
    native().events.nativeMouseMove(300, -20, 0);  // captured: the bar hears of the pointer leaving
    EXPECT_EQ(bar.hoverTarget(), 0);
    EXPECT_FALSE(native().captured);
    // Column 2 is inside the four-pixel edge zone.
    native().events.nativeMouseMove(2, 12, 0);
    EXPECT_EQ(native().cursor, ui::CursorShape::SizeWestEast);
}

TEST_F(MiniBarFixture, TextAreaShowsTheRotatingTextWithoutLyrics) {
    bar.tick();
    EXPECT_EQ(bar.shownText(), rotating);
    // The hook reads this member whenever it is called, so the next tick picks up the new text.
    rotating = "Third Song";
    bar.tick();
    EXPECT_EQ(bar.shownText(), "Third Song");
    // The cover display asks for the current cover, the default picture
    // standing in for none.
    CImage32 cover;
    ASSERT_TRUE(cover.CreateImage(8, 8, true));
    cover.Fill(0xFF00FF00);
    int asked = 0;
    bar.hooks().currentCover = [&] {
        ++asked;
        return &cover;
    };
    bar.displayMode = 1;
    // No fade steps left, so the cover is drawn at full opacity; otherwise the green below would
    // be mixed with what lies under it.
    bar.displayCounter = 0;
    bar.compose();
    EXPECT_GT(asked, 0);
    const ImageRect d = bar.layout().target[kMiniDisplay];
    const std::uint32_t shown = bar.canvas.GetPixel(d.left + 10, d.top + 8);
    // Green may lose a little in scaling and blending, but red and blue must stay exactly zero.
    EXPECT_GT((shown >> 8) & 0xFF, 0xF0u);
    EXPECT_EQ(shown & 0xFF00FF, 0u);
}

TEST_F(MiniBarFixture, PausedBarSettles) {
    bar.displayMode = 3;
    // The limit of 200 ticks turns a bar that never comes to rest into a failed check instead of
    // an endless loop.
    for (int i = 0; i < 200 && bar.animating(); ++i) {
        bar.tick();
    }
    EXPECT_FALSE(bar.animating());
    const int presents = native().presents;
    bar.tick();
    EXPECT_EQ(native().presents, presents);  // nothing changed, nothing painted
}

}  // namespace
