// The lyric panel's input and offset read-out logic, without a window: the
// host's tick on a simulated graph, the drag and its seek, the wheel, and
// the read-out's text, box, hit band and fade.
#include "ui/lyrics/lyric_panel_input.h"

#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "support/fake_playback_graph.h"
#include "ui/lyrics/offset_indicator.h"

namespace {

// "line 0" at 1 s ... "line 9" at 10 s.
void loadTenLines(LyricModel& model) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "[00:" + std::to_string(i + 1) + ".00]line " + std::to_string(i) + "\n";
    }
    ScopedMemoryFile file(text.data(), text.size(), "INPUT.LRC");
    ASSERT_TRUE(model.parse("INPUT.LRC"));
    model.setTrackLength(12000);
}

// What the video window's tick does with the panel, on a graph that moves
// 40 ms a tick while it runs; returns how many ticks composed the panel.
struct PanelHost {
    LyricModel& model;
    FakeGraph& graph;
    LyricPanelDrag drag;
    std::int64_t itemStart = 0;  // 100-ns units
    int pointerY = 0;
    int ticks(int count) {
        int composed = 0;
        for (int i = 0; i < count; ++i) {
            graph.advanceTime(400000);
            const auto position = static_cast<std::int32_t>((graph.currentPosition() - itemStart) / 10000);
            composed += drag.tick(model, position, pointerY) ? 1 : 0;
        }
        return composed;
    }
};

TEST(LyricPanelInput, TicksDragAndWheel) {
    LyricModel model;
    loadTenLines(model);
    FakeGraph graph;
    graph.durations["song"] = 120000000;
    ASSERT_TRUE(graph.open("song"));
    graph.seek(20000000 + 9600000);  // a CUE track starting at 2 s, 0.96 s in
    graph.run();
    PanelHost host{model, graph, LyricPanelDrag(), 20000000, 0};

    // The first tick reaches line 0 at 1 s; the animation then takes twelve
    // more ticks, and the panel rests until the next line.
    EXPECT_EQ(host.ticks(1), 1);
    EXPECT_EQ(model.display().currentEntry, 0);
    EXPECT_EQ(host.ticks(12), 12);
    EXPECT_EQ(host.ticks(10), 0);
    // Paused: nothing is composed.
    graph.hold();
    EXPECT_EQ(host.ticks(100), 0);

    // A press left of the lyric area, or without lyrics, starts nothing.
    EXPECT_FALSE(host.drag.press(model, 4 + 127, 4, 500));
    LyricModel empty;
    EXPECT_FALSE(LyricPanelDrag().press(empty, 300, 4, 500));
    EXPECT_EQ(host.drag.release(model, 500, 0), -1);

    // Pressed at playhead 100 and moved 30 pixels up: d = 130, line 6, the
    // drag time half way through it. The playing position does not pull the
    // list back while the drag lasts.
    model.display().playheadX = 100;
    ASSERT_TRUE(host.drag.press(model, 4 + 128, 4, 500));
    graph.run();
    host.pointerY = 470;
    EXPECT_EQ(host.ticks(1), 1);
    EXPECT_EQ(model.display().currentEntry, 6);
    EXPECT_EQ(model.display().lastPosition, 7500);
    host.ticks(20);
    EXPECT_EQ(model.display().currentEntry, 6);
    // Released 10 pixels further up: 8000 ms, seeking within the item.
    EXPECT_EQ(host.drag.release(model, 460, host.itemStart), 8000LL * 10000 + 20000000);
    EXPECT_FALSE(host.drag.active());

    // The wheel: +250 ms a notch, recomputed at once although the position
    // has not moved. At 1.9 s line 0 is current; one notch shows line 1.
    LyricModel wheel;
    loadTenLines(wheel);
    updatePanel(wheel, 1900);
    ASSERT_EQ(wheel.display().currentEntry, 0);
    EXPECT_TRUE(wheelOffset(wheel, 1));
    EXPECT_EQ(wheel.offset(), 250);
    EXPECT_EQ(wheel.display().currentEntry, 1);
    EXPECT_TRUE(wheelOffset(wheel, -2));
    EXPECT_EQ(wheel.offset(), -250);
    EXPECT_EQ(wheel.display().currentEntry, 0);
    EXPECT_FALSE(wheelOffset(wheel, 0));
}

