// The list view's logic without a screen: geometry, the mouse and key rules,
// dragging, removing, scrolling, drops and ratings, with the controller on a
// fake graph and ticks from a fake clock.
#include "player/playlist_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "musicinfo/database_bindings.h"
#include "musicinfo/musicinfo_fixture.h"
#include "musicinfo/user_database.h"
#include "player/cover_set.h"
#include "player/now_playing.h"
#include "player/player_controller.h"
#include "support/fake_playback_graph.h"
#include "toolkit/window_messages.h"

namespace {

// The list's size in pixels. The stars sit at a fixed distance from the right edge, so their test
// points are written relative to kWidth.
constexpr int kWidth = 200;
constexpr int kHeight = 300;

// Fixture in which the view itself is the controller's playlist. The controller reports a new
// playing position through the callbacks, the view's actions reach the controller through
// connectToController, and hooks stand in for the pointer, text measuring and the edit notice.
class ViewTest : public ::testing::Test {
protected:
    ViewTest() : controller(graph, clock) {
        controller.setPlaylist(&view);
        PlayerViews views;
        views.playingMoved = [this](int position) { view.makeCurrent(position); };
        views.selectRow = [this](int position) { view.selectRow(position); };
        controller.setViews(views);
        connectToController(view, controller);
        PlaylistViewHooks& h = view.hooks();
        // Records where the view wants the pointer and reports whether that worked. Tests set
        // warpWorks to false to act as a system that refuses to move it.
        h.warpPointer = [this](int y) {
            warps.push_back(y);
            return warpWorks;
        };
        h.edited = [this] { ++edits; };
        // Six pixels per byte gives known text widths, so tests can place the mouse on the title
        // or beside it: x 15 is on it, 5 and 100 are not.
        h.textWidth = [](std::string_view text) { return 6 * static_cast<int>(text.size()); };
        view.setListSize(kWidth, kHeight);
    }

    // Items "/m/00.mp3" ... whose display titles ("00") are 12 pixels wide.
    void add(int n) {
        for (int i = 0; i < n; ++i) {
            MediaItem item;
            item.path = "/m/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".mp3";
            deriveNames(item);
            view.append(item);
            graph.durations[item.path] = 600000000;
        }
        // Filling the list is not an edit of the test's own, so the flag starts clear.
        view.modified = false;
    }

    // One digit per row, '1' for a marked one, so a whole selection compares as a string.
    std::string marks() const {
        std::string s;
        for (int p = 0; p < view.count(); ++p) {
            s += view.itemAt(p).marked ? '1' : '0';
        }
        return s;
    }
    void setMarks(const std::string& s) {
        for (int p = 0; p < view.count(); ++p) {
            // Rows beyond the end of the string are unmarked, so a short string is allowed.
            view.itemAt(p).marked = p < static_cast<int>(s.size()) && s[static_cast<std::size_t>(p)] == '1';
        }
    }
    // The middle of a row, on its text.
    int middle(int position) const { return view.rowTop(position) + view.rowHeight(position) / 2; }
    // Press and release at the same point with no move between them, which the view treats as a
    // click and not a drag.
    void click(int x, int y, std::uint32_t keys = 0) {
        view.mousePress(x, y, keys);
        view.mouseRelease(x, y);
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.now += 40;
            graph.advanceTime(400000);
            // The controller goes first, so a change of item it reports has reached the view
            // before the view takes its own step of scrolling and zooming.
            controller.tick();
            view.tick();
        }
    }

    // The controller comes after the graph, clock and view it works on, so it is destroyed before
    // them.
    FakeClock clock;
    FakeGraph graph;
    PlaylistView view;
    PlayerController controller;
    std::vector<int> warps;
    bool warpWorks = true;
    int edits = 0;
};

