// The equaliser window on the offscreen platform, same run: one meter tick
// (the level composed over the clean background and only its 8 x 64
// rectangle presented) against the whole window composed and presented
// (goals: 20 us and 0.3 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/data_folders.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "bench_graph.h"
#include "playback/playback_graph.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "ui/equaliser/equalizer_window.h"

namespace {

WindowApplication& application() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_equaliser";
    static char* argv[] = {name, nullptr};
    static WindowApplication* app = new WindowApplication(argc, argv);
    ui::InstallQtTextBackend();
    ToolkitStartup();
    TextStartup();
    if (gearImage.empty()) {
        loadBuiltInImages();
    }
    // Nothing is saved, but "lumisto.leq" is looked for in a folder of our own.
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/bench_equaliser.XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        initDataFolders(DataFolders{folder, folder + "Temp/", folder + "PlayList/", folder + "Pictures/MusicAlbum/",
                                    folder + "Pictures/MusicArtist/"});
    }
    return *app;
}

// A graph that plays a loud snapshot and ignores the gains.
class PlayingGraph final : public BenchGraph {
public:
    ScopeSnapshot snapshot{};
    void scopeSnapshot(ScopeSnapshot& d) override { d = snapshot; }
};

struct Scene {
    PlayingGraph graph;
    CFrameWindow main;
    EqualizerWindow window{graph};
    Scene() {
        main.SetRect(20, 20, 480, 68);
        main.ShowFrame(nullptr, nullptr, 4);
        window.setPointerSource([] { return ui::Point{0, 0}; });
        window.createEqualizerWindow(nullptr, main);
        window.toggleShown();
        window.selectPreset(17);
        for (int i = 0; i < 20; ++i) {
            window.equalizerTick();
        }
        graph.snapshot[3] = 12000;
        CWindowBase::PumpMessages();
    }
};

void BM_EqualizerMeterTick(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        // The level falls back so that every tick shows a new one.
        scene.window.logic().level = 0;
        scene.window.equalizerTick();
    }
    state.SetLabel("8x64 meter, composed and presented");
}
BENCHMARK(BM_EqualizerMeterTick)->Unit(benchmark::kMicrosecond);

void BM_EqualizerWholeWindow(benchmark::State& state) {
    application();
    Scene scene;
    for (auto _ : state) {
        scene.window.RepaintAll();
    }
    state.SetLabel("238x126, 11 sliders, button, meter, display");
}
BENCHMARK(BM_EqualizerWholeWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
