// The playlist window over a 100,000-item list on Qt's offscreen platform:
// a smooth-scroll step composed and presented at two sizes against a
// QListView of the same titles scrolled alike; opening the list file to the
// first frame against loading it alone; Ctrl+A, a Shift range over all rows
// and a step of the selection rectangle; moving 1,000 scattered marked rows
// against takeRow/insertRow of them in a QStandardItemModel; gathering the
// cover of a file with an embedded 1500 x 1500 JPEG against QImage's decode.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_windows.h"
#include "core/data_folders.h"
#include "library/own_playlist_file.h"
#include "musicinfo/music_info_database.h"
#include "musicinfo/user_database.h"
#include "platform/gui/list_peer_bench.h"
#include "platform/gui/text_rasterizer.h"
#include "platform/gui/window_application.h"
#include "platform/qt_image_writer.h"
#include "player/cover_set.h"
#include "player/playlist_view.h"
#include "toolkit/builtin_images.h"
#include "toolkit/text.h"
#include "ui/playlist/playlist_window.h"

namespace fs = std::filesystem;

namespace {

// Measures scrolling, loading, marking, moving and cover gathering by driving the real window code
// and Qt counterparts inside Google Benchmark loops. The window benchmarks build a Scene, which
// fills a view, creates a window over it and pumps messages before timing; the loops then call the
// view directly or hand messages to the window procedures. List files and the cover file go to one
// scratch folder per process, and the costly inputs (saved list, JPEG) are function statics made
// on first use and shared between benchmarks. Those statics are fetched before the timed loops so
// that making them is not measured.
constexpr int kItems = 100000;
// Width and height of the window, picked by the benchmark argument: Arg(0) gives 238 x 347 and
// Arg(1) gives 640 x 1000.
constexpr int kSizes[2][2] = {{238, 347}, {640, 1000}};

const fs::path& scratch() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("lumisto-bench-list-" + std::to_string(::getpid()));
        fs::create_directories(path);
        // The handler builds the path again instead of using the static: atexit takes a plain
        // function, so nothing can be captured, and folder's destructor, registered after this
        // handler, runs before it.
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("lumisto-bench-list-" + std::to_string(::getpid()))); });
        return path;
    }();
    return folder;
}

void application() {
    offscreenWindows("bench_playlist_window");
    // The static initializer limits this part to one run per process, although each Scene and
    // several benchmarks call application(). The data folders all lie below the scratch folder and
    // so go away with it.
    static bool once = [] {
        const std::string base = scratch().string() + "/data/";
        initDataFolders(DataFolders{base, base + "Temp/", base + "PlayList/", base + "Pictures/MusicAlbum/",
                                    base + "Pictures/MusicArtist/"});
        createMusicInfoDatabase();
        createUserDatabase();
        return true;
    }();
    (void)once;
}

std::string titleOf(int i) {
    return "Track " + std::to_string(i) + " - A Song With A Longer Title";
}

// Values repeat with different periods: item 301 gets "Artist 1", "Album 5" and a time of 121,
// while its title and path stay unique through the full index.
void fill(Playlist& list, int n) {
    list.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        MediaItem item;
        item.path = "/home/user/Music/Artist " + std::to_string(i % 300) + "/" + std::to_string(i) + ".flac";
        item.title = titleOf(i);
        item.artist = "Artist " + std::to_string(i % 300);
        item.album = "Album " + std::to_string(i % 37);
        item.time = static_cast<std::uint32_t>(120 + i % 300);
        deriveNames(item);
        list.append(std::move(item));
    }
}