// Rows are 18 pixels high and the current one 54, so every row after it starts 36 pixels lower.
// With the sixth of ten current, its band is 5 * 18 = 90 to 143 and the content ends at 9 * 18 +
// 54 = 216.
TEST_F(ViewTest, Geometry) {
    add(10);
    struct Case {
        const char* name;
        int current;
        int scroll;
        int y;
        int row;
    };
    const std::vector<Case> cases = {
        {"none current: 18-pixel rows", -1, 0, 17, 0},
        {"none current: the next row", -1, 0, 18, 1},
        {"none current: below the last row", -1, 0, 180, -1},
        {"above the list", -1, 0, -1, -1},
        {"the first current: its 54-pixel band", 0, 0, 53, 0},
        {"the first current: the row after it", 0, 0, 54, 1},
        {"the sixth current: above it", 5, 0, 89, 4},
        {"the sixth current: its band starts", 5, 0, 90, 5},
        {"the sixth current: its band ends", 5, 0, 143, 5},
        {"the sixth current: after it", 5, 0, 144, 6},
        {"the sixth current: the last row", 5, 0, 215, 9},
        {"the sixth current: below the last row", 5, 0, 216, -1},
        {"scrolled", 5, 40, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setPlaying(c.current);
        view.setListSize(kWidth, 100);
        view.scrollTo(c.scroll);
        EXPECT_EQ(view.rowAt(c.y), c.row);
    }
    view.setPlaying(5);
    view.scrollTo(0);
    EXPECT_EQ(view.rowTop(4), 72);
    EXPECT_EQ(view.rowTop(5), 90);
    EXPECT_EQ(view.rowTop(6), 144);
    EXPECT_EQ(view.contentHeight(), 216);
    EXPECT_EQ(view.maxScroll(), 116);
    EXPECT_EQ(view.firstVisible(), 0);
    EXPECT_EQ(view.lastVisible(), 5);  // the band reaches y 99
    view.setPlaying(-1);
    EXPECT_EQ(view.contentHeight(), 180);
}

TEST_F(ViewTest, ClickRules) {
    add(6);
    struct Case {
        const char* name;
        std::string before;
        int anchor;
        int x;
        int row;
        std::uint32_t keys;
        std::string after;
    };
    // A press on one of several marked rows must not change the marks yet, since it may begin a
    // drag of them all; only the release reduces the selection to that row. Beside the text the
    // press begins a rectangle, which marks its starting row even without a move.
    const std::vector<Case> cases = {
        {"a plain click marks only the row", "110000", -1, 15, 3, 0, "000100"},
        {"Ctrl adds an unmarked row", "100000", -1, 15, 3, kMkControl, "100100"},
        {"Ctrl-click unmarks a marked row", "101000", -1, 15, 2, kMkControl, "100000"},
        {"Shift without an anchor is a plain click", "100000", -1, 15, 4, kMkShift, "000010"},
        {"Shift from the anchor", "010000", 1, 15, 4, kMkShift, "011110"},
        {"the release on one of several marked rows keeps only it", "011100", -1, 15, 2, 0, "001000"},
        {"left of the text, a rectangle starts on the row", "011100", -1, 5, 4, 0, "000010"},
        {"right of the text too", "011100", -1, 100, 1, 0, "010000"},
        {"below the last row nothing stays marked", "011100", -1, 15, -1, 0, "000000"},
        {"below the last row with Ctrl nothing happens", "011100", -1, 15, -1, kMkControl, "011100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMarks(c.before);
        view.anchor = c.anchor;
        // Six rows end at 108, so y 200 stands for a click below the last one.
        click(c.x, c.row >= 0 ? middle(c.row) : 200, c.keys);
        EXPECT_EQ(marks(), c.after);
        EXPECT_EQ(view.pressed_row, -1);
    }
}

TEST_F(ViewTest, CurrentRowPressRules) {
    add(4);
    view.setPlaying(0);
    // The cover area never starts a rectangle, even left of 12.
    view.mousePress(5, 20, 0);
    EXPECT_FALSE(view.band_active);
    // Although x is 5, the press prepares a drag, because the current row shows its cover there.
    EXPECT_TRUE(view.drag_active);
    view.mouseRelease(5, 20);
    EXPECT_EQ(marks(), "1000");
    // Beside the artist line (empty) but short of the stars: a rectangle.
    view.mousePress(100, 24, 0);
    EXPECT_TRUE(view.band_active);
    view.mouseRelease(100, 24);
    // On the stars: the rating is armed and the selection stays.
    setMarks("0110");
    view.mousePress(kWidth - 70, 40, 0);
    EXPECT_TRUE(view.rating_click);
    EXPECT_FALSE(view.band_active);
    // Arming a rating must leave other marked rows alone, or rating the current song would cost
    // the user the selection.
    EXPECT_EQ(marks(), "0110");
    view.mouseRelease(kWidth - 70, 40);
}

TEST_F(ViewTest, StarsCoverTheAreaBeforeTheRightEdge) {
    add(3);
    view.setPlaying(1);
    const int top = view.rowTop(1);
    struct Case {
        int x;
        int y;
        int star;
    };
    const std::vector<Case> cases = {
        {kWidth - 71, 40, 0}, {kWidth - 70, 40, 1}, {kWidth - 58, 40, 1}, {kWidth - 57, 40, 2},
        {kWidth - 18, 40, 5}, {kWidth - 6, 40, 5},  {kWidth - 5, 40, 0},  {kWidth - 40, 33, 0},
        {kWidth - 40, 34, 3}, {kWidth - 40, 51, 3}, {kWidth - 40, 52, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.starAt(c.x, top + c.y), c.star) << c.x << "," << c.y;
    }
    EXPECT_EQ(view.starAt(kWidth - 40, view.rowTop(0) + 10), 0);  // only the current row has stars
}

TEST_F(ViewTest, BandMarksWhatItCoversAndScrollsAtTheEdges) {
    // 40 rows are 720 pixels, more than the 300 shown, so there is room to scroll.
    add(40);
    view.mousePress(5, middle(2), 0);
    ASSERT_TRUE(view.band_active);
    view.mouseMove(5, middle(5), kMkLButton);
    EXPECT_EQ(marks().substr(0, 8), "00111100");
    view.mouseMove(5, middle(3), kMkLButton);  // shrinking gives rows back
    EXPECT_EQ(marks().substr(0, 8), "00110000");
    // Below the list: it scrolls by a fifth of the distance per tick and
    // the rectangle follows the content.
    view.mouseMove(5, kHeight + 50, kMkLButton);
    tick();
    // The mouse is 50 pixels below the list, and a fifth of that is 10.
    EXPECT_EQ(view.scroll_current, 10);
    EXPECT_TRUE(view.itemAt(view.rowAt(kHeight - 1)).marked);
    // The rectangle's starting corner belongs to the content, so row 2 stays its first row while
    // the list moves under the mouse.
    EXPECT_EQ(view.firstMarked(), 2);
    view.mouseRelease(5, kHeight + 50);
    EXPECT_FALSE(view.band_active);
    tick();
    // The release ends the scrolling too; another tick adds nothing.
    EXPECT_EQ(view.scroll_current, 10);
}

TEST_F(ViewTest, DraggingMarkedRows) {
    add(8);
    setMarks("01010000");
    view.mousePress(15, middle(1), 0);
    view.mouseMove(15, middle(3), kMkLButton);
    EXPECT_EQ(marks(), "00010100");  // two down, the spacing kept
    // The row under the mouse becomes the new reference, so the next move is measured from there
    // and not from the press.
    EXPECT_EQ(view.drag_reference, 3);
    view.mouseMove(15, 2000, kMkLButton);  // far past the end
    // The last marked row stops at position 7 and the other keeps its distance of two, ending at
    // 5. Limiting each row by itself would push them together.
    EXPECT_EQ(marks(), "00000101");
    view.mouseRelease(15, 2000);
    EXPECT_EQ(marks(), "00000101");  // a move is not a click
    // The notice comes once for the whole drag, not for each step.
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(view.modified);
    // With no current row all rows are equally high, so the dragged row stays under the pointer by
    // itself.
    EXPECT_TRUE(warps.empty());
}

TEST_F(ViewTest, DraggingPastTheCurrentRowMovesThePointer) {
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works ? "warp" : "warp refused");
        view.clear();
        add(8);
        warps.clear();
        warpWorks = works;
        // The current row's band is 72 to 125, below row 3 at 54 to 71.
        view.setPlaying(4);
        setMarks("00100000");
        view.mousePress(15, 45, 0);
        view.mouseMove(15, 63, kMkLButton);  // into row 3: one down
        EXPECT_EQ(view.firstMarked(), 3);
        EXPECT_TRUE(warps.empty());          // the current row stayed below
        view.mouseMove(15, 80, kMkLButton);  // into the current row's band
        ASSERT_EQ(view.firstMarked(), 4);
        // The dragged row and the current one have changed places: the current item is at position
        // 3 with its band at 54 to 107, and the dragged one follows at 108. The pointer at 80
        // would now be over the current row again.
        EXPECT_EQ(view.currentPosition(), 3);
        // The dragged item's row is now 108 .. 125: the pointer goes to its middle.
        ASSERT_EQ(warps, std::vector<int>{117});
        // If the pointer was moved, the next event comes from near 117. If not, it comes from 81,
        // inside the current row's band, and the view has to add the 37 pixels from 80 to 117
        // itself, or the rows would swap back with every event.
        const int next = works ? 118 : 81;  // where the next event finds the pointer
        view.mouseMove(15, next, kMkLButton);
        EXPECT_EQ(view.firstMarked(), 4);  // it stays, without going back and forth
        view.mouseRelease(15, next);
        // The offset belongs to one drag. Left over, it would shift every later press.
        EXPECT_EQ(view.pointer_correction, 0);
    }
}

