// The lyric panel and strip drawn offscreen with the real text rasteriser:
// which lines are drawn and where (recorded at the text backend), the
// current line's colour and word colouring, the highlight bar, the drag
// label and the fades.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/memory_files.h"
#include "platform/gui/text_rasterizer.h"
#include "toolkit/text.h"
#include "toolkit/theme.h"
#include "ui/lyrics/font_lyric_measurer.h"
#include "ui/lyrics/lyric_panel.h"
#include "ui/lyrics/lyric_strip.h"
#include "ui/lyrics/offset_indicator.h"

namespace {

// Forwards to the Qt backend and records every string it rasterises.
class RecordingBackend final : public ui::TextBackend {
public:
    struct Call {
        std::string text;
        ui::TextBox box;
    };
    explicit RecordingBackend(ui::TextBackend& inner) : m_inner(inner) {}
    std::unique_ptr<ui::PlatformFont> createFont(const ui::FontRequest& request) override {
        return m_inner.createFont(request);
    }
    ui::TextExtent measureRun(const ui::PlatformFont& font, std::string_view utf8) override {
        return m_inner.measureRun(font, utf8);
    }
    ui::CoverageView rasterize(const ui::PlatformFont& font, std::string_view utf8, const ui::TextBox& box,
                               std::uint32_t format, const ui::TextBox& visible) override {
        calls.push_back({std::string(utf8), box});
        return m_inner.rasterize(font, utf8, box, format, visible);
    }
    std::vector<Call> calls;

private:
    ui::TextBackend& m_inner;
};

constexpr LyricRect kPanel{132, 20, 274, 200};  // a 200-pixel panel in a 410 x 280 window
constexpr std::uint32_t kBlue = 0x000000FF;

class LyricDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ui::InstallTextWithoutWindows();
        ToolkitStartup();
        TextStartup();
        static RecordingBackend recorder(ui::qtTextBackend());
        ui::setTextBackend(&recorder);
        s_recorder = &recorder;
    }
    void SetUp() override {
        theme().backLightColor = kBlue;
        surface.SetSurfaceBacked(true);
        ASSERT_TRUE(surface.CreateImage(410, 280, false));
        surface.Fill(0xFFFFFFFF);
        setPanelSurface(model, &surface, kPanel);
        recorder().calls.clear();
    }
    static RecordingBackend& recorder() { return *s_recorder; }

    void load(const std::string& text, std::int32_t trackLength) {
        ScopedMemoryFile file(text.data(), text.size(), "DRAW.LRC");
        ASSERT_TRUE(model.parse("DRAW.LRC"));
        model.setTrackLength(trackLength);
    }
    // "line 0" ... at one line a second from 1 s.
    static std::string lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "[" + std::to_string((i + 1) / 60) + ":" + std::to_string((i + 1) % 60) + "]line " +
                    std::to_string(i) + "\n";
        }
        return text;
    }
    std::uint32_t at(int x, int y) const { return surface.Row(y)[x] & 0x00FFFFFF; }
    static int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

    static inline RecordingBackend* s_recorder = nullptr;
    FontLyricMeasurer measurer;
    LyricModel model{nullptr, &measurer};
    CImage32 surface;
};

TEST_F(LyricDrawingTest, PanelDrawsTheVisibleLinesAroundTheCurrentOne) {
    load(lines(20), 30000);
    struct Case {
        const char* what;
        std::int32_t position;  // ms
        int current;
        int first, last;  // lines drawn
        int currentTop;   // y of the current line's text (line 0's before the first)
    };
    const Case cases[] = {
        {"middle of the list", 11500, 10, 6, 15, kPanel.y + 96},
        {"near the start, limited by line 0", 2500, 1, 0, 6, kPanel.y + 96},
        {"near the end, limited by the last line", 20500, 19, 15, 19, kPanel.y + 96},
        {"before the first line: line 0 a line below the centre", 500, -1, 0, 4, kPanel.y + 116},
    };
    for (const Case& c : cases) {
        updatePanel(model, c.position);
        model.display().animationOffset = 0;
        ASSERT_EQ(model.display().currentEntry, c.current) << c.what;
        recorder().calls.clear();
        composePanel(model, false);
        const auto& calls = recorder().calls;
        ASSERT_EQ(static_cast<int>(calls.size()), c.last - c.first + 1) << c.what;
        for (int i = c.first; i <= c.last; ++i) {
            const auto& call = calls[static_cast<std::size_t>(i - c.first)];
            EXPECT_EQ(call.text, "line " + std::to_string(i)) << c.what;
            EXPECT_EQ(call.box.x, kPanel.x + 4) << c.what;
            const int reference = c.current >= 0 ? c.current : 0;
            EXPECT_EQ(call.box.y, c.currentTop + (i - reference) * 20) << c.what << " line " << i;
        }
    }
}

