// Sorting the entries of a lyric into display order, and parsing a whole
// lyric of 100,000 lines. The peer is the exchange procedure that defines
// the order (O(n^2)), on the same entries: at 40,000 entries it needs about
// a second, which is what froze the player on an oversized lyric.
//
//   build/bench/bench_lyric_sort [--benchmark_filter=...]
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "io/memory_files.h"
#include "lyrics/lrc_parser.h"

namespace {

// Times from a few minutes of music with many equal ones (lines sung again).
std::vector<LyricEntry> randomEntries(std::size_t count) {
    std::mt19937 random(18);
    std::uniform_int_distribution<int> time(0, 4000);
    std::vector<LyricEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i] = {time(random) * 50, static_cast<std::int32_t>(i), 0};
    }
    return entries;
}

void exchangeSort(std::vector<LyricEntry>& entries) {
    for (std::size_t n = 0; n + 1 < entries.size(); ++n) {
        for (std::size_t i = n + 1; i < entries.size(); ++i) {
            if (entries[i].time < entries[n].time) {
                std::swap(entries[n], entries[i]);
            }
        }
    }
}

void sortEach(benchmark::State& state, void (*sort)(std::vector<LyricEntry>&)) {
    const std::vector<LyricEntry> input = randomEntries(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<LyricEntry> entries = input;
        sort(entries);
        benchmark::DoNotOptimize(entries.data());
    }
}

void BM_SortLyricEntries(benchmark::State& state) {
    sortEach(state, sortLyricEntries);
}
BENCHMARK(BM_SortLyricEntries)->Arg(40000)->Arg(80000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExchangeProcedure(benchmark::State& state) {
    sortEach(state, exchangeSort);
}
BENCHMARK(BM_ExchangeProcedure)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading and parsing an LRC text of 100,000 lines (about 1.4 MB; the parse
// stops at 1 MB).
void BM_ParseLargeLyric(benchmark::State& state) {
    std::string text;
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        text += "[" + std::to_string(random() % 5) + ":" + std::to_string(10 + random() % 50) + "." +
                std::to_string(10 + random() % 90) + "]line " + std::to_string(i % 300) + "\n";
    }
    ScopedMemoryFile file(text.data(), text.size(), "BENCH.LRC");
    for (auto _ : state) {
        FileReader reader;
        reader.open("BENCH.LRC");
        const LrcDocument document = parseLrc(reader, TextEncoding::Utf8);
        benchmark::DoNotOptimize(document.entries.data());
    }
}
BENCHMARK(BM_ParseLargeLyric)->Unit(benchmark::kMillisecond);

}  // namespace
