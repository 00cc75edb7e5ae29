// The list view on 100,000 rows of 8 columns, in a shown 640 x 480 window
// on Qt's offscreen platform, against QTreeView over a QStandardItemModel
// of the same texts (uniform row heights) at the same size: one scroll step
// composed and presented, a sort by title with the repaint that follows,
// and Ctrl+A (select all and repaint).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "offscreen_windows.h"
#include "platform/gui/tree_peer_bench.h"
#include "toolkit/list_view.h"
#include "toolkit/window_base.h"

namespace {

// Sizes every run in this file, for the list view and the Qt peer alike, so a change here keeps
// the two comparable.
constexpr int kRows = 100000;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

const std::vector<std::string>& headers() {
    // The position in this list is the column number: each row built in texts() and the widths in
    // ShownList must keep the same order and count.
    static const std::vector<std::string> names = {"#", "名称", "表演者", "专辑", "时间", "年代", "类型", "音轨"};
    return names;
}

// Texts like a large music library's: titles repeat and carry numbers.
const std::vector<std::vector<std::string>>& texts() {
    // Built once, on the first call, and then shared, so the list view and the Qt peer get
    // identical rows.
    static const std::vector<std::vector<std::string>> rows = [] {
        std::vector<std::vector<std::string>> made;
        made.reserve(kRows);
        unsigned seed = 12345;
        for (int i = 0; i < kRows; ++i) {
            // Unsigned arithmetic wraps, which this generator relies on; the fixed start value
            // gives the same rows in every run. The shift below drops the low bits, which repeat
            // after short periods.
            seed = seed * 1103515245u + 12345u;
            const unsigned r = (seed >> 8) % 100000;
            // With r = 1000 the row reads "Morning Light 3", "Artist 100", "Album 1000", "1:10",
            // "1970", "Pop", "1". Adding 10 keeps the seconds at two digits, 10 to 59.
            made.push_back({std::to_string(i + 1), (r % 3 == 0 ? "晴天 " : "Morning Light ") + std::to_string(r % 997),
                            "Artist " + std::to_string(r % 300), "Album " + std::to_string(r % 1200),
                            std::to_string(r % 9) + ":" + std::to_string(10 + r % 50), std::to_string(1970 + r % 50),
                            r % 2 == 0 ? "Pop" : "Rock", std::to_string(1 + r % 20)});
        }
        return made;
    }();
    return rows;
}

struct BenchList : CListView {
    // A copy for each list, because sorting moves the strings about and the shared rows must keep
    // their order.
    std::vector<std::vector<std::string>> rows = texts();
    int RowCount() const override { return static_cast<int>(rows.size()); }
    std::string CellText(int row, int column) const override {
        // Unchecked: row must be below RowCount() and column below 8.
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    // order[i] is the old index of the row that goes to place i: A, B, C with {2, 0, 1} become C,
    // A, B. Each old index must occur exactly once, since a row is moved out when taken and an
    // omitted one is lost.
    void ApplyRowOrder(const std::vector<int>& order) override {
        std::vector<std::vector<std::string>> sorted;
        sorted.reserve(order.size());
        for (const int old : order) {
            sorted.push_back(std::move(rows[static_cast<std::size_t>(old)]));
        }
        rows = std::move(sorted);
    }
};

// The list filling a shown window.
struct ShownList {
    // Declared before the list, so it is destroyed after the list that was created in it.
    CWindowBase window;
    BenchList list;
    ShownList() {
        offscreenWindows("lumisto_bench");
        window.SetRect(0, 0, kWidth, kHeight);
        window.CreatePopup(nullptr, nullptr);
        window.ResizeCanvas();
        window.Show();
        // One width per header, as the loop indexes both; together they take 630 of the 640
        // pixels.
        const int widths[] = {50, 150, 100, 120, 50, 50, 60, 50};
        for (std::size_t c = 0; c < headers().size(); ++c) {
            list.AddColumn(headers()[c], widths[c], 20, 400, c == 0 || c >= 4 ? CellAlign::Right : CellAlign::Left);
        }
        list.CreateList(&window, 0, 0, kWidth, kHeight);
        list.RowsChanged();
        CWindowBase::PumpMessages();
    }
};

void BM_ListViewScrollStep(benchmark::State& state) {
    ShownList shown;
    for (auto _ : state) {
        // At the bottom the view jumps back to the top, so that every timed step really scrolls.
        if (shown.list.VerticalOffset() >= shown.list.MaxVerticalOffset()) {
            shown.list.SetVerticalOffset(0);
        }
        shown.list.ScrollRows(1);
    }
}
BENCHMARK(BM_ListViewScrollStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_QTreeViewScrollStep(benchmark::State& state) {
    offscreenWindows("lumisto_bench");
    // Filled before the loop, so building the model is not timed.
    QtTreePeer peer(kWidth, kHeight, headers(), texts());
    for (auto _ : state) {
        peer.scrollStep();
    }
}
BENCHMARK(BM_QTreeViewScrollStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both alternate between ascending and descending, from the same order.
void BM_ListViewSortByTitle(benchmark::State& state) {
    ShownList shown;
    int sortState = 1;
    for (auto _ : state) {
        shown.list.SortBy(1, sortState);
        shown.list.Paint();
        // Switches between 1 and 2, so no pass repeats the order the last one left.
        sortState = 3 - sortState;
    }
}
BENCHMARK(BM_ListViewSortByTitle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QTreeViewSortByTitle(benchmark::State& state) {
    offscreenWindows("lumisto_bench");
    QtTreePeer peer(kWidth, kHeight, headers(), texts());
    bool ascending = true;
    for (auto _ : state) {
        peer.sortByColumn(1, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_QTreeViewSortByTitle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListViewSelectAll(benchmark::State& state) {
    ShownList shown;
    for (auto _ : state) {
        shown.list.SelectAll();
        shown.list.Paint();
        // Clearing is kept out of the time; without it, later passes would select rows already
        // selected.
        state.PauseTiming();
        shown.list.ClearSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListViewSelectAll)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