TEST_F(LyricDrawingTest, CurrentLineBarDragLabelAndFades) {
    load(lines(20), 30000);
    updatePanel(model, 11500);
    model.display().animationOffset = 0;
    const int y = kPanel.y + 96;
    const int w = model.entries()[10].width + 8;
    const int x = kPanel.x + kPanel.width - 1;

    // On black: the current line's ink in 0xC0C0C0 tinted by the bar, the
    // other lines' no brighter than 0x606060.
    composePanel(model, false);
    const auto brightest = [&](int top) {
        int most = 0;
        for (int yy = top; yy < top + 20; ++yy) {
            for (int xx = kPanel.x + 4; xx < kPanel.x + w; ++xx) {
                most = std::max(most, red(at(xx, yy)));
            }
        }
        return most;
    };
    EXPECT_GT(brightest(y), 0x80);
    EXPECT_LE(brightest(y + 20), 0x60);
    EXPECT_LE(brightest(y - 40), 0x60);
    EXPECT_GT(brightest(y + 20), 0x30);

    // Over white every blend shows. The bar: back-light at alpha 0x50 fading
    // to 0x30 under the line, then to nothing over 180 pixels; 19 rows from
    // 3 above the text.
    surface.Fill(0xFFFFFFFF);
    drawPanel(model, false);
    // A pen of alpha a moves a channel by ((a >> 1) + 1) / 128 of the way.
    const auto towardsBlue = [](int a) { return 255 + ((-255 * ((a >> 1) + 1)) >> 7); };
    const std::uint32_t barStart = at(kPanel.x, y - 3);
    EXPECT_EQ(red(barStart), towardsBlue(0x50));
    EXPECT_EQ(blue(barStart), 255);
    EXPECT_EQ(red(at(kPanel.x + w, y - 3)), towardsBlue(0x30));
    EXPECT_GE(red(at(kPanel.x + w + 179, y - 3)), 253);
    EXPECT_EQ(at(kPanel.x + w + 180, y - 3), 0xFFFFFFu);
    EXPECT_EQ(at(kPanel.x, y - 4), 0xFFFFFFu);
    EXPECT_EQ(at(kPanel.x, y + 16), 0xFFFFFFu);
    EXPECT_EQ(red(at(kPanel.x, y + 15)), towardsBlue(0x50));

    // Fades: opaque black at the panel's top and bottom rows, nothing at
    // (H >> 1) - 20 = 80 rows in, half way between.
    EXPECT_EQ(at(x, kPanel.y), 0u);
    EXPECT_EQ(at(x, kPanel.y + kPanel.height - 1), 0u);
    EXPECT_GE(red(at(x, kPanel.y + 79)), 248);
    EXPECT_EQ(at(x, kPanel.y + 80), 0xFFFFFFu);
    EXPECT_NEAR(red(at(x, kPanel.y + 40)), 128, 8);
    // Nothing outside the panel rectangle.
    EXPECT_EQ(at(x + 1, kPanel.y), 0xFFFFFFu);
    EXPECT_EQ(at(x, kPanel.y - 1), 0xFFFFFFu);
    EXPECT_EQ(at(kPanel.x - 1, y - 3), 0xFFFFFFu);

    // Dragging: the drag time right-aligned in the current line's colour on
    // a background that darkens from 30 pixels before it to opaque black at
    // the right end.
    const int t = MeasureText(*theme().mainFont, "0:11.500").width + 20;
    const std::uint32_t beforeLabel = at(x - t - 30, y - 3);
    surface.Fill(0xFFFFFFFF);
    dragPanel(model, 10 * 20 + 10);
    ASSERT_EQ(dragTimeText(model.display().lastPosition), "0:11.500");
    recorder().calls.clear();
    drawPanel(model, true);
    const auto label = std::find_if(recorder().calls.begin(), recorder().calls.end(),
                                    [](const auto& call) { return call.text == "0:11.500"; });
    ASSERT_NE(label, recorder().calls.end());
    EXPECT_EQ(at(x, y - 3), 0u);
    EXPECT_EQ(at(x - t - 30, y - 3), beforeLabel);
    EXPECT_NE(at(x - t - 29, y - 3), beforeLabel);
    bool labelInk = false;
    for (int yy = y; yy < y + 20; ++yy) {
        for (int xx = x - t; xx < x - 4; ++xx) {
            labelInk = labelInk || at(xx, yy) == 0xC0C0C0;
        }
    }
    EXPECT_TRUE(labelInk);
}

TEST_F(LyricDrawingTest, DragTimeFormats) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0:00.000"},        {59999, "0:59.999"},      {60000, "1:00.000"},
        {3599999, "59:59.999"}, {3600000, "1:00:00.000"}, {INT32_MAX, "596:31:23.647"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(dragTimeText(ms), text);
    }
}