// A shown playlist window over a filled view with a current item.
struct Scene {
    // The view must be declared before the window, which is constructed with a reference to it;
    // destruction in reverse order then ends the window first.
    PlaylistView view;
    PlaylistWindow window{view};
    explicit Scene(int w, int h, int items = kItems) {
        application();
        fill(view, items);
        view.makeCurrent(40);
        const ui::Rect rect{10, 10, w, h};
        window.create(nullptr, nullptr, true, &rect);
        window.RepaintAll();
        // Handles what creation and the first repaint left in the queue, so it does not fall into
        // the first timed iteration.
        CWindowBase::PumpMessages();
    }
    // Calls the list area's window procedure directly, so the handler has run when send returns
    // and no time in a message queue is measured.
    void send(std::uint32_t message, std::uintptr_t keys, int x, int y) {
        window.listArea().WindowProc(message, keys, MakePointParam(x, y));
    }
};

void BM_SmoothScrollStep(benchmark::State& state) {
    const int w = kSizes[state.range(0)][0];
    const int h = kSizes[state.range(0)][1];
    Scene scene(w, h);
    PlaylistView& view = scene.view;
    for (auto _ : state) {
        // Goes back to the top while at least 2000 is still left, so the 240 added below does not
        // run past the end of the list in a long run.
        if (view.scroll_current > view.maxScroll() - 2000) {
            view.scrollTo(0);
        }
        // Setting the target anew from the current position keeps the distance at 240 for each
        // tick; otherwise the steps would shrink as the target came near. With d = 240 the step is
        // 240 / 4 + 1 = 61, the amount the QListView benchmark scrolls by.
        view.scroll_target = view.scroll_current + 240;  // a step of d / 4 + 1
        scene.window.tick();
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + ", composed and presented");
}
BENCHMARK(BM_SmoothScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same step's composition alone, into a canvas of the list's size.
void BM_SmoothScrollStepComposeOnly(benchmark::State& state) {
    const int w = kSizes[state.range(0)][0];
    const int h = kSizes[state.range(0)][1];
    Scene scene(w, h);
    PlaylistView& view = scene.view;
    CImage32 canvas;
    canvas.SetSurfaceBacked(true);
    // Created once outside the loop, so the allocation is not part of the step.
    canvas.CreateImage(view.listWidth(), view.listHeight(), false);
    for (auto _ : state) {
        if (view.scroll_current > view.maxScroll() - 2000) {
            view.scrollTo(0);
        }
        view.scroll_target = view.scroll_current + 240;
        // Ticks the view and not the window, which leaves presenting out; paintList then draws the
        // new position into the canvas.
        view.tick();
        scene.window.paintList(canvas);
    }
}
BENCHMARK(BM_SmoothScrollStepComposeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QListViewScrollStep(benchmark::State& state) {
    application();
    const int w = kSizes[state.range(0)][0];
    const int h = kSizes[state.range(0)][1];
    std::vector<std::string> titles;
    titles.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        titles.push_back(titleOf(i));
    }
    QtListPeer peer(titles, w, h);
    // Paints counted while the peer was built are subtracted later, so the label compares only the
    // loop's paints with its steps and shows whether steps were merged.
    const int before = peer.paints();
    int steps = 0;
    for (auto _ : state) {
        peer.scrollStep(61);
        ++steps;
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + ", uniform item sizes, " +
                   std::to_string(peer.paints() - before) + " paints in " + std::to_string(steps) + " steps");
}
BENCHMARK(BM_QListViewScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const std::string& savedList() {
    static const std::string path = [] {
        application();
        Playlist list;
        fill(list, kItems);
        // Set before saving because BM_OpenListToFirstFrame asks for playingPosition() after
        // loading and makes that item current.
        list.setPlaying(40);
        const std::string file = scratch().string() + "/big.lpl";
        savePlaylistFile(list, file);
        return file;
    }();
    return path;
}

// The list emptied and loaded again, as the start-up does with it, without
// the view and the window.
void BM_LoadListAlone(benchmark::State& state) {
    const std::string& path = savedList();
    Playlist list;
    for (auto _ : state) {
        // Clearing is timed too: from the second iteration on it includes releasing the 100,000
        // items of the previous load.
        list.clear();
        benchmark::DoNotOptimize(list.openPlaylistFile(path));
    }
}
BENCHMARK(BM_LoadListAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the start-up restores the current list: cleared, loaded, its current
// item made current, and the first frame painted and presented.
void BM_OpenListToFirstFrame(benchmark::State& state) {
    const std::string& path = savedList();
    // Starts with no items, since each iteration loads its own; window creation stays outside the
    // measured time.
    Scene scene(238, 347, 0);
    for (auto _ : state) {
        scene.view.clear();
        scene.view.openPlaylistFile(path);
        scene.view.makeCurrent(scene.view.playingPosition());
        scene.window.RepaintAll();
    }
}
BENCHMARK(BM_OpenListToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CtrlA(benchmark::State& state) {
    Scene scene(238, 347);
    for (auto _ : state) {
        // Without this, every iteration after the first would mark rows that are already marked.
        // Its cost is part of the figure.
        scene.view.unmarkAll();
        scene.window.WindowProc(kMsgKeyDown, 'A', kMkControl);
    }
    state.SetLabel("mark all and repaint");
}
BENCHMARK(BM_CtrlA)->Unit(benchmark::kMillisecond);

void BM_ShiftRangeOverAllRows(benchmark::State& state) {
    Scene scene(238, 347);
    PlaylistView& view = scene.view;
    view.scrollTo(view.maxScroll());
    // Taken after scrolling to the end, when the last row is in view; 9 pixels below its top puts
    // the pointer inside the row.
    const int lastY = view.rowTop(view.count() - 1) + 9;
    for (auto _ : state) {
        // Puts the range's fixed end back on row 0 for each press, so the Shift click on the last
        // row spans all 100,000 rows.
        view.anchor = 0;
        scene.send(kMsgLButtonDown, kMkLButton | kMkShift, 20, lastY);
        scene.send(kMsgLButtonUp, kMkShift, 20, lastY);
    }
    state.SetLabel("press and release, with the repaints");
}
BENCHMARK(BM_ShiftRangeOverAllRows)->Unit(benchmark::kMillisecond);

void BM_BandStep(benchmark::State& state) {
    Scene scene(238, 347);
    // The button goes down once before the loop and is released after it, so each iteration is a
    // move within one continuing drag.
    scene.send(kMsgLButtonDown, kMkLButton, 3, 100);
    int y = 150;
    for (auto _ : state) {
        // Alternates between 300 and 150, starting with 300, so each move shifts the rectangle's
        // edge by 150 pixels and there is always a change to handle.
        y = y == 150 ? 300 : 150;
        scene.send(kMsgMouseMove, kMkLButton, 3, y);
    }
    scene.send(kMsgLButtonUp, 0, 3, y);
    state.SetLabel("pointer move with the repaint");
}
BENCHMARK(BM_BandStep)->Unit(benchmark::kMillisecond);

std::vector<int> scatteredRows() {
    std::vector<int> rows;
    for (int i = 0; i < 1000; ++i) {
        // Rows 50, 147, 244 up to 50 + 999 * 97 = 96953. No two are neighbours, so they form 1,000
        // separate runs, and the last can still move down within 100,000 rows.
        rows.push_back(50 + i * 97);
    }
    return rows;
}

void BM_DragScatteredMarkedRows(benchmark::State& state) {
    Scene scene(238, 347);
    scene.view.unmarkAll();
    for (const int row : scatteredRows()) {
        scene.view.itemAt(row).marked = true;
    }
    int delta = 1;
    for (auto _ : state) {
        scene.view.moveMarked(delta);
        scene.window.flush();
        // Reversing the direction brings the rows back every second iteration (50 to 51 to 50), so
        // they do not drift to the end of the list however long the run is.
        delta = -delta;
    }
    state.SetLabel("1,000 rows one down (and back), with the repaint");
}
BENCHMARK(BM_DragScatteredMarkedRows)->Unit(benchmark::kMillisecond);

void BM_QStandardItemModelTakeAndInsertRows(benchmark::State& state) {
    application();
    std::vector<std::string> titles;
    for (int i = 0; i < kItems; ++i) {
        titles.push_back(titleOf(i));
    }
    QtListPeer peer(titles, 238, 347);
    // The same rows as in BM_DragScatteredMarkedRows, over the same number of titles, so that the
    // two figures compare.
    const std::vector<int> rows = scatteredRows();
    for (auto _ : state) {
        peer.moveRowsDown(rows);
    }
    state.SetLabel("1,000 rows one down with takeRow and insertRow");
}
BENCHMARK(BM_QStandardItemModelTakeAndInsertRows)->Unit(benchmark::kMillisecond);

// A 1500 x 1500 JPEG with detail (a gradient with a fine pattern), as covers are.
const std::string& bigJpeg() {
    static const std::string bytes = [] {
        application();
        const int n = 1500;
        // Sized once and not grown afterwards, because rows keeps pointers into this buffer until
        // the encoder has read them.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(n) * n);
        std::vector<const std::uint8_t*> rows;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / n);
                const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / n);
                // The XOR of two multiples cut to 8 bits changes from pixel to pixel (x = 1, y = 1
                // gives 7 ^ 13 = 10), which gives the encoder fine detail that a plain gradient
                // lacks.
                const std::uint32_t b = static_cast<std::uint32_t>(((x * 7) ^ (y * 13)) & 0xFF);
                pixels[static_cast<std::size_t>(y) * n + x] = 0xFF000000u | r << 16 | g << 8 | b;
            }
            rows.push_back(reinterpret_cast<const std::uint8_t*>(&pixels[static_cast<std::size_t>(y) * n]));
        }
        const std::vector<std::uint8_t> jpeg = encodePicture(EncodedKind::Jpeg, n, n, rows.data(), 90);
        return std::string(jpeg.begin(), jpeg.end());
    }();
    return bytes;
}

