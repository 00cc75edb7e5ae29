// The lyric panel of a 410 x 280 video window scrolling a 60-line CJK LRC,
// one 40-ms tick per iteration: updatePanel, the panel composed (cleared to
// black and drawn) and the lyric area presented on an offscreen toolkit
// window; against QPainter drawing the same lines, bar and fades into a
// QImage (no present). Every iteration composes, as a tick inside a line
// change's animation does; at rest the tick composes nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "io/memory_files.h"
#include "platform/gui/lyric_peer_bench.h"
#include "platform/gui/window_application.h"
#include "toolkit/frame_window.h"
#include "toolkit/text.h"
#include "ui/lyrics/font_lyric_measurer.h"
#include "ui/lyrics/lyric_panel.h"

namespace {

constexpr int kLines = 60;
constexpr int kLineMs = 3000;
// The lyric area of a 410 x 280 video window: the video area (4, 20, W - 8,
// H - 50) moved right and narrowed by 128.
constexpr LyricRect kArea{132, 20, 274, 230};

WindowApplication& application() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_lyrics";
    static char* argv[] = {name, nullptr};
    static WindowApplication* app = new WindowApplication(argc, argv);
    ToolkitStartup();
    TextStartup();
    return *app;
}

// Sixty lines of 12 to 20 CJK characters with a little Latin, 3 s apart.
std::string cjkLrc() {
    static const char* const kPhrases[] = {"窗外的麻雀", "在电线杆上多嘴", "你说这一句",       "很有夏天的感觉",
                                           "手中的铅笔", "在纸上来来回回", "我用几行字形容你", "是我的谁"};
    std::string text = "[ti:晴天]\n[ar:测试歌手]\n";
    for (int i = 0; i < kLines; ++i) {
        const int ms = i * kLineMs + 1000;
        char tag[16];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms % 1000 / 10);
        text += tag;
        text += kPhrases[i % 8];
        text += " ";
        text += kPhrases[(i + 3) % 8];
        if (i % 3 == 0) {
            text += " (Live)";
        }
        text += "\n";
    }
    return text;
}

struct Scene {
    CFrameWindow frame;
    FontLyricMeasurer measurer;
    LyricModel model{nullptr, &measurer};
    std::int32_t position = 0;
    Scene() {
        frame.SetRect(20, 20, 410, 280);
        frame.ShowFrame(nullptr, nullptr, 1);
        CWindowBase::PumpMessages();
        const std::string text = cjkLrc();
        ScopedMemoryFile file(text.data(), text.size(), "BENCH.LRC");
        model.parse("BENCH.LRC");
        model.setTrackLength(kLines * kLineMs + 1000);
        setPanelSurface(model, &frame.canvas, kArea);
    }
    void tick() {
        position = (position + 40) % model.trackLength();
        updatePanel(model, position);
    }
};

void BM_LyricPanelTick(benchmark::State& state) {
    application();
    Scene scene;
    if (scene.model.entries().size() != kLines || theme().mainFont == nullptr) {
        state.SkipWithError("no lyrics or no font");
        return;
    }
    for (auto _ : state) {
        scene.tick();
        composePanel(scene.model, false);
        scene.frame.PresentRect(kArea.x, kArea.y, kArea.width, kArea.height);
    }
    state.SetLabel("update + compose + present, 274 x 230");
}
BENCHMARK(BM_LyricPanelTick)->Unit(benchmark::kMicrosecond);

void BM_LyricPanelCompose(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        scene.tick();
        composePanel(scene.model, false);
        benchmark::DoNotOptimize(scene.frame.canvas.rows);
    }
    state.SetLabel("update + compose");
}
BENCHMARK(BM_LyricPanelCompose)->Unit(benchmark::kMicrosecond);

void BM_QPainterLyricPanel(benchmark::State& state) {
    application();
    Scene scene;
    QtLyricPanelPeer peer(kArea.width, kArea.height, theme().backLightColor);
    std::vector<QtLyricPanelPeer::Line> lines;
    for (auto _ : state) {
        scene.tick();
        const PanelLines shown = panelLines(scene.model);
        lines.clear();
        const LyricDisplayState& d = scene.model.display();
        for (int i = shown.first, y = shown.top - kArea.y; i <= shown.last; ++i, y += d.lineHeight) {
            const LyricEntry& entry = scene.model.entries()[static_cast<std::size_t>(i)];
            lines.push_back(
                {scene.model.lines()[static_cast<std::size_t>(entry.line)], y, i == d.currentEntry, entry.width + 8});
        }
        benchmark::DoNotOptimize(peer.draw(lines.data(), static_cast<int>(lines.size())));
    }
    state.SetLabel("update + QPainter into a QImage, 274 x 230");
}
BENCHMARK(BM_QPainterLyricPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