// The strip at 3/8 of its width, moved left by the part already played, and
// a line with word times coloured up to the words sung.
TEST_F(LyricDrawingTest, StripPositionAndWordColouring) {
    CImage32 strip;
    strip.SetSurfaceBacked(true);
    ASSERT_TRUE(strip.CreateImage(300, 24, false));
    setStripSurface(model, &strip, {0, 0, 300, 24});
    load("[00:01]<00:01>唱<00:02>一首<00:03>歌吧\n[00:04]next line\n[00:06]third\n", 8000);
    const int width = model.entries()[0].width;
    const std::vector<LyricWord>& words = model.words()[0];
    ASSERT_EQ(words.size(), 3u);

    // (position in ms, the expected sung width)
    const std::pair<std::int32_t, int> positions[] = {{1500, words[1].x}, {2500, words[2].x}, {3500, width - 16}};
    for (const auto& [ms, sung] : positions) {
        updateStrip(model, ms * 5);
        ASSERT_EQ(model.display().currentEntry, 0);
        ASSERT_EQ(sungWidth(model), sung);
        const int x0 = stripReferenceX(model);
        EXPECT_EQ(x0, 300 * 3 / 8 - (ms - 1000) * width / 3000);
        strip.Fill(0xFF000000);
        recorder().calls.clear();
        drawStrip(model);
        ASSERT_FALSE(recorder().calls.empty());
        EXPECT_EQ(recorder().calls.front().box.x, x0);
        // Only the current line's sung part can be brighter than 0xA0; the
        // rest of it is drawn in 0xA0A0A0 exactly where the ink is full.
        int brightLeft = 1 << 30;
        int brightRight = -1;
        int greyLeft = 1 << 30;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < x0 + width - 16 && x < 300; ++x) {
                const int r = red(strip.Row(y)[x]);
                if (r > 0xA0) {
                    brightLeft = std::min(brightLeft, x);
                    brightRight = std::max(brightRight, x);
                } else if ((strip.Row(y)[x] & 0xFFFFFF) == 0xA0A0A0) {
                    greyLeft = std::min(greyLeft, x);
                }
            }
        }
        EXPECT_GE(brightLeft, x0) << ms;
        EXPECT_LT(brightRight, x0 + sung) << ms;
        EXPECT_GT(brightRight, x0 + sung - 6) << ms;  // the last sung glyph reaches the end of its word
        if (sung < width - 16) {
            EXPECT_GE(greyLeft, x0 + sung) << ms;
        } else {
            EXPECT_GE(greyLeft, x0 + width - 16) << ms;
        }
    }

    // A line without word times: entirely white, half played half its width
    // left of the reference point.
    updateStrip(model, 5000 * 5);
    ASSERT_EQ(model.display().currentEntry, 1);
    EXPECT_EQ(stripReferenceX(model), 300 * 3 / 8 - model.entries()[1].width / 2);
    EXPECT_EQ(sungWidth(model), -1);
}

// Lyrics at their extremes draw only what is visible.
TEST_F(LyricDrawingTest, BadInputDrawsOnlyVisibleLines) {
    CImage32 strip;
    strip.SetSurfaceBacked(true);
    ASSERT_TRUE(strip.CreateImage(300, 24, false));
    std::string many;
    for (int i = 0; i < 10000; ++i) {
        many += "[" + std::to_string(i / 60) + ":" + std::to_string(i % 60) + "]第" + std::to_string(i) + "行\n";
    }
    std::string sameTime;
    for (int i = 0; i < 50; ++i) {
        sameTime += "[00:05]same\n";
    }
    struct Case {
        const char* what;
        std::string text;
        std::int32_t trackLength;
        std::vector<std::int32_t> positions;  // ms
    };
    const Case cases[] = {
        {"10,000 lines", many, 10000000, {0, 4999500, 9999999}},
        {"a 4,096-character line", "[00:01]" + std::string(4096, 'W') + "\n[00:09]b\n", 12000, {1000, 5000, 8999}},
        {"all entries at one time", sameTime, 12000, {4999, 5000, 11000}},
        {"times past the end", "[00:01]a\n[99:00]b\n[99:10]c\n", 12000, {500, 11999, 20000}},
        {"offset near -2^31", lines(30) + "[offset:-2147483648]\n", 12000, {0, INT32_MAX}},
        {"offset near 2^31", lines(30) + "[offset:2147483647]\n", 12000, {INT32_MIN, 0}},
    };
    for (const Case& c : cases) {
        load(c.text, c.trackLength);
        setStripSurface(model, &strip, {0, 0, 300, 24});
        for (const std::int32_t p : c.positions) {
            updatePanel(model, p);
            recorder().calls.clear();
            composePanel(model, false);
            EXPECT_LE(recorder().calls.size(), 11u) << c.what << " " << p;
            for (const auto& call : recorder().calls) {
                EXPECT_GE(call.box.y, kPanel.y) << c.what;
                EXPECT_LT(call.box.y, kPanel.y + kPanel.height) << c.what;
            }
            updateStrip(model, static_cast<std::int32_t>(static_cast<std::int64_t>(p) * 5 % INT32_MAX));
            recorder().calls.clear();
            strip.Fill(0xFF000000);
            drawStrip(model);
            EXPECT_LE(recorder().calls.size(), 300u / 16 + 2) << c.what << " " << p;
        }
    }
}

}  // namespace
