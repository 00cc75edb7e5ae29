// The lyric panel's and strip's update rules and the panel drag, on the
// model alone (the pixels are tested with the drawing, under ui/lyrics).
#include "lyrics/lyric_display.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"

namespace {

// Ten pixels per byte, so a line's width is 10 x its length + 16.
class FakeMeasurer : public LyricTextMeasurer {
public:
    std::int32_t measureText(std::string_view utf8) override { return static_cast<std::int32_t>(utf8.size()) * 10; }
};

void load(LyricModel& model, const std::string& text, std::int32_t trackLength) {
    ScopedMemoryFile file(text.data(), text.size(), "DISPLAY.LRC");
    ASSERT_TRUE(model.parse("DISPLAY.LRC"));
    model.setTrackLength(trackLength);
}

// "line 0" at 1 s ... "line 9" at 10 s; each 6 bytes, so 76 pixels wide.
std::string tenLines() {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "[00:" + std::to_string(i + 1) + ".00]line " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(LyricDisplay, UpdateRules) {
    FakeMeasurer measurer;
    LyricModel model(nullptr, &measurer);
    load(model, tenLines(), 12000);
    // One row per tick, in order: panel (ms), strip (0.2 ms), drag (pixels),
    // or the mini bar shown or hidden.
    enum Kind { kPanel, kStrip, kDrag, kMiniBar };
    struct Step {
        const char* what;
        Kind kind;
        int value;
        bool changed;
        int current;
        int animation;
        int lastPosition;
        int playhead;
    };
    const Step steps[] = {
        {"before the first line", kPanel, 500, false, -1, 0, 500, 0},
        {"line 0 becomes current", kPanel, 1000, true, 0, 20, 1000, 0},
        {"animation", kPanel, 1040, true, 0, 17, 1040, 0},
        {"animation", kPanel, 1080, true, 0, 14, 1080, 1},
        {"animation", kPanel, 1120, true, 0, 12, 1120, 2},
        {"animation", kPanel, 1160, true, 0, 10, 1160, 3},
        {"animation", kPanel, 1200, true, 0, 8, 1200, 4},
        {"animation", kPanel, 1240, true, 0, 6, 1240, 4},
        {"animation", kPanel, 1280, true, 0, 5, 1280, 5},
        {"animation", kPanel, 1320, true, 0, 4, 1320, 6},
        {"animation", kPanel, 1360, true, 0, 3, 1360, 7},
        {"animation", kPanel, 1400, true, 0, 2, 1400, 8},
        {"animation", kPanel, 1440, true, 0, 1, 1440, 8},
        {"animation", kPanel, 1480, true, 0, 0, 1480, 9},
        {"at rest: no change", kPanel, 1520, false, 0, 0, 1520, 10},
        {"unmoved: no change", kPanel, 1520, false, 0, 0, 1520, 10},
        {"next line", kPanel, 2500, true, 1, 20, 2500, 30},
        {"strip: half played is half the width", kStrip, 12500, true, 1, 38, 12500, 30},
        {"strip: unmoved", kStrip, 12500, false, 1, 38, 12500, 30},
        {"panel catches up after the strip", kPanel, 2500, true, 1, 33, 2500, 30},
        {"mini bar shown", kMiniBar, 1, false, 1, 33, 2500, 30},
        {"mini bar: panel unchanged", kPanel, 3000, false, 1, 33, 2500, 30},
        {"mini bar: drag unchanged", kDrag, 130, false, 1, 33, 2500, 30},
        {"mini bar hidden", kMiniBar, 0, false, 1, 33, 2500, 30},
        {"drag 130: line 6, half way", kDrag, 130, true, 6, 33, 7500, 30},
        {"drag unmoved: the animation decays", kDrag, 130, true, 6, 28, 7500, 30},
        {"drag just above line 0", kDrag, -19, true, 0, 28, 1000, 30},
        {"drag above the first line", kDrag, -20, true, 0, 28, 0, 30},
        {"drag below the last line ends at the track", kDrag, 100000, true, 9, 28, 12000, 30},
    };
    for (const Step& s : steps) {
        bool changed = false;
        switch (s.kind) {
        case kPanel:
            changed = updatePanel(model, s.value);
            break;
        case kStrip:
            changed = updateStrip(model, s.value);
            break;
        case kDrag:
            changed = dragPanel(model, s.value);
            break;
        case kMiniBar:
            model.display().miniBarShown = s.value != 0;
            break;
        }
        const LyricDisplayState& d = model.display();
        EXPECT_EQ(changed, s.changed) << s.what << " " << s.value;
        EXPECT_EQ(d.currentEntry, s.current) << s.what << " " << s.value;
        EXPECT_EQ(d.animationOffset, s.animation) << s.what << " " << s.value;
        EXPECT_EQ(d.lastPosition, s.lastPosition) << s.what << " " << s.value;
        EXPECT_EQ(d.playheadX, s.playhead) << s.what << " " << s.value;
    }

    LyricModel empty;
    EXPECT_FALSE(updatePanel(empty, 100));
    EXPECT_EQ(empty.display().lastPosition, 0);  // not stored without entries
    EXPECT_FALSE(updateStrip(empty, 100));
    EXPECT_FALSE(dragPanel(empty, 100));
}

// Lyrics from outside at their extremes: the rules stay exact (64-bit
// arithmetic where 32 bits wrap) and keep every index in range.
TEST(LyricDisplay, BadInput) {
    std::string manyLines;
    for (int i = 0; i < 10000; ++i) {
        manyLines += "[" + std::to_string(i / 60) + ":" + std::to_string(i % 60) + "]line\n";
    }
    struct Case {
        const char* what;
        std::string text;
        std::int32_t trackLength;
        std::int32_t panelAt;  // ms
        int current;
        int playhead;
        std::int32_t stripAt;  // 0.2 ms; the expected strip animation, or -1 to skip
        int stripAnimation;
        std::int32_t dragTo;  // pixels; the expected drag time
        int dragTime;
    };
    const Case cases[] = {
        {"10,000 lines", manyLines, 10000000, 5000500, 5000, 100010, 5000500 * 5, 500 * 56 / 1000, 199990, 9999500},
        // (p - start) x width is 3e6 x 40,976 at half of a 100-minute line.
        {"a 4,096-byte line in a long interval", "[00:00]" + std::string(4096, 'x') + "\n[100:00]b\n", 7200000, 3000000,
         0, 10, 15000000, 20488, 10, 3000000},
        {"all entries at one time", "[00:05]a\n[00:05]b\n[00:05]c\n[00:05]d\n[00:05]e\n", 12000, 6000, 4, 82, 30000,
         1000 * 26 / 7000, -20, 0},
        // The second line starts after the track's end and is never current;
        // a drag into it stops at the end.
        {"times past the end", "[00:01]a\n[99:00]b\n", 12000, 50000, 0, 0, 250000, 49000 * 26 / 5939000, 30, 12000},
        // start = time + 2147478648 and the last end beyond 2^31.
        {"offset near -2^31", tenLines() + "[offset:-2147478648]\n", 12000, INT_MAX, 3, 79, -1, -1, 70, 4500},
        {"offset near 2^31", tenLines() + "[offset:2147483647]\n", 12000, -2147482000, 0, 12, -1, -1, 0, 1000},
    };
    FakeMeasurer measurer;
    for (const Case& c : cases) {
        LyricModel model(nullptr, &measurer);
        load(model, c.text, c.trackLength);
        EXPECT_TRUE(updatePanel(model, c.panelAt)) << c.what;
        EXPECT_EQ(model.display().currentEntry, c.current) << c.what;
        EXPECT_EQ(model.display().playheadX, c.playhead) << c.what;
        if (c.stripAt >= 0) {
            updateStrip(model, c.stripAt);
            EXPECT_EQ(model.display().animationOffset, c.stripAnimation) << c.what;
        }
        dragPanel(model, c.dragTo);
        EXPECT_EQ(model.display().lastPosition, c.dragTime) << c.what;
        for (const std::int32_t d : {INT_MIN, -1, 0, INT_MAX}) {
            dragPanel(model, d);
            EXPECT_GE(model.display().lastPosition, 0) << c.what;
            EXPECT_LE(model.display().lastPosition, c.trackLength) << c.what;
        }
    }
}

// The word colouring's state: how many words of the current line are sung,
// on the panel (with the offset), while dragging (stored times) and on the
// strip.
TEST(LyricDisplay, SungWords) {
    FakeMeasurer measurer;
    LyricModel model(nullptr, &measurer);
    load(model, "[00:01]Lead <00:02>one <00:03>two\n[00:05]plain\n", 6000);
    // (panel ms or strip 0.2 ms, expected sung words, expected sung width)
    struct Step {
        bool strip;
        std::int32_t at;
        bool changed;
        int sung;
        int width;
    };
    const Step steps[] = {
        {false, 1000, true, 0, 50},     // "Lead " only
        {false, 1500, false, 0, 50},    // no new word: nothing to draw
        {false, 2000, true, 1, 90},     // "Lead one "
        {false, 3500, true, 2, 120},    // the whole line
        {false, 5000, true, -1, -1},    // a line without words
        {true, 2500 * 5, true, 1, 90},  // the strip at 2.5 s
    };
    for (const Step& s : steps) {
        model.display().animationOffset = 0;  // at rest, so only the words can change
        const bool changed = s.strip ? updateStrip(model, s.at) : updatePanel(model, s.at);
        EXPECT_EQ(changed, s.changed) << s.at;
        EXPECT_EQ(model.display().sungWords, s.sung) << s.at;
        EXPECT_EQ(sungWidth(model), s.width) << s.at;
    }
    // The offset moves the words with the lines.
    model.adjustOffset(4);  // +1000 ms
    updatePanel(model, 1000);
    EXPECT_EQ(model.display().sungWords, 1);
    // A drag colours by the stored times: 5 pixels into line 0 is 2 s.
    dragPanel(model, 5);
    EXPECT_EQ(model.display().lastPosition, 2000);
    EXPECT_EQ(model.display().sungWords, 1);
}

}  // namespace