TEST_F(ViewTest, ALongListMoves) {
    // No durations are registered, as nothing is played here; only moving a row in a list of more
    // than 100000 items matters.
    for (int i = 0; i < 100001; ++i) {
        MediaItem item;
        item.path = "/m/" + std::to_string(i) + ".mp3";
        deriveNames(item);
        view.append(item);
    }
    view.markOnly(0);
    view.mousePress(14, middle(0), 0);  // on the text
    view.mouseMove(14, middle(1), kMkLButton);
    view.mouseRelease(14, middle(1));
    EXPECT_EQ(view.firstMarked(), 1);
    EXPECT_EQ(view.itemAt(1).path, "/m/0.mp3");
}

TEST_F(ViewTest, RemovingMarkedItems) {
    add(5);
    // The playing marked item: the next one plays in its place.
    controller.playItem(2);
    tick(3);
    setMarks("00100");
    view.key(kVkDelete, 0);
    EXPECT_EQ(view.count(), 4);
    EXPECT_EQ(graph.opened.back(), "/m/03.mp3");
    EXPECT_EQ(view.currentPosition(), 2);
    // The item that moved into the gap is marked, which is what lets a repeated Delete go on.
    EXPECT_EQ(marks(), "0010");
    tick(3);
    EXPECT_TRUE(controller.isPlaying());
    EXPECT_EQ(edits, 1);

    // The last item: the new last one plays.
    controller.playItem(3);
    tick(3);
    setMarks("0001");
    view.removeMarkedItems();
    // The list was 00, 01, 03, 04 with 04 playing at the end. No item follows, so the one before
    // it takes over.
    EXPECT_EQ(graph.opened.back(), "/m/03.mp3");
    EXPECT_EQ(view.currentPosition(), 2);

    // Paused, the item that takes the place becomes current without playing.
    controller.pause();
    // Waits out the fade-out, after which the controller counts as paused.
    tick(30);
    ASSERT_FALSE(controller.isPlaying());
    const std::size_t opened = graph.opened.size();
    // The list is now 00, 01, 03 with the last one current, so position 1, "/m/01.mp3", takes its
    // place.
    setMarks("001");
    view.removeMarkedItems();
    EXPECT_EQ(graph.opened.size(), opened);
    EXPECT_EQ(view.currentPosition(), 1);
    EXPECT_EQ(view.itemAt(1).path, "/m/01.mp3");

    // Repeated Delete walks down the list.
    view.clear();
    add(5);
    view.markOnly(1);
    view.key(kVkDelete, 0);
    EXPECT_EQ(marks(), "0100");
    EXPECT_EQ(view.itemAt(1).path, "/m/02.mp3");
    view.key(kVkDelete, 0);
    view.key(kVkDelete, 0);
    view.key(kVkDelete, 0);
    // Four Deletes from position 1 take 01, 02, 03 and 04. After the last, position 1 no longer
    // exists and the mark falls back to 0.
    EXPECT_EQ(marks(), "1");  // limited to the last position
    EXPECT_EQ(view.itemAt(0).path, "/m/00.mp3");

    // Nothing marked: nothing goes and nothing gets marked.
    view.unmarkAll();
    view.removeMarkedItems();
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(marks(), "0");
}