// Most significant byte first, whatever the machine's byte order: 0x00012345 becomes 00 01 23 45.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

void BM_GatherCoverEmbeddedJpeg1500(benchmark::State& state) {
    const std::string& jpeg = bigJpeg();
    // An ID3v2.3 picture frame's body: text encoding 0, the MIME type with its terminator, picture
    // type 3 (front cover), an empty description's terminator, then the JPEG. The zero bytes are
    // added as counted strings because a plain literal would end at them.
    const std::string body =
        std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + '\x03' + std::string(1, '\0') + jpeg;
    const std::string frame = "APIC" + be32(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
    const std::uint32_t size = static_cast<std::uint32_t>(frame.size());
    // The tag size is stored with 7 bits in each byte, unlike the frame size above: 300 would be
    // written as 00 00 02 2C, since 2 * 128 + 44 = 300. It counts the bytes after the 10-byte
    // header, and the explicit length 6 keeps the header's zeros.
    const std::string tag = std::string("ID3\x03\x00\x00", 6) + static_cast<char>((size >> 21) & 0x7F) +
                            static_cast<char>((size >> 14) & 0x7F) + static_cast<char>((size >> 7) & 0x7F) +
                            static_cast<char>(size & 0x7F) + frame;
    const std::string path = scratch().string() + "/cover.mp3";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(tag.data(), 1, tag.size(), out);
    std::fwrite(std::string(4000, '\xAA').data(), 1, 4000, out);
    std::fclose(out);
    MediaItem item;
    item.path = path;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gatherCover(item));
    }
    // Checks the result of the last iteration, so a run that gathered no cover shows in the label
    // and is not taken for a fast one. The count is tested first, so coverAt(0) is only reached
    // when a cover exists.
    state.SetLabel(coverCount() == 1 && coverAt(0).width == 384 ? "one 384 x 384 picture" : "NO PICTURE");
}
BENCHMARK(BM_GatherCoverEmbeddedJpeg1500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageDecodeJpeg1500(benchmark::State& state) {
    const std::string& jpeg = bigJpeg();
    // A view of the static string without a copy; the bytes outlive the benchmark. Here the
    // decoder gets the bare JPEG, with no file or tag to read.
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeWithQImage(data));
    }
}
BENCHMARK(BM_QImageDecodeJpeg1500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