TEST(OffsetIndicator, TextBoxAndHitBand) {
    // The text is what "%.3f" makes of offset x 0.001; the box is 7 pixels
    // a character of it, its right edge 20 left of the content's.
    struct Case {
        std::int32_t offset;
        const char* text;
        int width;
    };
    const Case cases[] = {
        {-250, "-0.250", 42},          {12000, "12.000", 42}, {250, "0.250", 35},
        {-1500, "-1.500", 42},         {0, "0.000", 35},      {999, "0.999", 35},
        {1000, "1.000", 35},           {-999, "-0.999", 42},  {INT_MAX, "2147483.647", 77},
        {INT_MIN, "-2147483.648", 84},
    };
    for (const Case& c : cases) {
        char reference[32];
        std::snprintf(reference, sizeof reference, "%.3f", c.offset * 0.001);
        EXPECT_EQ(offsetText(c.offset), reference) << c.offset;
        EXPECT_EQ(offsetText(c.offset), c.text) << c.offset;
        const ImageRect box = offsetIndicatorBox(c.offset, 400);
        EXPECT_EQ(box.width, c.width) << c.offset;
        EXPECT_EQ(box.left + box.width, 380) << c.offset;
        EXPECT_EQ(box.top, 30);
        EXPECT_EQ(box.height, 7);
    }

    LyricModel model;
    EXPECT_FALSE(overOffsetIndicator(model, 360, 30, 400));  // no lyrics, no read-out
    loadTenLines(model);
    model.adjustOffset(-1);  // "-0.250", box 338 .. 379
    const struct {
        int x, y;
        bool over;
    } points[] = {
        {335, 30, true}, {334, 30, false}, {382, 30, true}, {383, 30, false},
        {360, 27, true}, {360, 26, false}, {360, 39, true}, {360, 40, false},
    };
    for (const auto& p : points) {
        EXPECT_EQ(overOffsetIndicator(model, p.x, p.y, 400), p.over) << p.x << "," << p.y;
    }

    // Glyph cells of the digit strip, 6 wide.
    const std::pair<char, int> cells[] = {{'0', 0}, {'7', 42}, {'9', 54}, {'-', 66}, {'.', 72}};
    for (const auto& [c, x] : cells) {
        ImageRect cell;
        ASSERT_TRUE(indicatorGlyph(c, cell)) << c;
        EXPECT_EQ(cell.left, x) << c;
        EXPECT_EQ(cell.width, 6) << c;
    }
    ImageRect none;
    EXPECT_FALSE(indicatorGlyph(':', none));
}

TEST(OffsetIndicator, OpacityLevel) {
    // Rising while the pointer is in the window, falling after it left.
    const int rising[] = {64, 112, 148, 175, 196, 211, 223, 232, 238, 243, 247, 250, 252, 253, 254, 255, 255};
    int level = 0;
    for (const int expected : rising) {
        level = stepIndicatorLevel(level, true);
        EXPECT_EQ(level, expected);
    }
    EXPECT_EQ(indicatorOpacity(level, false), 63);
    EXPECT_EQ(indicatorOpacity(level, true), 192);
    int falls = 0;
    while (level > 0) {
        const int next = stepIndicatorLevel(level, false);
        EXPECT_EQ(next, std::max(0, level - (level >> 3) - 1));
        level = next;
        ++falls;
    }
    EXPECT_EQ(falls, 30);
    EXPECT_EQ(stepIndicatorLevel(0, false), 0);
}

}  // namespace