TEST_F(ViewTest, EmptyingTheListStopsAndForgetsTheCurrentItem) {
    add(2);
    controller.playItem(0);
    tick(3);
    view.markAll();
    view.removeMarkedItems();
    // Time for any fade-out to finish, so the checks see the final state with the graph gone.
    tick(30);
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.currentPosition(), -1);
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_FALSE(graph.hasGraph());

    add(3);
    controller.playItem(1);
    tick(3);
    // The same outcome is required when the list is emptied without going through the marks.
    view.removeAll();
    tick(30);
    EXPECT_EQ(view.count(), 0);
    EXPECT_FALSE(graph.hasGraph());
}

TEST_F(ViewTest, Keys) {
    add(40);
    controller.playItem(2);
    tick(3);
    // Enter on the hovered current item pauses, and again resumes.
    view.mouseMove(15, middle(2), 0);
    // Enter and Space act on the row under the mouse, not on the marked ones, so the hover must be
    // right before the keys are tried.
    ASSERT_EQ(view.hover_row, 2);
    view.key(kVkReturn, 0);
    tick(25);
    EXPECT_FALSE(controller.isPlaying());
    view.key(kVkSpace, 0);
    tick(3);
    EXPECT_TRUE(controller.isPlaying());
    // On another item it plays that one.
    view.mouseMove(15, middle(5), 0);
    view.key(kVkReturn, 0);
    EXPECT_EQ(graph.opened.back(), "/m/05.mp3");

    // Page Down: the page (the height in whole rows) less a row.
    view.scrollTo(0);
    view.key(kVkNext, 0);
    // 300 / 18 gives 16 whole rows; less one that is 15, so a row of the old page stays in view.
    // The target is set at once, while the shown position follows with the ticks.
    EXPECT_EQ(view.scroll_target, 15 * 18);
    view.key(kVkPrior, 0);
    EXPECT_EQ(view.scroll_target, 0);
    view.key(kVkDown, 0);
    EXPECT_EQ(view.scroll_target, 18);
    view.key(kVkEnd, 0);
    EXPECT_EQ(view.scroll_target, view.maxScroll());
    view.key(kVkHome, 0);
    EXPECT_EQ(view.scroll_target, 0);

    // A false return means the key wasn't used; a plain A is left to others.
    EXPECT_FALSE(view.key('A', 0));
    EXPECT_TRUE(view.key('A', kMkControl));
    EXPECT_EQ(view.firstMarked(), 0);
    EXPECT_EQ(view.lastMarked(), 39);
    view.key(kVkEscape, 0);
    EXPECT_FALSE(view.anyMarked());
}

