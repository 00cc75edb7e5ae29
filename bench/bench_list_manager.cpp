// The list manager on a 100,000-track playing list that is also the edited
// one, with the list manager in use: a drop moving 1,000 scattered rows
// (the save left to the tick) and one Delete with the synchronisation and
// the save it brings, against writing that list alone; and opening another
// such list in the pane against loading it alone, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "big_playlist.h"
#include "core/data_folders.h"
#include "io/atomic_file.h"
#include "library/list_manager.h"
#include "library/own_playlist_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBigList = 100000;
const std::string kListFile = "0A1B2C3D.lpl";
const std::string kOtherFile = "1A1B2C3D.lpl";

struct StillClock : MillisecondClock {
    std::uint32_t nowMs() const override { return 1; }
};

// A data folder of the run's own, removed at exit.
const std::string& dataRoot() {
    static const std::string root = [] {
        const fs::path path = fs::temp_directory_path() / ("lumisto-bench-lm-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("lumisto-bench-lm-" + std::to_string(::getpid()))); });
        const std::string base = path.string() + "/";
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
        return base;
    }();
    return root;
}

void fill(Playlist& list) {
    fillBigPlaylist(list, kBigList);
    list.setPlaying(kBigList / 2);
}

// The index and two lists of the same tracks: "big", edited and playing,
// and "other".
void writeLibrary() {
    dataRoot();
    Playlist list;
    fill(list);
    savePlaylistFile(list, playlistFolder() + kListFile);
    savePlaylistFile(list, playlistFolder() + kOtherFile);
    writeFileAtomically(playlistFolder() + "Manage.lst",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumisto_list_manage editing=\"" + kListFile +
                            "\" playing=\"" + kListFile + "\">\n\t<list text=\"big\" path=\"" + kListFile +
                            "\" level=\"1\"/>\n\t<list text=\"other\" path=\"" + kOtherFile +
                            "\" level=\"1\"/>\n</lumisto_list_manage>\n");
}

struct Manager {
    StillClock clock;
    Playlist current;
    ListManager manager{current, clock};
    Manager() {
        writeLibrary();
        ListManagerHooks hooks;
        hooks.listManagerInUse = [] { return true; };
        manager.setHooks(std::move(hooks));
        manager.startUp({});
    }
};

void BM_DropMoving1000ScatteredRows(benchmark::State& state) {
    Manager m;
    std::vector<int> rows;
    for (int i = 0; i < 1000; ++i) {
        rows.push_back(i * 97 + 13);
    }
    int target = 50000;
    for (auto _ : state) {
        m.manager.moveRows(rows, target);
        target = target == 50000 ? 20000 : 50000;
    }
}
BENCHMARK(BM_DropMoving1000ScatteredRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteOneRowWithSyncAndSave(benchmark::State& state) {
    Manager m;
    int row = 1000;
    for (auto _ : state) {
        m.manager.removeRows({row});
        m.manager.tick();
        row += 7;
    }
}
BENCHMARK(BM_DeleteOneRowWithSyncAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a Delete costs besides the write: blanking the row, the rows, and
// copying the list into the current list.
void BM_DeleteOneRowSaveApart(benchmark::State& state) {
    Manager m;
    int row = 1000;
    for (auto _ : state) {
        m.manager.removeRows({row});
        row += 7;
    }
}
BENCHMARK(BM_DeleteOneRowSaveApart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same list written by itself, from the same process state.
void BM_WriteTheListAlone(benchmark::State& state) {
    Manager m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(savePlaylistFile(m.manager.managed(), ListManager::listPath(kListFile)));
    }
}
BENCHMARK(BM_WriteTheListAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// A list that is not playing is read from its file.
void BM_OpenAListInThePane(benchmark::State& state) {
    Manager m;
    for (auto _ : state) {
        m.manager.openEntry(2);
        state.PauseTiming();
        m.manager.openEntry(0);  // the root: nothing open
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAListInThePane)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTheListAlone(benchmark::State& state) {
    Manager m;
    for (auto _ : state) {
        Playlist list;
        benchmark::DoNotOptimize(loadPlaylistFile(list, ListManager::listPath(kOtherFile)));
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTheListAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
