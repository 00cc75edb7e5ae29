// The list manager window over a 100,000-track list on Qt's offscreen
// platform: a click on its tree entry, opening it in the pane and showing
// it, against loading that list by itself (each step times both, in turns,
// so the ratio compares one process state); and Ctrl+A pressed in the
// window, the selection and its repaint.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "big_playlist.h"
#include "offscreen_windows.h"
#include "core/data_folders.h"
#include "io/atomic_file.h"
#include "library/list_manager.h"
#include "library/own_playlist_file.h"
#include "platform/gui/test_hooks.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "ui/lists/list_manager_window.h"
#include "ui/lists/list_rows_pane.h"
#include "ui/lists/list_tree_pane.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBigList = 100000;
const std::string kSmallFile = "0A1B2C3D.lpl";
const std::string kBigFile = "1A1B2C3D.lpl";
constexpr int kSmallEntry = 1;
constexpr int kBigEntry = 2;

struct StillClock : MillisecondClock {
    std::uint32_t nowMs() const override { return 1; }
};

const fs::path& scratch() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("lumisto-bench-lmw-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("lumisto-bench-lmw-" + std::to_string(::getpid()))); });
        return path;
    }();
    return folder;
}

// The window application, the data folder, and a library of a small
// playing list and the big one.
void setUp() {
    offscreenWindows("bench_list_manager_window");
    static bool once = [] {
        const std::string base = scratch().string() + "/";
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
        Playlist small;
        fillBigPlaylist(small, 3);
        savePlaylistFile(small, playlistFolder() + kSmallFile);
        Playlist big;
        fillBigPlaylist(big, kBigList);
        savePlaylistFile(big, playlistFolder() + kBigFile);
        writeFileAtomically(playlistFolder() + "Manage.lst",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto_list_manage editing=\"" + kSmallFile +
                                "\" playing=\"" + kSmallFile + "\">\n\t<list text=\"small\" path=\"" + kSmallFile +
                                "\" level=\"1\"/>\n\t<list text=\"big\" path=\"" + kBigFile +
                                "\" level=\"1\"/>\n</lumisto_list_manage>\n");
        return true;
    }();
    (void)once;
}

struct Window {
    StillClock clock;
    Playlist current;
    ListManager manager{current, clock};
    ListManagerWindow window{manager};
    Window() {
        setUp();
        ListManagerHooks hooks;
        hooks.listManagerInUse = [] { return true; };
        hooks.treeChanged = [this] { window.treeChanged(); };
        hooks.rowsChanged = [this] { window.rowsChanged(); };
        manager.setHooks(std::move(hooks));
        manager.startUp({});
        window.create(nullptr, nullptr, true);
        CWindowBase::PumpMessages();
    }
    ~Window() { window.DestroyPlatformWindow(); }
    // A click on an entry of the tree, as the mouse gives it.
    void clickEntry(int entry) {
        const ImageRect tree = window.layout().tree;
        const int r = window.treePane().rowHeight();
        const int px = tree.left + 30;
        const int py = tree.top + entry * r + r / 2;
        ui::testhooks::sendMouse(*window.surface, ui::testhooks::MouseAction::Press, px, py, true);
        ui::testhooks::sendMouse(*window.surface, ui::testhooks::MouseAction::Release, px, py, false);
    }
};

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Per step: the big list opened in the pane by a click on its entry (the
// load, the rows, the repaint of the shown rows) and the same list loaded
// alone, in turns; the step's time is the opening, the load and the ratio
// are counters.
void BM_OpenTheBigListInThePane(benchmark::State& state) {
    Window w;
    Playlist alone;
    double open = 0;
    double load = 0;
    bool openFirst = true;
    for (auto _ : state) {
        w.clickEntry(kSmallEntry);  // the big list goes (its rows freed)
        alone.clear();
        const auto opening = [&] { open += millisecondsOf([&] { w.clickEntry(kBigEntry); }); };
        const auto loading = [&] {
            load += millisecondsOf([&] { alone.openPlaylistFile(ListManager::listPath(kBigFile)); });
        };
        const double before = open;
        if (openFirst) {
            opening();
            loading();
        } else {
            loading();
            opening();
        }
        openFirst = !openFirst;
        state.SetIterationTime((open - before) / 1000.0);
        if (w.manager.rowCount() != kBigList || alone.count() != kBigList) {
            state.SkipWithError("the list did not open");
            break;
        }
    }
    state.counters["load_ms"] = load / static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / static_cast<double>(state.iterations());
    state.counters["ratio"] = load > 0 ? open / load : 0;
}
BENCHMARK(BM_OpenTheBigListInThePane)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The pane's own share of an opening: the big list's rows laid out and the
// shown ones painted, the tree painted, once the list is loaded.
void BM_ShowTheOpenedListInThePane(benchmark::State& state) {
    Window w;
    w.clickEntry(kBigEntry);
    for (auto _ : state) {
        w.window.treeChanged();
        w.window.rowsChanged();
        w.window.flush();
    }
    if (w.window.rowsPane().RowCount() != kBigList) {
        state.SkipWithError("the list did not open");
    }
}
BENCHMARK(BM_ShowTheOpenedListInThePane)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl+A pressed in the window with the big list open: every row selected
// and the shown rows painted again.
void BM_CtrlAInTheWindow(benchmark::State& state) {
    Window w;
    w.clickEntry(kBigEntry);
    for (auto _ : state) {
        ui::testhooks::pressKey(*w.window.surface, 'A', kMkControl);
        state.PauseTiming();
        w.window.rowsPane().ClearSelection();
        state.ResumeTiming();
    }
    if (w.window.rowsPane().RowCount() != kBigList) {
        state.SkipWithError("the list did not open");
    }
}
BENCHMARK(BM_CtrlAInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