TEST_F(ViewTest, ScrollKeysNeedSomethingToScroll) {
    add(3);
    view.key(kVkNext, 0);
    view.wheel(-120);
    // Three rows are 54 pixels in a height of 300, so neither the key nor the wheel may set a
    // target away from 0.
    EXPECT_EQ(view.scroll_target, 0);
}

TEST_F(ViewTest, ScrollingIntoView) {
    add(60);  // 60 rows and the current one: 1116 pixels
    struct Case {
        const char* name;
        int height;
        int scroll;
        int position;
        bool fresh;
        int target;
    };
    // Row 22 starts at 396, and 396 - 54 = 342. Row 15 starts at 270, and 270 + 108 - 300 = 78.
    // The far end is 1116 - 300 = 816. In a list only 100 pixels high the margins don't fit, so it
    // moves by a row, or straight to the item when that lies above: 5 * 18 = 90.
    const std::vector<Case> cases = {
        {"near the top comes to 54 below it", 300, 360, 22, true, 342},
        {"near the bottom comes to 108 above it", 300, 0, 15, true, 78},
        {"in between a new item moves a row", 300, 0, 8, true, 18},
        {"in between the same item stays", 300, 0, 8, false, 0},
        {"clamped at the top", 300, 0, 1, true, 0},
        {"clamped at the end", 300, 816, 59, true, 816},
        {"a small list: a row", 100, 0, 2, true, 18},
        {"a small list: back to a row above", 100, 200, 5, true, 90},
        {"a small list: the same item stays", 100, 0, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setListSize(kWidth, c.height);
        view.clearPlaying();
        if (!c.fresh) {
            // Makes the item current beforehand, so the call under test finds the same item again.
            // The scroll position this causes is overwritten by scrollTo.
            view.makeCurrent(c.position);
        }
        view.scrollTo(c.scroll);
        view.makeCurrent(c.position);
        EXPECT_EQ(view.scroll_target, c.target);
        view.clearPlaying();
    }
}

TEST_F(ViewTest, SmoothScrollingLandsExactly) {
    add(200);
    view.scrollBy(2000);
    ASSERT_EQ(view.scroll_target, 2000);
    std::vector<int> steps;
    for (int i = 0; i < 100 && view.scroll_current != 2000; ++i) {
        const int before = view.scroll_current;
        tick();
        steps.push_back(view.scroll_current - before);
        ASSERT_LE(view.scroll_current, 2000);
    }
    EXPECT_EQ(view.scroll_current, 2000);
    ASSERT_GE(steps.size(), 3u);
    // After 1000 pixels 1000 remain, and 1000 / 4 + 1 = 251. The added 1 matters near the end:
    // with fewer than 8 pixels left the division gives 0 and the list would never arrive.
    EXPECT_EQ(steps[0], 1000);   // d / 2 beyond 1600
    EXPECT_EQ(steps[1], 251);    // d / 4 + 1 beyond 200
    EXPECT_EQ(steps.back(), 1);  // d / 8 + 1 at the end
    EXPECT_FALSE(view.animating());
    // A notch of the wheel is 54 pixels.
    view.wheel(120);
    // 54 pixels are three rows; a positive wheel value goes towards the top.
    EXPECT_EQ(view.scroll_target, 2000 - 54);
}

TEST_F(ViewTest, ANewCoverZoomsIn) {
    add(3);
    clearCovers();
    coverAt(0).CreateImage(384, 384, false);
    coverAt(0).Fill(0xFF336699);
    // The picture was painted directly into the set, so touch() follows once its pixels are
    // complete and before the view takes it.
    coverSet().touch();
    view.makeCurrent(1);
    ASSERT_FALSE(view.cover.empty());
    EXPECT_EQ(view.cover.width, 48);
    // Only the upper half of each channel is compared, so small rounding from scaling 384 to 48
    // pixels doesn't matter.
    EXPECT_EQ(view.cover.GetPixel(24, 24) & 0xF0F0F0u, 0x306090u);  // the picture, scaled
    std::vector<int> zoom{view.cover_zoom};
    while (view.cover_zoom > 0) {
        view.tick();
        zoom.push_back(view.cover_zoom);
    }
    // Each tick takes off a quarter plus 1: 128 - 33 = 95, 95 - 24 = 71, 71 - 18 = 53. The extra 1
    // brings the value down to exactly 0.
    EXPECT_EQ(std::vector<int>(zoom.begin(), zoom.begin() + 4), (std::vector<int>{128, 95, 71, 53}));
    EXPECT_EQ(zoom.back(), 0);
    EXPECT_FALSE(view.animating());
}

TEST_F(ViewTest, DroppedFilesAreMarkedAndTheFirstBecomesCurrentWithoutPlaying) {
    add(3);
    const int first = view.dropFiles({"/drop/a.mp3", "/drop/b.mp3"});
    EXPECT_EQ(first, 3);
    // Of the two files dropped only the first is marked, at position 3, the position dropFiles
    // returned.
    EXPECT_EQ(marks(), "00010");
    EXPECT_EQ(view.currentPosition(), 3);
    // Becoming current doesn't open the file; playback still waits for the user.
    EXPECT_TRUE(graph.opened.empty());
    EXPECT_EQ(edits, 1);
    // While something plays, the current item stays.
    controller.playItem(0);
    tick(3);
    view.dropFiles({"/drop/c.mp3"});
    EXPECT_EQ(view.currentPosition(), 0);
    // The new item is again the only one marked, though the playing item remains current.
    EXPECT_EQ(marks(), "000001");
}

using ViewRatingTest = MusicInfoTest;

// Uses the database fixture with no controller: the view talks to NowPlaying directly, and
// makeCurrent on the view is what changes the track there.
TEST_F(ViewRatingTest, AStarClickIsStoredUnderTheItemItWasGivenTo) {
    LyricModel lyrics(&databaseLyricStore());
    NowPlaying now(lyrics);
    PlaylistView view(&now);
    view.setListSize(kWidth, kHeight);
    for (const char* name : {"a.mp3", "b.mp3"}) {
        MediaItem item;
        item.path = m_folder.file(name);
        writeBytes(item.path, std::string(200, '\xAA'));
        deriveNames(item);
        view.append(item);
    }
    view.makeCurrent(0);
    const int top = view.rowTop(0);
    // The stars start at kWidth - 70 and are 13 pixels wide, so three stars and 2 more pixels is
    // just inside the fourth.
    const int star4 = kWidth - 70 + 3 * 13 + 2;
    view.mouseMove(star4, top + 40, 0);
    EXPECT_EQ(view.star_hover, 4);
    view.mousePress(star4, top + 40, 0);
    view.mouseRelease(star4, top + 40);
    EXPECT_EQ(now.rating(), 4);
    // A press on the stars that leaves them gives 0 (no rating).
    view.mousePress(star4, top + 40, 0);
    view.mouseRelease(star4, top + 20);
    EXPECT_EQ(now.rating(), 0);
    view.mousePress(star4 - 13, top + 40, 0);
    view.mouseRelease(star4 - 13, top + 40);
    EXPECT_EQ(now.rating(), 3);

    // Ratings 4, 0 and 3 were given in turn, and the one in force at the change of item is what
    // must be stored.
    view.makeCurrent(1);  // the old item's changed rating is written under it
    int stored = 0;
    ASSERT_TRUE(loadRating(view.itemAt(0).path, -1, stored));
    EXPECT_EQ(stored, 3);
    // The second item has no stored rating. One here would mean the first item's stars were
    // written under the wrong path.
    EXPECT_FALSE(loadRating(view.itemAt(1).path, -1, stored));
    EXPECT_EQ(now.rating(), 0);
}

}  // namespace
