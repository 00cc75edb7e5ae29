// What the language costs: each case runs in English and in Chinese, so the
// two stand side by side in one run.
//  - BM_ChooseLanguage: setLanguage (the catalogue checked and bound) and
//    the first lookup of every text of the catalogue.
//  - BM_LookUpEveryText: tr of every text of the catalogue (a hash lookup
//    in the compiled catalogue; English returns the text itself).
//  - BM_MainWindowStartAndPaint: the main window created, composed and
//    presented on the offscreen platform, then destroyed.
//  - BM_FloatingHelpOverEveryControl: the floating help made and composed
//    for each control of the main window (measured, drawn, blurred, drawn).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "offscreen_windows.h"
#include "core/i18n.h"
#include "core/settings.h"
#include "library/playlist.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "platform/window_system.h"
#include "player/player_controller.h"
#include "playback/pipeline_playback_graph.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "ui/player/player_controls.h"
#include "ui/player/player_window.h"
#include "ui/popups/floating_help.h"

namespace {

void application() {
    offscreenWindows("bench_languages");
}

// Qt deletes closed windows once control returns to an event loop; without
// this the destroyed windows would pile up and slow every later case.
void runEventLoopOnce() {
    bool done = false;
    ui::windowSystem()->wake([&done] { done = true; });
    ui::windowSystem()->runModalLoop([&done] { return done; }, [] {});
}

// The message ids of the committed template (one-line ids are all of them
// but the help text).
const std::vector<std::string>& catalogueTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        std::ifstream pot(std::string(LUMISTO_SOURCE_DIR) + "/po/lumisto.pot");
        std::string line;
        while (std::getline(pot, line)) {
            if (line.starts_with("msgid \"") && line.size() > 8 && line.find("\\") == std::string::npos) {
                out.push_back(line.substr(7, line.size() - 8));
            }
        }
        return out;
    }();
    return texts;
}

const char* languageOf(const benchmark::State& state) {
    return state.range(0) == 0 ? "en" : "zh_CN";
}

void BM_ChooseLanguage(benchmark::State& state) {
    const char* language = languageOf(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        setLanguage(language);
        for (const std::string& text : catalogueTexts()) {
            bytes += std::char_traits<char>::length(tr(text.c_str()));
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetLabel(currentLanguage());
}

void BM_LookUpEveryText(benchmark::State& state) {
    setLanguage(languageOf(state));
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& text : catalogueTexts()) {
            bytes += std::char_traits<char>::length(tr(text.c_str()));
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(catalogueTexts().size()));
    state.SetLabel(currentLanguage());
}

void BM_MainWindowStartAndPaint(benchmark::State& state) {
    application();
    setLanguage(languageOf(state));
    PipelinePlaybackGraph graph;
    Playlist list;
    PlayerController controller(graph, systemClock());
    controller.setPlaylist(&list);
    const ui::Rect rect{40, 40, 480, PlayerWindow::kHeight};
    for (auto _ : state) {
        PlayerWindow window(controller, list);
        window.create(nullptr, &rect);
        window.PaintBackground();
        window.tick();
        CWindowBase::PumpMessages();
        window.DestroyPlatformWindow();
        state.PauseTiming();
        runEventLoopOnce();
        state.ResumeTiming();
    }
    state.SetLabel(currentLanguage());
}

void BM_FloatingHelpOverEveryControl(benchmark::State& state) {
    application();
    setLanguage(languageOf(state));
    settings().toolTips = true;
    FloatingHelp help([] { return false; }, [] { return 0; });
    help.setPointerSource([] { return ui::Point{100, 100}; });
    for (auto _ : state) {
        for (int item = kCtlJoin; item <= kCtlMiniMode; ++item) {
            help.showHelp(kHelpAreaMain, item);
            help.helpTick();
        }
        help.hideHelp();
        CWindowBase::PumpMessages();
        state.PauseTiming();
        runEventLoopOnce();
        state.ResumeTiming();
    }
    state.SetLabel(currentLanguage());
}

// Argument 0 is English, 1 Chinese.
BENCHMARK(BM_ChooseLanguage)->Arg(0)->Arg(1);
BENCHMARK(BM_LookUpEveryText)->Arg(0)->Arg(1);
BENCHMARK(BM_MainWindowStartAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatingHelpOverEveryControl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
