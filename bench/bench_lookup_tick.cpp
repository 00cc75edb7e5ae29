// What an online lookup costs the 40-ms tick: the longest lookup step of the
// tick (AppCore::tickLookup: the queue, the lyrics it delivered, the lyric
// model's poll) while a lookup runs against an LRCLIB on 127.0.0.1, from the
// moment a track becomes current until its lyric is shown. Measured with the
// tick's own millisecond clock and with a microsecond clock. The peer is the
// same step on the same player while no lookup runs. Answers of typical
// size and at the limits (lyrics of almost 1 MB) are measured apart: the
// step that reloads the lyric reads it from the database, which for a lyric
// of a megabyte takes a few milliseconds whatever source brought it.
//
//   build/bench/bench_lookup_tick [--benchmark_filter=...]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/app_core.h"
#include "core/clock.h"
#include "musicinfo/candidate_choice.h"
#include "musicinfo/lookup_queue.h"
#include "musicinfo/track_signals.h"
#include "musicinfo/music_info_store.h"
#include "support/http_test_server.h"

namespace {

// A search answer of `records` records, each with a synchronised lyric of
// `lines` lines.
std::string searchAnswer(int records, int lines) {
    std::string lyric;
    for (int i = 0; i < lines; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", i / 600, i / 10 % 60, i % 10 * 10);
        lyric += tag + std::string("Moonlight on the water, line ") + std::to_string(i) + "\\n";
    }
    std::string answer = "[";
    for (int r = 0; r < records; ++r) {
        answer += (r > 0 ? "," : "") + std::string(R"({"id": )") + std::to_string(100 + r) +
                  R"(, "trackName": "Nocturne", "artistName": "Rose & Thorn", "albumName": "Night Songs", )"
                  R"("duration": 227.0, "instrumental": false, "plainLyrics": null, "syncedLyrics": ")" +
                  lyric + "\"}";
    }
    return answer + "]";
}

struct Player {
    std::filesystem::path folder;
    TestHttpServer server;
    AppCore core;
    int rounds = 0;

    explicit Player(const std::string& answer) {
        folder = std::filesystem::temp_directory_path() / ("lumisto-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("LUMISTO_DATA_DIR", (folder / "data").c_str(), 1);
        server.route("/api/search", [answer](const TestHttpRequest&) {
            TestHttpReply reply;
            reply.body = answer;
            return reply;
        });
        core.startUp({"lrclib_host=" + server.url(""), "lyrics_sources=lrclib", "audio_sink=fake",
                      "auto_select_download_music_info=true"});
        // As in the terminal player: the lookup chooses by itself.
        setCandidateChooser([](const std::vector<MusicCandidate>& candidates, const LookupQuery& query,
                               const std::string& path,
                               int timeBegin) { return chooseCandidate(candidates, query, true, path, timeBegin); });
    }
    ~Player() {
        waitForLookupDownload();
        waitForMusicInfoStores();
        setCandidateChooser({});
        core.shutDown();
        std::filesystem::remove_all(folder);
    }

    // Makes a new track current; with `lookup` its lookup starts.
    void startTrack(bool lookup) {
        const std::string path = (folder / ("Nocturne " + std::to_string(++rounds) + ".mp3")).string();
        std::ofstream(path) << "not really audio";
        core.playlist().addDroppedFiles({path}, true);
        core.playlist().makeCurrent(core.playlist().count() - 1);
        if (!lookup) {
            resetLookupQueue();
        }
    }

    bool lyricShown() { return !core.lyrics().entries().empty() && !core.lyrics().loading(); }
};

struct Longest {
    std::uint32_t ms = 0;
    std::int64_t us = 0;
    int steps = 0;

    void add(std::uint32_t stepMs, std::int64_t stepUs) {
        ms = std::max(ms, stepMs);
        us = std::max(us, stepUs);
        ++steps;
    }
};

// One step, timed by the tick's own clock (milliseconds) and to the microsecond.
void timeStep(AppCore& core, Longest& longest) {
    const std::uint32_t beforeMs = systemClock().nowMs();
    const auto before = std::chrono::steady_clock::now();
    // The queue, then what it delivered for the playing track, taken in as
    // the video window's tick does.
    core.tickLookup();
    core.nowPlaying().pollLyricsReady();
    core.nowPlaying().pollInfoReady();
    core.lyrics().poll();
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count();
    longest.add(systemClock().nowMs() - beforeMs, us);
}

void report(benchmark::State& state, const char* name, const Longest& longest) {
    state.counters[std::string(name) + "_ms"] = longest.ms;
    state.counters[std::string(name) + "_us"] = static_cast<double>(longest.us);
}

// Lookups one after another, each from the track becoming current to its
// lyric on show; the tick runs every 40 ms meanwhile, as in the player. The
// steps while the request is under way ("in_flight") and those that take the
// answer in, store it and reload the lyric ("taking_in") are counted apart.
void lookups(benchmark::State& state, int records, int lines) {
    Player player(searchAnswer(records, lines));
    Longest inFlight;
    Longest takingIn;
    for (auto _ : state) {
        player.startTrack(true);
        for (int tick = 0; tick < 500 && !player.lyricShown(); ++tick) {
            const bool requesting = lookupBusy() && !trackSignals().readyForCurrent(TrackSignals::lyricsReady);
            timeStep(player.core, requesting ? inFlight : takingIn);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        if (!player.lyricShown()) {
            state.SkipWithError("no lyric arrived");
            return;
        }
    }
    report(state, "in_flight", inFlight);
    report(state, "taking_in", takingIn);
}

void BM_TickWhileTypicalLookupsRun(benchmark::State& state) {
    lookups(state, 20, 60);  // a search of 20 records of a 3-minute song
}
BENCHMARK(BM_TickWhileTypicalLookupsRun)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TickWhileTheLargestLookupsRun(benchmark::State& state) {
    lookups(state, 3, 22000);  // three lyrics of almost 1 MB each: near the answer's and a lyric's limits
}
BENCHMARK(BM_TickWhileTheLargestLookupsRun)->Iterations(3)->Unit(benchmark::kMillisecond);

// The peer: the same step as often, with a current track and nothing to look up.
void BM_TickWithoutLookup(benchmark::State& state) {
    Player player("[]");
    Longest idle;
    for (auto _ : state) {
        player.startTrack(false);
        for (int tick = 0; tick < 25; ++tick) {
            timeStep(player.core, idle);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    report(state, "idle", idle);
}
BENCHMARK(BM_TickWithoutLookup)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
