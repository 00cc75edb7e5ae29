// The docking step and the mini bar's tick on offscreen toolkit windows.
//
// OnPositionChanging: one proposal of the toolkit's move loop for the main
// window with four other group windows up (the docked set found, the screen
// snap, the two docked windows moved by the offset), and for a window that
// snaps to the group. The mini bar: one 40-ms tick at 480 x 24 while a track
// with lyrics plays with the spectrum display: the strip's update, the
// spectrum of a fresh snapshot, the whole layered face composed,
// premultiplied and presented.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/clock.h"
#include "core/settings.h"
#include "io/memory_files.h"
#include "lyrics/lyric_model.h"
#include "platform/gui/window_application.h"
#include "player/player_controller.h"
#include "bench_graph.h"
#include "playback/playback_graph.h"
#include "toolkit/frame_window.h"
#include "toolkit/text.h"
#include "toolkit/windows/window_group.h"
#include "ui/lyrics/font_lyric_measurer.h"
#include "ui/minibar/mini_bar.h"

namespace {

WindowApplication& application() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_docking";
    static char* argv[] = {name, nullptr};
    static WindowApplication* app = new WindowApplication(argc, argv);
    ToolkitStartup();
    TextStartup();
    return *app;
}

void show(CFrameWindow& w, int x, int y, int width, int height) {
    w.SetRect(x, y, width, height);
    w.ShowFrame(nullptr, nullptr, 0);
}

struct Group {
    WindowGroup group;
    CFrameWindow main, playlist, equaliser, video, listManager;
    Group() {
        show(main, 300, 300, 410, 68);
        show(playlist, 300, 367, 410, 300);    // docked
        show(equaliser, 709, 367, 300, 120);   // docked through the playlist window
        show(video, 300, 20, 410, 279);        // apart
        show(listManager, 900, 20, 400, 250);  // apart
        CWindowBase::PumpMessages();
        group.add(GroupRole::Player, main);
        group.add(GroupRole::Playlist, playlist);
        group.add(GroupRole::Equaliser, equaliser);
        group.add(GroupRole::Video, video);
        group.add(GroupRole::ListManager, listManager);
        main.dragMode = 9;
        video.dragMode = 9;
    }
};

void BM_OnPositionChangingMain(benchmark::State& state) {
    application();
    Group g;
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        // One pixel to and fro: the docked pair moves every time.
        WindowPosChange change{g.main.x + (step ? 1 : -1), g.main.y, 410, 68, kPosUserDrag};
        g.group.OnPositionChanging(g.main, change);
        g.main.x = change.x;  // as the loop applies it (without the platform)
        benchmark::DoNotOptimize(change);
    }
}
BENCHMARK(BM_OnPositionChangingMain);

void BM_OnPositionChangingOther(benchmark::State& state) {
    application();
    Group g;
    for (auto _ : state) {
        WindowPosChange change{305, 30, 410, 279, kPosUserDrag};
        g.group.OnPositionChanging(g.video, change);
        benchmark::DoNotOptimize(change);
    }
}
BENCHMARK(BM_OnPositionChangingOther);

// A graph that plays a loud, changing signal.
class ToneGraph final : public BenchGraph {
public:
    void scopeSnapshot(ScopeSnapshot& destination) override {
        const double f = 0.02 + 0.01 * std::sin(static_cast<double>(position) * 1e-7);
        for (std::size_t i = 0; i < destination.size(); ++i) {
            destination[i] = static_cast<std::int16_t>(20000 * std::sin(f * static_cast<double>(i) * 6.28));
        }
    }
};

void BM_MiniBarTick(benchmark::State& state) {
    application();
    ToneGraph graph;
    const MillisecondClock& clock = systemClock();
    PlayerController controller(graph, clock);
    FontLyricMeasurer measurer;
    LyricModel lyrics(nullptr, &measurer);
    std::string lrc;
    for (int i = 0; i < 60; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.00]", i * 3 / 60, i * 3 % 60);
        lrc += std::string(tag) + "窗外的麻雀 在电线杆上多嘴 line " + std::to_string(i) + "\n";
    }
    ScopedMemoryFile file(lrc.data(), lrc.size(), "BENCH.LRC");
    lyrics.parse("BENCH.LRC");
    lyrics.setTrackLength(180000);
    settings().minibarX = 20;
    settings().minibarY = 20;
    settings().minibarW = 480;
    settings().minibarScope = 3;
    MiniBar bar(controller, graph, lyrics);
    bar.create();
    CWindowBase::PumpMessages();
    for (auto _ : state) {
        graph.position += 400000;  // 40 ms
        bar.tick();
    }
    bar.destroy();
}
BENCHMARK(BM_MiniBarTick)->Unit(benchmark::kMicrosecond);

}  // namespace
