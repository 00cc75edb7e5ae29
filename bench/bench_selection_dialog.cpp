// The selection dialog with 1,000 candidates on Qt's offscreen platform,
// from the call of selectMusicInfo until its window was first presented
// (then closed), against a QTableWidget of the same nine columns and rows,
// built, shown with its first paint and destroyed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "offscreen_windows.h"
#include "musicinfo/track_signals.h"
#include "platform/gui/table_peer_bench.h"
#include "ui/selection/selection_dialog.h"

namespace {

constexpr int kCandidates = 1000;

// Candidates as a service answers a common title: the same song in many
// versions, each with its lyric.
const std::vector<MusicCandidate>& candidates() {
    static const std::vector<MusicCandidate> made = [] {
        std::vector<MusicCandidate> list(kCandidates);
        for (int i = 0; i < kCandidates; ++i) {
            MusicCandidate& c = list[static_cast<std::size_t>(i)];
            c.title = (i % 3 == 0 ? "晴天 " : "Morning Light ") + std::to_string(i);
            c.artist = "Artist " + std::to_string(i % 40);
            c.album = "Album " + std::to_string(i % 120);
            c.lang = i % 2 == 0 ? "国语" : "English";
            c.genre = i % 2 == 0 ? "Pop" : "Rock";
            c.lrc.length = std::to_string(900 + i * 7);
            c.lrc.lang = c.lang;
            c.lrc.editor = "editor" + std::to_string(i % 17);
            c.lrc.update = "2026-12-" + std::to_string(10 + i % 18);
        }
        return list;
    }();
    return made;
}

void BM_SelectMusicInfoToFirstPresent(benchmark::State& state) {
    offscreenWindows("lumisto_bench");
    trackSignals().set(TrackSignals::current, "/music/song.mp3", -1);
    SelectionDialogHooks hooks;
    // Presented by now: the user's answer comes at once.
    hooks.shown = [](SelectionDialog& dialog) { dialog.cancel(); };
    setSelectionDialogHooks(hooks);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selectMusicInfo(candidates(), "/music/song.mp3", -1));
    }
    setSelectionDialogHooks({});
}
BENCHMARK(BM_SelectMusicInfoToFirstPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QTableWidgetToFirstPresent(benchmark::State& state) {
    offscreenWindows("lumisto_bench");
    std::vector<std::string> headers;
    std::vector<int> widths;
    for (const SelectionColumn& column : kSelectionColumns) {
        headers.emplace_back(column.header);
        widths.push_back(column.width);
    }
    // The texts are ready before the timing starts: the table only makes
    // its items, shows and paints (the stricter comparison for the dialog).
    std::vector<std::vector<std::string>> rows;
    rows.reserve(candidates().size());
    for (const MusicCandidate& c : candidates()) {
        std::vector<std::string> row;
        for (int column = 0; column < static_cast<int>(kSelectionColumns.size()); ++column) {
            row.push_back(selectionCell(c, column));
        }
        rows.push_back(std::move(row));
    }
    for (auto _ : state) {
        buildAndShowQtTable(SelectionDialog::kWidth, SelectionDialog::kHeight, headers, widths, rows);
    }
}
BENCHMARK(BM_QTableWidgetToFirstPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
