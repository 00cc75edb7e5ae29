// Large playlists: saving and loading the own file (against xmllint parsing
// the same file), opening long lists of each text format and of the own
// format at growing sizes (the cost of adding must grow with the list, not
// faster), removing and moving marked items, and scanning a folder.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "big_playlist.h"
#include "library/own_playlist_file.h"
#include "library/playlist.h"
#include "platform/ansi_codec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBigList = 100000;

// A scratch folder for the whole run, removed at exit.
const fs::path& scratch() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("lumisto-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("lumisto-bench-" + std::to_string(::getpid()))); });
        return path;
    }();
    return folder;
}

const std::string& bigFile() {
    static const std::string path = [] {
        Playlist list;
        fillBigPlaylist(list, kBigList);
        list.setPlaying(kBigList / 2);
        const std::string file = (scratch() / "big.lpl").string();
        savePlaylistFile(list, file);
        return file;
    }();
    return path;
}

void BM_SaveLpl(benchmark::State& state) {
    Playlist list;
    fillBigPlaylist(list, kBigList);
    const std::string file = (scratch() / "save.lpl").string();
    for (auto _ : state) {
        benchmark::DoNotOptimize(savePlaylistFile(list, file));
    }
}
BENCHMARK(BM_SaveLpl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLpl(benchmark::State& state) {
    const std::string& file = bigFile();
    for (auto _ : state) {
        auto list = std::make_unique<Playlist>();
        benchmark::DoNotOptimize(loadPlaylistFile(*list, file));
        state.PauseTiming();
        if (list->count() != kBigList) {
            state.SkipWithError("load lost items");
        }
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLpl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: libxml2's own command-line parser on the same file, process
// start included (a few milliseconds).
void BM_XmllintNoout(benchmark::State& state) {
    const std::string command = "xmllint --noout '" + bigFile() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint failed");
        }
    }
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same n entries as an M3U, a PLS or the own format, written once per
// size. The entries name files that do not exist (as in a list carried over
// from another machine), so the measure is the list's own work plus one
// failed look for a CUE sheet per entry, not the disk.
const std::string& listFile(const std::string& extension, int n) {
    static std::map<std::pair<std::string, int>, std::string> files;
    std::string& file = files[{extension, n}];
    if (!file.empty()) {
        return file;
    }
    file = (scratch() / ("list" + std::to_string(n) + "." + extension)).string();
    if (extension == "lpl") {
        Playlist list;
        fillBigPlaylist(list, n);
        savePlaylistFile(list, file);
        return file;
    }
    std::ofstream out(file, std::ios::binary);
    if (extension == "m3u") {
        out << "#EXTM3U\n";
        for (int i = 0; i < n; ++i) {
            out << "#EXTINF:" << 200 + i % 100 << ",Artist " << i / 12 % 300 << " - Some Title " << i << "\n"
                << bigPlaylistPath(i) << "\n";
        }
    } else {
        out << "[playlist]\n";
        for (int i = 0; i < n; ++i) {
            out << "File" << i + 1 << "=" << bigPlaylistPath(i) << "\nTitle" << i + 1 << "=Some Title " << i
                << "\nLength" << i + 1 << "=" << 200 + i % 100 << "\n";
        }
        out << "NumberOfEntries=" << n << "\nVersion=2\n";
    }
    return file;
}

void openList(benchmark::State& state, const std::string& extension) {
    // Text lines are decoded as the program decodes them (the default code page).
    setAnsiCodePage("auto");
    const int n = static_cast<int>(state.range(0));
    const std::string& file = listFile(extension, n);
    for (auto _ : state) {
        auto list = std::make_unique<Playlist>();
        benchmark::DoNotOptimize(list->openPlaylistFile(file));
        state.PauseTiming();
        if (list->count() != n) {
            state.SkipWithError("opening lost items");
        }
        list.reset();
        // The allocator tidies the freed list now rather than inside the
        // next timed run (where it would cost in proportion to this one).
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

void BM_OpenM3u(benchmark::State& state) {
    openList(state, "m3u");
}
void BM_OpenPls(benchmark::State& state) {
    openList(state, "pls");
}
void BM_OpenLpl(benchmark::State& state) {
    openList(state, "lpl");
}
// On a shared machine the fastest of several repetitions is the figure to
// compare between sizes (run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true), in CPU time: the work is on
// one thread, and time the machine gives to others does not count.
void listSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(10000)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
    bench->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK(BM_OpenM3u)->Apply(listSizes);
BENCHMARK(BM_OpenPls)->Apply(listSizes);
BENCHMARK(BM_OpenLpl)->Apply(listSizes);

void BM_RemoveMarkedEverySecond(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Playlist list;
        fillBigPlaylist(list, kBigList);
        for (int p = 0; p < kBigList; p += 2) {
            list.toggleMark(p);
        }
        state.ResumeTiming();
        list.removeMarked();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_RemoveMarkedEverySecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveMarked16000(benchmark::State& state) {
    Playlist list;
    fillBigPlaylist(list, 16383);
    for (int p = 0; p < 16000; ++p) {
        list.toggleMark(p);
    }
    int delta = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.moveMarked(delta));
        delta = -delta;
    }
}
BENCHMARK(BM_MoveMarked16000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AddFolder10000(benchmark::State& state) {
    const fs::path folder = scratch() / "folder";
    if (!fs::exists(folder)) {
        for (int d = 0; d < 100; ++d) {
            const fs::path sub = folder / ("Album " + std::to_string(d));
            fs::create_directories(sub);
            for (int f = 0; f < 100; ++f) {
                std::FILE* file = std::fopen((sub / (std::to_string(f) + " Song.mp3")).c_str(), "wb");
                if (file != nullptr) {
                    std::fclose(file);
                }
            }
        }
    }
    for (auto _ : state) {
        Playlist list;
        benchmark::DoNotOptimize(list.addFolder(folder.string()));
        if (list.count() != 10000) {
            state.SkipWithError("scan lost files");
        }
    }
}
BENCHMARK(BM_AddFolder10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 empty files "0 Song.mp3" ... in one folder.
fs::path flatFolder() {
    const fs::path folder = scratch() / "flat";
    if (!fs::exists(folder)) {
        fs::create_directories(folder);
        for (int f = 0; f < 10000; ++f) {
            std::FILE* file = std::fopen((folder / (std::to_string(f) + " Song.mp3")).c_str(), "wb");
            if (file != nullptr) {
                std::fclose(file);
            }
        }
    }
    return folder;
}

void BM_AddFolder10000InOneFolder(benchmark::State& state) {
    const fs::path folder = flatFolder();
    for (auto _ : state) {
        Playlist list;
        benchmark::DoNotOptimize(list.addFolder(folder.string()));
        if (list.count() != 10000) {
            state.SkipWithError("scan lost files");
        }
    }
}
BENCHMARK(BM_AddFolder10000InOneFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files dropped one by one (a selection dragged from a file manager).
void BM_DropFiles10000FromOneFolder(benchmark::State& state) {
    const fs::path folder = flatFolder();
    std::vector<std::string> paths;
    for (int f = 0; f < 10000; ++f) {
        paths.push_back((folder / (std::to_string(f) + " Song.mp3")).string());
    }
    for (auto _ : state) {
        Playlist list;
        benchmark::DoNotOptimize(list.addDroppedFiles(paths, false));
        if (list.count() != 10000) {
            state.SkipWithError("drop lost files");
        }
    }
}
BENCHMARK(BM_DropFiles10000FromOneFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
